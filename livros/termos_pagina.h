// The terms page of the report options dialog ("TERMOS"): the period of the book, the dates of
// the opening and closing terms, the book and its sheets, the signature blocks and the
// observation every term shares. The OK gathers the company's data into TDadosTermos and
// hands it to the terms layout; nothing of this issue is written into CGTM.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "livros/custprevconfig.h"
#include "livros/termos_layout.h"

class QCheckBox;
class QLineEdit;
class TDateEdit;

// Books the terms are issued for, in the order of the book list.
enum TLivroTermo { ltNenhum = -1, ltDiario = 0, ltRazao = 1, ltCaixa = 2, ltLalur = 3 };

// The book list's items, the caption of its last-page label and the title the terms print.
QString ItemLivroTermo(int livro);
QString RotuloUltimaPaginaLivro(int livro);
QString TituloLivroTermo(int livro);  // empty for ltNenhum

// The book's number and last page in GECE ("0001" for an empty field or a company not found).
struct TContadoresLivro {
  QString numero = QStringLiteral("0001");
  QString ultimaPagina = QStringLiteral("0001");
};
TContadoresLivro ContadoresLivroTermo(const QString& empresa, int livro);

// The place and date line of a term: the city, ", " and "2 DE JANEIRO DE 2025", upper-cased.
QString LocalEDataTermo(const QString& cidade, const QDate& data);

// What the terms page hands over at OK.
struct TOpcoesTermos {
  QString empresa;
  QDate dataIni, dataFim, abertura, encerramento;
  int livro = ltNenhum;
  QString numeroLivro;  // NumeroLivroTermo
  QString folhaTermo;   // sheet of the opening term; 1 when not a number
  QString paginaLivro;  // last sheet of the book's body; 2 when not a number
  bool socios = true, contador = true;
};
// The terms' data from GECE, GECD and CGTM (read only). Raises on a table that cannot be
// opened; an empty Termos means CGTM holds no term.
TDadosTermos PreparaTermos(const TOpcoesTermos& o);

// The observation all terms share (the first row's OBSTERMOS), and its change, written into
// every CGTM row as one whole: on a failure the rows already changed are put back.
QString LeObservacaoTermos();
void GravaObservacaoTermos(const QString& observacao);

class TPaginaTermos : public TPaginaRelatorio {
 public:
  explicit TPaginaTermos(TfrmCustPrevConfig& dialogo);
  ~TPaginaTermos() override;

  TDateEdit* TRDataIni = nullptr;
  TDateEdit* TRDataFim = nullptr;
  TDateEdit* TRdateAbert = nullptr;
  TDateEdit* TRdateEncerr = nullptr;
  QCheckBox* TRckbContabilistas = nullptr;
  QCheckBox* TRckbSocios = nullptr;
  QComboBox* TRcmbTipoLivro = nullptr;
  QLabel* TRlblPagLivro = nullptr;
  TMaskEdit* TRedtNumTerm = nullptr;
  TMaskEdit* TRedtPagLivro = nullptr;
  QLineEdit* DBEditOBS = nullptr;

  // tbsTermosShow
  void AoMostrar() override;
  // TRrdbEmpAtiClick / TRcmbEmphange: fields to their defaults and enabled.
  void Reinicia() override;
  // TRSelectEmpClick
  void Desabilita() override;
  void EmpresaEscolhida() override;
  bool AbrePlano() const override { return true; }
  // TRbbtnOKClick
  void Ok() override;

  void TRcmbTipoLivroChange();
  void DBEditOBSExit();
  // The checks of the OK, in order; true when the input is refused (message shown).
  bool Recusa();
  // The layout of one OK (null after telling the user why not).
  std::unique_ptr<TLayoutRelatorio> MontaTermos();

 private:
  void Coloca();
  QWidget* opcoes_;
  bool colocado_ = false;
};

TPaginaRelatorio* CriaPaginaTermos(TfrmCustPrevConfig& dialogo);
