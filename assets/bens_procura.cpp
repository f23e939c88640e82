#include "assets/bens_procura.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <utility>

#include "assets/tabelas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/painelprocura.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

inline constexpr char kMascaraNumeroBem[] = "999\\.99\\.99999;0;_";

dbe::TTable* TabelaProcuraBens(TPainelProcura* p) {
  TDataSet* d = p->DataSet();
  return d && d->Active() ? dynamic_cast<dbe::TTable*>(d) : nullptr;
}

}  // namespace

TProcuraBens::TProcuraBens(TPainelProcura* painel, QWidget* grade, TContextoPlano plano)
    : QObject(painel), Plano(std::move(plano)), painel_(painel), grade_(grade) {
  medtNumBem = new TMaskEdit(painel);
  medtNumBem->setObjectName(QStringLiteral("medtNumBem"));
  medtNumBem->SetEditMask(QString::fromLatin1(kMascaraNumeroBem));
  medtNumBem->setToolTip(QStringLiteral("Número do bem"));
  medtNumBem->setStatusTip(QStringLiteral("Digite o número do bem a ser localizado."));
  medtNumBem->setFixedWidth(100);
  dtedtDtAquis = new TDateEdit(painel);
  dtedtDtAquis->setObjectName(QStringLiteral("dtedtDtAquis"));
  dtedtDtAquis->DialogTitle = QStringLiteral("Selecione a data");
  dtedtDtAquis->setToolTip(QStringLiteral("Data de aquisição do bem"));
  dtedtDtAquis->setStatusTip(QStringLiteral("Digite a data de aquisição do bem a ser localizado."));
  dtedtDtAquis->setFixedWidth(110);
  for (QWidget* w : {static_cast<QWidget*>(medtNumBem), static_cast<QWidget*>(dtedtDtAquis)}) {
    w->hide();
    w->setEnabled(false);
  }
  if (auto* l = qobject_cast<QHBoxLayout*>(painel->layout())) {
    const int i = l->indexOf(painel->medtProc) + 1;
    l->insertWidget(i, dtedtDtAquis);
    l->insertWidget(i, medtNumBem);
  }
  painel->rbtnCodigo->setText(QStringLiteral("&Chave"));
  painel->rbtnDesc->setText(QStringLiteral("&Descrição"));
  // After the panel's own handlers, which choose the tag and prepare the edit.
  connect(painel->rbtnCodigo, &QRadioButton::clicked, this, [this] { rbtnCodigoClick(); });
  connect(painel->rbtnDesc, &QRadioButton::clicked, this, [this] { rbtnDescClick(); });
  painel->medtProc->OnChange = [this] { medtProcChange(); };
  painel->medtProc->OnExit = [this] { medtProcExit(); };
  medtNumBem->OnChange = [this] { medtNumBemChange(); };
  medtNumBem->OnExit = [this] { medtNumBemExit(); };
  dtedtDtAquis->OnChange = [this] { dtedtDtAquisChange(); };
  // Installed after the panel's filter, so this one sees Enter first.
  for (QObject* o : {static_cast<QObject*>(painel->medtProc), static_cast<QObject*>(medtNumBem),
                     static_cast<QObject*>(dtedtDtAquis)})
    o->installEventFilter(this);
}

void TProcuraBens::rbtnCodigoClick() {
  painel_->rbtnCodigo->setChecked(true);
  if (dbe::TTable* t = TabelaProcuraBens(painel_)) t->SetIndexName(painel_->Arquivo() + 'A');
  TMaskEdit* p = painel_->medtProc;
  p->SetEditMask(Plano.Mascara);
  p->setEnabled(true);
  p->show();
  p->SetText(QString());
  p->setFixedWidth(143);
  medtNumBem->show();
  dtedtDtAquis->show();
  medtNumBem->SetText(QString());
  dtedtDtAquis->SetText(QString());
  AtivaCaixas();
  p->setFocus(Qt::OtherFocusReason);
}

