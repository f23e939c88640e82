// The journal entry form and browse typed from the keyboard as an office types all day: every
// step here is a key or a click on the real widgets, never a call to a handler. The partida
// choice of a new document, a multi-line document typed entry by entry with one side blank,
// Enter on an empty account (the search takes the digits and chooses only on Enter in its
// grid), a document left pending, a changed entry that moves its document, and the browse
// that neither reopens its month list behind the form nor closes under it.
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "core/layoutini.h"
#include "janelas/padraocad.h"
#include "janelas/pesquisa.h"
#include "journal/documentos_con.h"
#include "journal/lancamentos_con.h"
#include "journal/lancamentos_form.h"
#include "platform/dbe/query.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/outra_estacao.h"
#include "tests/common/teclas_na_fila.h"
#include "tests/journal/livro_teste.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

namespace {

using namespace platform::ui;
using namespace livro;

void TecladoFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

const QString kDocNovo = QStringLiteral("Documento inexistente. Deseja cadastrar?");
const QString kTerminarDigitacao = QStringLiteral("Terminar digitação de lançamentos ?");

QWidget* TecFoco() {
  return QApplication::focusWidget();
}

void TecProcessa() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// One key on whatever has the focus, as the keyboard sends it.
void TecTecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* w = TecFoco();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, k, m);
  TecProcessa();
}

// Characters typed one by one: a field that fills moves the focus on by itself.
void TecDigita(const QString& texto) {
  for (QChar c : texto) {
    QWidget* w = TecFoco();
    ASSERT_NE(w, nullptr) << texto.toStdString();
    QTest::keyClick(w, c.toLatin1());
    TecProcessa();
  }
}

// A button's mnemonic clicks it a moment later.
void TecAtalho(Qt::Key k) {
  TecTecla(k, Qt::AltModifier);
  QTest::qWait(250);
  TecProcessa();
}

// Keys typed ahead: each goes to whatever has the focus the moment it arrives, with nothing
// run between them (a queue of keys delivered at once, as a fast typist's). "\n" is Enter.
void TecAdiante(const QString& teclas) {
  for (QChar c : teclas) {
    QWidget* w = TecFoco();
    ASSERT_NE(w, nullptr) << teclas.toStdString();
    if (c == QLatin1Char('\n'))
      QTest::keyClick(w, Qt::Key_Return);
    else
      QTest::keyClick(w, c.toLatin1());
  }
  TecProcessa();
}

QString TecDigitos(const QString& texto) {
  QString d;
  for (QChar c : texto)
    if (c.isDigit()) d += c;
  return d;
}

void TecFocaCampo(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
  TecProcessa();
}

void TecClica(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  TecProcessa();
}

class TecladoTest : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    FieldNavigationHook::Install();
    GravaLayoutInteiro("LANCAMENTOS", "Código", 0);  // full account codes
  }
  void TearDown() override {
    form.reset();
    mes.reset();
    FieldNavigationHook::Uninstall();
  }

  TfrmLancamentosContabeisCad& Abre(int tag = 0, const QString& lanc = {}) {
    form.reset();
    if (!mes) mes = AbreMes();
    form = std::make_unique<TfrmLancamentosContabeisCad>(*mes, tag, lanc);
    form->show();
    QApplication::setActiveWindow(form.get());
    TecProcessa();
    EXPECT_TRUE(form->Iniciado());
    return *form;
  }

  // The document number typed and Enter, Yes to a new document: the focus is on its total.
  void NovoDocumento(ScopedResponder& r, const QString& doc) {
    ASSERT_EQ(TecFoco(), form->cmbedtNumDoc);
    TecDigita(doc);
    r.Expect(mrYes).WithText(kDocNovo);
    TecTecla(Qt::Key_Return);
    ASSERT_EQ(TecFoco(), form->medtSomaDocs);
  }

  // A new document, its total typed and Enter: the simple partida.
  void NovoDocumentoSimples(ScopedResponder& r, const QString& doc, const QString& total) {
    ASSERT_NO_FATAL_FAILURE(NovoDocumento(r, doc));
    TecDigita(total);
    TecTecla(Qt::Key_Return);
  }

  // "Cancela" on the form, Yes to ending the typing.
  void TerminaDigitacao(ScopedResponder& r) {
    r.Expect(mrYes).WithText(kTerminarDigitacao);
    form->bbtnCancela->click();
    TecProcessa();
  }

  // A sale on the 5th (Caixa to Vendas, history 1, no complement) typed on the line, OK by
  // its letter.
  void LinhaDeVendaComOk(const QString& valor) {
    TecDigita("05");
    TecDigita(kCaixa);
    TecDigita(kVendas);
    TecDigita("1");
    TecTecla(Qt::Key_Return);
    TecTecla(Qt::Key_Return);
    TecDigita(valor);
    TecAtalho(Qt::Key_O);
  }

  // Esc, Yes to ending the typing: the form closes.
  void TerminaComEsc(ScopedResponder& r) {
    r.Expect(mrYes).WithText(kTerminarDigitacao);
    TecTecla(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
  }

  // A new document, its total typed and Alt+B: the double partida, the focus on the day.
  void NovoDocumentoDobrado(ScopedResponder& r, const QString& doc, const QString& total) {
    ASSERT_NO_FATAL_FAILURE(NovoDocumento(r, doc));
    TecDigita(total);
    TecAtalho(Qt::Key_B);
    TecTecla(Qt::Key_Return);
    ASSERT_EQ(form->lblPartida->text(), "Partida Dobrada ou Múltipla");
    ASSERT_EQ(TecFoco(), form->spinDia);
  }

  // The documents the consult lists under "Pendentes".
  QStringList Pendentes() {
    TfrmLancamentosContabeisConDoc consulta(Contexto(3), QStringLiteral("CON"));
    consulta.DefineFiltro(TFiltroDocumentos::Pendentes);
    QStringList docs;
    dbe::TQuery& q = *consulta.qryDocs;
    for (q.First(); !q.Eof(); q.Next()) docs << T(q, CGLS::CODIGO);
    return docs;
  }

  std::unique_ptr<TMesLancamentos> mes;
  std::unique_ptr<TfrmLancamentosContabeisCad> form;
};

