#include "registers/contas_form.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "registers/referencial.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {
const QString kAnalitica = QStringLiteral("ANALÍTICA");
const QString kSintetica = QStringLiteral("SINTÉTICA");
}  // namespace

QString TfrmPlanoCECad::ultimoCodigo_;

TfrmPlanoCECad::TfrmPlanoCECad(const TContextoPlano& contexto, QWidget* parent)
    : TfrmPadraoCad(parent), Contexto(contexto) {
  setObjectName(QStringLiteral("frmPlanoCECad"));
  lblCodigo->setText(QStringLiteral("&Conta :"));
  lblNome->setText(QStringLiteral("&Descrição :"));
  dbedtCodigo->SetEditMask(Contexto.Mascara);
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaPlanoContas({dbedtCodigo}, {QStringLiteral("CODIGO")}, Contexto.Empresa, Contexto.Ano,
                          {});
    });
  };

  dbedtGrau = new TDBEdit(this);
  dbedtGrau->setObjectName(QStringLiteral("dbedtGrau"));
  dbedtGrau->SetDataField(QStringLiteral("GRAU"));
  dbedtGrau->SetReadOnly(true);
  dbedtGrau->setFocusPolicy(Qt::NoFocus);
  dbedtGrau->setMaximumWidth(40);
  AdicionaCampo(QStringLiteral("Grau :"), dbedtGrau);

  auto* tipo = new QWidget(this);
  auto* lt = new QHBoxLayout(tipo);
  lt->setContentsMargins(0, 0, 0, 0);
  lblTipo = new QLabel(tipo);
  lblTipo->setObjectName(QStringLiteral("lblTipo"));
  cboTipo = new QComboBox(tipo);
  cboTipo->setObjectName(QStringLiteral("cboTipo"));
  cboTipo->addItems({kSintetica, kAnalitica});
  cboTipo->setCurrentIndex(-1);
  cboTipo->hide();
  lt->addWidget(lblTipo);
  lt->addWidget(cboTipo);
  lt->addStretch(1);
  AdicionaCampo(QStringLiteral("Tipo :"), tipo);

  auto* reduzido = new QWidget(this);
  auto* lr = new QHBoxLayout(reduzido);
  lr->setContentsMargins(0, 0, 0, 0);
  dbedtAcesso = new TKitDBComboEdit(reduzido);
  dbedtAcesso->setObjectName(QStringLiteral("dbedtAcesso"));
  dbedtAcesso->SetDataField(QStringLiteral("ACESSO"));
  dbedtAcesso->ClickKey = VK_F2;
  dbedtAcesso->setMaximumWidth(70);
  dbedtAuxiliar = new TDBEdit(reduzido);
  dbedtAuxiliar->setObjectName(QStringLiteral("dbedtAuxiliar"));
  dbedtAuxiliar->SetDataField(QStringLiteral("AUXILIAR"));
  dbedtAuxiliar->setMaximumWidth(80);
  lr->addWidget(dbedtAcesso);
  lr->addWidget(new QLabel(QStringLiteral("."), reduzido));
  lr->addWidget(dbedtAuxiliar);
  lr->addStretch(1);
  AdicionaCampo(QStringLiteral("Cód. &Reduzido :"), reduzido);
  lblAcesso =
      qobject_cast<QLabel*>(grdCampos->itemAtPosition(grdCampos->rowCount() - 1, 0)->widget());

  dbedtContaSped = new TKitDBComboEdit(this);
  dbedtContaSped->setObjectName(QStringLiteral("dbedtContaSped"));
  dbedtContaSped->SetDataField(QStringLiteral("CONTA_SPED"));
  dbedtContaSped->ClickKey = VK_F2;
  AdicionaCampo(QStringLiteral("Conta &SPED :"), dbedtContaSped, 2);

  dbedtAcesso->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaPlanoContas({dbedtAcesso, dbedtAuxiliar},
                          {QStringLiteral("ACESSO"), QStringLiteral("AUXILIAR")}, Contexto.Empresa,
                          Contexto.Ano, {});
    });
  };
  dbedtContaSped->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaContasSPED({dbedtContaSped}, {QStringLiteral("CODIGO")},
                         QStringLiteral("tipo = 'A'"));
    });
  };
  connect(cboTipo, &QComboBox::activated, this,
          [this] { ExecutaProtegido([this] { cboTipoChange(); }); });
  // After the base's OK (connected first): the next account or the close.
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { DepoisDoOk(); }); });
  for (QWidget* w : {static_cast<QWidget*>(dbedtCodigo), static_cast<QWidget*>(dbedtNome),
                     static_cast<QWidget*>(dbedtAcesso), static_cast<QWidget*>(dbedtAuxiliar)})
    w->installEventFilter(this);
  resize(560, 260);
}

TfrmPlanoCECad::~TfrmPlanoCECad() = default;

TField* TfrmPlanoCECad::CampoAtual(const char* nome) const {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  return d ? d->FieldByName(QLatin1String(nome)) : nullptr;
}

