// TfrmEmpresaCadSoc: the association of a partner with the company.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "registers/cadastro_ligado.h"
#include "registers/cadastros_comum.h"
#include "registers/empresas.h"
#include "registers/empresas_lookup.h"
#include "registers/socios.h"
#include "registers/socios_form.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

TDataSet* SociosCadDados() {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

QString SociosCampo(const char* nome) {
  TDataSet* d = SociosCadDados();
  TField* f = d ? d->FindField(QString::fromLatin1(nome)) : nullptr;
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

void SociosGrava(const char* nome, const QString& valor) {
  if (TDataSet* d = SociosCadDados())
    if (TField* f = d->FindField(QString::fromLatin1(nome))) f->SetAsString(valor);
}

QStringList Maiusculas(const QStringList& l) {
  QStringList r;
  for (const QString& s : l) r << s.toUpper();
  return r;
}

QComboBox* SociosLista(QWidget* dono, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(dono);
  c->setObjectName(QString::fromLatin1(nome));
  c->addItems(itens);
  c->setCurrentIndex(-1);
  return c;
}

// Selects the entry whose code is the stored one.
void Seleciona(QComboBox* c, const QString& texto) {
  c->setCurrentIndex(texto.isEmpty() ? -1 : c->findText(texto));
}

// The partner code is taken once per company: a second row would repeat the partner in
// every signature and government file.
bool SocioRepetido(const QString& empresa, const QString& codigo) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGSO"), empresa, QString(), QString(), false, false, true))
    return false;
  return t.Locate(QStringLiteral("CODIGO"), codigo, {});
}

}  // namespace

TfrmEmpresaCadSoc::TfrmEmpresaCadSoc(QWidget* parent, const QString& empresa)
    : TfrmPadraoCad(parent), empresa_(empresa) {
  setObjectName(QStringLiteral("frmEmpresaCadSoc"));
  setWindowTitle(QStringLiteral("Associação de sócios"));
  lblCodigo->setText(QStringLiteral("&Sócio :"));
  dbedtCodigo->setMaximumWidth(70);
  // The association has no name of its own: the partner's is shown beside the code.
  dbedtNome->hide();
  lblNome->hide();
  lblNomeSocio = new QLabel(this);
  lblNomeSocio->setObjectName(QStringLiteral("lblNomeSocio"));
  grdCampos->addWidget(lblNomeSocio, 0, 2);
  cboQualificacao = SociosLista(this, "cboQualificacao", Maiusculas(ListaQualificacaoSocio()));
  cboTipoResp = SociosLista(this, "cboTipoResp", Maiusculas(ListaTipoResponsavel()));
  cboQualResp = SociosLista(this, "cboQualResp", {});
  cboQualSped = SociosLista(this, "cboQualSped", ListaQualificacaoSped());
  edtOutros = new QLineEdit(this);
  edtOutros->setObjectName(QStringLiteral("edtOutros"));
  edtOutros->setMaxLength(60);
  edtOutros->hide();
  connect(edtOutros, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int pos = edtOutros->cursorPosition();
    edtOutros->setText(t.toUpper());
    edtOutros->setCursorPosition(pos);
  });
  AdicionaCampo(QStringLiteral("&Qualificação do sócio :"), cboQualificacao, 2);
  AdicionaCampo(QStringLiteral("&Tipo do responsável :"), cboTipoResp, 2);
  AdicionaCampo(QStringLiteral("Qualificação do &Responsável :"), cboQualResp, 2);
  // The list narrows beside the free text of "999 - OUTROS".
  auto* sped = new QWidget(this);
  auto* ls = new QHBoxLayout(sped);
  ls->setContentsMargins(0, 0, 0, 0);
  cboQualSped->setParent(sped);
  cboQualSped->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cboQualSped->setMinimumContentsLength(24);
  edtOutros->setParent(sped);
  ls->addWidget(cboQualSped, 1);
  ls->addWidget(edtOutros, 1);
  AdicionaCampo(QStringLiteral("Q&ualificação SPED :"), sped, 2);
  // The label's Alt+letter lands in the list (the row holding it takes no focus).
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == sped) l->setBuddy(cboQualSped);
  setTabOrder(cboQualSped, edtOutros);
  connect(cboTipoResp, &QComboBox::currentIndexChanged, this, [this] { cboTipoRespChange(); });
  connect(cboQualSped, &QComboBox::currentIndexChanged, this, [this] { cboQualSpedChange(); });
  dbedtCodigo->OnExit = [this] {
    if (!CodigoSocioExit())
      QTimer::singleShot(0, dbedtCodigo, [e = dbedtCodigo] { e->setFocus(); });
  };
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      TDataSet* d = SociosCadDados();
      if (!d || d->State() != dsInsert) return;
      PesquisaResponsaveis({d->FieldByName(QStringLiteral("CODIGO"))}, {QStringLiteral("CODIGO")},
                           QStringLiteral("SOCIO = '1'"));
      lblNomeSocio->setText(NomeResponsavel(SociosCampo("CODIGO")));
    });
  };
  resize(620, 230);
}

TfrmEmpresaCadSoc::~TfrmEmpresaCadSoc() = default;

void TfrmEmpresaCadSoc::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] { CarregaDoRegistro(); });
}

