#include "janelas/painelprocura.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "core/campos.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "uikit/kitmaskedits.h"

namespace {

dbe::TTable* TabelaDe(TDataSet* ds) {
  return dynamic_cast<dbe::TTable*>(ds);
}

}  // namespace

TPainelProcura::TPainelProcura(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("PnlProcura"));
  setFrameShape(QFrame::StyledPanel);
  rbtnCodigo = new QRadioButton(QStringLiteral("&Código"), this);
  rbtnCodigo->setObjectName(QStringLiteral("rbtnCodigo"));
  rbtnDesc = new QRadioButton(QStringLiteral("No&me"), this);
  rbtnDesc->setObjectName(QStringLiteral("rbtnDesc"));
  medtProc = new TMaskEdit(this);
  medtProc->setObjectName(QStringLiteral("medtProc"));
  medtProc->CharCase = ecUpperCase;
  medtProc->setEnabled(false);
  medtProc->installEventFilter(this);
  // Enter searches here; the application's Enter-as-Tab would take it away first.
  platform::ui::FieldNavigationHook::SetRole(medtProc,
                                             platform::ui::FieldNavigationHook::Role::Ignore);
  lblInforma = new QLabel(this);
  lblInforma->setObjectName(QStringLiteral("lblInforma"));
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(6, 3, 6, 3);
  l->addWidget(rbtnCodigo);
  l->addWidget(rbtnDesc);
  l->addSpacing(8);
  l->addWidget(medtProc);
  l->addSpacing(5);
  l->addWidget(lblInforma, 1);
  connect(rbtnCodigo, &QRadioButton::clicked, this, [this] { rbtnCodigoClick(); });
  connect(rbtnDesc, &QRadioButton::clicked, this, [this] { rbtnDescClick(); });
  medtProc->OnChange = [this] { medtProcChange(); };
  hide();
}

void TPainelProcura::DefineDataSet(TDataSet* dataSet, const QString& arquivo) {
  dataSet_ = dataSet;
  arquivo_ = arquivo;
}

QString TPainelProcura::Arquivo() const {
  if (!arquivo_.isEmpty()) return arquivo_;
  if (auto* zr = dynamic_cast<TZrTable*>(dataSet_)) return zr->ZRArquivo().left(4);
  if (auto* t = TabelaDe(dataSet_)) return t->TableName().left(4).toUpper();
  return QString();
}

void TPainelProcura::PreparaEdit(int largura, int pixelsPorCaractere, const QString& mascara) {
  medtProc->SetEditMask(mascara);
  medtProc->SetMaxLength(largura);
  medtProc->setEnabled(true);
  medtProc->SetText(QString());
  medtProc->setFixedWidth(std::max(40, pixelsPorCaractere * std::max(1, largura) + 8));
  lblInforma->clear();
  medtProc->setFocus(Qt::OtherFocusReason);
}

void TPainelProcura::rbtnCodigoClick() {
  rbtnCodigo->setChecked(true);
  if (!dataSet_ || !dataSet_->Active()) return;
  if (auto* t = TabelaDe(dataSet_)) {
    const QString tag = Arquivo() + QLatin1Char('A');
    if (t->IndexDefs().IndexOf(tag) >= 0) t->SetIndexName(tag);
  }
  TField* f = dataSet_->FieldCount() > 0 ? dataSet_->Fields()[0] : nullptr;
  const QString mascara = f ? f->EditMask() : QString();
  const int largura = !mascara.isEmpty() ? LarguraMascara(mascara) : (f ? f->Size() : 0);
  PreparaEdit(largura, 9, mascara);
}

void TPainelProcura::rbtnDescClick() {
  rbtnDesc->setChecked(true);
  if (!dataSet_ || !dataSet_->Active()) return;
  if (auto* t = TabelaDe(dataSet_)) {
    const QString tag = Arquivo() + QLatin1Char('B');
    if (t->IndexDefs().IndexOf(tag) >= 0) t->SetIndexName(tag);
  }
  // The name searched is the field the "B" tag orders by; tables whose second field is
  // something else (the chart's reduced code) would cut the typed name to its width.
  TField* f = dataSet_->FindField(QStringLiteral("NOME"));
  if (!f) f = dataSet_->FindField(QStringLiteral("DESCRICAO"));
  if (!f && dataSet_->FieldCount() > 1) f = dataSet_->Fields()[1];
  // Long names would push the answer out of the panel.
  PreparaEdit(f ? f->Size() : 30, 7, QString());
  medtProc->setFixedWidth(std::min(medtProc->width(), 360));
}

void TPainelProcura::medtProcChange() {
  if (!dataSet_ || !dataSet_->Active() || !medtProc->isEnabled()) return;
  const QString texto = medtProc->Text();
  if (auto* t = TabelaDe(dataSet_)) {
    if (!t->IndexName().isEmpty()) LocalizaProximo(*t, {texto});
    return;
  }
  const QString campo = rbtnCodigo->isChecked() ? QStringLiteral("CODIGO") : QStringLiteral("NOME");
  if (dataSet_->FindField(campo) && !texto.isEmpty())
    dataSet_->Locate(campo, texto, TLocateOptions(loPartialKey) | loCaseInsensitive);
}