// However the user takes "Partida Do&brada / Multipla" beside the total, the choice holds;
// the plain Enter keeps the simple partida and goes on to the day.
TEST_F(TecladoTest, ThePartidaChosenBesideTheTotalHolds) {
  const QString dobrada = QStringLiteral("Partida Dobrada ou Múltipla");
  const QString simples = QStringLiteral("Partida Simples");
  // The user's steps: the total typed, keys, Alt+B, clicks on the radio and on the total.
  using TPasso = std::function<void(TfrmLancamentosContabeisCad&)>;
  const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) -> TPasso {
    return [k, m](TfrmLancamentosContabeisCad&) { TecTecla(k, m); };
  };
  const TPasso total = [](TfrmLancamentosContabeisCad&) { TecDigita("3000,00"); };
  const TPasso altB = [](TfrmLancamentosContabeisCad&) { TecAtalho(Qt::Key_B); };
  const TPasso clicaRadio = [](TfrmLancamentosContabeisCad& f) { TecClica(f.rbtnDobrada); };
  const TPasso clicaTotal = [](TfrmLancamentosContabeisCad& f) { TecClica(f.medtSomaDocs); };
  const TPasso enter = tecla(Qt::Key_Return), tab = tecla(Qt::Key_Tab);
  const TPasso shiftTab = tecla(Qt::Key_Tab, Qt::ShiftModifier);
  const TPasso baixo = tecla(Qt::Key_Down), cima = tecla(Qt::Key_Up);
  struct Caso {
    const char* como;
    std::vector<TPasso> passos;
    QString partida;
  };
  const std::vector<Caso> casos = {
      {"the total and Enter", {total, enter}, simples},
      {"Alt+B, back to the total, Enter", {altB, shiftTab, total, enter}, dobrada},
      {"the total, Alt+B, Enter", {total, altB, enter}, dobrada},
      {"the total, Alt+B, Tab", {total, altB, tab}, dobrada},
      {"a click on the radio, a click on the total, Enter",
       {clicaRadio, clicaTotal, total, enter},
       dobrada},
      {"the total, a click on the radio, Enter", {total, clicaRadio, enter}, dobrada},
      {"the total, Tab to the partida, Down to the second item, Enter",
       {total, tab, baixo, enter},
       dobrada},
      {"Down and Up again: back to the first item", {total, tab, baixo, cima, enter}, simples},
  };
  int doc = 40;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    Abre();
    ScopedResponder r(TecladoFalha);
    NovoDocumento(r, QString::number(++doc));
    for (const TPasso& passo : c.passos) passo(*form);
    EXPECT_EQ(form->lblPartida->text(), c.partida);
    EXPECT_TRUE(form->lblPartida->isVisible());
    EXPECT_EQ(Centavos(form->medtSomaDocs->Value()), 300000);
    EXPECT_EQ(TecFoco(), form->spinDia);
    TerminaComEsc(r);
  }
}

// The entry area is already open from the document before: the next new document's
// partida is still chosen, not taken.
TEST_F(TecladoTest, ASecondNewDocumentOffersThePartidaAgain) {
  Abre();
  ScopedResponder r(TecladoFalha);
  NovoDocumentoSimples(r, "51", "100,00");
  ASSERT_EQ(form->lblPartida->text(), "Partida Simples");
  ASSERT_EQ(TecFoco(), form->spinDia);
  TecTecla(Qt::Key_N, Qt::AltModifier);
  NovoDocumento(r, "52");
  EXPECT_TRUE(form->rbtnDobrada->isVisible());
  TecDigita("300,00");
  TecAtalho(Qt::Key_B);
  TecTecla(Qt::Key_Return);
  EXPECT_EQ(form->lblPartida->text(), "Partida Dobrada ou Múltipla");
  EXPECT_TRUE(form->lblPartida->isVisible());
  EXPECT_EQ(TecFoco(), form->spinDia);
  r.Expect(mrYes).WithText(kTerminarDigitacao);
  TecTecla(Qt::Key_Escape);
}

// A payroll: one debit of 3.000,00 and three credits of 1.000,00, each entry with one side
// blank, typed from the keyboard only. The document is pending until its last credit.
TEST_F(TecladoTest, AMultiLineDocumentIsTypedEntryByEntry) {
  Abre();
  ScopedResponder r(TecladoFalha);
  ASSERT_NO_FATAL_FAILURE(NovoDocumentoDobrado(r, "20", "3000,00"));

  // The debit: the day's two digits and the full code move on by themselves; the credit,
  // blank, is passed over.
  TecDigita("10");
  ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
  TecDigita("4101010001");
  EXPECT_EQ(form->lblContaDeb->text(), "ALUGUEL");
  ASSERT_EQ(TecFoco(), form->kitdbedtHist);
  TecDigita("1");
  TecTecla(Qt::Key_Return);
  ASSERT_EQ(TecFoco(), form->dbmemoComp);
  TecDigita("FOLHA");
  TecTecla(Qt::Key_Return);
  ASSERT_EQ(TecFoco(), form->curEdtValor);
  TecDigita("3000,00");
  TecAtalho(Qt::Key_O);
  ASSERT_EQ(LeLancamentos(3).size(), 1u);
  EXPECT_EQ(Pendentes(), QStringList{"00020"});

  // Three credits: Enter keeps the day, which leads to the debit on every line (the same
  // field whichever side the line before filled); Enter on the blank debit goes to the credit.
  const QString creditos[] = {kCaixa, kBanco, kFornecedores};
  for (const QString& conta : creditos) {
    SCOPED_TRACE(conta.toStdString());
    ASSERT_EQ(TecFoco(), form->spinDia);
    // the last one with the day typed again: its second digit leads to the same place, and
    // the Enter typed after it is the day's
    if (conta == kFornecedores) {
      TecDigita("10");
      ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
      TecTecla(Qt::Key_Return);
    } else {
      TecTecla(Qt::Key_Return);
    }
    ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
    TecTecla(Qt::Key_Return);
    ASSERT_EQ(TecFoco(), form->kitdbedtCred);
    TecDigita(conta);
    ASSERT_EQ(TecFoco(), form->kitdbedtHist);
    TecDigita("2");
    TecTecla(Qt::Key_Return);
    TecTecla(Qt::Key_Return);
    ASSERT_EQ(TecFoco(), form->curEdtValor);
    TecDigita("1000");
    TecAtalho(Qt::Key_O);
    if (conta != kFornecedores) {
      EXPECT_EQ(Pendentes(), QStringList{"00020"});
    }
  }
  EXPECT_EQ(Pendentes(), QStringList{});

  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 4u);
  EXPECT_EQ(lancs[0].DEB, kAluguel);
  EXPECT_EQ(lancs[0].CRED, "");
  EXPECT_EQ(Centavos(lancs[0].VALOR), 300000);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(lancs[i].DEB, "");
    EXPECT_EQ(lancs[i].CRED, creditos[i - 1]);
    EXPECT_EQ(lancs[i].DATA, QDate(2025, 3, 10));
    EXPECT_EQ(Centavos(lancs[i].VALOR), 100000);
  }
  EXPECT_EQ(form->lblTotDeb->text(), "3.000,00");
  EXPECT_EQ(form->lblTotCred->text(), "3.000,00");
  EXPECT_EQ(form->lblValCalc->text(), "6.000,00");
  const TDerivados d = LeDerivados(3);
  EXPECT_EQ(d, RecalculaDerivados(*mes));
  EXPECT_EQ(d.totais.at("00020"),
            std::make_tuple(qint64(600000), qint64(300000), qint64(300000)));
  TerminaComEsc(r);
}

