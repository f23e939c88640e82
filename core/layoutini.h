// "layout.ini": the station's own settings file beside the program (station type, data
// directory, tool bars, wallpaper, assistant, reports after a closing, entry options).
// Every key is read with its default, so a missing file or key reads as the defaults; the
// file is read and written through the settings-file routines of the function library.
#pragma once

#include <QByteArray>
#include <QString>

// Full path of the station's settings file: "layout.ini" in the program's folder.
QString ArquivoLayoutIni();
// Points the settings file elsewhere (tests, a program folder that cannot be written);
// empty restores the program's folder.
void DefineArquivoLayoutIni(const QString& caminho);

// Typed access to one key of the file; a missing key (or, for numbers and Booleans, a text
// that is no integer) gives the default. Booleans are written as 1 and 0; any integer other
// than 0 reads as true.
QString LeLayoutTexto(const QString& secao, const QString& chave, const QString& padrao = {});
int LeLayoutInteiro(const QString& secao, const QString& chave, int padrao);
bool LeLayoutLogico(const QString& secao, const QString& chave, bool padrao);
bool GravaLayoutTexto(const QString& secao, const QString& chave, const QString& valor);
bool GravaLayoutInteiro(const QString& secao, const QString& chave, int valor);
bool GravaLayoutLogico(const QString& secao, const QString& chave, bool valor);

// Every key of the file with its default.
struct TConfigLayout {
  // [SISTEMA]
  QString Dados;               // the data directory; empty: not configured
  QString Estacao = "Server";  // "Estação": "Server" or "Client"
  int Hora = 2;                // update-check interval in hours, 0 = off
  // [Principal] tool bars and wallpaper
  bool BarraPadrao = true;      // Geral
  bool BarraEmpresa = true;     // Empresa Ativa
  bool BarraMovimentos = true;  // Movimento
  bool BarraCadEmp = false;     // Empresa
  bool BarraRelatorios = false;
  bool BarraAjuda = false;
  bool BarraUtilitarios = false;
  bool ImgFundo = true;
  bool ImgCentro = true;
  bool ImgInteiro = true;
  // [AGENTE]
  bool AgenteHabilitado = false;
  QString AgenteNome;  // "Lampada", "Papagaio", "Mago", "Robo"
  // [ENCERRAMENTO] reports printed after a period closing, REL1..REL6
  bool Rel[6] = {false, false, false, false, false, false};
  // [LANCAMENTOS]
  QString Atualizacao = "0";  // "0" or empty: entries update at once; else on reprocessing
  int Codigo = 1;             // "Código": 0 main code, 1 reduced code, 2 standard entry

  // Entries update document totals, balances and movement at once.
  bool AtualizaNaHora() const;
};

// [LANCAMENTOS] "Atualizacao", one rule for every reader (entries, assets, import, the settings
// page): "0" or nothing updates document totals, balances and movement at each save; any other
// value leaves them to the reprocessing.
bool AtualizacaoNaHora(const QString& valor);
bool LeAtualizacaoNaHora();

// The whole file (missing keys at their defaults).
TConfigLayout LeConfigLayout();
// Writes every key; false when the file cannot be written.
bool GravaConfigLayout(const TConfigLayout& config);
// The keys the main window keeps: [SISTEMA] "Hora", [Principal] and [AGENTE]. The main
// window writes them on closing, and writes their defaults first when the file is missing.
bool GravaLayoutJanelaPrincipal(const TConfigLayout& config);

// A group of keys written whole or not at all: the file as it was (or its absence) comes
// back when the scope ends without Confirma(), so a write that fails half-way leaves no mix
// of old and new keys.
class TGravacaoLayout {
 public:
  TGravacaoLayout();
  ~TGravacaoLayout();
  TGravacaoLayout(const TGravacaoLayout&) = delete;
  TGravacaoLayout& operator=(const TGravacaoLayout&) = delete;
  void Confirma() { confirmado_ = true; }

 private:
  QString arquivo_;
  QByteArray antes_;
  bool existia_ = false;
  bool confirmado_ = false;
};