void TfrmPlanoCECad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] {
    setWindowTitle(QStringLiteral("Cadastro de Plano de Contas: ") + Contexto.NomeEmpresa);
    ultimaDescricao_.clear();
    codigoAceito_.clear();
    tabCon = std::make_unique<TZrTable>();
    AbrePlanoContas(*tabCon, Contexto);
    if (!Contexto.PlanoGeral.trimmed().isEmpty()) {
      tabPlanGer = std::make_unique<TZrTable>();
      if (!AbreArquivo(*tabPlanGer, QStringLiteral("CGPG"), {}, {}, {}, false, false, true))
        tabPlanGer.reset();
    }
    dbedtCodigo->SetEditMask(Contexto.Mascara);
    HabilitaControles();
  });
}

QString TfrmPlanoCECad::TipoEscolhido() const {
  if (cboTipo->isVisible() || !cboTipo->isHidden()) return cboTipo->currentText();
  return lblTipo->text();
}

void TfrmPlanoCECad::DefineTipoFixo(const QString& texto) {
  lblTipo->setText(texto);
  lblTipo->show();
  cboTipo->hide();
  cboTipo->setCurrentText(texto);
}

void TfrmPlanoCECad::HabilitaControles() {
  TField* tipo = CampoAtual("TIPO");
  const QString t = tipo ? tipo->AsString().trimmed() : QString();
  const bool lista = !cboTipo->isHidden();
  bool analitica = t == QLatin1String("A") || lblTipo->text() == kAnalitica ||
                   (lista && cboTipo->currentText() == kAnalitica);
  bool sintetica = !analitica && (t == QLatin1String("S") || lblTipo->text() == kSintetica ||
                                  (lista && cboTipo->currentText() == kSintetica));
  // In a choice the list decides, whatever the record held before.
  if (lista && cboTipo->currentIndex() >= 0) {
    analitica = cboTipo->currentText() == kAnalitica;
    sintetica = !analitica;
  }
  if (!analitica && !sintetica) return;
  const QString texto = analitica ? kAnalitica : kSintetica;
  cboTipo->setCurrentText(texto);
  lblTipo->setText(texto);
  // The row's box goes with its edits, or its "." stays alone where the row was.
  for (QWidget* w : {static_cast<QWidget*>(dbedtAcesso), static_cast<QWidget*>(dbedtAuxiliar),
                     static_cast<QWidget*>(lblAcesso), dbedtAcesso->parentWidget()}) {
    w->setVisible(analitica);
    w->setEnabled(analitica);
  }
  dbedtContaSped->setEnabled(analitica);
}

void TfrmPlanoCECad::cboTipoChange() {
  HabilitaControles();
  focusNextChild();
}

void TfrmPlanoCECad::RecusaCodigo(const QString& mensagem, const QString& titulo) {
  if (!mensagem.isEmpty()) MessageDlg(mensagem, titulo, mtInformation, mbOK);
  if (TField* f = CampoAtual("CODIGO")) f->SetAsString(QString());
  dbedtCodigo->SetText(QString());
  codigoAceito_.clear();
  QTimer::singleShot(0, dbedtCodigo, [e = dbedtCodigo] { e->setFocus(); });
}

bool TfrmPlanoCECad::VerificaCodigo() {
  TField* codigo = CampoAtual("CODIGO");
  if (!codigo || codigo->DataSet()->State() != dsInsert || !tabCon) return true;
  const TCodigoDigitado d = NormalizaCodigoDigitado(dbedtCodigo->displayText(), Contexto);
  codigo->SetAsString(d.codigo);
  CampoAtual("GRAU")->SetAsString(QString::number(d.grau).rightJustified(2, QLatin1Char('0')));
  TVerificaCodigo r = VerificaCodigoNovo(d, Contexto, *tabCon, tabPlanGer.get());
  if (r.resultado == TVerificaCodigo::SuperiorAusente) {
    if (MessageDlg(r.mensagem, r.titulo, mtConfirmation, mbYesNo) != mrYes) {
      RecusaCodigo(QString(), QString());
      return false;
    }
    CampoAtual("NOME")->SetAsString(
        ImportaContasSuperiores(d.codigo, Contexto, *tabPlanGer, *tabCon));
    r = VerificaCodigoNovo(d, Contexto, *tabCon, tabPlanGer.get());
  }
  if (r.resultado != TVerificaCodigo::Aceito) {
    RecusaCodigo(r.mensagem, r.titulo);
    return false;
  }
  switch (TipoProposto(d.grau, Contexto.NumGraus)) {
    case TTipoProposto::Analitica:
      DefineTipoFixo(kAnalitica);
      break;
    case TTipoProposto::Sintetica:
      DefineTipoFixo(kSintetica);
      break;
    case TTipoProposto::Escolha:
      lblTipo->clear();
      lblTipo->hide();
      cboTipo->show();
      cboTipo->setCurrentText(kSintetica);
      break;
  }
  HabilitaControles();
  codigoAceito_ = d.codigo;
  return true;
}

