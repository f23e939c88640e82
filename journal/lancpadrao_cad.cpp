// The entry edit of the standard entries: number, debit, credit and standard history, the
// accounts checked against the chosen company's chart.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "journal/lancpadrao.h"
#include "journal/lancpadrao_dados.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/editsaida.h"

using namespace platform::ui;

namespace {

TDataSet* Dados() {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

// An account field keeps its text as shown when the user leaves it: the field then gets the
// edit's text, from which the blanks of a reduced code typed short have gone.
class TEditConta : public TKitDBComboEditSaida {
 public:
  using TKitDBComboEditSaida::TKitDBComboEditSaida;
  QString digitado;

 protected:
  bool DoExit() override {
    digitado = displayText();
    return TKitDBComboEditSaida::DoExit();
  }
};

TKitDBComboEditSaida* NovaConta(QWidget* pai, const char* nome, const char* campo) {
  auto* e = new TEditConta(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataField(QString::fromLatin1(campo));
  e->ClickKey = VK_F2;
  e->setMinimumWidth(200);
  return e;
}

void FocaDepois(QWidget* w) {
  QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

}  // namespace

TfrmLancamentoPadraoCad::TfrmLancamentoPadraoCad(const TContextoLancPadrao& contexto,
                                                 QWidget* parent)
    : TfrmPadraoCad(parent), contexto_(contexto) {
  setObjectName(QStringLiteral("frmLancamentoPadraoCad"));
  setWindowTitle(QStringLiteral("Cadastro de Lançamento Padrão"));
  tabPlano_ = new TZrTable(this);
  tabHistorico_ = new TZrTable(this);
  if (!contexto_.empresa.isEmpty() && !contexto_.ano.isEmpty() &&
      AbreArquivo(*tabPlano_, QStringLiteral("CGPC"), contexto_.empresa, contexto_.ano, {}, false,
                  false, true))
    tabPlano_->SetIndexName(contexto_.Reduzido() ? QStringLiteral("CGPCC") : QStringLiteral("CGPCA"));
  if (!contexto_.empresa.isEmpty() && !contexto_.ano.isEmpty())
    temPlano_ = TContextoPlano::DaConfiguracao(contexto_.empresa, contexto_.ano, plano_);
  AbreArquivo(*tabHistorico_, QStringLiteral("CGHP"), contexto_.empresaHist, {}, {}, false, false,
              true);

  lblGrupo = new QLabel(this);
  lblGrupo->setObjectName(QStringLiteral("lblGrupo"));
  grdCampos->addWidget(lblGrupo, grdCampos->rowCount(), 0, 1, 3);
  lblCodigo->setText(QStringLiteral("Có&digo :"));
  dbedtCodigo->SetMaxLength(5);
  dbedtCodigo->Button()->hide();
  // The name row of the base has no field here.
  dbedtNome->SetDataField(QString());
  dbedtNome->hide();
  lblNome->hide();
  dbedtDebito = NovaConta(this, "dbedtDebito", "DEBITO");
  dbedtCredito = NovaConta(this, "dbedtCredito", "CREDITO");
  dbedtHistorico = NovaConta(this, "dbedtHistorico", "HISTORICO");
  dbedtHistorico->SetMaxLength(5);
  dbedtHistorico->setMinimumWidth(80);
  lblContaInexistente = new QLabel(QStringLiteral("CONTA INEXISTENTE"), this);
  lblContaInexistente->setObjectName(QStringLiteral("lblContaInexistente"));
  lblContaInexistente->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  lblContaInexistente->hide();
  lblHistorico = new QLabel(this);
  lblHistorico->setObjectName(QStringLiteral("lblHistorico"));
  lblHistorico->setMinimumWidth(300);
  lblAviso = new QLabel(QStringLiteral("As modificações realizadas afetarão todas as empresas "
                                       "associadas ao grupo e os respectivos lançamentos futuros."),
                        this);
  lblAviso->setWordWrap(true);
  AdicionaCampo(QStringLiteral("&Débito :"), dbedtDebito);
  AdicionaCampo(QStringLiteral("&Crédito :"), dbedtCredito);
  grdCampos->addWidget(lblContaInexistente, grdCampos->rowCount() - 2, 2);
  AdicionaCampo(QStringLiteral("&Histórico :"), dbedtHistorico);
  grdCampos->addWidget(lblHistorico, grdCampos->rowCount() - 1, 2);
  grdCampos->addWidget(lblAviso, grdCampos->rowCount(), 0, 1, 3);

  dbedtCodigo->OnExit = [this] { ExecutaProtegido([this] { dbedtCodigoExitLanc(); }); };
  for (TKitDBComboEditSaida* e : {dbedtDebito, dbedtCredito}) {
    e->Saida = [this, e] { return dbedtContaExit(e); };
    e->OnButtonClick = [this, e] { ExecutaProtegido([this, e] { dbedtContaButtonClick(e); }); };
  }
  dbedtHistorico->Saida = [this] {
    if (recusando_) return true;
    const bool existe = dbedtHistoricoExit() || Recusa();
    if (existe && !IndoParaCancela()) FocaDepois(bbtnOk);
    return existe;
  };
  dbedtHistorico->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaHistoricos({dbedtHistorico}, {QStringLiteral("CODIGO")}, contexto_.empresaHist);
    });
  };
  // History codes are digits.
  dbedtHistorico->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
}