// The habit that took CAIXA GERAL on both sides: the day fills and moves on, Enter on the
// empty debit opens the search; what is typed there searches, Enter in the search box only
// takes the user to the grid, and only Enter on the grid chooses.
TEST_F(TecladoTest, EnterOnAnEmptyAccountNeverChoosesByItself) {
  struct Caso {
    const char* como;
    std::function<void(TfrmZRConsulta&)> naPesquisa;
    QString conta;  // the debit account afterwards
  };
  const std::vector<Caso> casos = {
      {"digits, Enter, Enter on the grid",
       [](TfrmZRConsulta& d) {
         TecDigita("1101010002");
         EXPECT_EQ(T(*d.Dados(), "CODIGO"), kFundoFixo);
         TecTecla(Qt::Key_Return);
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(TecFoco(), d.dbgrdConsulta);
         TecTecla(Qt::Key_Return);
       },
       kFundoFixo},
      {"Enter, Enter: nothing typed is nothing chosen",
       [](TfrmZRConsulta& d) {
         TecTecla(Qt::Key_Return);
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(TecFoco(), d.dbgrdConsulta);
         TecTecla(Qt::Key_Escape);
       },
       QString()},
      {"Esc", [](TfrmZRConsulta&) { TecTecla(Qt::Key_Escape); TecTecla(Qt::Key_Escape); }, QString()},
      // A name typed where the search is by code finds nothing: it says so, and Enter, Enter
      // takes no account (it took the row the typing stopped on, RESULTADO DO EXERCICIO).
      {"a name on the code search, Enter, Enter",
       [](TfrmZRConsulta& d) {
         TecDigita("CAIXA G");
         TecTecla(Qt::Key_Return);
         EXPECT_EQ(d.lblInforma->text(), "- Não encontrado.");
         EXPECT_EQ(TecFoco(), d.EditsPesquisa.front());
         TecTecla(Qt::Key_Return);
         EXPECT_TRUE(d.isVisible());
         TecTecla(Qt::Key_Escape);
         TecTecla(Qt::Key_Escape);
       },
       QString()},
  };
  int doc = 60;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    Abre();
    ScopedResponder r(TecladoFalha);
    NovoDocumentoSimples(r, QString::number(++doc), "100");
    ASSERT_EQ(TecFoco(), form->spinDia);
    TecDigita("15");
    ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
    // The Enter typed after the day is the day's: the debit keeps the focus.
    TecTecla(Qt::Key_Return);
    ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
    bool aberta = false;
    r.ExpectDialog([&](QDialog& base) {
      auto& d = dynamic_cast<TfrmZRConsulta&>(base);
      d.show();
      QApplication::setActiveWindow(&d);
      TecProcessa();
      aberta = true;
      // The search is ready for the digits.
      EXPECT_TRUE(d.pnlProcura->isVisible());
      EXPECT_EQ(TecFoco(), d.EditsPesquisa.front());
      c.naPesquisa(d);
      if (d.isVisible()) d.reject();
      return d.result();
    });
    TecTecla(Qt::Key_Return);
    EXPECT_TRUE(aberta);
    QApplication::setActiveWindow(form.get());  // the search window is gone
    TecProcessa();
    EXPECT_EQ(TecDigitos(form->kitdbedtDebt->Text()), c.conta);
    EXPECT_NE(form->lblContaDeb->text(), "CAIXA GERAL");
    if (c.conta.isEmpty()) {
      EXPECT_EQ(TecFoco(), form->kitdbedtDebt);  // no account: the code keeps the focus
      EXPECT_EQ(form->lblContaDeb->text(), "");
    } else {
      EXPECT_EQ(form->lblContaDeb->text(), "FUNDO FIXO");
    }
    TerminaDigitacao(r);
  }
}

// A document declared at 3.000,00 with 2.500,00 of entries: pending, and the user is told on
// leaving it; a changed entry that moves the document's totals says so.
TEST_F(TecladoTest, ADocumentShortOfItsTotalIsPendingAndTheUserIsTold) {
  Abre();
  ScopedResponder r(TecladoFalha);
  NovoDocumentoSimples(r, "30", "3000,00");
  LinhaDeVendaComOk("2500");
  ASSERT_EQ(LeLancamentos(3).size(), 1u);
  EXPECT_EQ(Pendentes(), QStringList{"00030"});
  const QString aviso =
      "A soma do documento 00030 é 3.000,00, mas seus lançamentos somam 2.500,00.\r\n"
      "O documento ficará pendente.\r\n\r\n Deseja sair ?";
  // No (the default) keeps the form; Yes leaves the document pending.
  r.Expect(mrNo).WithText(aviso).WithDefault(mrNo);
  TecTecla(Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  r.Expect(mrYes).WithText(aviso);
  TecTecla(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());

  // Changing the entry's value tells how the document moved.
  struct Caso {
    const char* valor;
    QString totais;
    bool pendente;
  } casos[] = {
      {"3000", "Total a Débito: 2.500,00 para 3.000,00\r\nTotal a Crédito: 2.500,00 para 3.000,00",
       false},
      {"3500", "Total a Débito: 3.000,00 para 3.500,00\r\nTotal a Crédito: 3.000,00 para 3.500,00",
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    Abre(1, "00001");
    TecClica(form->curEdtValor);
    TecTecla(Qt::Key_End);
    for (int i = 0; i < 10; ++i) TecTecla(Qt::Key_Backspace);
    TecDigita(c.valor);
    r.Expect(mrOk).WithTextContaining(c.totais).WithCaption("Informação !");
    if (c.pendente) r.Expect(mrYes).WithTextContaining("O documento ficará pendente.");
    TecAtalho(Qt::Key_O);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Pendentes(), c.pendente ? QStringList{"00030"} : QStringList{});
  }
}

// Changing how accounts are typed in the middle of an entry (Alt+R full code, Alt+Z reduced
// code) is no leaving of the empty account: no message, no search, and the typing goes on in
// the new kind of field of the side still without an account.
TEST_F(TecladoTest, ChangingTheCodeKindMidEntryGoesOnInTheNewField) {
  GravaLayoutInteiro("LANCAMENTOS", "Código", 1);  // reduced codes
  Abre();
  ScopedResponder r(TecladoFalha);
  NovoDocumentoSimples(r, "35", "100,00");
  TecDigita("05");
  ASSERT_EQ(TecFoco(), form->medtAcessoDeb);
  TecTecla(Qt::Key_Return);  // the day's
  ASSERT_EQ(TecFoco(), form->medtAcessoDeb);
  TecTecla(Qt::Key_Return);
  ASSERT_EQ(TecFoco(), form->kitcmbedtAuxDeb);
  TecAtalho(Qt::Key_R);
  EXPECT_TRUE(form->rbtnCodigo[0]->isChecked());
  EXPECT_EQ(TecFoco(), form->kitdbedtDebt);
  TecAtalho(Qt::Key_Z);
  EXPECT_TRUE(form->rbtnCodigo[1]->isChecked());
  EXPECT_EQ(TecFoco(), form->medtAcessoDeb);
  TecAtalho(Qt::Key_R);
  ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
  TecDigita(kCaixa);
  ASSERT_EQ(TecFoco(), form->kitdbedtCred);
  TecAtalho(Qt::Key_Z);
  EXPECT_EQ(TecFoco(), form->medtAcessoCred);
  EXPECT_TRUE(LeLancamentos(3).empty());
  TerminaComEsc(r);
}

// The month's list drops as the browse opens with a month lit, so Enter takes it.
TEST_F(TecladoTest, TheMonthListOpensWithAMonthLit) {
  AtivaEmpresaDoLivro();
  TfrmLancamentosContabeisCon browse;
  browse.show();
  QApplication::setActiveWindow(&browse);
  TecProcessa();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browse.cbxMes->view()->isVisible(); }, 2000));
  const QModelIndex primeiro = browse.cbxMes->model()->index(0, browse.cbxMes->modelColumn());
  EXPECT_EQ(browse.cbxMes->view()->currentIndex(), primeiro);
  EXPECT_TRUE(browse.cbxMes->view()->selectionModel()->isSelected(primeiro));
  QTest::keyClick(browse.cbxMes->view(), Qt::Key_Return);
  TecProcessa();
  EXPECT_EQ(browse.cbxMes->currentIndex(), 0);
}

