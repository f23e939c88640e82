// Typing into the kit's edits as an office types all day: a field entered from the keyboard
// has its text selected, so typing replaces it (a full field, a masked code, a pre-filled
// number or separator); a field the user clicks keeps the focus and gets the typing; Enter on
// a focused button presses it; an impossible date is refused and keeps the focus; an open
// drop-down keeps its keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/calcedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kitmemds.h"

namespace {

using platform::ui::FieldNavigationHook;
using platform::ui::ScopedResponder;

void DigitacaoFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class DigitacaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FieldNavigationHook::Install();
    ds_.FieldDefs().Add(QStringLiteral("CODIGO"), ftString, 14);
    ds_.FieldDefs().Add(QStringLiteral("DDD"), ftString, 3);
    ds_.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 5);
    ds_.FieldDefs().Add(QStringLiteral("SEPARADOR"), ftString, 1);
    ds_.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    ds_.FieldDefs().Add(QStringLiteral("DATA"), ftDateTime);
    ds_.Open();
    ds_.AppendRecord({QStringLiteral("11020002"), QStringLiteral("011"), QStringLiteral("00000"),
                      QStringLiteral(","), QStringLiteral("ALFA"), QVariant()});
    ds_.First();
    layout_ = new QVBoxLayout(&form_);
    antes_ = Campo("NOME");
  }
  void TearDown() override { FieldNavigationHook::Uninstall(); }

  TDBEdit* Campo(const char* campo, const QString& mascara = QString()) {
    auto* e = new TDBEdit(&form_);
    e->setObjectName(QString::fromLatin1(campo));
    e->SetDataSource(&source_);
    e->SetDataField(QString::fromLatin1(campo));
    if (!mascara.isEmpty()) {
      ds_.FieldByName(QString::fromLatin1(campo))->SetEditMask(mascara);
      e->SetEditMask(mascara);
    }
    layout_->addWidget(e);
    return e;
  }
  void Mostra() {
    form_.show();
    QApplication::setActiveWindow(&form_);
    QApplication::processEvents();
  }
  // Into the field as the keyboard goes: Tab from the field before it.
  void EntraPorTab(QWidget* campo) {
    antes_->setFocus();
    QApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    for (int i = 0; i < 10 && w != campo; ++i) {
      QTest::keyClick(w, Qt::Key_Tab);
      w = QApplication::focusWidget();
    }
    ASSERT_EQ(w, campo);
  }
  QString Valor(const char* campo) {
    return ds_.FieldByName(QString::fromLatin1(campo))->AsString();
  }

  TKitMemoryData ds_;
  TDataSource source_{&ds_};
  QDialog form_;
  QVBoxLayout* layout_;
  TDBEdit* antes_;
};

// Each trap as the user met it: the field full or pre-filled, entered with Tab, retyped.
TEST_F(DigitacaoTest, AFieldEnteredByTheKeyboardIsReplacedByWhatIsTyped) {
  const struct {
    const char* campo;
    const char* mascara;
    const char* digitado;
    const char* texto;  // what the edit shows after typing
    const char* valor;  // what the field holds after leaving it
  } casos[] = {
      {"CODIGO", "9.9.9.99.9999;0;_", "110200003", "1.1.0.20.0003", "110200003"},
      {"DDD", "999;0; ", "11", "11 ", "11"},
      {"NUMERO", "", "100", "100", "100"},
      {"SEPARADOR", "", ";", ";", ";"},
  };
  std::vector<TDBEdit*> campos;
  for (const auto& c : casos) campos.push_back(Campo(c.campo, QString::fromLatin1(c.mascara)));
  auto* depois = Campo("NOME");
  Mostra();
  for (size_t i = 0; i < std::size(casos); ++i) {
    const auto& c = casos[i];
    SCOPED_TRACE(std::string(c.campo) + " typed " + c.digitado);
    EntraPorTab(campos[i]);
    EXPECT_EQ(campos[i]->selectedText(), campos[i]->displayText()) << "the text is selected";
    QTest::keyClicks(campos[i], QString::fromLatin1(c.digitado));
    EXPECT_EQ(campos[i]->displayText(), QString::fromLatin1(c.texto));
    QTest::keyClick(campos[i], Qt::Key_Tab);
    EXPECT_EQ(Valor(c.campo).trimmed(), QString::fromLatin1(c.valor));
    ds_.Cancel();
  }
  (void)depois;
}

// A click into a pre-filled field, at its right end as a user clicks: typing goes in.
TEST_F(DigitacaoTest, AFieldEnteredByAClickTakesWhatIsTyped) {
  const struct {
    const char* campo;
    const char* mascara;
    const char* digitado;
    const char* texto;
  } casos[] = {
      {"DDD", "999;0; ", "11", "11 "},       // an empty masked field
      {"NUMERO", "", "100", "100"},          // zero-filled to its width
      {"SEPARADOR", "", ";", ";"},           // one character, full
  };
  ds_.Edit();
  ds_.FieldByName(QStringLiteral("DDD"))->SetAsString(QString());
  std::vector<TDBEdit*> campos;
  for (const auto& c : casos) campos.push_back(Campo(c.campo, QString::fromLatin1(c.mascara)));
  Mostra();
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].campo);
    antes_->setFocus();
    TDBEdit* e = campos[i];
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 30, e->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), e);
    QTest::keyClicks(e, QString::fromLatin1(casos[i].digitado));
    EXPECT_EQ(e->displayText(), QString::fromLatin1(casos[i].texto));
  }
}

