#include "livros/listas_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "core/codigos.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "livros/custprevconfig.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "registers/planorel.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kittypes.h"

using namespace platform::ui;

QString EmpresaPlanoRel, AnoPlanoRel, NomeEmpresaPlanoRel;

namespace {

void AvisoListas(const QString& texto, QWidget* foco) {
  MessageDlg(texto, QStringLiteral("Atenção!"), mtInformation, mbOK);
  if (foco) foco->setFocus(Qt::OtherFocusReason);
}

TMaskEdit* CampoListas(QWidget* pai, const char* nome, const QString& mascara) {
  auto* e = new TMaskEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetEditMask(mascara);
  e->ClickKey = VK_F2;
  return e;
}

// The OK button stays disabled while a listing is built and shown.
class TBotaoOcupado {
 public:
  explicit TBotaoOcupado(QPushButton* botao) : botao_(botao) { botao_->setEnabled(false); }
  ~TBotaoOcupado() { botao_->setEnabled(true); }
  TBotaoOcupado(const TBotaoOcupado&) = delete;
  TBotaoOcupado& operator=(const TBotaoOcupado&) = delete;

 private:
  QPushButton* botao_;
};

}  // namespace

TfrmCentroCustoCfg::TfrmCentroCustoCfg(int tag, QWidget* parent) : QDialog(parent), Tag(tag) {
  setObjectName(QStringLiteral("frmCentroCustoCfg"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  auto* v = new QVBoxLayout(this);

  // ---- cost centres ----
  pnlCC = new QGroupBox(QStringLiteral(" Centros de Custos "), this);
  pnlCC->setObjectName(QStringLiteral("pnlCC"));
  auto* fc = new QFormLayout(pnlCC);
  edtIni = CampoListas(pnlCC, "edtIni", QStringLiteral("9999;0; "));
  edtFim = CampoListas(pnlCC, "edtFim", QStringLiteral("9999;0; "));
  for (TMaskEdit* e : {edtIni, edtFim}) {
    e->OnButtonClick = [this, e] { ExecutaProtegido([this, e] { edtIniButtonClick(e); }); };
    e->OnExit = [this, e] { edtIniExit(e); };
  }
  cmbOrdem = new QComboBox(pnlCC);
  cmbOrdem->setObjectName(QStringLiteral("cmbOrdem"));
  cmbOrdem->addItems({QStringLiteral("01 - Codigo"), QStringLiteral("02 - Descrição")});
  ckbMasterDetail =
      new QCheckBox(QStringLiteral("&Listar contas pertencentes a cada Centro de Custo."), pnlCC);
  ckbMasterDetail->setObjectName(QStringLiteral("ckbMasterDetail"));
  fc->addRow(QStringLiteral("Inicia&l"), edtIni);
  fc->addRow(QStringLiteral("&Final"), edtFim);
  fc->addRow(QStringLiteral("&Ordem"), cmbOrdem);
  fc->addRow(ckbMasterDetail);
  v->addWidget(pnlCC);

  // ---- chart ----
  pnlRel = new QGroupBox(this);
  pnlRel->setObjectName(QStringLiteral("pnlRel"));
  auto* vr = new QVBoxLayout(pnlRel);
  lblPlano = new QLabel(QStringLiteral("Plano de Contas Geral"), pnlRel);
  lblPlano->setObjectName(QStringLiteral("lblPlano"));
  QFont negrito = lblPlano->font();
  negrito.setBold(true);
  lblPlano->setFont(negrito);
  vr->addWidget(lblPlano);
  auto* fr = new QFormLayout;
  edtDataRef = new TDateEdit(pnlRel);
  edtDataRef->setObjectName(QStringLiteral("edtDataRef"));
  edtCIni = CampoListas(pnlRel, "edtCIni", QString());
  edtCFim = CampoListas(pnlRel, "edtCFim", QString());
  for (TMaskEdit* e : {edtCIni, edtCFim})
    e->OnButtonClick = [this, e] { ExecutaProtegido([this, e] { edtCIniButtonClick(e); }); };
  // The long caption stands over its field, which keeps the width of a whole date.
  auto* lData = new QLabel(QStringLiteral("Data de referência para emissão do relatório :"), pnlRel);
  lData->setBuddy(edtDataRef);
  vr->addWidget(lData);
  edtDataRef->setMinimumWidth(110);
  auto* hData = new QHBoxLayout;
  hData->addWidget(edtDataRef);
  hData->addStretch();
  vr->addLayout(hData);
  for (TMaskEdit* e : {edtCIni, edtCFim}) e->setMinimumWidth(170);
  fr->addRow(QStringLiteral("Inicia&l"), edtCIni);
  fr->addRow(QStringLiteral("&Final"), edtCFim);
  vr->addLayout(fr);
  ckbCentroCusto = new QCheckBox(QStringLiteral("&Somente contas com Centro de Custos."), pnlRel);
  ckbCentroCusto->setObjectName(QStringLiteral("ckbCentroCusto"));
  vr->addWidget(ckbCentroCusto);
  auto* numeracao = new QGroupBox(QStringLiteral(" Numeração das folhas "), pnlRel);
  auto* hn = new QHBoxLayout(numeracao);
  PLrdgInformada = new QRadioButton(QStringLiteral("Informada"), numeracao);
  PLrdgInformada->setObjectName(QStringLiteral("PLrdgInformada"));
  PLrdgSeq = new QRadioButton(QStringLiteral("Sequência diário"), numeracao);
  PLrdgSeq->setObjectName(QStringLiteral("PLrdgSeq"));
  PLrdgInformada->setChecked(true);
  edtNum = CampoListas(numeracao, "edtNum", QStringLiteral("9999;0; "));
  edtNum->SetText(QStringLiteral("0001"));
  edtNum->OnExit = [this] { edtNumExit(); };
  hn->addWidget(PLrdgInformada);
  hn->addWidget(PLrdgSeq);
  hn->addWidget(edtNum);
  vr->addWidget(numeracao);
  ckbSalto = new QCheckBox(QStringLiteral("Salto por grupo"), pnlRel);
  ckbSalto->setObjectName(QStringLiteral("ckbSalto"));
  ckbSPED = new QCheckBox(QStringLiteral("&Imprimir Plano de Conta SPED"), pnlRel);
  ckbSPED->setObjectName(QStringLiteral("ckbSPED"));
  vr->addWidget(ckbSalto);
  vr->addWidget(ckbSPED);
  v->addWidget(pnlRel);
  connect(PLrdgInformada, &QRadioButton::clicked, this, [this] { PLrdgInformadaClick(); });
  connect(PLrdgSeq, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { PLrdgSeqClick(); }); });

  v->addStretch();
  v->addLayout(BotoesOkCancela(this, bbtnOK, bbtnCancela));
  connect(bbtnOK, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOKClick(); }); });

  pnlCC->setVisible(Tag == 0);
  pnlRel->setVisible(Tag == 1);
  pnlRel->setEnabled(Tag == 1);
}

