#include "janelas/usuarios_form.h"

#include "core/criptografia.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/menu.h"
#include "janelas/padroes.h"
#include "janelas/permissoes.h"
#include "janelas/usuarios.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>

using namespace platform::ui;

namespace {

void UsuFormAtencao(const QString& texto) {
  MessageDlg(texto, QStringLiteral("Atenção !"), mtWarning, mbOK);
}

// The name of a profile; empty when there is none.
QString NomePerfil(const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return {};
  TZrTable ctpf;
  if (!AbreArquivo(ctpf, QStringLiteral("CTPF"), {}, {}, {}, true, false, true)) return {};
  return ctpf.LocalizaChave({codigo.trimmed()})
             ? ctpf.FieldByName(QStringLiteral("NOME"))->AsString().trimmed()
             : QString();
}

}  // namespace

// ---- browse ------------------------------------------------------------------------------

TfrmUsuariosCon::TfrmUsuariosCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Usuários do sistema"));
  resize(760, 420);
  mnuDesabilitarSenhas =
      NovaAcao(this, "mnuDesabilitarSenhas", QStringLiteral("&Desabilitar senhas"),
               QKeySequence(Qt::CTRL | Qt::Key_D),
               QStringLiteral("Desabilitar senhas|Desabilita digitação de usuário e senha no "
                              "sistema."));
  addAction(mnuDesabilitarSenhas);
  TlBar->addAction(mnuDesabilitarSenhas);
  ppmnuConsulta->addAction(mnuDesabilitarSenhas);
  mnuDesabilitarSenhas->setEnabled(PodeDesabilitarSenhas());
  connect(mnuDesabilitarSenhas, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuDesabilitarSenhasClick(); }); });
  if (!AbreTabela(QStringLiteral("CTUS"), {}, {}, {}, true)) return;
  // The browse shows the profile's name beside the code the edit dialog changes.
  ctpf_ = std::make_unique<TZrTable>(this);
  AbreArquivo(*ctpf_, QStringLiteral("CTPF"), {}, {}, {}, true, false, true);
  tab->Close();
  tab->CreateField(ftString, QStringLiteral("DESCPERFIL"), 50, fkCalculated);
  tab->OnCalcFields = [this](TDataSet& d) {
    const QString codigo = d.FieldByName(QStringLiteral("CODPERFIL"))->AsString().trimmed();
    d.FieldByName(QStringLiteral("DESCPERFIL"))
        ->SetAsString(!codigo.isEmpty() && ctpf_->Active() && ctpf_->LocalizaChave({codigo})
                          ? ctpf_->FieldByName(QStringLiteral("NOME"))->AsString().trimmed()
                          : QString());
  };
  tab->Open();
  tab->FieldByName(QStringLiteral("AUDITORIA"))->OnGetText = [](TField& f, QString& texto,
                                                                bool exibicao) {
    texto = exibicao ? TextoAuditoria(f.AsString()) : f.AsString();
  };
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome real"), 220);
  AdicionaColuna(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
  AdicionaColuna(QStringLiteral("DESCPERFIL"), QStringLiteral("Perfil"), 200);
  AdicionaColuna(QStringLiteral("AUDITORIA"), QStringLiteral("Auditoria"), 70);
  kitdbgrdConsulta->Columns(4)->SetAlignment(taCenter);
}

TfrmUsuariosCon::~TfrmUsuariosCon() = default;

TfrmPadraoCad* TfrmUsuariosCon::CriaCadastro() {
  return new TfrmUsuariosCad(this);
}

void TfrmUsuariosCon::ExcluiRegistro() {
  ExcluiUsuario(*tab);
}

void TfrmUsuariosCon::mnuDesabilitarSenhasClick() {
  if (!PodeDesabilitarSenhas()) {
    UsuFormAtencao(
        QStringLiteral("Somente um usuário com acesso aos usuários e às permissões pode "
                       "desabilitar as senhas."));
    return;
  }
  if (MessageDlg(QStringLiteral("Todos os usuários e suas permissões serão excluídos e o sistema "
                                "passará a ser aberto sem usuário e senha. Confirma ?"),
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo, mbNo) != mrYes)
    return;
  DesabilitaSenhas(*tab);
}

std::unique_ptr<TReport> TfrmUsuariosCon::CriaRelatorio(const TIntervaloRelatorio&) {
  ImprimeCondensado = true;  // the report entry clears it
  return RelatorioListagem(
      QStringLiteral("CADASTRO DE USUARIOS"),
      {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 6},
       {QStringLiteral("NOME"), QStringLiteral("NOME COMPLETO"), 30},
       {QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), 10},
       {QStringLiteral("AUDITORIA"), QStringLiteral("AUDITORIA"), 9},
       {QStringLiteral("DESCPERFIL"), QStringLiteral("PERFIL DE USUARIOS"), 30}});
}

