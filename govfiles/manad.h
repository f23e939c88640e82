// The MANAD file (digital accounting file for the social-security inspection): block 0
// (company, accountant, technical responsible), block I (chart, monthly balances, entries,
// result balances before closing), block K copied from the payroll product's MANAD file and
// block 9 (record counts). Lines are "|"-separated with no bar before the type or after the
// last field ("I005|G|" is the one fixed exception), ANSI, CR LF.
//
// The file is written under a temporary name and takes the chosen name only when every step
// succeeded; a failed generation leaves no file that looks finished.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "govfiles/manad_sinco_interno.h"

class QIODevice;
class TZrTable;

// Registers the menu commands of the MANAD and SINCO dialogs.
void RegistraComandosManadSinco();

struct TOpcoesManad {
  QString Empresa, Ano;
  int MesInicial = 1, MesFinal = 12;
  manadsinco::TEncerramento Encerramento = manadsinco::TEncerramento::Nenhum;
  QString Contabilista, Responsavel;  // GESR codes
  QString ArquivoFolha;               // payroll MANAD file, empty for none
  bool ConverterK200 = false;
  int Finalidade = 0;     // item of cbFinalidade
  int Centralizador = 0;  // item of cbCentralizador
};

// The steps in the order they run; each reports working, done or failed.
enum TPassoManad : int {
  pmAbertura = -1,
  pmBlocoZero = 0,
  pmPlanoContas,
  pmSaldosMensais,
  pmLancamentos,
  pmSaldosResultado,
  pmFolha,
};
enum class TEstadoPasso { Trabalhando, Feito, Falhou };

// What a generation tells its window: messages (caption, text) and step states.
struct TAvisosGeracao {
  std::function<void(const QString& titulo, const QString& texto)> Mensagem;
  std::function<void(int passo, TEstadoPasso estado)> Passo;
  std::function<void(int posicao, int maximo)> Progresso;
};

class TGeradorManad {
 public:
  // The twenty record types counted, in the order of their 9900 lines.
  static const std::array<const char*, 20> kTipos;

  TGeradorManad(TOpcoesManad opcoes, TAvisosGeracao avisos);
  ~TGeradorManad();
  TGeradorManad(const TGeradorManad&) = delete;
  TGeradorManad& operator=(const TGeradorManad&) = delete;

  // Which code of the options the registers lack; the first found, after its message.
  enum class TFalta { Nenhuma, Empresa, Contabilista, Responsavel };
  TFalta ConfereCadastros();

  // Writes the whole file; true when every step succeeded and the file took its name. Codes
  // the registers lack refuse it before anything is written (ConfereCadastros).
  bool Gera(const QString& arquivo);

  // The steps, writing to the open output (for tests through Gera).
  bool GeraAbertura();
  bool GeraBlocoZero();
  bool GeraBlocoI_AbertPlanoContas();
  bool GeraBlocoI_SaldosMensais();
  bool GeraBlocoI_Lancamentos();
  bool GeraBlocoI_SaldosResultadoSemEncerramento();
  bool ImportaBlocoK();
  void GeraBloco9();
  QString ConverteContaK200(const QString& linha);

  int Contador(const QString& tipo) const;
  qint64 LinhasEscritas() const { return linhas_; }

 private:
  void Escreve(const QStringList& campos, const QString& tipoContado);
  void EscreveLinha(const QString& linha);
  void Mensagem(const QString& titulo, const QString& texto);
  // GECE on the company's row.
  bool AbreEmpresa(TZrTable& ge);
  // GESR on the row of codigo; false, after the message naming the person's role and code,
  // when the code is not there.
  bool AchaPessoa(TZrTable& sr, const QString& codigo, TFalta papel);
  // GECD on the row of mun; false, after the message naming the register ("da empresa"),
  // when the code is empty or unknown.
  bool AchaMunicipio(TZrTable& cd, const QString& mun, const QString& cadastro);
  // The year's chart and balances, and the chart's options.
  bool AbrePlanoESaldos(TZrTable& pc, TZrTable& sc, manadsinco::TOpcoesPlano& op);

  TOpcoesManad o_;
  TAvisosGeracao avisos_;
  QIODevice* saida_ = nullptr;  // borrowed from Gera
  std::array<int, 20> contadores_{};
  qint64 linhas_ = 0;   // every line written
  int linhasBlocoI_ = 0;
};

// "dd" of the last day, month and year: the end of the period in 0000.
QString FimPeriodoManad(int mes, const QString& ano);
