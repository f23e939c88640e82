// The opening and closing terms of a book (TfrmRelTermos): one page per row of CGTM, with the
// term's title, the fixed statement of the book's sheets and period, the company texts with
// their placeholders filled in, the observation, the place and date and the signature blocks.
// Every text line is 70 characters wide; long lines wrap, nothing is cut away.
//
// The place and date of each term come with the data (TDadosTermos::Termos), never from
// the shared CGTM row: two stations issuing terms at once must not see each other's dates.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "livros/custprevconfig.h"

inline constexpr int kLarguraTermo = 70;

// One term as it prints: a CGTM row with LOCAL already holding this place and date.
struct TTermoLinha {
  QString CODIGO;  // "1" the opening term, anything else a closing term
  QString TITULO;
  QString TEXTO_END;
  QString TEXTO_DOC;
  QString OBSTERMOS;
  QString LOCAL;
  bool Abertura() const { return CODIGO.trimmed() == QLatin1String("1"); }
};

// What the terms read while they run (filled by the terms page from GECE, GECD and CGTM).
struct TDadosTermos {
  QString EmpresaTermo;
  bool ImprimeSociosTermo = true;
  bool ImprimeContadorTermo = true;
  QString NomeEmpresaTermo, EnderecoTermo, CidadeTermo, UfCepTermo, InscEstTermo;
  QString OrgaoTermo, NumRegTermo, DataRegTermo;
  QString CnpjTermo;  // "CNPJ: 99.999.999/9999-99" or "CPF: ...", for "$cnpj$"
  QString DataIniTermo, DataFimTermo;
  QString LivroNumTermo, LivroTitTermo;
  int FolhaIniTermo = 1;  // sheet of the opening term
  int FolhaFimTermo = 2;  // last sheet of the book's body
  std::vector<TTermoLinha> Termos;
};

// ---- texts (no window, no table) ----
// The text broken into lines of at most `largura` characters: after the last blank, hyphen or
// tab that fits (it stays at the end of its line; blanks after it are skipped), never inside
// quotes; a word or quoted run longer than the width is split hard so that nothing is lost.
QStringList QuebraTexto(const QString& texto, int largura);
// Pieces split at "<br>", each wrapped as above and every line padded to 70 characters.
QStringList LinhasTermo(const QString& texto);
// The statement of the sheets, the book and the period, placeholders filled in.
QString TextoDeclaracaoTermo(const TDadosTermos& d, bool abertura);
// TEXTO_END and TEXTO_DOC with their placeholders filled in (unknown ones stay as typed).
QString TextoEnderecoTermo(const TDadosTermos& d, const QString& armazenado);
QString TextoDocumentosTermo(const TDadosTermos& d, const QString& armazenado);

// ---- the layout ----
// folhaInicial: read at the start of every run (the page's "Pág. termo abertura" field);
// 1 when it is not a number.
std::unique_ptr<TLayoutRelatorio> CriaLayoutTermos(TDadosTermos dados,
                                                   std::function<QString()> folhaInicial);
