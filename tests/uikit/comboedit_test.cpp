#include "uikit/comboedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include "widget_input.h"

namespace {

struct Form {
  QDialog dialog;
  QVBoxLayout* layout = new QVBoxLayout(&dialog);
  template <class T>
  T* Add(T* w) {
    layout->addWidget(w);
    return w;
  }
  void Show(QWidget* focus) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    focus->setFocus();
    QApplication::processEvents();
  }
};

TEST(ComboEditTest, ClickKeyPressesTheButtonOnlyWithAButton) {
  Form f;
  auto* e = f.Add(new TComboEdit);
  f.Show(e);
  int clicks = 0;
  e->OnButtonClick = [&] { ++clicks; };
  e->ClickKey = 113;  // F2
  kittest::KeyClick(e, Qt::Key_F2);
  EXPECT_EQ(clicks, 1);
  kittest::KeyClick(e, Qt::Key_Down, Qt::AltModifier);  // no longer the click key
  EXPECT_EQ(clicks, 1);
  e->SetButtonWidth(0);
  EXPECT_FALSE(e->Button()->parentWidget()->isVisible());
  kittest::KeyClick(e, Qt::Key_F2);
  EXPECT_EQ(clicks, 1);
}

TEST(ComboEditTest, ReadOnlyAndDirectInput) {
  Form f;
  auto* e = f.Add(new TComboEdit);
  f.Show(e);
  int clicks = 0;
  e->OnButtonClick = [&] { ++clicks; };
  e->SetReadOnly(true);
  kittest::KeyClicks(e, QStringLiteral("12"));
  EXPECT_EQ(e->Text(), QString());
  kittest::MouseClick(e->Button());
  EXPECT_EQ(clicks, 0);
  e->AlwaysEnableButton = true;
  kittest::MouseClick(e->Button());
  EXPECT_EQ(clicks, 1);
  e->AlwaysEnableButton = false;
  e->SetReadOnly(false);
  e->SetDirectInput(false);
  kittest::KeyClicks(e, QStringLiteral("12"));
  EXPECT_EQ(e->Text(), QString());
  kittest::MouseClick(e->Button());
  EXPECT_EQ(clicks, 2);
  e->SetDirectInput(true);
  kittest::KeyClicks(e, QStringLiteral("12"));
  EXPECT_EQ(e->Text(), QStringLiteral("12"));
}

TEST(ComboEditTest, MasksKeepOrDropTheirLiterals) {
  Form f;
  auto* code = f.Add(new TComboEdit);
  auto* date = f.Add(new TComboEdit);
  code->SetEditMask(QStringLiteral("99999;0; "));
  date->SetEditMask(QStringLiteral("!99/99/9999;1; "));
  f.Show(code);
  EXPECT_EQ(date->Text(), QStringLiteral("  /  /    "));
  code->setCursorPosition(0);
  kittest::KeyClicks(code, QStringLiteral("12a3"));
  EXPECT_EQ(code->Text(), QStringLiteral("123"));
  auto* account = f.Add(new TComboEdit);
  account->SetEditMask(QStringLiteral("9.9.9.99.99999;0; "));
  account->SetText(QStringLiteral("1234567890"));
  EXPECT_EQ(account->displayText(), QStringLiteral("1.2.3.45.67890"));
  EXPECT_EQ(account->Text(), QStringLiteral("1234567890"));
  // A field's display text already shows the literals (a whole code, or a short one's first
  // levels): it is shown as it is, not shifted by literals put in again.
  for (const char* mostrado : {"1.1.1.01.00003", "1.1.1.03"}) {
    account->SetText(QString::fromLatin1(mostrado));
    EXPECT_TRUE(account->displayText().startsWith(QString::fromLatin1(mostrado))) << mostrado;
  }
  EXPECT_EQ(account->Text(), QStringLiteral("11103"));
  const TEditMaskInfo info = ParseEditMask(QStringLiteral("!99/99/9999;1; "));
  EXPECT_EQ(info.qtMask, QStringLiteral("00/00/0000; "));
  EXPECT_TRUE(info.saveLiterals);
}

TEST(ComboEditTest, EnterAndEscReachTheFormsButtons) {
  Form f;
  auto* e = f.Add(new TComboEdit);
  auto* ok = f.Add(new QPushButton(QStringLiteral("OK")));
  ok->setDefault(true);
  int accepted = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++accepted; });
  f.Show(e);
  kittest::KeyClick(e, Qt::Key_Return);
  EXPECT_EQ(accepted, 1);
  f.dialog.show();
  e->setFocus();
  kittest::KeyClick(e, Qt::Key_Escape);
  EXPECT_FALSE(f.dialog.isVisible());
}

TEST(ComboEditTest, HintsAndGlyphKinds) {
  TComboEdit e;
  e.SetButtonHint(QStringLiteral("Consulta rápida - [F2]|Consulta registros já cadastrados."));
  EXPECT_EQ(e.ButtonHint(), QStringLiteral("Consulta rápida - [F2]"));
  e.SetGlyphKind(gkEllipsis);
  EXPECT_EQ(e.Glyph().size(), QSize(15, 4));
  e.SetNumGlyphs(3);
  EXPECT_EQ(e.NumGlyphs(), 1);
  e.SetGlyph(QPixmap(10, 10));
  EXPECT_EQ(e.GlyphKind(), gkCustom);
}

}  // namespace
