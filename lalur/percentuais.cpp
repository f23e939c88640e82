#include "lalur/percentuais.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "uikit/calcedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"

using namespace platform::ui;

bool ConferePercentualLalur(TDataSet& gepl, QString& mensagem, bool& focoNaData) {
  focoNaData = false;
  const qint64 perc = Centavos(gepl.FieldByName(GEPL::PERCCOMP)->AsFloat());
  if (perc > 10000) {
    mensagem = QStringLiteral("Percentual informado maior que 100.");
    return false;
  }
  if (perc < 0) {
    // A negative share would give a negative limit and silently no compensation.
    mensagem = QStringLiteral("Percentual informado não pode ser negativo.");
    return false;
  }
  TField* fData = gepl.FieldByName(GEPL::DATA);
  const QDate data = fData->AsDate();
  if (!data.isValid()) return true;  // the form tells about a missing date itself
  const bool mesmaData =
      gepl.State() == dsEdit && fData->OldValue().toDate() == data;
  if (mesmaData) return true;
  TZrTable outra;
  if (!AbrePercentuaisLalur(outra)) return true;
  for (outra.First(); !outra.Eof(); outra.Next())
    if (outra.FieldByName(GEPL::DATA)->AsDate() == data) {
      // The processing takes the first row of a date: a second one would never act.
      mensagem = QStringLiteral("Já existe percentual cadastrado para a data ") +
                 data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".");
      focoNaData = true;
      return false;
    }
  return true;
}

TfrmPercLalur::TfrmPercLalur(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPercLalur"));
  setWindowTitle(QStringLiteral("Cadastro Percentuais do Lalur"));
  dbData = new TDBDateEdit(this);
  dbData->setObjectName(QStringLiteral("dbData"));
  dbData->SetDataField(QString::fromLatin1(GEPL::DATA));
  dbData->setToolTip(QStringLiteral("Informe a data de referência."));
  dbPercent = new TKitDBCalcEdit(this);
  dbPercent->setObjectName(QStringLiteral("dbPercent"));
  dbPercent->SetDataField(QString::fromLatin1(GEPL::PERCCOMP));
  dbPercent->setToolTip(QStringLiteral("Informe o percentual."));
  auto* form = new QFormLayout;
  auto* lData = new QLabel(QStringLiteral("&Data"), this);
  lData->setBuddy(dbData);
  auto* lPerc = new QLabel(QStringLiteral("&Percentual"), this);
  lPerc->setBuddy(dbPercent);
  form->addRow(lData, dbData);
  form->addRow(lPerc, dbPercent);
  bbtnOk = new QPushButton(QStringLiteral("OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnCancel = new QPushButton(QStringLiteral("Cancela"), this);
  bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
  bbtnOk->setAutoDefault(false);
  bbtnCancel->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancel);
  stsbarlalur = new QStatusBar(this);
  stsbarlalur->setObjectName(QStringLiteral("stsbarlalur"));
  stsbarlalur->setSizeGripEnabled(false);
  stsPainel0 = new QLabel(this);
  stsbarlalur->addWidget(stsPainel0);
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  v->addLayout(botoes);
  v->addWidget(stsbarlalur);
  connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
  connect(bbtnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Esc is Cancela's from any field, also from the date and number edits that use Esc.
  auto* cancela = new QAction(this);
  cancela->setShortcut(Qt::Key_Escape);
  cancela->setShortcutContext(Qt::WindowShortcut);
  addAction(cancela);
  connect(cancela, &QAction::triggered, this, [this] { reject(); });
}

TDataSet* TfrmPercLalur::Dados() const {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

void TfrmPercLalur::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmPercLalur::FormShow() {
  AssociaDataSource(this);
  TDataSet* d = Dados();
  const bool inserindo = d && d->State() == dsInsert;
  stsPainel0->setText(inserindo ? QStringLiteral("Modo : Inclusão")
                                : QStringLiteral("Modo : Alteração"));
  dbData->setEnabled(inserindo && !AbertoDeOutroForm);
  campoInicial_ = dbData->isEnabled() ? static_cast<QWidget*>(dbData) : dbPercent;
  campoInicial_->setFocus(Qt::OtherFocusReason);
}

void TfrmPercLalur::bbtnOkClick() {
  TDataSet* d = Dados();
  if (!d) return;
  QString mensagem;
  bool focoNaData = false;
  if (!ConferePercentualLalur(*d, mensagem, focoNaData)) {
    MessageDlg(mensagem, QStringLiteral("Atenção !"), mtWarning, mbOK);
    (focoNaData ? static_cast<QWidget*>(dbData) : dbPercent)->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (d->State() == dsEdit || AbertoDeOutroForm) {
    d->Post();
    accept();
    return;
  }
  if (!d->FieldByName(GEPL::DATA)->AsDate().isValid()) {
    MessageDlg(QStringLiteral("Data informada é inválida."), QStringLiteral("Atenção !"),
               mtWarning, mbOK);
    dbData->setFocus(Qt::OtherFocusReason);
    return;
  }
  d->Post();
  d->Insert();
  dbData->setFocus(Qt::OtherFocusReason);
}

bool TfrmPercLalur::FormCloseQuery() {
  TDataSet* d = Dados();
  if (!d || d->State() != dsInsert) return true;
  if (MessageDlg(QStringLiteral("Deseja cancelar operação ?"), QStringLiteral("Confirmação !"),
                 mtConfirmation, mbYesNo, mbNo) == mrYes)
    return true;
  if (campoInicial_) campoInicial_->setFocus(Qt::OtherFocusReason);
  return false;
}

void TfrmPercLalur::reject() {
  if (FormCloseQuery()) QDialog::reject();
}

void TfrmPercLalur::done(int resultado) {
  if (TDataSet* d = Dados(); d && (d->State() == dsEdit || d->State() == dsInsert)) d->Cancel();
  QDialog::done(resultado);
}