// The browse with its real entry form: the month chosen in its list and "Incluir" at once.
// The list must not drop behind the modal form (the typed document number went to it and
// changed the month the form was working on), and the browse cannot be closed or switched
// to another month under the form.
TEST_F(TecladoTest, TheBrowseKeepsItsMonthAndStaysOpenWhileTheFormRuns) {
  AtivaEmpresaDoLivro();
  TfrmLancamentosContabeisCon browse;
  browse.show();
  QApplication::setActiveWindow(&browse);
  TecProcessa();
  browse.cbxMes->setFocus();
  TecProcessa();
  if (!browse.cbxMes->view()->isVisible()) browse.cbxMes->showPopup();
  TecProcessa();
  // March, picked in the list.
  for (int i = 0; i < 2; ++i) QTest::keyClick(browse.cbxMes->view(), Qt::Key_Down);
  QTest::keyClick(browse.cbxMes->view(), Qt::Key_Return);
  TecProcessa();
  ASSERT_EQ(browse.cbxMes->currentIndex(), 2);
  TMesLancamentos* aberto = browse.Mes();
  ASSERT_NE(aberto, nullptr);

  ScopedResponder r(TecladoFalha);
  bool rodou = false;
  r.ExpectDialog([&](QDialog& d) {
    QTimer::singleShot(0, &d, [&] {
      QApplication::setActiveWindow(&d);
      TecProcessa();
      rodou = true;
      // Focus coming back to the month combo while the form is up opens no list.
      QFocusEvent volta(QEvent::FocusIn, Qt::OtherFocusReason);
      QApplication::sendEvent(browse.cbxMes, &volta);
      QTest::qWait(50);
      EXPECT_FALSE(browse.cbxMes->view()->isVisible());
      QApplication::setActiveWindow(&d);
      TecProcessa();
      auto& f = dynamic_cast<TfrmLancamentosContabeisCad&>(d);
      EXPECT_EQ(TecFoco(), f.cmbedtNumDoc);
      TecDigita("10");
      r.Expect(mrYes).WithText(kDocNovo);
      TecTecla(Qt::Key_Return);
      EXPECT_EQ(f.lblMesAno->text(), "03/2025");
      // Neither another month nor closing reaches the month the form works on.
      browse.cbxMes->setCurrentIndex(9);
      TecProcessa();
      EXPECT_EQ(browse.cbxMes->currentIndex(), 2);
      EXPECT_EQ(browse.Mes(), aberto);
      browse.close();
      TecProcessa();
      EXPECT_TRUE(browse.isVisible());
      r.Expect(mrYes).WithText(kTerminarDigitacao);
      QApplication::setActiveWindow(&d);
      TecTecla(Qt::Key_Escape);
      if (d.isVisible()) d.reject();
    });
    return d.exec();
  });
  QToolButton* incluir = nullptr;
  for (QToolBar* barra : browse.findChildren<QToolBar*>())
    if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(browse.mnuIncluir))) incluir = b;
  ASSERT_NE(incluir, nullptr);
  TecClica(incluir);
  EXPECT_TRUE(rodou);
  EXPECT_EQ(browse.Mes(), aberto);
  EXPECT_EQ(browse.cbxMes->currentIndex(), 2);
  browse.close();
  TecProcessa();
  EXPECT_FALSE(browse.isVisible());
  LimpaEmpresaAtiva();
}

// A fast typist's entry with history 00000: Enter leaves the history for the complement,
// which takes the text in capitals, and the value is what was typed for the value.
TEST_F(TecladoTest, TypedAheadTheComplementAfterHistoryZeroTakesItsText) {
  struct Caso {
    const char* como;
    QString historico;
  };
  const std::vector<Caso> casos = {{"history 00000", "00000"}, {"history 0", "0"},
                                   {"history 1", "1"}};
  // A history whose complement is closed, used by the entry before.
  Historico(kEmpresa, "00003", "TARIFA BANCARIA", "3");
  int doc = 70;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    Abre();
    ScopedResponder r(TecladoFalha);
    r.Expect(mrYes).WithText(kDocNovo);
    TecAdiante(QString::number(++doc) + "\n" + "151,00\n05" + kCaixa + kVendas + "3\n50,00");
    EXPECT_EQ(TecFoco(), form->curEdtValor);
    TecAtalho(Qt::Key_O);
    ASSERT_EQ(TecFoco(), form->spinDia);
    TecAdiante("05" + kCaixa + kVendas + c.historico + "\nvenda a vista nf 101\n101,00");
    EXPECT_EQ(form->dbmemoComp->toPlainText(), "VENDA A VISTA NF 101");
    EXPECT_EQ(Centavos(form->curEdtValor->Value()), 10100);
    TecAtalho(Qt::Key_O);
    const auto lancs = LeLancamentos(3);
    ASSERT_FALSE(lancs.empty());
    EXPECT_EQ(lancs.back().HIST.trimmed(), "VENDA A VISTA NF 101");
    EXPECT_EQ(Centavos(lancs.back().VALOR), 10100);
    r.Expect(mrYes).WithText(kTerminarDigitacao);
    TecTecla(Qt::Key_Escape);
  }
}

