// The SINCO files: four fixed-width text files (SM monthly balances 106, LC entries 284,
// CB fixed assets 271, PC chart of the accounts used 110 characters a line), ANSI with CR LF,
// written to a work folder and later packed and documented (sinco_arquivo.h).
//
// Each file is written under a temporary name and takes its name only when its step
// succeeded, so a failed step leaves no file to pack. Amounts are whole cents from the
// tables' two-decimal amounts, without sign; free texts lose their control characters.
#pragma once

#include <QString>
#include <QStringList>
#include <set>

#include "govfiles/manad.h"
#include "govfiles/manad_sinco_interno.h"

enum class TModoSinco { AMF, AMI };

struct TOpcoesSinco {
  QString Empresa, Ano;
  int MesInicial = 1, MesFinal = 1;
  manadsinco::TEncerramento Encerramento = manadsinco::TEncerramento::Nenhum;
  QString Pasta;  // work folder; empty: the folder of the environment variable TEMP
};

// The four file names of a generation (full paths).
struct TArquivosSinco {
  QString SM, LC, CB, PC;
};
TArquivosSinco NomesArquivosSinco(const TOpcoesSinco& o);
QString PastaTrabalhoSinco(const TOpcoesSinco& o);

enum TPassoSinco : int { psSaldos = 0, psLancamentos, psBens, psPlano, psCompacta, psRelatorio };

class TGeradorSinco {
 public:
  TGeradorSinco(TOpcoesSinco opcoes, TAvisosGeracao avisos);

  bool GeraIntegSdM();
  bool GeraIntegLC();
  bool GeraIntegCadastroBens();
  bool GeraIntegPlanoContas();
  // The four steps in order; true when all succeeded (the archive needs all four files).
  bool GeraArquivos();

  const std::set<QString>& ContasUsadas() const { return contas_; }
  const TArquivosSinco& Arquivos() const { return arquivos_; }

 private:
  void AdicionaComSuperiores(const QString& codigo);
  bool CarregaPlano();
  void Mensagem(const QString& titulo, const QString& texto);

  TOpcoesSinco o_;
  TAvisosGeracao avisos_;
  TArquivosSinco arquivos_;
  manadsinco::TOpcoesPlano plano_;
  std::set<QString> codigosPlano_;  // every code of the chart
  std::set<QString> contas_;        // the used-accounts list, ascending text order
  std::set<QString> expandidas_;    // codes whose superiors were added
};

// ---- field encodings shared with the tests ----
QString CampoTextoSinco(const QString& texto, int largura);  // C field
QString CampoNumeroSinco(qint64 valor, int largura);         // N field, no sign
