#include "registers/procurareduzida.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padraomanut.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "registers/plano.h"
#include "uikit/kitmaskedits.h"

TProcuraReduzida::TProcuraReduzida(TfrmPadraoManut& janela, std::function<void()> achou)
    : janela_(janela), achou_(std::move(achou)) {
  QWidget* painel = janela.PnlProcura;
  rbtnReduzido = new QRadioButton(QStringLiteral("Cód.Redu&zido"), painel);
  rbtnReduzido->setObjectName(QStringLiteral("rbtnReduzido"));
  medtAcesso = new TMaskEdit(painel);
  medtAcesso->SetEditMask(QStringLiteral("999;0;_"));
  medtAcesso->setFixedWidth(50);
  medtAuxiliar = new TMaskEdit(painel);
  medtAuxiliar->SetEditMask(QStringLiteral("99999;0;_"));
  medtAuxiliar->setFixedWidth(70);
  for (TMaskEdit* e : {medtAcesso, medtAuxiliar}) {
    e->hide();
    e->OnChange = [this] { ExecutaProtegido([this] { Procura(false); }); };
  }
  if (auto* l = qobject_cast<QHBoxLayout*>(painel->layout())) {
    l->insertWidget(2, rbtnReduzido);
    l->insertWidget(5, medtAcesso);
    l->insertWidget(6, medtAuxiliar);
  }
  QObject::connect(rbtnReduzido, &QRadioButton::clicked, &janela,
                   [this] { ExecutaProtegido([this] { Escolhe(); }); });
  // The other two options give the single search field back.
  for (QRadioButton* r : {janela.rbtnCodigo, janela.rbtnDesc})
    QObject::connect(r, &QRadioButton::clicked, &janela, [this] {
      medtAcesso->hide();
      medtAuxiliar->hide();
      janela_.medtProc->show();
    });
  auto* enter = NovaAcao(medtAuxiliar, "actProcuraReduzido", QString(), Qt::Key_Return);
  medtAuxiliar->addAction(enter);
  QObject::connect(enter, &QAction::triggered, &janela,
                   [this] { ExecutaProtegido([this] { Procura(true); }); });
}

void TProcuraReduzida::Escolhe() {
  if (janela_.tab->Active()) janela_.tab->SetIndexName(QStringLiteral("CGPCC"));
  janela_.medtProc->hide();
  medtAcesso->show();
  medtAuxiliar->show();
  medtAcesso->SetText(QString());
  medtAuxiliar->SetText(QString());
  janela_.lblInforma->clear();
  medtAcesso->setFocus();
}

bool TProcuraReduzida::Procura(bool exato) {
  TZrTable& tab = *janela_.tab;
  if (!tab.Active()) return false;
  const QString acesso = NormalizaAcesso(medtAcesso->Text());
  const QString aux = medtAuxiliar->Text().trimmed();
  tab.SetIndexName(QStringLiteral("CGPCC"));
  if (!exato) {
    LocalizaProximo(tab, {acesso, aux});
    return true;
  }
  const bool achou = tab.LocalizaChave({acesso, NormalizaAuxiliar(aux)});
  janela_.lblInforma->setText(achou ? QStringLiteral("Encontrado")
                                    : QStringLiteral("Não Encontrado"));
  if (achou && achou_) achou_();
  return achou;
}