// Leaving a document whose debits and credits differ: Enter (the default) keeps the form.
TEST_F(TecladoTest, TheTotalsDifferenceQuestionDefaultsToStaying) {
  Abre();
  ScopedResponder r(TecladoFalha);
  ASSERT_NO_FATAL_FAILURE(NovoDocumentoDobrado(r, "80", "3000,00"));
  TecAdiante("10" + kAluguel + "1\nFOLHA\n3000,00");
  TecAtalho(Qt::Key_O);
  ASSERT_EQ(LeLancamentos(3).size(), 1u);
  r.Expect(mrNo)
      .WithText("Diferença nos Totais Déb/Crédito.\r\n\r\n Deseja sair ?")
      .WithDefault(mrNo);
  TecTecla(Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  r.Expect(mrYes).WithTextContaining("Diferença nos Totais");
  TecTecla(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

// A typist at the keyboard, not looking at the screen: each key goes, after its pause, to
// whatever has the focus the moment it arrives (a window the program opened meanwhile
// included), through the event loop as a display server delivers them. A window that comes up
// modal is given the keys as a window manager gives them. Once the keys are out, whatever the
// program left open is named and closed, so the test goes on.
class TDatilografo {
 public:
  static constexpr int kRitmo = 50;  // milliseconds between the keys of a word
  struct TTecla {
    int tecla;  // Qt::Key, or 0 for a character
    Qt::KeyboardModifiers modificadores;
    char caractere;
    int pausa;  // milliseconds before it
  };
  // Characters; "\n" is Enter. The pause goes before the first one; the others follow at
  // typing speed.
  TDatilografo& Digita(const QString& texto, int pausa = kRitmo) {
    for (QChar c : texto) {
      if (c == QLatin1Char('\n'))
        teclas_.push_back({Qt::Key_Return, Qt::NoModifier, 0, pausa});
      else
        teclas_.push_back({0, Qt::NoModifier, c.toLatin1(), pausa});
      pausa = kRitmo;
    }
    return *this;
  }
  TDatilografo& Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, int pausa = kRitmo) {
    teclas_.push_back({k, m, 0, pausa});
    return *this;
  }
  // Sends the keys and waits for the last; answers the titles of the modal windows the
  // program still had open then (closed afterwards).
  QStringList Executa() {
    terminou_ = false;
    deixadas_.clear();
    // The real boxes and windows come up, as on a desktop.
    Responder* respostas = SetResponder(nullptr);
    Proxima(0);
    for (int i = 0; i < 6000 && !terminou_; ++i) QTest::qWait(10);
    SetResponder(respostas);
    EXPECT_TRUE(terminou_);
    return deixadas_;
  }

 private:
  void Proxima(size_t i) {
    if (i == teclas_.size()) {
      QTimer::singleShot(300, [this] { Fecha(true); });
      return;
    }
    const TTecla t = teclas_[i];
    QTimer::singleShot(t.pausa, [this, t, i] {
      // The next key is on its way first: this one may open a modal window, whose own loop
      // then delivers it.
      Proxima(i + 1);
      QWidget* w = Alvo();
      if (w) {
        if (t.tecla)
          QTest::keyClick(w, Qt::Key(t.tecla), t.modificadores);
        else
          QTest::keyClick(w, t.caractere);
      }
    });
  }
  static QWidget* Alvo() {
    if (QWidget* modal = QApplication::activeModalWidget())
      if (QApplication::activeWindow() != modal) QApplication::setActiveWindow(modal);
    if (QWidget* f = QApplication::focusWidget()) return f;
    return QApplication::activeWindow();
  }
  void Fecha(bool primeira) {
    QWidget* modal = QApplication::activeModalWidget();
    auto* d = qobject_cast<QDialog*>(modal);
    if (!d) {
      terminou_ = true;
      return;
    }
    if (primeira || deixadas_.isEmpty() || deixadas_.last() != d->windowTitle())
      deixadas_ << d->windowTitle();
    d->done(QDialog::Rejected);
    QTimer::singleShot(50, [this] { Fecha(false); });
  }

  std::vector<TTecla> teclas_;
  QStringList deixadas_;
  bool terminou_ = false;
};

// The keys a typist types for an entry while the program opens, by itself, the register of
// a code it does not know: nothing typed ahead makes a record there, whether the typist
// paused or not. The program asks first, No the default, and a letter typed for the entry
// (the S of a complement) does not answer Sim.
TEST_F(TecladoTest, KeysTypedAheadAtAnUnknownCodeCreateNothing) {
  struct Caso {
    const char* como;
    QString ate;      // the keys up to the unknown code and its Enter, from the day on
    QString depois;   // typed on after it, each after the pause
    QString tabela;   // where nothing may appear
    QString codigo;
  };
  const QString linha = "05\n" + kCaixa + "\n" + kVendas + "\n";
  const std::vector<Caso> casos = {
      {"an account, then its name's digit", "05\n1101010009\n", "5\nSAQUE\n", "CGPC",
       "1101010009"},
      {"a history, then the next line's day", linha + "31301\n", "20\nSAQUE\n", "CGHP", "31301"},
  };
  int doc = 90;
  for (const Caso& c : casos) {
    for (int pausa : {0, 800}) {
      SCOPED_TRACE(std::string(c.como) + ", pause " + std::to_string(pausa));
      Abre();
      {
        ScopedResponder r(TecladoFalha);
        NovoDocumentoSimples(r, QString::number(++doc), "100,00");
      }
      ASSERT_EQ(TecFoco(), form->spinDia);
      TDatilografo datilografo;
      datilografo.Digita(c.ate, 200);
      for (QChar ch : c.depois) datilografo.Digita(QString(ch), pausa ? pausa : TDatilografo::kRitmo);
      const int depois = pausa ? pausa : TDatilografo::kRitmo;
      datilografo.Tecla(Qt::Key_O, Qt::AltModifier, depois).Digita("\n\n", depois);
      datilografo.Executa();
      TZrTable t;
      ASSERT_TRUE(AbreArquivo(t, c.tabela, kEmpresa, c.tabela == "CGPC" ? kAno : QString(), {},
                              false, false, true));
      EXPECT_FALSE(t.LocalizaChave({c.codigo}));
      EXPECT_TRUE(LeLancamentos(3).empty());
      ScopedResponder r(TecladoFalha);
      TerminaDigitacao(r);
    }
  }
}

// Asked first, the typist who means it includes the record: Alt+S to the question, then the
// register takes the keys at once.
TEST_F(TecladoTest, AnUnknownAccountIsIncludedWhenTheUserSaysSo) {
  Abre();
  ScopedResponder r(TecladoFalha);
  NovoDocumentoSimples(r, "95", "100,00");
  bool perguntou = false;
  r.Expect(mrYes)
      .WithText("Código 1101010009 inexistente. Deseja cadastrar ?")
      .WithDefault(mrNo);
  r.ExpectDialog([&](QDialog& d) {
    auto& cad = dynamic_cast<TfrmPadraoCad&>(d);
    perguntou = true;
    cad.show();
    QApplication::setActiveWindow(&cad);
    TecProcessa();
    EXPECT_EQ(cad.dbedtCodigo->GetField()->AsString().trimmed(), "1101010009");
    TecFocaCampo(cad.dbedtNome);
    TecDigita("JUROS RECEBIDOS");
    EXPECT_EQ(cad.dbedtNome->text().trimmed(), "JUROS RECEBIDOS");
    cad.done(QDialog::Rejected);
    return cad.result();
  });
  TecDigita("05");
  TecDigita("1101010009");
  TecTecla(Qt::Key_Return);
  EXPECT_TRUE(perguntou);
  QApplication::setActiveWindow(form.get());
  TerminaDigitacao(r);
}

// Shift+Tab or the day's letter out of an empty debit goes back to the day: no search opens
// to swallow the line typed next, and the line is posted as typed.
TEST_F(TecladoTest, GoingBackFromAnEmptyDebitOpensNoSearch) {
  struct Caso {
    const char* como;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
  };
  const Caso casos[] = {{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                        {"Alt+I", Qt::Key_I, Qt::AltModifier}};
  int doc = 100;
  int lancamentos = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    Abre();
    {
      ScopedResponder r(TecladoFalha);
      NovoDocumentoSimples(r, QString::number(++doc), "100,00");
    }
    TDatilografo datilografo;
    datilografo.Digita("05", 200)
        .Tecla(c.tecla, c.modificadores, 300)
        .Digita("06\n", 300)
        .Digita(kCaixa + "\n", 300)
        .Digita(kVendas + "\n", 300)
        .Digita("0\n", 300)
        .Digita("VENDA\n", 300)
        .Digita("100,00", 300)
        .Tecla(Qt::Key_O, Qt::AltModifier, 300);
    EXPECT_EQ(datilografo.Executa(), QStringList{});
    const auto lancs = LeLancamentos(3);
    ASSERT_EQ(int(lancs.size()), ++lancamentos);
    EXPECT_EQ(lancs.back().DEB, kCaixa);
    EXPECT_EQ(lancs.back().CRED, kVendas);
    EXPECT_EQ(lancs.back().DATA, QDate(2025, 3, 6));
    EXPECT_EQ(Centavos(lancs.back().VALOR), 10000);
    ScopedResponder r(TecladoFalha);
    TerminaDigitacao(r);
  }
}

// A typist who presses Enter after every field, the day and the complete accounts included
// (those move on by themselves): each Enter belongs to the field just filled, and a document
// of several lines is posted as typed, the pauses between fields from 0,2 to 1,5 s.
TEST_F(TecladoTest, EnterAfterEveryFieldPostsTheLinesAsTyped) {
  Abre();
  {
    ScopedResponder r(TecladoFalha);
    NovoDocumentoSimples(r, "110", "300,00");
  }
  ASSERT_EQ(TecFoco(), form->spinDia);
  const int pausas[] = {200, 1500, 400, 900, 250};
  int p = 0;
  auto pausa = [&] { return pausas[p++ % 5]; };
  TDatilografo datilografo;
  for (const QString& deb : {kCaixa, kBanco, kAluguel}) {
    datilografo.Digita("07\n", pausa())
        .Digita(deb + "\n", pausa())
        .Digita(kVendas + "\n", pausa())
        .Digita("0\n", pausa())
        .Digita("NF 7\n", pausa())
        .Digita("100,00", pausa())
        .Tecla(Qt::Key_O, Qt::AltModifier, pausa());
  }
  EXPECT_EQ(datilografo.Executa(), QStringList{});
  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 3u);
  const QString debitos[] = {kCaixa, kBanco, kAluguel};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lancs[i].DEB, debitos[i]);
    EXPECT_EQ(lancs[i].CRED, kVendas);
    EXPECT_EQ(lancs[i].DATA, QDate(2025, 3, 7));
    EXPECT_EQ(lancs[i].HIST.trimmed(), "NF 7");
    EXPECT_EQ(Centavos(lancs[i].VALOR), 10000);
  }
  ScopedResponder r(TecladoFalha);
  TerminaDigitacao(r);
}

}  // namespace