void TfrmEmpresaCadSoc::CarregaDoRegistro() {
  TDataSet* d = SociosCadDados();
  const bool editando = d && d->State() == dsEdit;
  Seleciona(cboQualificacao, TextoCodigoLista(ListaQualificacaoSocio(), SociosCampo("QUALIFICA")));
  Seleciona(cboTipoResp, TextoCodigoLista(ListaTipoResponsavel(), SociosCampo("TPSOCRESP")));
  cboTipoRespChange();
  QString resp = TextoCodigoLista(ListaQualificacaoResponsavel(), SociosCampo("QUALRESP"));
  if (SociosCampo("QUALRESP") == QLatin1String("28")) resp = QStringLiteral("28 - SÓCIO GERENTE");
  Seleciona(cboQualResp, resp);
  MostraCodigoAlheio(cboQualSped);
  if (!editando) {
    lblNomeSocio->clear();
    cboQualSped->setCurrentIndex(-1);
    edtOutros->clear();
    return;
  }
  lblNomeSocio->setText(NomeResponsavel(SociosCampo("CODIGO")));
  const QString idSped = SociosCampo("IDQUALSPED");
  const QString codigoSped = SociosCampo("QUALSPED");
  QString sped = TextoQualificacaoSped(codigoSped, idSped);
  // A code the list lacks (another program's, a later table's) is shown and kept as stored:
  // taken for "no qualification", any other change of the row would drop the partner from
  // the SPED signatures. Written back from its text by DecompoeQualificacaoSped as it was.
  if (sped.isEmpty() && !codigoSped.isEmpty())
    MostraCodigoAlheio(cboQualSped,
                       codigoSped.leftJustified(3, QLatin1Char(' ')) + QStringLiteral(" - ") + idSped,
                       codigoSped);
  else
    cboQualSped->setCurrentIndex(sped.isEmpty() ? 0 : cboQualSped->findText(sped));
  if (cboQualSped->currentIndex() == kQualSpedOutros) edtOutros->setText(idSped);
}

void TfrmEmpresaCadSoc::cboTipoRespChange() {
  const QString tipo = cboTipoResp->currentText().left(1);
  cboQualResp->clear();
  cboQualResp->addItems(QualificacoesDoTipo(tipo));
  cboQualResp->setCurrentIndex(-1);
  // Kind "0" is not the responsible person: there is no qualification to give.
  cboQualResp->setEnabled(!tipo.isEmpty() && tipo != QLatin1String("0"));
}

void TfrmEmpresaCadSoc::cboQualSpedChange() {
  const bool outros = cboQualSped->currentIndex() == kQualSpedOutros;
  edtOutros->setVisible(outros);
  if (outros) edtOutros->setFocus();
}

bool TfrmEmpresaCadSoc::CodigoSocioExit() {
  TDataSet* d = SociosCadDados();
  if (!d || d->State() != dsInsert || QApplication::focusWidget() == bbtnCancela) return true;
  const QString codigo = SociosCampo("CODIGO");
  if (CodigoEmpresaVazio(codigo)) return true;
  const QString normal = NormalizaCodigoEmpresa(codigo);
  if (normal != codigo) SociosGrava("CODIGO", normal);
  lblNomeSocio->setText(NomeResponsavel(normal));
  if (SocioRepetido(empresa_, normal)) {
    MessageDlg(QStringLiteral("Este sócio já está cadastrado. Tente outro código."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return false;
  }
  if (FlagResponsavel(normal, QStringLiteral("SOCIO")) == QLatin1String("1")) return true;
  // Unknown, or known without the partner flag: the person's register opens to set it.
  const bool socio = CadastraPessoa(this, normal, false) &&
                     FlagResponsavel(normal, QStringLiteral("SOCIO")) == QLatin1String("1");
  lblNomeSocio->setText(NomeResponsavel(normal));
  return socio;
}

bool TfrmEmpresaCadSoc::VerificaRegistro() {
  TSocioEmpresa s;
  s.Codigo = SociosCampo("CODIGO");
  s.Qualifica = cboQualificacao->currentText().left(2);
  s.TipoResp = cboTipoResp->currentText().left(1);
  s.QualResp = cboQualResp->isEnabled() ? cboQualResp->currentText().left(2) : QString();
  DecompoeQualificacaoSped(cboQualSped->currentText(), edtOutros->text(), s.QualSped,
                           s.IdQualSped);
  QString campo;
  const QString erro = VerificaSocioEmpresa(s, &campo);
  if (!erro.isEmpty()) {
    MessageDlg(erro, QStringLiteral("Atenção !"), mtWarning, mbOK);
    QWidget* foco = campo == QLatin1String("QUALIFICA")   ? static_cast<QWidget*>(cboQualificacao)
                    : campo == QLatin1String("TPSOCRESP") ? static_cast<QWidget*>(cboTipoResp)
                    : campo == QLatin1String("QUALRESP")  ? static_cast<QWidget*>(cboQualResp)
                                                          : static_cast<QWidget*>(dbedtCodigo);
    foco->setFocus();
    return false;
  }
  // A code typed and confirmed with OK at once has not been checked on leaving it.
  TDataSet* d = SociosCadDados();
  if (d && d->State() == dsInsert && !CodigoSocioExit()) {
    dbedtCodigo->setFocus();
    return false;
  }
  SociosGrava("QUALIFICA", s.Qualifica);
  SociosGrava("TPSOCRESP", s.TipoResp);
  SociosGrava("QUALRESP", s.QualResp);
  SociosGrava("QUALSPED", s.QualSped);
  SociosGrava("IDQUALSPED", s.IdQualSped);
  if (d && d->State() == dsInsert)  // the next partner starts with empty lists
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) CarregaDoRegistro();
    });
  return true;
}
