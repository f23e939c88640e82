// The SINCO archive (the four files in one zip, spanning removable media when needed) and
// the control report that documents the delivery, with its text copy "LEIAME.TXT".
//
// The archive is written under a temporary name beside the chosen one and replaces an
// existing archive of that name (after the user agreed) only once complete, so it never
// holds stale entries of an earlier run. LEIAME.TXT takes its name the same way.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "govfiles/sinco.h"

class TReport;
namespace zip {
class TZipWriter;
}

QString NomeArquivoZipSinco(TModoSinco modo, const QString& empresa, int mesInicial, const QString& ano);

struct TAvisosDisco {
  // Asks for the destination folder (starting at pasta); false when cancelled.
  std::function<bool(const QString& nomeZip, QString& pasta)> EscolhePasta;
  std::function<bool(const QString& texto)> Confirma;              // Yes / No
  std::function<bool(int disco, QString& nomeVolume)> PedeDisco;   // OK true, Cancel false
  std::function<void(const QString& titulo, const QString& texto)> Mensagem;
  std::function<void(int percentual)> Progresso;
  std::function<void(zip::TZipWriter&)> Prepara;  // tests: the medium's free space
};

struct TResultadoDisco {
  int Volumes = 0;     // 0: the step failed
  qint64 Tamanho = 0;  // sum of the volumes' sizes
  QString Arquivo;     // the archive's full name
};

// Packs SM, LC, CB and PC (in that order) into pasta + nomeZip.
TResultadoDisco GeraDisco(const QString& pasta, const QString& nomeZip, const TArquivosSinco& arquivos,
                          const TAvisosDisco& avisos);

// First and last 30 lines of a file (trailing blanks removed, cut into pieces of 100) and
// its line count.
struct TResumoArquivoSinco {
  int Linhas = 0;
  QStringList Primeiras, Ultimas;
};
TResumoArquivoSinco ResumoArquivoSinco(const QString& arquivo);
// The layout description of a file: "ALC", "ASM", "ACB" or "TPC".
QString DescricaoLayoutSinco(const QString& recurso);

struct TDadosRelatorioSinco {
  TModoSinco Modo = TModoSinco::AMI;
  QString Empresa, Ano, Midia, Socio, Responsavel;
  int MesInicial = 1;
  int Volumes = 0;
  qint64 Tamanho = 0;
  QString NomeZip;
  TArquivosSinco Arquivos;
  bool Dump = true, Etiquetas = true;
};

// Builds the control report, shows it through mostra (the print path) and writes the text
// copy pasta + "LEIAME.TXT". False, with a message and nothing written, when the company,
// the partner or the responsible is missing.
bool GeraImpressao(const TDadosRelatorioSinco& dados, const QString& pasta,
                   const std::function<void(TReport&)>& mostra,
                   const std::function<void(const QString& titulo, const QString& texto)>& mensagem);

// A whole generation: the four files, the archive (only when every file step succeeded: a
// failed step's file is never packed) and, when asked and the archive exists, the report.
struct TExecucaoSinco {
  bool Arquivos = false;
  TResultadoDisco Disco;
  bool Relatorio = true;  // not run counts as not failed
  bool Sucesso() const { return Arquivos && Disco.Volumes > 0 && Relatorio; }
};
TExecucaoSinco ExecutaSinco(const TOpcoesSinco& opcoes, TDadosRelatorioSinco relatorio, bool imprimir,
                            const QString& pastaDestino, const TAvisosGeracao& avisos,
                            const TAvisosDisco& avisosDisco, const std::function<void(TReport&)>& mostra);