// ---- edit dialog -------------------------------------------------------------------------

TfrmUsuariosCad::TfrmUsuariosCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Usuários do sistema"));
  ConsultaCodigo = {DiretorioGeral,
                    QStringLiteral("CTUS"),
                    {},
                    {},
                    {},
                    QStringLiteral("999;0; "),
                    QStringLiteral("9"),
                    QStringLiteral("36"),
                    QStringLiteral("Consulta rápida de usuários")};
  ConsultaGeral = true;
  lblNome->setText(QStringLiteral("&Nome completo"));

  dbedtUsuario = new TDBEdit(this);
  dbedtUsuario->setObjectName(QStringLiteral("dbedtUsuario"));
  dbedtUsuario->SetDataField(QStringLiteral("USUARIO"));
  dbedtUsuario->CharCase = ecUpperCase;
  dbedtUsuario->SetMaxLength(8);
  // Letters and digits only: other keys are dropped.
  dbedtUsuario->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,8}")), dbedtUsuario));
  AdicionaCampo(QStringLiteral("Nome de &usuário"), dbedtUsuario);

  auto* senha = new QWidget(this);
  auto* hs = new QHBoxLayout(senha);
  hs->setContentsMargins(0, 0, 0, 0);
  edtSenha = new QLineEdit(senha);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtSenha->setReadOnly(true);
  edtSenha->installEventFilter(this);
  btnSenha = new QToolButton(senha);
  btnSenha->setObjectName(QStringLiteral("btnSenha"));
  btnSenha->setText(QStringLiteral("..."));
  btnSenha->setFocusPolicy(Qt::StrongFocus);  // the password is typed only through it
  pnlSenha = new QLabel(QStringLiteral("VAZIO"), senha);
  pnlSenha->setObjectName(QStringLiteral("pnlSenha"));
  pnlSenha->setAlignment(Qt::AlignCenter);
  pnlSenha->setMinimumWidth(60);
  pnlSenha->setAutoFillBackground(true);
  pnlSenha->installEventFilter(this);
  hs->addWidget(edtSenha, 1);
  hs->addWidget(btnSenha);
  hs->addWidget(pnlSenha);
  AdicionaCampo(QStringLiteral("&Senha de acesso"), senha);
  connect(btnSenha, &QToolButton::clicked, this, [this] { btnSenhaClick(); });
  PintaPainel(false);

  auto* perfil = new QWidget(this);
  auto* hp = new QHBoxLayout(perfil);
  hp->setContentsMargins(0, 0, 0, 0);
  dbedtPerfil = new TDBEdit(perfil);
  dbedtPerfil->setObjectName(QStringLiteral("dbedtPerfil"));
  dbedtPerfil->SetDataField(QStringLiteral("CODPERFIL"));
  dbedtPerfil->SetMaxLength(3);
  // The profiles' register keeps codes with letters ("ADM"): they must be given here too.
  dbedtPerfil->CharCase = ecUpperCase;
  dbedtPerfil->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,3}")), dbedtPerfil));
  dbedtPerfil->setMaximumWidth(60);
  lblDescPerfil = new QLabel(perfil);
  lblDescPerfil->setObjectName(QStringLiteral("lblDescPerfil"));
  hp->addWidget(dbedtPerfil);
  hp->addWidget(lblDescPerfil, 1);
  AdicionaCampo(QStringLiteral("Código do &Perfil"), perfil);
  dbedtPerfil->OnChange = [this] { MostraPerfil(); };
  dbedtPerfil->OnExit = [this] {
    const QString codigo = dbedtPerfil->Text().trimmed();
    if (!codigo.isEmpty()) dbedtPerfil->SetText(PreencheZeros(codigo, 3, true));
    MostraPerfil();
  };

  cboAuditoria = new QComboBox(this);
  cboAuditoria->setObjectName(QStringLiteral("cboAuditoria"));
  cboAuditoria->addItems({QStringLiteral("1 - Sim"), QStringLiteral("2 - Não")});
  AdicionaCampo(QStringLiteral("&Auditoria"), cboAuditoria);
  // The fields come after the base's buttons in creation order.
  QWidget* ordem[] = {dbedtNome,   dbedtUsuario, edtSenha, btnSenha,
                      dbedtPerfil, cboAuditoria, bbtnOk,   bbtnCancela};
  for (size_t i = 0; i + 1 < std::size(ordem); ++i) setTabOrder(ordem[i], ordem[i + 1]);
  connect(cboAuditoria, &QComboBox::activated, this, [this](int posicao) {
    if (TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr)
      if (d->State() == dsInsert || d->State() == dsEdit)
        d->FieldByName(QStringLiteral("AUDITORIA"))->SetAsString(QString::number(posicao));
  });
}

void TfrmUsuariosCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  CarregaDoRegistro();
  MostraPerfil();
}

void TfrmUsuariosCad::CarregaDoRegistro() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  const bool alterando = d && d->State() == dsEdit;
  loginAnterior_ =
      alterando ? d->FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed() : QString();
  QString senha;
  if (alterando) {
    try {
      senha = Criptografa(QStringLiteral("D"),
                          d->FieldByName(QStringLiteral("SENHA"))->AsString().trimmed());
    } catch (...) {
      senha.clear();  // a damaged password is typed again
    }
  }
  DefineSenha(senha);
  // Blank counts as not audited.
  cboAuditoria->setCurrentIndex(
      alterando && d->FieldByName(QStringLiteral("AUDITORIA"))->AsString().trimmed() ==
                       QLatin1String("0")
          ? 0
          : 1);
}

bool TfrmUsuariosCad::dbedtCodigoExit() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  const bool inseria = d && d->State() == dsInsert;
  if (!TfrmPadraoCad::dbedtCodigoExit()) return false;
  QWidget* foco = QApplication::focusWidget();
  if (foco == bbtnOk || foco == bbtnCancela) return true;
  const QString codigo = TiraMascara(dbedtCodigo->Text()).trimmed();
  if (!codigo.isEmpty()) {
    const QString cheio = PreencheZeros(codigo, 3, true);
    if (cheio != dbedtCodigo->Text()) dbedtCodigo->SetText(cheio);
    if (cheio == QLatin1String("000")) {
      UsuFormAtencao(QStringLiteral("Código de usuário inválido."));
      return false;
    }
  }
  // "Código já cadastrado. Deseja alterar ?" answered Sim: the dialog now edits that user.
  if (inseria && d->State() == dsEdit) CarregaDoRegistro();
  return true;
}

void TfrmUsuariosCad::DefineSenha(const QString& senha) {
  senha_ = senha;
  pnlSenha->setText(senha_.isEmpty() ? QStringLiteral("VAZIO") : QStringLiteral("OK"));
}

void TfrmUsuariosCad::PintaPainel(bool focado) {
  QPalette p = pnlSenha->palette();
  p.setColor(QPalette::Window, focado ? QColor(Qt::black) : QColor(103, 103, 103));
  p.setColor(QPalette::WindowText, Qt::white);
  pnlSenha->setPalette(p);
}

void TfrmUsuariosCad::MostraPerfil() {
  lblDescPerfil->setText(NomePerfil(dbedtPerfil->Text()));
}

void TfrmUsuariosCad::btnSenhaClick() {
  TfrmUsuariosCadPwd pwd(senha_, this);
  if (ExecDialog(pwd) == QDialog::Accepted) DefineSenha(pwd.Senha());
  edtSenha->setFocus();
}

bool TfrmUsuariosCad::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtSenha) {
    if (evento->type() == QEvent::FocusIn) PintaPainel(true);
    if (evento->type() == QEvent::FocusOut) PintaPainel(false);
    if (evento->type() == QEvent::KeyPress) {
      const int tecla = static_cast<QKeyEvent*>(evento)->key();
      if (tecla == Qt::Key_F2) {
        btnSenhaClick();
        return true;
      }
      if (tecla == Qt::Key_Up) {
        dbedtUsuario->setFocus();
        return true;
      }
    }
  } else if (objeto == pnlSenha && evento->type() == QEvent::MouseButtonPress) {
    edtSenha->setFocus();
    return true;
  }
  return TfrmPadraoCad::eventFilter(objeto, evento);
}

