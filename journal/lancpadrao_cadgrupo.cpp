// The group edit of the standard entries: code, description and the account form.
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/lancpadrao.h"
#include "journal/lancpadrao_dados.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

TDataSet* LancpadraoCadgrupoDados() {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

void Aviso(const QString& texto) {
  MessageDlg(texto, QStringLiteral("Atenção!"), mtInformation, mbOK);
}

}  // namespace

TfrmLancamentoPadraoCadGrupo::TfrmLancamentoPadraoCadGrupo(QWidget* parent)
    : TfrmPadraoCad(parent) {
  setObjectName(QStringLiteral("frmLancamentoPadraoCadGrupo"));
  setWindowTitle(QStringLiteral("Cadastro de Grupo de Lançamentos Padrão"));
  lblCodigo->setText(QStringLiteral("&Grupo :"));
  dbedtCodigo->SetDataField(QStringLiteral("GRUPO"));
  dbedtCodigo->SetMaxLength(4);
  dbedtCodigo->Button()->hide();
  lblNome->setText(QStringLiteral("&Descrição :"));
  dbedtNome->SetDataField(QStringLiteral("DEBITO"));
  dbedtNome->SetMaxLength(19);
  dbedtNome->setMinimumWidth(220);

  auto* grp = new QGroupBox(QStringLiteral("Tipo da conta"), this);
  grp->setObjectName(QStringLiteral("grpTipoConta"));
  rbtnPrincipal = new QRadioButton(TipoContaLancPadrao(QStringLiteral("N")), grp);
  rbtnPrincipal->setObjectName(QStringLiteral("rbtnPrincipal"));
  rbtnReduzido = new QRadioButton(TipoContaLancPadrao(QStringLiteral("R")), grp);
  rbtnReduzido->setObjectName(QStringLiteral("rbtnReduzido"));
  rbtnOutro = new QRadioButton(grp);
  rbtnOutro->setObjectName(QStringLiteral("rbtnOutro"));
  rbtnOutro->hide();
  auto* l = new QVBoxLayout(grp);
  l->addWidget(rbtnPrincipal);
  l->addWidget(rbtnReduzido);
  l->addWidget(rbtnOutro);
  grdCampos->addWidget(grp, grdCampos->rowCount(), 0, 1, 3);

  dbedtCodigo->OnExit = [this] { ExecutaProtegido([this] { dbedtCodigoExitGrupo(); }); };
  // The group's own checks and messages come before the base's posting.
  disconnect(bbtnOk, &QPushButton::clicked, this, nullptr);
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClickGrupo(); }); });
}

void TfrmLancamentoPadraoCadGrupo::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] {
    MostraForma();
    if (TDataSet* d = LancpadraoCadgrupoDados(); d && d->State() == dsEdit) TravaEdicao();
  });
}

// The stored form as the radio buttons show it; a value neither "N" nor "R" gets a third,
// extra choice.
void TfrmLancamentoPadraoCadGrupo::MostraForma() {
  TDataSet* d = LancpadraoCadgrupoDados();
  const QString forma =
      d && d->State() != dsInsert ? d->FieldByName(QStringLiteral("CREDITO"))->AsString() : QString();
  const QString f = forma.trimmed();
  for (QRadioButton* r : {rbtnPrincipal, rbtnReduzido, rbtnOutro}) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
    r->setEnabled(true);
  }
  rbtnOutro->setVisible(!f.isEmpty() && f != QLatin1String("N") && f != QLatin1String("R"));
  rbtnOutro->setText(forma + QStringLiteral("????????"));
  if (f == QLatin1String("N"))
    rbtnPrincipal->setChecked(true);
  else if (f == QLatin1String("R"))
    rbtnReduzido->setChecked(true);
  else if (!f.isEmpty())
    rbtnOutro->setChecked(true);
}