TfrmLancamentoPadraoCad::~TfrmLancamentoPadraoCad() {
  // Not Qt children: a table left alive would keep a dangling owner, which the main window's
  // post-on-close walks.
  delete tabPlano_;
  delete tabHistorico_;
}

void TfrmLancamentoPadraoCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] {
    LigaEdits(this, DataSourceAtual);
    lblGrupo->setText(contexto_.grupo + QStringLiteral(" - ") + contexto_.descricao +
                      QStringLiteral(" - ") +
                      (contexto_.Reduzido() ? QStringLiteral("Código Reduzido.")
                                            : QStringLiteral("Código Normal.")));
    TDataSet* d = Dados();
    if (d && d->State() == dsEdit) {
      dbedtHistoricoExit();
      dbedtDebito->setFocus();
    }
  });
}

bool TfrmLancamentoPadraoCad::Recusa() {
  recusando_ = true;
  QTimer::singleShot(0, this, [this] { recusando_ = false; });
  return false;
}

bool TfrmLancamentoPadraoCad::IndoParaCancela() const {
  return QApplication::focusWidget() == bbtnCancela;
}

void TfrmLancamentoPadraoCad::dbedtCodigoExitLanc() {
  TDataSet* d = Dados();
  if (!d || d->State() != dsInsert || IndoParaCancela()) return;
  const QString codigo = CodigoDigitado(TTipoCodigo::LancamentoPadrao, dbedtCodigo->Text());
  if (codigo.isEmpty()) return;
  d->FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
  TZrTable cglp;
  const bool existe = AbreArquivo(cglp, QStringLiteral("CGLP"), {}, {}, {}, false, false, true) &&
                      cglp.LocalizaChave({contexto_.grupo, codigo});
  if (!existe) {
    d->FieldByName(QStringLiteral("GRUPO"))->SetAsString(contexto_.grupo);
    FocaDepois(dbedtDebito);
    return;
  }
  const bool altera = MessageDlg(QStringLiteral("Este lançamento já existe. Deseja alterar?"),
                                 QStringLiteral("Atenção!"), mtConfirmation, mbYesNo,
                                 mbNo) == mrYes;
  d->Cancel();
  auto* t = dynamic_cast<TZrTable*>(d);
  if (altera && t && t->LocalizaChave({contexto_.grupo, codigo})) {
    d->Edit();
    dbedtCodigo->setEnabled(false);
    stbPainel0->setText(QStringLiteral("Modo : Alteração"));
    dbedtHistoricoExit();
    FocaDepois(dbedtDebito);
    return;
  }
  d->Insert();
  FocaDepois(dbedtCodigo);
}

bool TfrmLancamentoPadraoCad::ContaExiste(const QString& valor) {
  if (!tabPlano_->Active() || valor.isEmpty()) return false;
  if (contexto_.Reduzido()) return tabPlano_->LocalizaChave({valor.left(3), valor.mid(3)});
  return tabPlano_->LocalizaChave({valor});
}