TfrmCentroCustoCfg::~TfrmCentroCustoCfg() = default;

void TfrmCentroCustoCfg::PreparaContas(const QString& mascara, const QString& primeira,
                                       const QString& ultima) {
  for (TMaskEdit* e : {edtCIni, edtCFim}) e->SetEditMask(mascara);
  edtCIni->SetText(primeira);
  edtCFim->SetText(ultima);
}

void TfrmCentroCustoCfg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrado_) return;
  mostrado_ = true;
  ExecutaProtegido([this] { FormShow(); });
}

void TfrmCentroCustoCfg::FormShow() {
  if (Tag == 0) {
    edtIni->setFocus(Qt::OtherFocusReason);
    return;
  }
  edtDataRef->SetDate(QDate::currentDate());
  edtDataRef->setFocus(Qt::OtherFocusReason);
  if (lblPlanoTag == 1) {
    EmpresaPlanoRel = EmpresaAtual;
    AnoPlanoRel = AnoAtual;
    NomeEmpresaPlanoRel = NomeEmpresaAtual;
  } else {
    EmpresaPlanoRel = plano.Empresa;
    AnoPlanoRel = plano.Ano;
    NomeEmpresaPlanoRel = plano.Nome;
  }
}

void TfrmCentroCustoCfg::edtIniExit(TMaskEdit* campo) {
  const QString t = CodigoDigitado(TTipoCodigo::CentroCusto, campo->Text());
  if (!t.isEmpty()) campo->SetText(t);
}

void TfrmCentroCustoCfg::edtNumExit() {
  edtNum->SetText(PreencheZeros(edtNum->Text().trimmed(), 4, true));
}

void TfrmCentroCustoCfg::edtIniButtonClick(TMaskEdit* campo) {
  PesquisaCentroCusto({campo}, {QStringLiteral("CODIGO")}, centros.Empresa, centros.Ano);
}

void TfrmCentroCustoCfg::edtCIniButtonClick(TMaskEdit* campo) {
  PesquisaPlanoContas({campo}, {QStringLiteral("CODIGO")}, plano.Empresa, plano.Ano, QString());
}

void TfrmCentroCustoCfg::PLrdgInformadaClick() {
  edtNum->SetText(QStringLiteral("0001"));
  edtNum->setFocus(Qt::OtherFocusReason);
}

void TfrmCentroCustoCfg::PLrdgSeqClick() {
  edtNum->SetText(FolhaDiarioEmpresa(EmpresaPlanoRel));
  edtNum->setFocus(Qt::OtherFocusReason);
}

