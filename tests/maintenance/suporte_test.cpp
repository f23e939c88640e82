// The support window: details read afresh from layout.ini each time, the station type
// read without regard to case, the e-mail link opening the composer to the support and the
// site link the browser. With ORB_CAPTURA set the window is saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "core/layoutini.h"
#include "janelas/logerroscon.h"
#include "maintenance/email_form.h"
#include "maintenance/suporte_form.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/captura.h"
#include "tests/common/qstring_printer.h"
#include "uikit/comboedit.h"

namespace ui = platform::ui;

namespace {

void SuporteTesteFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

void SuporteTesteClique(QWidget* w) {
  const QPointF p(2, 2);
  QMouseEvent solta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &solta);
}

class SuporteTeste : public ::testing::Test {
 protected:
  void SetUp() override { DefineArquivoLayoutIni(dir_.filePath(QStringLiteral("layout.ini"))); }
  void TearDown() override {
    DefineArquivoLayoutIni({});
    TfrmSuporte::AbreSite = nullptr;
  }
  QTemporaryDir dir_;
};

TEST_F(SuporteTeste, DetailsShowAndHideAndReadTheStationEachTime) {
  const struct {
    const char* estacao;
    const char* tipo;
  } casos[] = {{"Client", "Cliente"}, {"CLIENT", "Cliente"}, {"client", "Cliente"},
               {"Server", "Servidor"}, {"", "Servidor"}};
  TfrmSuporte f;
  f.show();
  EXPECT_EQ(f.height(), TfrmSuporte::kAlturaFechada);
  CapturaJanelaTeste(f, "suporte");
  for (const auto& c : casos) {
    GravaLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Estação"), QString::fromLatin1(c.estacao));
    GravaLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados"), QStringLiteral("/SRV/Orbalistra/Contabil"));
    f.bbtnDetalhes->click();
    EXPECT_EQ(f.lblTpEst->text(), QStringLiteral("Tipo de estação: ") + QString::fromLatin1(c.tipo))
        << c.estacao;
    EXPECT_EQ(f.lblPath->text(), QStringLiteral("Origem dos dados: /srv/orbalistra/contabil"));
    const bool aberta = f.height() == TfrmSuporte::kAlturaAberta;
    EXPECT_EQ(f.pnlDetalhes->isVisible(), aberta);
    if (aberta) {
      EXPECT_TRUE(f.lblExe->text().startsWith(QStringLiteral("Nome do executável: maintenance_tests")));
      EXPECT_TRUE(f.lblVersion->text().startsWith(QStringLiteral("Versão do Programa: ")));
      EXPECT_TRUE(f.lblDataHora->text().startsWith(QStringLiteral("Data e hora da atualização: ")));
      EXPECT_TRUE(f.lblSO->text().startsWith(QStringLiteral("Sistema Operacional: ")));
      CapturaJanelaTeste(f, "suporte_detalhes");
    }
  }
  // Five presses: open, closed, open, closed, open.
  EXPECT_EQ(f.height(), TfrmSuporte::kAlturaAberta);
}

TEST_F(SuporteTeste, LinksWriteToTheSupportAndOpenTheSite) {
  TfrmSuporte f;
  f.show();
  EXPECT_EQ(f.lblEMail->text(), EnderecoSuporte);
  QList<QUrl> abertos;
  TfrmSuporte::AbreSite = [&abertos](const QUrl& u) {
    abertos << u;
    return true;
  };
  SuporteTesteClique(f.lblSite);
  ASSERT_EQ(abertos.size(), 1);
  EXPECT_EQ(abertos[0].toString(), QString::fromLatin1(kSiteSuporte));

  ui::ScopedResponder r(SuporteTesteFalha);
  r.ExpectDialog([](QDialog& d) {
    auto& email = static_cast<TfrmEmail&>(d);
    EXPECT_EQ(email.edtPara->text(), EnderecoSuporte);
    EXPECT_TRUE(email.edtPara->ReadOnly());
    return int(QDialog::Rejected);
  });
  SuporteTesteClique(f.lblEMail);
  EXPECT_EQ(r.Pending(), 0);

  // Hovering paints a link red, leaving paints it blue again.
  QEvent entra(QEvent::Enter), sai(QEvent::Leave);
  QApplication::sendEvent(f.lblEMail, &entra);
  EXPECT_TRUE(f.lblEMail->styleSheet().contains(QStringLiteral("red")));
  QApplication::sendEvent(f.lblEMail, &sai);
  EXPECT_TRUE(f.lblEMail->styleSheet().contains(QStringLiteral("blue")));
}

}  // namespace