bool TfrmPlanoCECad::dbedtAcessoExit(bool paraAuxiliar) {
  TField* acesso = CampoAtual("ACESSO");
  TField* aux = CampoAtual("AUXILIAR");
  if (!acesso || !tabCon) return true;
  const QString a = NormalizaAcesso(acesso->AsString());
  acesso->SetAsString(a);
  if (a.isEmpty()) return true;
  aux->SetAsString(NormalizaAuxiliar(aux->AsString()));
  if (paraAuxiliar) return true;
  const QString proprio = acesso->DataSet()->State() == dsInsert
                              ? QString()
                              : CampoAtual("CODIGO")->AsString().trimmed();
  if (!CodigoReduzidoEmUso(*tabCon, proprio, a, aux->AsString())) return true;
  MessageDlg(QStringLiteral("Este Código reduzido já existe, tente outro!"),
             QStringLiteral("Atenção!"), mtInformation, mbOK);
  aux->SetAsString(QStringLiteral("00000"));
  QTimer::singleShot(0, dbedtAcesso, [e = dbedtAcesso] { e->setFocus(); });
  return false;
}

bool TfrmPlanoCECad::VerificaRegistro() {
  TField* nome = CampoAtual("NOME");
  auto recusa = [](const QString& m, QWidget* foco) {
    MessageDlg(m, QStringLiteral("Atenção !"), mtWarning, mbOK);
    foco->setFocus(Qt::OtherFocusReason);
    return false;
  };
  if (nome->AsString().trimmed().isEmpty())
    return recusa(QStringLiteral("Descrição da conta não pode ficar em branco."), dbedtNome);
  TField* codigo = CampoAtual("CODIGO");
  if (codigo->DataSet()->State() == dsInsert && codigo->AsString().trimmed() != codigoAceito_ &&
      !VerificaCodigo())
    return false;
  const QString tipo = TipoEscolhido().left(1);
  if (tipo != QLatin1String("S") && tipo != QLatin1String("A"))
    return recusa(QStringLiteral("Informe o tipo da conta."), cboTipo);
  if (tipo == QLatin1String("A")) {
    const QString cod = codigo->AsString().trimmed();
    TField* acesso = CampoAtual("ACESSO");
    TField* aux = CampoAtual("AUXILIAR");
    const QString a = NormalizaAcesso(acesso->AsString());
    acesso->SetAsString(a);
    if (!a.isEmpty()) aux->SetAsString(NormalizaAuxiliar(aux->AsString()));
    const QString motivo = VerificaCodigoReduzido(*tabCon, cod, a, aux->AsString());
    if (!motivo.isEmpty()) return recusa(motivo, dbedtAcesso);
    TZrTable ctsd;
    if (AbreReferencial(ctsd)) {
      const QString sped = VerificaContaReferencial(ctsd, CampoAtual("CONTA_SPED")->AsString());
      if (!sped.isEmpty()) return recusa(sped, dbedtContaSped);
    }
  }
  CampoAtual("TIPO")->SetAsString(tipo);
  ultimaDescricao_ = nome->AsString();
  ultimoCodigo_ = codigo->AsString();
  return true;
}

void TfrmPlanoCECad::DepoisDoOk() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d || !isVisible()) return;
  if (d->State() != dsInsert || !d->FieldByName(QStringLiteral("CODIGO"))->AsString().isEmpty())
    return;  // the OK was refused
  if (Tag != 0) {
    d->Cancel();
    accept();
    return;
  }
  codigoAceito_.clear();
  lblTipo->clear();
  cboTipo->hide();
  cboTipo->setCurrentIndex(-1);
  HabilitaControles();
}

bool TfrmPlanoCECad::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_PageDown && watched == dbedtNome && !ultimaDescricao_.isEmpty()) {
      CampoAtual("NOME")->SetAsString(ultimaDescricao_);
      return true;
    }
    if (k->key() == Qt::Key_PageDown && watched == dbedtCodigo && !ultimoCodigo_.isEmpty()) {
      dbedtCodigo->SetText(ultimoCodigo_);
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && watched == dbedtAuxiliar) {
      dbedtContaSped->setFocus();
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != bbtnCancela) {
    QWidget* foco = QApplication::focusWidget();
    if (watched == dbedtCodigo)
      QTimer::singleShot(0, this, [this] {
        TField* c = CampoAtual("CODIGO");
        const QString digitado =
            dbedtCodigo->displayText().remove(QRegularExpression(QStringLiteral("[._ ]")));
        if (c && isVisible() && !digitado.isEmpty() && c->AsString().trimmed() != codigoAceito_)
          ExecutaProtegido([this] { VerificaCodigo(); });
      });
    else if (watched == dbedtAcesso)
      QTimer::singleShot(0, this, [this, foco] {
        ExecutaProtegido([this, foco] { dbedtAcessoExit(foco == dbedtAuxiliar); });
      });
    else if (watched == dbedtAuxiliar)
      QTimer::singleShot(0, this, [this] {
        TField* aux = CampoAtual("AUXILIAR");
        if (aux && !CampoAtual("ACESSO")->AsString().trimmed().isEmpty())
          aux->SetAsString(NormalizaAuxiliar(aux->AsString()));
      });
  }
  return TfrmPadraoCad::eventFilter(watched, event);
}