// A click puts the focus where the user clicked: the field that was left does not send it on.
TEST_F(DigitacaoTest, AClickedFieldKeepsTheFocusAndGetsTheTyping) {
  auto* numero = Campo("NUMERO");
  auto* complemento = Campo("SEPARADOR");
  auto* bairro = Campo("CODIGO");
  Mostra();
  EntraPorTab(numero);
  QTest::keyClicks(numero, "12");
  QTest::mouseClick(bairro, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), bairro);
  bairro->selectAll();
  QTest::keyClicks(bairro, "CENTRO");
  EXPECT_EQ(bairro->text(), "CENTRO");
  EXPECT_EQ(complemento->text(), ",");
}

// The keys of an open drop-down are its own: Enter is the calculator's "=" and the calendar's
// choice, the arrows walk the calendar, and the value reaches the field, which keeps the
// focus; with the drop-down closed, Enter moves on as in every field.
TEST(DigitacaoListas, KeysInAnOpenDropDownStayWithIt) {
  FieldNavigationHook::Install();
  QDialog form;
  auto* l = new QVBoxLayout(&form);
  auto* calc = new TKitCustomCalcEdit(&form);
  auto* data = new TDateEdit(&form);
  auto* depois = new QLineEdit(&form);
  for (QWidget* w : std::initializer_list<QWidget*>{calc, data, depois}) l->addWidget(w);
  calc->ClickKey = data->ClickKey = 113;  // F2
  data->SetDate(QDate(2024, 5, 10));
  form.show();
  QApplication::setActiveWindow(&form);
  const struct {
    TCustomComboEdit* campo;
    std::vector<int> teclas;  // in the open drop-down, before Enter
    QWidget* seguinte;
  } casos[] = {
      {calc, {Qt::Key_1, Qt::Key_2, Qt::Key_5, Qt::Key_0, Qt::Key_Asterisk, Qt::Key_2}, data},
      {data, {Qt::Key_Right, Qt::Key_Down}, depois},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo->metaObject()->className());
    c.campo->setFocus();
    QApplication::processEvents();
    QTest::keyClick(c.campo, Qt::Key_F2);
    ASSERT_TRUE(c.campo->PopupShown());
    // The drop-down takes no activation on a desktop; the offscreen platform gives it some.
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(QApplication::focusWidget(), c.campo);
    for (int t : c.teclas) QTest::keyClick(c.campo, Qt::Key(t));
    QTest::keyClick(c.campo, Qt::Key_Return);
    EXPECT_FALSE(c.campo->PopupShown());
    EXPECT_EQ(form.focusWidget(), c.campo);
    QApplication::setActiveWindow(&form);
    QTest::keyClick(c.campo, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), c.seguinte);
  }
  EXPECT_DOUBLE_EQ(calc->Value(), 2500);
  EXPECT_EQ(data->GetDate(), QDate(2024, 5, 18));
  FieldNavigationHook::Uninstall();
}

// Enter on a focused button presses it, in a dialog and in a plain window.
TEST(DigitacaoBotoes, EnterOnAFocusedButtonPressesIt) {
  FieldNavigationHook::Install();
  for (bool dialogo : {true, false}) {
    SCOPED_TRACE(dialogo ? "dialog" : "window");
    std::unique_ptr<QWidget> janela(dialogo ? new QDialog : new QWidget);
    auto* l = new QVBoxLayout(janela.get());
    auto* campo = new QLineEdit(janela.get());
    auto* ok = new QPushButton(QStringLiteral("&OK"), janela.get());
    ok->setAutoDefault(false);
    l->addWidget(campo);
    l->addWidget(ok);
    int cliques = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++cliques; });
    janela->show();
    QApplication::setActiveWindow(janela.get());
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
  }
  FieldNavigationHook::Uninstall();
}

// An impossible date is refused with a message and the field keeps the focus; nothing is
// brought to the month's last day or emptied.
TEST_F(DigitacaoTest, AnImpossibleDateIsRefusedAndKeepsTheFocus) {
  auto* data = new TDBDateEdit(&form_);
  data->SetDataSource(&source_);
  data->SetDataField(QStringLiteral("DATA"));
  layout_->addWidget(data);
  auto* depois = Campo("NOME");
  Mostra();
  const struct {
    const char* digitado;
    bool aceita;
  } casos[] = {{"32012025", false}, {"30022025", false}, {"29022024", true},
               {"3101", false},     {"31012025", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    ScopedResponder r(DigitacaoFalha);
    EntraPorTab(data);
    QTest::keyClicks(data, QString::fromLatin1(c.digitado));
    if (!c.aceita) r.Expect(platform::ui::mrOk).WithText(QStringLiteral("Data inválida!"));
    QTest::keyClick(data, Qt::Key_Tab);
    EXPECT_EQ(r.Pending(), 0);
    if (c.aceita) {
      EXPECT_EQ(QApplication::focusWidget(), depois);
      EXPECT_EQ(ds_.FieldByName(QStringLiteral("DATA"))->AsDateTime().date(),
                QDate::fromString(QString::fromLatin1(c.digitado), u"ddMMyyyy"));
    } else {
      EXPECT_EQ(QApplication::focusWidget(), data);
      EXPECT_EQ(data->selectedText(), data->displayText());
    }
    ds_.Cancel();
  }
}

}  // namespace
