#include "reporting/funcexport.h"

#include "platform/ui/scoped_responder.h"

#include <gtest/gtest.h>
#include <QFont>

using namespace platform::ui;

namespace {

TEST(MensagemBotoesTest, ButtonsTakeTheCaptionsInOrderAndKeepTheirResults) {
  ScopedResponder answers;
  answers.ExpectButton(QStringLiteral("&Apagar")).WithCaption(QStringLiteral("Atenção !"));
  answers.ExpectButton(QStringLiteral("&Cancelar"));
  answers.ExpectButton(QStringLiteral("&Processar"));
  const QStringList two{QStringLiteral("&Apagar"), QStringLiteral("&Cancelar")};
  EXPECT_EQ(MensagemBotoes(QStringLiteral("Apaga?"), QStringLiteral("Atenção !"), mtConfirmation,
                           two, mbYesNo),
            mrYes);
  EXPECT_EQ(MensagemBotoes(QStringLiteral("Apaga?"), QStringLiteral("Atenção !"), mtConfirmation,
                           two, mbYesNo),
            mrNo);
  // More captions than buttons: the extra ones are ignored.
  EXPECT_EQ(MensagemBotoes(QStringLiteral("?"), QStringLiteral("x"), mtWarning,
                           {QStringLiteral("&Processar"), QStringLiteral("&Cancelar"),
                            QStringLiteral("&Mais")},
                           mbOK),
            mrOk);
  ASSERT_EQ(answers.Seen().size(), 3);
  EXPECT_EQ(answers.Seen()[2].buttons.size(), 1);
}

TEST(TrocaTextoTest, ReplacesEveryOccurrenceIgnoringCase) {
  const struct {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"1,234,56", ",", ".", "1.234.56"}, {"Abacaxi", "A", "o", "obocoxi"},
      {"aaa", "aa", "b", "ba"},           {"nada", "x", "y", "nada"},
      {"texto", "", "y", "texto"},        {"", "a", "b", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrocaTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.search),
                         QString::fromUtf8(c.replacement)),
              QString::fromUtf8(c.expected))
        << c.text;
}

TEST(TamanhoTextoTest, EmptyTextMeasuresZeroAndLongerTextIsWider) {
  QFont font(QStringLiteral("Courier New"), 10);
  EXPECT_EQ(TamanhoTexto(font, QString()), QSizeF(0, 0));
  const QSizeF one = TamanhoTexto(font, QStringLiteral("W"));
  const QSizeF ten = TamanhoTexto(font, QStringLiteral("WWWWWWWWWW"));
  EXPECT_GT(one.width(), 0);
  EXPECT_GT(ten.width(), 9 * one.width());
  EXPECT_EQ(one.height(), ten.height());
}

TEST(AnsiTest, Windows1252RoundTripAndUnknownCharacters) {
  const QString text = QStringLiteral("Ação § º € “x” ŀ");
  const QByteArray bytes = ToAnsi(text);
  EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \xA7 \xBA \x80 \x93x\x94 ?"));
  EXPECT_EQ(FromAnsi(bytes), QStringLiteral("Ação § º € “x” ?"));
}

}  // namespace