bool TfrmUsuariosCad::VerificaRegistro() {
  TDataSet& d = *DataSourceAtual->DataSet();
  TField* codigo = d.FieldByName(QStringLiteral("CODIGO"));
  if (!codigo->AsString().trimmed().isEmpty())
    codigo->SetAsString(PreencheZeros(codigo->AsString().trimmed(), 3, true));
  TField* perfil = d.FieldByName(QStringLiteral("CODPERFIL"));
  if (!perfil->AsString().trimmed().isEmpty())
    perfil->SetAsString(PreencheZeros(perfil->AsString().trimmed(), 3, true));
  const TUsuario u{codigo->AsString(), d.FieldByName(QStringLiteral("NOME"))->AsString(),
                   d.FieldByName(QStringLiteral("USUARIO"))->AsString(), senha_,
                   perfil->AsString()};
  QString campo;
  const QString recusa = VerificaUsuario(u, d.State() == dsInsert, &campo);
  if (recusa.isEmpty()) {
    // What the list shows is what is stored.
    d.FieldByName(QStringLiteral("AUDITORIA"))
        ->SetAsString(QString::number(cboAuditoria->currentIndex() == 0 ? 0 : 1));
    return true;
  }
  UsuFormAtencao(recusa);
  QWidget* foco = campo == QLatin1String("NOME")        ? static_cast<QWidget*>(dbedtNome)
                  : campo == QLatin1String("USUARIO")   ? dbedtUsuario
                  : campo == QLatin1String("SENHA")     ? static_cast<QWidget*>(edtSenha)
                  : campo == QLatin1String("CODPERFIL") ? static_cast<QWidget*>(dbedtPerfil)
                                                        : static_cast<QWidget*>(dbedtCodigo);
  if (foco->isEnabled()) foco->setFocus();
  return false;
}

bool TfrmUsuariosCad::GravaRegistro(TDataSet& dados) {
  const QString erro = GravaDevolvendoDigitado(
      dados,
      {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("USUARIO"),
       QStringLiteral("CODPERFIL"), QStringLiteral("AUDITORIA")},
      [&] { GravaUsuario(static_cast<TZrTable&>(dados), senha_, loginAnterior_); });
  if (!erro.isEmpty()) {
    UsuFormAtencao(QStringLiteral("O usuário não foi gravado e nada foi alterado: ") + erro);
    return false;
  }
  // The next new user starts as a new one: no password, not audited.
  loginAnterior_.clear();
  DefineSenha({});
  cboAuditoria->setCurrentIndex(1);
  return true;
}

// ---- password dialog ---------------------------------------------------------------------

TfrmUsuariosCadPwd::TfrmUsuariosCadPwd(const QString& senha, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmUsuariosCadPwd"));
  setWindowTitle(QStringLiteral("Digite sua senha"));
  setAttribute(Qt::WA_DeleteOnClose, false);  // a modal dialog on the caller's stack
  auto* g = new QGridLayout(this);
  edtSenha = new QLineEdit(senha, this);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtConfirma = new QLineEdit(senha, this);
  edtConfirma->setObjectName(QStringLiteral("edtConfirma"));
  for (QLineEdit* e : {edtSenha, edtConfirma}) {
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(29);  // what SENHA holds once scrambled
  }
  auto* l1 = new QLabel(QStringLiteral("&Senha"), this);
  l1->setBuddy(edtSenha);
  auto* l2 = new QLabel(QStringLiteral("Co&nfirme a senha"), this);
  l2->setBuddy(edtConfirma);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  // Enter is handled by the fields below, never by a default button.
  for (QPushButton* b : {bbtnOk, bbtnCancela}) b->setAutoDefault(false);
  g->addWidget(l1, 0, 0);
  g->addWidget(edtSenha, 0, 1, 1, 2);
  g->addWidget(l2, 1, 0);
  g->addWidget(edtConfirma, 1, 1, 1, 2);
  g->addWidget(bbtnOk, 2, 1);
  g->addWidget(bbtnCancela, 2, 2);
  connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
  // Enter moves on to the confirmation and confirms there.
  connect(edtSenha, &QLineEdit::returnPressed, edtConfirma, [this] { edtConfirma->setFocus(); });
  connect(edtConfirma, &QLineEdit::returnPressed, this, [this] { bbtnOkClick(); });
  // The application's Enter-as-Tab would take that Enter on to the buttons.
  platform::ui::FieldNavigationHook::SetRole(edtConfirma,
                                             platform::ui::FieldNavigationHook::Role::Ignore);
}

void TfrmUsuariosCadPwd::bbtnOkClick() {
  if (edtSenha->text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Senha não foi preenchida."), QStringLiteral("Atenção !"), mtWarning,
               mbOK);
    edtSenha->setFocus();
    return;
  }
  if (edtConfirma->text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Confirme a senha antes de alterá-la."), QStringLiteral("Atenção !"),
               mtWarning, mbOK);
    edtConfirma->setFocus();
    return;
  }
  if (edtSenha->text() != edtConfirma->text()) {
    MessageDlg(QStringLiteral("Senha informada está diferente da senha de confirmação."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    edtSenha->clear();
    edtConfirma->clear();
    edtSenha->setFocus();
    return;
  }
  accept();
}

QString TfrmUsuariosCadPwd::Senha() const {
  return edtConfirma->text();
}