// On a second station (another has March open) the typist chooses March and types on, Insert
// and "20" Enter, while the month opens: the keys wait for the window, Insert opens a new
// entry, and the keys typed before that form showed change nothing (they went to the grid
// behind it, whose Enter opened Alterar on entry 1 and took the digits into its accounts).
TEST_F(TecladoTest, KeysTypedWhileTheMonthOpensWaitForIt) {
  {
    auto m = AbreMes();
    GravaLancamento(*m, Novo("00001", "00001", kCaixa, kVendas, 10.00));
  }
  std::unique_ptr<TMesLancamentos> marco;
  estacoes::TOutraEstacao outra({[&] {
    marco = AbreMes(3);
    return std::string("ok");
  }});
  ASSERT_EQ(outra.Passo(), "ok");
  AtivaEmpresaDoLivro();
  TfrmLancamentosContabeisCon browse;
  browse.show();
  QApplication::setActiveWindow(&browse);
  TecProcessa();
  browse.cbxMes->setFocus();
  TecProcessa();
  if (!browse.cbxMes->view()->isVisible()) browse.cbxMes->showPopup();
  TecProcessa();
  for (int i = 0; i < 2; ++i) QTest::keyClick(browse.cbxMes->view(), Qt::Key_Down);

  ScopedResponder r(TecladoFalha);
  int formularios = 0;
  int tag = -1;
  r.ExpectDialog([&](QDialog& d) {
    ++formularios;
    auto& f = dynamic_cast<TfrmLancamentosContabeisCad&>(d);
    tag = f.Tag;
    QTimer::singleShot(0, &d, [&] {
      QApplication::setActiveWindow(&d);
      QTest::qWait(300);  // the keys still queued come out
      r.Expect(mrYes).WithText(kTerminarDigitacao);
      TecTecla(Qt::Key_Escape);
      if (d.isVisible()) d.reject();
    });
    return d.exec();
  });
  // typed ahead: they wait in the queue while Enter picks the month and the month opens
  teclas::NaFila(Qt::Key_Insert);
  teclas::NaFila(QStringLiteral("20\n"));
  QTest::keyClick(browse.cbxMes->view(), Qt::Key_Return);
  // Until the form opens (a loaded machine may take long); it never does when Insert is lost.
  for (int i = 0; i < 3000 && formularios == 0; ++i) QTest::qWait(20);
  TecProcessa();
  EXPECT_EQ(browse.cbxMes->currentIndex(), 2);
  EXPECT_EQ(formularios, 1);
  EXPECT_EQ(tag, 0);  // a new entry, not Alterar
  browse.close();
  TecProcessa();
  const std::vector<TLancamento> lancamentos = LeLancamentos(3);
  ASSERT_EQ(lancamentos.size(), 1u);
  EXPECT_EQ(lancamentos[0].DEB, kCaixa);
  EXPECT_EQ(lancamentos[0].CRED, kVendas);
  EXPECT_EQ(outra.Termina(), 0);
  LimpaEmpresaAtiva();
}