bool TfrmLancamentoPadraoCad::dbedtContaExit(TKitDBComboEditSaida* edit) {
  TDataSet* d = Dados();
  if (!d || d->State() == dsBrowse || consultando_ || recusando_ || IndoParaCancela()) return true;
  TField* campo = edit->GetField();
  if (!campo) return true;
  // A reduced code typed short: its parts are told apart by the mask's dot, which the
  // edit's own text drops with the blanks.
  if (contexto_.Reduzido())
    campo->SetAsString(CodigoReduzidoLancPadrao(static_cast<TEditConta*>(edit)->digitado));
  else if (!contexto_.somenteCodigos && temPlano_)
    // A code typed short is the account the chart holds, as in the journal entry form.
    campo->SetAsString(
        NormalizaCodigoDigitado(static_cast<TEditConta*>(edit)->digitado, plano_).codigo);
  const QString valor = campo->AsString().trimmed();
  const QString debito = d->FieldByName(QStringLiteral("DEBITO"))->AsString().trimmed();
  const QString credito = d->FieldByName(QStringLiteral("CREDITO"))->AsString().trimmed();
  if (!debito.isEmpty() && debito == credito) {
    MessageDlg(QStringLiteral("Contas débito e crédito NAO PODEM SER IGUAIS. Verifique"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return Recusa();
  }
  if (contexto_.somenteCodigos) return true;
  const bool existe = ContaExiste(valor);
  lblContaInexistente->setVisible(!existe);
  return existe || Recusa();
}

void TfrmLancamentoPadraoCad::dbedtContaButtonClick(TKitDBComboEditSaida* edit) {
  if (contexto_.empresa.isEmpty()) {
    MessageDlg(QStringLiteral("Não existe empresa selecionada para consulta ao plano de contas"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  TDataSet* d = Dados();
  TField* campo = edit->GetField();
  if (!d || !campo || d->State() == dsBrowse) return;
  // The look-up takes the focus away: the field's exit check waits for its answer.
  const QScopedValueRollback<bool> consultando(consultando_, true);
  QLabel acesso, auxiliar, codigo;
  PesquisaPlanoContas({&codigo, &acesso, &auxiliar},
                      {QStringLiteral("CODIGO"), QStringLiteral("ACESSO"), QStringLiteral("AUXILIAR")},
                      contexto_.empresa, contexto_.ano, QStringLiteral("tipo = 'A'"), false);
  if (codigo.text().isEmpty() && acesso.text().isEmpty()) return;
  campo->SetAsString(contexto_.Reduzido()
                         ? CodigoReduzidoLancPadrao(acesso.text().trimmed() + QLatin1Char('.') +
                                                    auxiliar.text().trimmed())
                         : codigo.text().trimmed());
  lblContaInexistente->hide();
  edit->setFocus();
}

bool TfrmLancamentoPadraoCad::dbedtHistoricoExit() {
  TDataSet* d = Dados();
  if (!d || d->State() == dsBrowse || IndoParaCancela()) return true;
  TField* campo = d->FieldByName(QStringLiteral("HISTORICO"));
  QString codigo = CodigoDigitado(TTipoCodigo::Historico, campo->AsString());
  if (codigo.isEmpty()) codigo = QStringLiteral("00000");
  campo->SetAsString(codigo);
  const bool existe = tabHistorico_->Active() && tabHistorico_->LocalizaChave({codigo});
  if (existe) {
    lblHistorico->setText(tabHistorico_->FieldByName(QStringLiteral("NOME"))->AsString().trimmed());
    lblHistorico->setStyleSheet(QString());
    bbtnOk->setEnabled(true);
    return true;
  }
  lblHistorico->setText(codigo + QStringLiteral(" - INEXISTENTE!"));
  lblHistorico->setStyleSheet(QStringLiteral("color: red"));
  campo->SetAsString(QString());
  bbtnOk->setEnabled(false);
  return false;
}

bool TfrmLancamentoPadraoCad::VerificaRegistro() {
  TDataSet* d = Dados();
  // OK may be pressed straight from the number: every rule of the fields holds at posting.
  for (TKitDBComboEditSaida* e : {dbedtDebito, dbedtCredito}) {
    static_cast<TEditConta*>(e)->digitado = e->displayText();
    if (!dbedtContaExit(e)) {
      e->setFocus();
      return false;
    }
  }
  if (!dbedtHistoricoExit()) {
    dbedtHistorico->setFocus();
    return false;
  }
  return d != nullptr;
}

bool TfrmLancamentoPadraoCad::GravaRegistro(TDataSet& dados) {
  dados.FieldByName(QStringLiteral("GRUPO"))->SetAsString(contexto_.grupo);
  TField* codigo = dados.FieldByName(QStringLiteral("CODIGO"));
  codigo->SetAsString(CodigoDigitado(TTipoCodigo::LancamentoPadrao, codigo->AsString()));
  dados.Post();
  lblHistorico->clear();
  return true;
}