// An existing group keeps its code and its form: its entries were typed in that form.
void TfrmLancamentoPadraoCadGrupo::TravaEdicao() {
  dbedtCodigo->setEnabled(false);
  for (QRadioButton* r : {rbtnPrincipal, rbtnReduzido, rbtnOutro}) r->setEnabled(false);
  stbPainel0->setText(QStringLiteral("Modo : Alteração"));
}

void TfrmLancamentoPadraoCadGrupo::dbedtCodigoExitGrupo() {
  TDataSet* d = LancpadraoCadgrupoDados();
  if (!d || d->State() != dsInsert || QApplication::focusWidget() == bbtnCancela) return;
  const QString codigo = ZerosEsquerda(dbedtCodigo->Text(), 4);
  if (codigo.isEmpty()) return;
  d->FieldByName(QStringLiteral("GRUPO"))->SetAsString(codigo);
  TZrTable cglp;
  const bool existe =
      AbreArquivo(cglp, QStringLiteral("CGLP"), {}, {}, {}, false, false, true) &&
      cglp.LocalizaChave({codigo, QString::fromLatin1(kCodigoGrupoLP)});
  if (!existe) {
    QTimer::singleShot(0, dbedtNome, [n = dbedtNome] { n->setFocus(); });
    return;
  }
  if (MessageDlg(QStringLiteral("Este grupo já existe. Deseja alterar?"), QStringLiteral("Atenção!"),
                 mtConfirmation, mbYesNo, mbNo) == mrYes) {
    d->Cancel();
    auto* t = dynamic_cast<TZrTable*>(d);
    if (t && t->LocalizaChave({codigo, QString::fromLatin1(kCodigoGrupoLP)})) {
      d->Edit();
      MostraForma();
      TravaEdicao();
      QTimer::singleShot(0, dbedtNome, [n = dbedtNome] { n->setFocus(); });
      return;
    }
  } else {
    d->Cancel();
  }
  d->Insert();
  MostraForma();
  QTimer::singleShot(0, dbedtCodigo, [c = dbedtCodigo] { c->setFocus(); });
}

void TfrmLancamentoPadraoCadGrupo::bbtnOkClickGrupo() {
  TDataSet* d = LancpadraoCadgrupoDados();
  if (!d) return;
  d->UpdateRecord();
  if (d->FieldByName(QStringLiteral("GRUPO"))->AsString().trimmed().isEmpty()) {
    Aviso(QStringLiteral("O código do grupo está em branco."));
    dbedtCodigo->setFocus();
    return;
  }
  if (d->FieldByName(QStringLiteral("DEBITO"))->AsString().trimmed().isEmpty()) {
    Aviso(QStringLiteral("A descrição do grupo está em branco."));
    dbedtNome->setFocus();
    return;
  }
  if (!rbtnPrincipal->isChecked() && !rbtnReduzido->isChecked() && !rbtnOutro->isChecked()) {
    Aviso(QStringLiteral("Selecione o tipo da conta."));
    rbtnPrincipal->setFocus();
    return;
  }
  const bool inserindo = d->State() == dsInsert;
  bbtnOkClick();
  if (inserindo && d->State() == dsInsert) MostraForma();  // the next new group
}

bool TfrmLancamentoPadraoCadGrupo::GravaRegistro(TDataSet& dados) {
  TField* grupo = dados.FieldByName(QStringLiteral("GRUPO"));
  grupo->SetAsString(ZerosEsquerda(grupo->AsString(), 4));
  dados.FieldByName(QStringLiteral("CODIGO"))->SetAsString(QString::fromLatin1(kCodigoGrupoLP));
  if (rbtnPrincipal->isChecked())
    dados.FieldByName(QStringLiteral("CREDITO"))->SetAsString(QStringLiteral("N"));
  else if (rbtnReduzido->isChecked())
    dados.FieldByName(QStringLiteral("CREDITO"))->SetAsString(QStringLiteral("R"));
  dados.Post();
  return true;
}