// Reduced codes typed fast: the debit's access and auxiliary completed by the form ("20" and
// "10" become 020.00010) while the keys typed after them wait in the queue; each of those keys
// lands in the field after, none is eaten: the complement has its text and the value its value.
TEST_F(TecladoTest, KeysTypedWhileAReducedCodeIsCompletedLandInTheNextField) {
  GravaLayoutInteiro("LANCAMENTOS", "Código", 1);  // reduced codes
  livro::DefineAcesso(kCaixa, "020", "00010");
  livro::DefineAcesso(kBanco, "030", "00000");
  for (const bool fila : {false, true}) {
    SCOPED_TRACE(fila ? "queued" : "one by one");
    Abre();
    ScopedResponder r(TecladoFalha);
    NovoDocumentoSimples(r, fila ? "37" : "36", "120,00");
    TecDigita("05");
    ASSERT_EQ(TecFoco(), form->medtAcessoDeb);
    const QString teclas = QStringLiteral("20\n10\n030\n0\nSUPRIMENTO CAIXA FILIAL\n120,00");
    if (fila) {
      teclas::NaFila(teclas);
      QTest::qWait(300);
      TecProcessa();
    } else {
      TecAdiante(teclas);
    }
    EXPECT_EQ(form->lblContaDeb->text(), "CAIXA GERAL");
    EXPECT_EQ(form->dbmemoComp->toPlainText(), "SUPRIMENTO CAIXA FILIAL");
    EXPECT_EQ(Centavos(form->curEdtValor->Value()), 12000);
    EXPECT_EQ(TecFoco(), form->curEdtValor);
    TerminaComEsc(r);
  }
}

// The same at a typist's pace, one key each 60 ms through the event loop, on a line of a
// double document (the credit stays blank): "20" Enter "10" Enter, Enter on the history, the
// complement and Enter, the value and Enter; nothing is eaten nor lands a field late.
TEST_F(TecladoTest, AReducedCodeAtATypistsPaceLeavesTheComplementAndTheValueAsTyped) {
  GravaLayoutInteiro("LANCAMENTOS", "Código", 1);  // reduced codes
  livro::DefineAcesso(kCaixa, "020", "00010");
  struct Caso {
    const char* como;
    int pausa;  // before each field
  };
  const Caso casos[] = {{"straight on", TDatilografo::kRitmo}, {"pausing", 600}};
  int doc = 38;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    Abre();
    {
      ScopedResponder r(TecladoFalha);
      ASSERT_NO_FATAL_FAILURE(NovoDocumentoDobrado(r, QString::number(++doc), "120,00"));
    }
    TecDigita("05");
    ASSERT_EQ(TecFoco(), form->medtAcessoDeb);
    TDatilografo datilografo;
    datilografo.Digita("20\n", c.pausa)
        .Digita("10\n", c.pausa)
        .Digita("\n", c.pausa)
        .Digita("SUPRIMENTO CAIXA FILIAL\n", c.pausa)
        .Digita("120,00", c.pausa);
    EXPECT_EQ(datilografo.Executa(), QStringList{});
    EXPECT_EQ(form->lblContaDeb->text(), "CAIXA GERAL");
    EXPECT_EQ(form->dbmemoComp->toPlainText(), "SUPRIMENTO CAIXA FILIAL");
    EXPECT_EQ(Centavos(form->curEdtValor->Value()), 12000);
    EXPECT_EQ(TecFoco(), form->curEdtValor);
    ScopedResponder r(TecladoFalha);
    r.Expect(mrYes).WithText(kTerminarDigitacao);
    form->bbtnCancela->click();
    TecProcessa();
  }
}

// A reduced code typed short fills each part on the left ("3" is access 003, the auxiliary
// left empty beside it is 00000); an auxiliary typed with no access is no reduced code: the
// user is told and sent to the access, and the auxiliary typed is kept for the code completed.
TEST_F(TecladoTest, AnAuxiliaryWithoutItsAccessIsNoReducedCode) {
  GravaLayoutInteiro("LANCAMENTOS", "Código", 1);  // reduced codes
  livro::DefineAcesso(kCaixa, "020", "00010");
  livro::DefineAcesso(kBanco, "003", "00000");
  Abre();
  ScopedResponder r(TecladoFalha);
  NovoDocumentoSimples(r, "45", "10,00");
  TecDigita("05");
  ASSERT_EQ(TecFoco(), form->medtAcessoDeb);
  TecTecla(Qt::Key_Tab);  // the access left empty
  ASSERT_EQ(TecFoco(), form->kitcmbedtAuxDeb);
  TecDigita("10");
  r.Expect(mrOk).WithText("Código reduzido não foi digitado.");
  TecTecla(Qt::Key_Return);
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(TecFoco(), form->medtAcessoDeb);
  EXPECT_EQ(form->lblContaDeb->text(), "");
  EXPECT_EQ(form->medtAcessoDeb->Text(), "");
  TecDigita("20");
  TecTecla(Qt::Key_Return);
  EXPECT_EQ(form->medtAcessoDeb->Text(), "020");
  ASSERT_EQ(TecFoco(), form->kitcmbedtAuxDeb);
  TecTecla(Qt::Key_Tab);  // the auxiliary kept from before
  EXPECT_EQ(form->lblContaDeb->text(), "CAIXA GERAL");
  EXPECT_EQ(form->kitcmbedtAuxDeb->Text(), "00010");
  ASSERT_EQ(TecFoco(), form->medtAcessoCred);
  TecDigita("3");
  TecTecla(Qt::Key_Return);
  EXPECT_EQ(form->medtAcessoCred->Text(), "003");
  EXPECT_EQ(form->kitcmbedtAuxCred->Text(), "00000");
  EXPECT_EQ(TecDigitos(form->kitdbedtCred->Text()), kBanco);
  TerminaComEsc(r);
}

// The same auxiliary left by a click on OK: one box, the click goes no further, the focus on
// the access and nothing posted.
TEST_F(TecladoTest, OkClickedFromAnAuxiliaryWithoutItsAccessShowsOneBox) {
  GravaLayoutInteiro("LANCAMENTOS", "Código", 1);  // reduced codes
  livro::DefineAcesso(kCaixa, "020", "00010");
  Abre();
  ScopedResponder r(TecladoFalha);
  NovoDocumentoSimples(r, "46", "10,00");
  TecDigita("05");
  ASSERT_EQ(TecFoco(), form->medtAcessoDeb);
  TecTecla(Qt::Key_Tab);  // the access left empty
  ASSERT_EQ(TecFoco(), form->kitcmbedtAuxDeb);
  TecDigita("10");
  r.Expect(mrOk).WithText("Código reduzido não foi digitado.");
  TecClica(form->bbtnOk);
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(TecFoco(), form->medtAcessoDeb);
  EXPECT_TRUE(LeLancamentos(3).empty());
  TerminaComEsc(r);
}