TOpcoesListaCentros TfrmCentroCustoCfg::OpcoesCentros() const {
  TOpcoesListaCentros o;
  o.CodIni = CodigoDigitado(TTipoCodigo::CentroCusto, edtIni->Text());
  o.CodFim = CodigoDigitado(TTipoCodigo::CentroCusto, edtFim->Text());
  o.PorNome = cmbOrdem->currentIndex() == 1;
  o.ComContas = ckbMasterDetail->isChecked();
  return o;
}

TOpcoesListaPlano TfrmCentroCustoCfg::OpcoesPlano() const {
  TOpcoesListaPlano o;
  // The listed company's chart, not the last report's: its mask and zeros make the codes.
  TContextoPlano c;
  TContextoPlano::DaConfiguracao(EmpresaPlanoRel, AnoPlanoRel, c);
  const TIntervaloCodigos i = TIntervaloCodigos::Digitado(edtCIni->displayText(),
                                                          edtCFim->displayText(), c);
  o.ContaIni = i.ini;
  o.ContaFim = i.fim;
  o.Data = edtDataRef->GetDate();
  o.SomenteCentros = ckbCentroCusto->isChecked();
  o.Salto = ckbSalto->isChecked();
  o.Sped = ckbSPED->isChecked();
  o.SequenciaDiario = PLrdgSeq->isChecked();
  bool ok = false;
  const int n = edtNum->Text().trimmed().toInt(&ok);
  o.Numero = ok ? n : 1;
  return o;
}

void TfrmCentroCustoCfg::bbtnOKClick() {
  if (Tag == 0)
    OkCentros();
  else
    OkPlano();
}

bool TfrmCentroCustoCfg::OkCentros() {
  const TOpcoesListaCentros o = OpcoesCentros();
  if (o.CodIni.isEmpty() || o.CodFim.isEmpty()) {
    AvisoListas(QStringLiteral("Intervalo incorreto! Preencha corretamente."), edtIni);
    return false;
  }
  if (ComparaCodigos(o.CodIni, o.CodFim) > 0) {
    AvisoListas(QStringLiteral("Valor inicial esta maior que valor final."), edtIni);
    return false;
  }
  const TBotaoOcupado ocupado(bbtnOK);
  std::unique_ptr<TReport> r = MontaListagemCentros(ListagemCentrosCusto(centros, o), o.ComContas);
  ProcessaPreviewCondensado(*r);
  return true;
}

bool TfrmCentroCustoCfg::OkPlano() {
  QString data = edtDataRef->Text();
  data.remove(QLatin1Char('/'));
  if (data.trimmed().isEmpty()) {
    AvisoListas(QStringLiteral("Data de referência não foi informada !"), edtDataRef);
    return false;
  }
  const TOpcoesListaPlano o = OpcoesPlano();
  if (o.ContaIni.isEmpty() || o.ContaFim.isEmpty()) {
    AvisoListas(QStringLiteral("Intervalo ioncorreto! Preencha as contas corretamente."), edtCIni);
    return false;
  }
  if ((TIntervaloCodigos{o.ContaIni, o.ContaFim}.InvertidoComoNumeros())) {
    AvisoListas(QStringLiteral("Valor inicial esta maior que valor final."), edtCIni);
    return false;
  }
  const TBotaoOcupado ocupado(bbtnOK);
  TEmpresaLista e{EmpresaPlanoRel, AnoPlanoRel, NomeEmpresaPlanoRel, plano.Mascara};
  std::shared_ptr<TListagem> l = ListagemPlano(e, o);
  if (!l) {
    AvisoListas(QStringLiteral("Plano de contas vazio. Relatório não poderá ser impresso."), nullptr);
    return false;
  }
  l->esquerda = QStringLiteral("DATA: ") + edtDataRef->Text();
  std::unique_ptr<TReport> r = MontaListagemPlano(l, e, o.SequenciaDiario);
  ProcessaPreviewCondensado(*r);
  return true;
}

// ---- openers -------------------------------------------------------------------------------

void MostraListaCentrosCusto(QWidget* dono, const TEmpresaLista& empresa, const QString& primeiro,
                             const QString& ultimo) {
  TfrmCentroCustoCfg dlg(0, dono);
  dlg.centros = empresa;
  dlg.edtIni->SetText(primeiro);
  dlg.edtFim->SetText(ultimo);
  dlg.resize(330, 184);
  ExecDialog(dlg);
}

void MostraListaPlano(QWidget* dono, const TEmpresaLista& empresa, bool doEncerramento) {
  TfrmCentroCustoCfg dlg(1, dono);
  dlg.plano = empresa;
  dlg.lblPlanoTag = doEncerramento ? 1 : 0;
  TZrTable t;
  QString primeira, ultima;
  if (AbreArquivo(t, QStringLiteral("CGPC"), empresa.Empresa, empresa.Ano, {}, false, false, true) &&
      !t.IsEmpty()) {
    t.First();
    primeira = t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    t.Last();
    ultima = t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  }
  dlg.PreparaContas(empresa.Mascara, primeira, ultima);
  dlg.resize(342, 285);
  ExecDialog(dlg);
}
