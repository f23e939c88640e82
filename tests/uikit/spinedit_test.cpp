#include "uikit/spinedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "widget_input.h"

namespace {

class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&form_);
    spin_ = new TKitSpinEdit;
    other_ = new QLineEdit;
    layout->addWidget(spin_);
    layout->addWidget(other_);
    form_.show();
    QApplication::setActiveWindow(&form_);
    spin_->MinValue = 1;
    spin_->MaxValue = 12;
    spin_->SetValue(12);
    spin_->OnChange = [this] { ++changes_; };
    spin_->OnTopClick = [this] { ++tops_; };
    spin_->OnBottomClick = [this] { ++bottoms_; };
  }
  QWidget form_;
  TKitSpinEdit* spin_;
  QLineEdit* other_;
  int changes_ = 0, tops_ = 0, bottoms_ = 0;
};

TEST_F(SpinEditTest, StepsStopAtTheBoundsButStillReport) {
  spin_->StepUp();
  EXPECT_EQ(spin_->Text(), QStringLiteral("12"));
  EXPECT_EQ(tops_, 1);
  EXPECT_EQ(changes_, 0);
  spin_->StepDown();
  EXPECT_EQ(spin_->GetAsInteger(), 11);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(bottoms_, 1);
  EXPECT_TRUE(spin_->Modified());
  spin_->setFocus();
  kittest::KeyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->GetAsInteger(), 12);
  spin_->SetReadOnly(true);
  spin_->StepDown();
  EXPECT_EQ(spin_->GetAsInteger(), 12);
}

TEST_F(SpinEditTest, LeavingCorrectsTheTextToTheBound) {
  spin_->setFocus();
  spin_->selectAll();
  kittest::KeyClicks(spin_, QStringLiteral("1x5"));  // letters are refused
  EXPECT_EQ(spin_->Text(), QStringLiteral("15"));
  other_->setFocus();
  EXPECT_EQ(spin_->Text(), QStringLiteral("12"));
  spin_->SetText(QStringLiteral("abc"));
  EXPECT_EQ(spin_->Value(), 1);  // no number reads as MinValue
  spin_->MinValue = spin_->MaxValue = 0;
  spin_->SetValue(500);  // equal bounds: no bounds
  EXPECT_EQ(spin_->GetAsInteger(), 500);
}

// Enter reaches the default button before the field is left: the button reads the bound,
// not the 15 still in the text.
TEST(SpinEditDialog, EnterOnATypedValueOutOfBoundsReadsTheBound) {
  QDialog dialogo;
  auto* layout = new QVBoxLayout(&dialogo);
  auto* spin = new TKitSpinEdit;
  spin->MinValue = 1;
  spin->MaxValue = 12;
  spin->SetValue(1);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  layout->addWidget(spin);
  layout->addWidget(ok);
  int lido = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { lido = spin->GetAsInteger(); });
  dialogo.show();
  QApplication::setActiveWindow(&dialogo);
  spin->setFocus();
  spin->selectAll();
  kittest::KeyClicks(spin, QStringLiteral("15"));
  kittest::KeyClick(spin, Qt::Key_Return);
  EXPECT_EQ(lido, 12);
  spin->selectAll();
  kittest::KeyClicks(spin, QStringLiteral("0"));
  EXPECT_EQ(spin->Value(), 1);
}

TEST_F(SpinEditTest, HexAndFloatTexts) {
  spin_->MinValue = spin_->MaxValue = 0;
  spin_->SetValueType(vtHex);
  spin_->SetValue(255);
  EXPECT_EQ(spin_->Text(), QStringLiteral("FF"));
  spin_->SetValueType(vtInteger);
  EXPECT_EQ(spin_->Text(), QStringLiteral("255"));
  spin_->SetValue(2.5);  // halves go to even
  EXPECT_EQ(spin_->Text(), QStringLiteral("2"));
  spin_->SetValueType(vtFloat);
  spin_->SetDecimal(1);
  spin_->SetValue(3.25);
  EXPECT_EQ(spin_->Text(), QStringLiteral("3,3"));
  EXPECT_TRUE(spin_->CharAllowed(QLatin1Char('E')));
  spin_->SetIncrement(0.4);
  spin_->SetValueType(vtInteger);
  EXPECT_EQ(spin_->Increment(), 1);
}

class RepeatingSpinButton : public TKitSpinButton {
 public:
  using TKitSpinButton::TimerExpired;
};

TEST(KitSpinButtonTest, HalvesAndRepeat) {
  RepeatingSpinButton b;
  b.resize(20, 20);
  int top = 0, bottom = 0;
  b.OnTopClick = [&] { ++top; };
  b.OnBottomClick = [&] { ++bottom; };
  EXPECT_EQ(b.HalfAt(QPoint(3, 3)), TKitSpinButton::tbTop);
  EXPECT_EQ(b.HalfAt(QPoint(17, 17)), TKitSpinButton::tbBottom);
  kittest::MousePress(&b, QPoint(16, 16));
  EXPECT_EQ(bottom, 1);  // at once
  b.TimerExpired();
  b.TimerExpired();
  EXPECT_EQ(bottom, 3);
  kittest::Mouse(&b, QEvent::MouseMove, Qt::LeftButton, QPoint(40, 40));  // off the button: paused
  b.TimerExpired();
  EXPECT_EQ(bottom, 3);
  kittest::Mouse(&b, QEvent::MouseMove, Qt::LeftButton, QPoint(16, 16));  // back: repeats again
  b.TimerExpired();
  EXPECT_EQ(bottom, 4);
  kittest::MouseRelease(&b, QPoint(16, 16));
  kittest::MouseClick(&b, QPoint(2, 2));
  EXPECT_EQ(top, 1);
  EXPECT_EQ(b.Pressed(), TKitSpinButton::tbNone);
}

}  // namespace