bool TPainelProcura::medtProcEnter() {
  if (!dataSet_ || !dataSet_->Active()) return false;
  if (medtProc->Text().trimmed().isEmpty()) return false;
  bool achou = false;
  if (rbtnCodigo->isChecked()) {
    const QString codigo = NormalizaCodigo ? NormalizaCodigo(medtProc->Text())
                                           : CodigoProcura(*dataSet_, Arquivo(), *medtProc);
    if (!codigo.isEmpty() && !CodigoExcedeMascara(codigo)) {
      medtProc->SetText(codigo);  // the incremental search follows the zero-filled code
      achou = dataSet_->FindField(QStringLiteral("CODIGO")) &&
              LocalizaValor(*dataSet_, QStringLiteral("CODIGO"), codigo);
    }
  } else if (rbtnDesc->isChecked()) {
    const QString nome = medtProc->Text().trimmed();
    TField* campo = dataSet_->FindField(QStringLiteral("NOME"));
    achou = campo && LocalizaValor(*dataSet_, QStringLiteral("NOME"), nome);
    // The typing already stands on a name that begins with the text: that row was found
    // (saying "not found" beside it named the wrong cause).
    if (NomePeloInicio && campo && !achou && !dataSet_->IsEmpty())
      achou = campo->AsString().trimmed().startsWith(nome, Qt::CaseInsensitive);
  }
  lblInforma->setText(achou ? TextoEncontrado : TextoNaoEncontrado);
  if (achou) {
    if (OnConcluido) OnConcluido();
    return true;
  }
  // Nothing found stays in the box: the Enter typed next would choose (or open) the row the
  // typing happened to stop on, a record the user never asked for.
  medtProc->setFocus(Qt::OtherFocusReason);
  medtProc->selectAll();
  return false;
}

void TPainelProcura::PreparaOpcoes() {
  // The options take the arrows and Enter here: Enter walking on from an option nobody chose
  // reached the grid, where the next Enter opened the current record for editing.
  for (QRadioButton* r : findChildren<QRadioButton*>()) {
    platform::ui::FieldNavigationHook::SetRole(r, platform::ui::FieldNavigationHook::Role::Ignore);
    r->installEventFilter(this);
  }
}

QList<QRadioButton*> TPainelProcura::Opcoes() const {
  QList<QRadioButton*> opcoes;
  for (QRadioButton* r : findChildren<QRadioButton*>())
    if (r->isVisible() && r->isEnabled()) opcoes << r;
  std::sort(opcoes.begin(), opcoes.end(),
            [](QRadioButton* a, QRadioButton* b) { return a->x() < b->x(); });
  return opcoes;
}

bool TPainelProcura::TeclaNaOpcao(QRadioButton* r, QKeyEvent* k) {
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const QList<QRadioButton*> opcoes = Opcoes();
  const int i = int(opcoes.indexOf(r));
  if (i < 0) return false;
  int alvo = -1;
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      alvo = i;
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      alvo = std::min(i + 1, int(opcoes.size()) - 1);
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      alvo = std::max(i - 1, 0);
      break;
    default:
      // A character typed on an option is the start of the search: the option is chosen and
      // the character goes into the search box (it was lost on the radio button).
      if (k->text().isEmpty() || !k->text().at(0).isPrint()) return false;
      alvo = i;
      break;
  }
  // The option reached is chosen, as a click chooses it: the search box takes the focus.
  QRadioButton* escolhida = opcoes.at(alvo);
  escolhida->setFocus(Qt::TabFocusReason);
  escolhida->click();
  if (alvo == i && !k->text().isEmpty() && k->text().at(0).isPrint() && medtProc->hasFocus()) {
    QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
    QApplication::sendEvent(medtProc, &copia);
  }
  return true;
}

void TPainelProcura::Alterna(bool visivel, QWidget* grade) {
  if (visivel) PreparaOpcoes();
  setVisible(visivel);
  if (!visivel)
    grade->setFocus(Qt::OtherFocusReason);
  else if (medtProc->isEnabled())
    medtProc->setFocus(Qt::OtherFocusReason);
  else
    rbtnCodigo->setFocus(Qt::OtherFocusReason);
}

bool TPainelProcura::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress)
    if (auto* r = qobject_cast<QRadioButton*>(watched))
      if (r->parentWidget() == this && TeclaNaOpcao(r, static_cast<QKeyEvent*>(event))) return true;
  if (event->type() == QEvent::ShortcutOverride)
    if (auto* r = qobject_cast<QRadioButton*>(watched)) {
      // Enter here is the option's, not the browse's "Alterar".
      const int tecla = static_cast<QKeyEvent*>(event)->key();
      if (r->parentWidget() == this && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        event->accept();
        return true;
      }
    }
  if (watched == medtProc && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier) {
      medtProcEnter();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

QString CodigoProcura(TDataSet& dataSet, const QString& arquivo, TMaskEdit& edit) {
  bool esquerda = true;
  if (arquivo.compare(QLatin1String("CGPC"), Qt::CaseInsensitive) != 0)
    if (TField* conta = dataSet.FindField(QStringLiteral("CONTA")))
      esquerda = conta->AsString().trimmed().isEmpty();
  return TextoSemMascaraEdit(&edit, esquerda);
}