void TProcuraBens::rbtnDescClick() {
  painel_->rbtnDesc->setChecked(true);
  if (dbe::TTable* t = TabelaProcuraBens(painel_)) {
    const QString tag = painel_->Arquivo() + 'B';
    t->SetIndexName(t->IndexDefs().IndexOf(tag) >= 0 ? tag : painel_->Arquivo() + 'A');
  }
  TMaskEdit* p = painel_->medtProc;
  p->SetEditMask(QString());
  p->SetMaxLength(40);
  p->setEnabled(true);
  p->SetText(QString());
  p->setFixedWidth(310);
  for (QWidget* w : {static_cast<QWidget*>(medtNumBem), static_cast<QWidget*>(dtedtDtAquis)}) {
    w->hide();
    w->setEnabled(false);
  }
  p->setFocus(Qt::OtherFocusReason);
}

// The number box opens once an account is typed, the date box once a number is.
void TProcuraBens::AtivaCaixas() {
  const bool porChave = painel_->rbtnCodigo->isChecked();
  medtNumBem->setEnabled(porChave && !painel_->medtProc->Text().trimmed().isEmpty());
  dtedtDtAquis->setEnabled(medtNumBem->isEnabled() && !medtNumBem->Text().trimmed().isEmpty());
}

QStringList TProcuraBens::ValoresChave() const {
  QStringList v{painel_->medtProc->Text().trimmed()};
  const QString numero = medtNumBem->Text().trimmed();
  if (!medtNumBem->isEnabled() || numero.isEmpty()) return v;
  v << numero;
  const QDate data = dtedtDtAquis->GetDate();
  if (dtedtDtAquis->isEnabled() && data.isValid()) v << data.toString(QStringLiteral("dd/MM/yyyy"));
  return v;
}

void TProcuraBens::Posiciona() {
  TDataSet* d = painel_->DataSet();
  if (!d || !d->Active() || !painel_->medtProc->isEnabled()) return;
  const QString texto = painel_->medtProc->Text();
  if (painel_->rbtnCodigo->isChecked()) {
    if (dbe::TTable* t = TabelaProcuraBens(painel_)) LocalizaProximo(*t, ValoresChave());
    return;
  }
  if (texto.trimmed().isEmpty()) return;
  dbe::TTable* t = TabelaProcuraBens(painel_);
  if (t && t->IndexName() == painel_->Arquivo() + 'B') {
    LocalizaProximo(*t, {texto});
    return;
  }
  // Without a description tag: the first description at or after the text, by a scan.
  d->Locate(QString::fromLatin1(CGAC::DESCRICAO), texto, TLocateOptions(loPartialKey) | loCaseInsensitive);
}

void TProcuraBens::medtProcChange() {
  AtivaCaixas();
  Posiciona();
}

void TProcuraBens::medtProcExit() {
  if (!painel_->rbtnCodigo->isChecked()) return;
  if (painel_->medtProc->Text().trimmed().isEmpty()) return;
  // the chart's own normal form: zero-filling a chart without zeros on the right would
  // turn "21" into another key
  const QString codigo = NormalizaCodigoDigitado(painel_->medtProc->Text(), Plano).codigo;
  if (!codigo.isEmpty()) painel_->medtProc->SetText(codigo);
}

void TProcuraBens::medtNumBemChange() {
  AtivaCaixas();
  Posiciona();
}

void TProcuraBens::medtNumBemExit() {
  if (medtNumBem->Text().trimmed().isEmpty()) return;
  medtNumBem->SetText(TextoSemMascaraEdit(medtNumBem, true));
}

void TProcuraBens::dtedtDtAquisChange() {
  Posiciona();
}

bool TProcuraBens::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* k = static_cast<QKeyEvent*>(event);
  if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() != Qt::NoModifier)
    return QObject::eventFilter(watched, event);
  if (watched == painel_->medtProc && !painel_->rbtnCodigo->isChecked())
    return QObject::eventFilter(watched, event);  // by description: the panel's own Enter
  bool vai = false;
  if (watched == painel_->medtProc) {
    vai = !painel_->medtProc->Text().trimmed().isEmpty();
  } else if (watched == medtNumBem) {
    vai = !medtNumBem->Text().trimmed().isEmpty();
    if (vai) medtNumBem->SetText(TextoSemMascaraEdit(medtNumBem, true));
  } else if (watched == dtedtDtAquis) {
    vai = dtedtDtAquis->GetDate().isValid();
  }
  if (vai) {
    Posiciona();
    if (grade_) grade_->setFocus(Qt::OtherFocusReason);
  }
  return true;
}
