// Every page of the report options dialog listed with its accelerators: where a page's
// captions share a letter with "&OK" or "&Cancelar" (the trial balance's "&Ordem" and "&OK"),
// Alt with that letter still presses the button the user means.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>

#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "livros/balancete_pagina.h"
#include "livros/caixa_pagina.h"
#include "livros/centrocusto_pagina.h"
#include "livros/comandos.h"
#include "livros/custprevconfig.h"
#include "livros/diario.h"
#include "livros/dlpa_pagina.h"
#include "livros/razao_pagina.h"
#include "livros/termos_pagina.h"
#include "tests/livros/relatorio_teste.h"

namespace {

using namespace platform::ui;

// Answers every box as Esc would and closes every dialog: what OK runs behind does not matter
// here, only that OK ran.
class TRecusaTudo : public Responder {
 public:
  TRecusaTudo() { anterior_ = SetResponder(this); }
  ~TRecusaTudo() override { SetResponder(anterior_); }
  MessageReply Answer(const MessageRequest& r) override {
    MessageReply m;
    m.result = r.kind == MessageRequest::Kind::Dialog ? int(QDialog::Rejected) : r.escapeResult;
    return m;
  }

 private:
  Responder* anterior_ = nullptr;
};

// The letter of a caption's accelerator, or 0.
QChar Atalho(const QString& texto) {
  const QKeySequence k = QKeySequence::mnemonic(texto);
  return k.isEmpty() ? QChar() : QChar(k[0].key() & ~Qt::AltModifier);
}

class Atalhos : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    dlpaAntes_ = ExistePaginaRelatorio(pgDLPA);
    RegistraPaginasRelatorios();
    RegistraPaginaRelatorio(pgDLPA, CriaPaginaDLPA);
    FieldNavigationHook::Install();
  }
  void TearDown() override {
    dlg.reset();
    FieldNavigationHook::Uninstall();
    // The DLPA page is offered only where its layout was registered: other tests of this
    // program find it as they left it.
    if (!dlpaAntes_) RegistraPaginaRelatorio(pgDLPA, nullptr);
    TRelatorioTeste::TearDown();
  }
  TPaginaRelatorio& Abre(int pagina) {
    dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
    dlg->MostraPagina(pagina, QStringLiteral("RELATORIO"), 330, 532);
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    QCoreApplication::processEvents();
    return *dlg->PaginaNumero(pagina);
  }
  std::unique_ptr<TfrmCustPrevConfig> dlg;
  bool dlpaAntes_ = false;
};

TEST_F(Atalhos, OkAndCancelarAreReachedOnEveryPage) {
  for (int pagina = pgBalIni; pagina <= pgDLPA; ++pagina) {
    SCOPED_TRACE(pagina);
    TPaginaRelatorio& p = Abre(pagina);
    // The page's accelerators: letter -> captions.
    std::map<QChar, QStringList> atalhos;
    for (QWidget* w : p.findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString texto;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) texto = b->text();
      else if (auto* l = qobject_cast<QLabel*>(w)) texto = l->buddy() ? l->text() : QString();
      else if (auto* g = qobject_cast<QGroupBox*>(w)) texto = g->title();
      if (const QChar c = Atalho(texto); !c.isNull()) atalhos[c.toUpper()] << texto;
    }
    QString lista;
    for (const auto& [c, textos] : atalhos) lista += QString(c) + ": " + textos.join(", ") + "\n";
    SCOPED_TRACE(lista.toStdString());
    // OK on the page open now, then Cancelar on the page opened again: the first press may
    // have freed the page the list was made on.
    for (const bool ok : {true, false}) {
      TPaginaRelatorio& q = ok ? p : Abre(pagina);
      QPushButton* alvo = ok ? q.bbtnOK : q.bbtnCancelar;
      SCOPED_TRACE(alvo->text().toStdString());
      const QChar c = Atalho(alvo->text());
      ASSERT_FALSE(c.isNull());
      bool pressionado = false;
      QObject::connect(alvo, &QPushButton::clicked, [&] { pressionado = true; });
      TRecusaTudo recusa;
      QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get();
      QTest::keyClick(foco, Qt::Key(c.toUpper().unicode()), Qt::AltModifier);
      // A mnemonic's click comes a moment later.
      for (int i = 0; i < 100 && !pressionado; ++i) QTest::qWait(10);
      EXPECT_TRUE(pressionado);
    }
  }
}

}  // namespace

namespace {

// Tab walks every page from its first field to its buttons: no field keeps it (the monthly
// trial balance's "&Mês inicial" did).
TEST_F(Atalhos, TabLeavesEveryField) {
  for (int pagina = pgBalIni; pagina <= pgDLPA; ++pagina) {
    SCOPED_TRACE(pagina);
    TPaginaRelatorio& p = Abre(pagina);
    QStringList visitados;
    bool chegou = false;
    for (int i = 0; i < 60 && !chegou; ++i) {
      QWidget* foco = QApplication::focusWidget();
      ASSERT_NE(foco, nullptr);
      QTest::keyClick(foco, Qt::Key_Tab);
      QCoreApplication::processEvents();
      QWidget* depois = QApplication::focusWidget();
      ASSERT_NE(depois, nullptr);
      ASSERT_NE(depois, foco) << "Tab stays in " << foco->objectName().toStdString() << " after "
                              << visitados.join(", ").toStdString();
      visitados << depois->objectName();
      chegou = depois == p.bbtnOK || depois == p.bbtnCancelar;
    }
    EXPECT_TRUE(chegou) << visitados.join(", ").toStdString();
  }
}

}  // namespace