namespace {

// An entry of document 70 (CAIXA / VENDAS, day 05, history 00001, 150,00), changed from the
// keyboard.
class AtalhosTest : public TecladoTest {
 protected:
  void SetUp() override {
    TecladoTest::SetUp();
    if (IsSkipped()) return;
    Abre();
    ScopedResponder r(TecladoFalha);
    NovoDocumentoSimples(r, "70", "150,00");
    LinhaDeVendaComOk("150,00");
    ASSERT_EQ(LeLancamentos(3).size(), 1u);
    TerminaDigitacao(r);
  }
  void ExpectLinhaIntacta() {
    EXPECT_EQ(form->spinDia->text().trimmed(), "05");
    EXPECT_EQ(TecDigitos(form->kitdbedtDebt->Text()), kCaixa);
    EXPECT_EQ(TecDigitos(form->kitdbedtCred->Text()), kVendas);
  }
};

// An Alt+letter puts the focus on its caption's field whatever field it leaves, also one whose
// leaving opens the entry on its day (the total) or the complement (the history): the keys
// typed next go where the user sent them.
TEST_F(AtalhosTest, AnAltLetterPutsTheFocusOnItsCaptionsField) {
  Abre(1, "00001");
  ScopedResponder r(TecladoFalha);
  // Alt+M, the total, Alt+V, the value: the day became 15 and the debit "0.0.0.".
  TecTecla(Qt::Key_M, Qt::AltModifier);
  ASSERT_EQ(TecFoco(), form->medtSomaDocs);
  TecDigita("150,00");
  TecTecla(Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(TecFoco(), form->curEdtValor);
  TecDigita("150,00");
  EXPECT_EQ(Centavos(form->curEdtValor->Value()), 15000);
  ExpectLinhaIntacta();
  // Alt+D from an emptied history: the debit, not the complement.
  TecTecla(Qt::Key_H, Qt::AltModifier);
  ASSERT_EQ(TecFoco(), form->kitdbedtHist);
  TecTecla(Qt::Key_End);
  for (int i = 0; i < 5; ++i) TecTecla(Qt::Key_Backspace);
  TecTecla(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(TecFoco(), form->kitdbedtDebt);
  // Out of every field of the entry into every other.
  const struct {
    Qt::Key letra;
    QWidget* campo;
  } campos[] = {{Qt::Key_M, form->medtSomaDocs}, {Qt::Key_I, form->spinDia},
                {Qt::Key_D, form->kitdbedtDebt}, {Qt::Key_T, form->kitdbedtCred},
                {Qt::Key_H, form->kitdbedtHist}, {Qt::Key_E, form->dbmemoComp},
                {Qt::Key_V, form->curEdtValor}};
  for (const auto& de : campos)
    for (const auto& para : campos) {
      if (de.campo == para.campo) continue;
      SCOPED_TRACE(de.campo->objectName().toStdString() + " -> " +
                   para.campo->objectName().toStdString());
      TecTecla(de.letra, Qt::AltModifier);
      ASSERT_EQ(TecFoco(), de.campo);
      TecTecla(para.letra, Qt::AltModifier);
      EXPECT_EQ(TecFoco(), para.campo);
    }
  ExpectLinhaIntacta();
  TerminaComEsc(r);
}

// No to registering an unknown account or history refuses the code: the focus stays on it
// (the code typed next went into the credit), and a history refused so is refused again at
// OK (entries were posted with histories that did not exist). Esc on the typed line asks
// whether to end the typing with No the default: an Enter by habit keeps the line.
TEST_F(AtalhosTest, ACodeRefusedStaysRefused) {
  Abre();
  ScopedResponder r(TecladoFalha);
  // Document 70 exists: no question; its total, then the day.
  ASSERT_EQ(TecFoco(), form->cmbedtNumDoc);
  TecDigita("70");
  TecTecla(Qt::Key_Return);
  ASSERT_EQ(TecFoco(), form->medtSomaDocs);
  TecTecla(Qt::Key_Return);
  ASSERT_EQ(TecFoco(), form->spinDia);
  TecDigita("06");
  ASSERT_EQ(TecFoco(), form->kitdbedtDebt);
  TecDigita("1101010009");
  r.Expect(mrNo).WithText("Código 1101010009 inexistente. Deseja cadastrar ?").WithDefault(mrNo);
  TecTecla(Qt::Key_Return);
  EXPECT_EQ(TecFoco(), form->kitdbedtDebt);
  TecDigita(kCaixa);
  EXPECT_EQ(TecDigitos(form->kitdbedtDebt->Text()), kCaixa);
  ASSERT_EQ(TecFoco(), form->kitdbedtCred);
  TecDigita(kVendas);
  TecTecla(Qt::Key_V, Qt::AltModifier);
  TecDigita("20,00");
  TecTecla(Qt::Key_H, Qt::AltModifier);
  ASSERT_EQ(TecFoco(), form->kitdbedtHist);
  TecDigita("31301");
  r.Expect(mrNo).WithTextContaining("31301 inexistente. Deseja cadastrar ?").WithDefault(mrNo);
  TecTecla(Qt::Key_Return);
  EXPECT_EQ(TecFoco(), form->kitdbedtHist);
  r.Expect(mrOk).WithText(
      "Histórico 31301 não está cadastrado. Lançamento não pode ser concluído.");
  TecAtalho(Qt::Key_O);
  EXPECT_EQ(LeLancamentos(3).size(), 1u);
  EXPECT_EQ(TecFoco(), form->kitdbedtHist);
  r.Expect(mrNo).WithText(kTerminarDigitacao).WithDefault(mrNo);
  TecTecla(Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(TecDigitos(form->kitdbedtDebt->Text()), kCaixa);
  TerminaDigitacao(r);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace

// Insert opens a new entry from every control of the browse's month panel, the year too.
TEST_F(TecladoTest, InsertFromTheMonthOrTheYearOpensANewEntry) {
  AtivaEmpresaDoLivro();
  TfrmLancamentosContabeisCon browse;
  browse.show();
  QApplication::setActiveWindow(&browse);
  TecProcessa();
  browse.cbxMes->setCurrentIndex(2);
  TecProcessa();
  for (QWidget* w : {static_cast<QWidget*>(browse.cbxAno), static_cast<QWidget*>(browse.cbxMes)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    if (browse.cbxMes->view()->isVisible()) browse.cbxMes->hidePopup();
    w->setFocus();
    TecProcessa();
    ScopedResponder r(TecladoFalha);
    int tag = -1;
    r.ExpectDialog([&](QDialog& d) {
      tag = dynamic_cast<TfrmLancamentosContabeisCad&>(d).Tag;
      return int(QDialog::Rejected);
    });
    QTest::keyClick(w, Qt::Key_Insert);
    TecProcessa();
    EXPECT_EQ(tag, 0);
  }
  browse.close();
  TecProcessa();
  LimpaEmpresaAtiva();
}
