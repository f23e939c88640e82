#include "govfiles/fcont_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "govfiles/gov_interno.h"
#include "platform/ui/message_service.h"

namespace ui = platform::ui;

namespace {

// A radio group "Sim" / "Não" with "Sim" marked.
QGroupBox* SimNaoFcont(QWidget* pai, const char* nome, const QString& titulo, QRadioButton*& sim,
                       QRadioButton*& nao) {
  auto* g = new QGroupBox(titulo, pai);
  g->setObjectName(QString::fromLatin1(nome));
  auto* l = new QHBoxLayout(g);
  sim = new QRadioButton(QStringLiteral("Sim"), g);
  nao = new QRadioButton(QStringLiteral("Não"), g);
  sim->setChecked(true);
  l->addWidget(sim);
  l->addWidget(nao);
  l->addStretch();
  return g;
}

QPixmap FiguraFcont(QStyle::StandardPixmap p) {
  return QApplication::style()->standardIcon(p).pixmap(16, 16);
}

}  // namespace

TfrmArqDigFCONT::TfrmArqDigFCONT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmArqDigFCONT"));
  setWindowTitle(QStringLiteral("Arquivo Digital FCONT"));
  pgcPaginas = new QStackedWidget(this);
  pgcPaginas->addWidget(MontaPagina1());
  pgcPaginas->addWidget(MontaPagina2());
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgcPaginas);
  auto* botoes = new QHBoxLayout;
  btnGerarFCONT = new QPushButton(QStringLiteral("Gerar"), this);
  btnGerarFCONT->setObjectName(QStringLiteral("btnGerarFCONT"));
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  btnGerarFCONT->setAutoDefault(false);
  btnFechar->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(btnGerarFCONT);
  botoes->addWidget(btnFechar);
  l->addLayout(botoes);

  connect(rdEmpAt, &QRadioButton::clicked, this, &TfrmArqDigFCONT::rdEmpAtClick);
  connect(rdSelEmp, &QRadioButton::clicked, this, &TfrmArqDigFCONT::rdEmpAtClick);
  connect(cmbEmp, &QComboBox::activated, this, &TfrmArqDigFCONT::cmbEmpChange);
  connect(CmbAno, &QComboBox::activated, this, &TfrmArqDigFCONT::CmbAnoChange);
  connect(rbOriginal, &QRadioButton::clicked, this, &TfrmArqDigFCONT::rgpTipoEscrituracaoClick);
  connect(rbRetificadora, &QRadioButton::clicked, this,
          &TfrmArqDigFCONT::rgpTipoEscrituracaoClick);
  connect(btnGerarFCONT, &QPushButton::clicked, this, &TfrmArqDigFCONT::btnGerarFCONTClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  // Enter moves on in the two fields that the user leaves with it
  cmbEmp->installEventFilter(this);
  edtNumeroRecibo->installEventFilter(this);
}

TfrmArqDigFCONT::~TfrmArqDigFCONT() = default;

QWidget* TfrmArqDigFCONT::MontaPagina1() {
  auto* p = new QWidget(this);
  auto* l = new QVBoxLayout(p);

  const gov::TEscolhaEmpresa escolha =
      gov::CriaEscolhaEmpresa(p, QStringLiteral("&Selecionar empresa"), 380);
  rdEmpAt = escolha.rdEmpAt;
  rdSelEmp = escolha.rdSelEmp;
  cmbEmp = escolha.cmbEmp;
  l->addWidget(escolha.Grupo);

  auto* f = new QFormLayout;
  cmbMesInicialFCONT = gov::CriaListaMeses(p, "cmbMesInicialFCONT");
  cmbMesFinalFCONT = gov::CriaListaMeses(p, "cmbMesFinalFCONT");
  CmbAno = new QComboBox(p);
  CmbAno->setObjectName(QStringLiteral("CmbAno"));
  auto rotulo = [p](const QString& texto, QWidget* dono) {
    auto* r = new QLabel(texto, p);
    r->setBuddy(dono);
    return r;
  };
  auto* periodo = new QHBoxLayout;
  periodo->addWidget(cmbMesInicialFCONT);
  periodo->addWidget(rotulo(QStringLiteral("Mês &Final"), cmbMesFinalFCONT));
  periodo->addWidget(cmbMesFinalFCONT);
  periodo->addWidget(rotulo(QStringLiteral("&Ano"), CmbAno));
  periodo->addWidget(CmbAno);
  f->addRow(rotulo(QStringLiteral("Mês &Inicial"), cmbMesInicialFCONT), periodo);

  auto* enc = new QHBoxLayout;
  rbEncerramentoMensal = new QRadioButton(QStringLiteral("Encerramento Trimestral"), p);
  rbEncerramentoMensal->setObjectName(QStringLiteral("rbEncerramentoMensal"));
  rbEncerramentoAnual = new QRadioButton(QStringLiteral("Encerramento Anual"), p);
  rbEncerramentoAnual->setObjectName(QStringLiteral("rbEncerramentoAnual"));
  auto* grupoEnc = new QButtonGroup(p);
  grupoEnc->addButton(rbEncerramentoMensal);
  grupoEnc->addButton(rbEncerramentoAnual);
  enc->addWidget(rbEncerramentoMensal);
  enc->addWidget(rbEncerramentoAnual);
  enc->addStretch();
  f->addRow(QString(), enc);
  l->addLayout(f);

  rgpTipoEscrituracao = new QGroupBox(QStringLiteral(" Tipo de Escrituração  "), p);
  rgpTipoEscrituracao->setObjectName(QStringLiteral("rgpTipoEscrituracao"));
  auto* ltipo = new QHBoxLayout(rgpTipoEscrituracao);
  rbOriginal = new QRadioButton(QStringLiteral("Original"), rgpTipoEscrituracao);
  rbRetificadora = new QRadioButton(QStringLiteral("Retificadora"), rgpTipoEscrituracao);
  rbOriginal->setChecked(true);
  ltipo->addWidget(rbOriginal);
  ltipo->addWidget(rbRetificadora);
  ltipo->addStretch();
  l->addWidget(rgpTipoEscrituracao);

  auto* f2 = new QFormLayout;
  Label13 = new QLabel(QStringLiteral("&Número do Recibo Anterior"), p);
  Label13->setObjectName(QStringLiteral("Label13"));
  edtNumeroRecibo = new QLineEdit(p);
  edtNumeroRecibo->setObjectName(QStringLiteral("edtNumeroRecibo"));
  edtNumeroRecibo->setMaxLength(41);
  Label13->setBuddy(edtNumeroRecibo);
  f2->addRow(Label13, edtNumeroRecibo);
  l->addLayout(f2);

  auto* opcoes = new QHBoxLayout;
  rgpRefencial = SimNaoFcont(p, "rgpRefencial", QStringLiteral(" Gera Plano de Contas Referencial ?  "),
                             rbRefSim, rbRefNao);
  rgpRTT = SimNaoFcont(p, "rgpRTT", QStringLiteral(" Exportar Lançamentos (Empresa optante RTT) ? "),
                       rbRttSim, rbRttNao);
  opcoes->addWidget(rgpRefencial);
  opcoes->addWidget(rgpRTT);
  l->addLayout(opcoes);

  auto* f3 = new QFormLayout;
  cbIndSituacaoEspecialFCONT = new QComboBox(p);
  cbIndSituacaoEspecialFCONT->setObjectName(QStringLiteral("cbIndSituacaoEspecialFCONT"));
  cbIndSituacaoEspecialFCONT->addItems({QStringLiteral("Nenhuma"), QStringLiteral("Abertura"),
                                        QStringLiteral("Cisão"), QStringLiteral("Fusão"),
                                        QStringLiteral("Incorporação"),
                                        QStringLiteral("Encerramento")});
  f3->addRow(rotulo(QStringLiteral("Indicador de Situação Especial"), cbIndSituacaoEspecialFCONT),
             cbIndSituacaoEspecialFCONT);
  l->addLayout(f3);
  l->addStretch();
  return p;
}

QWidget* TfrmArqDigFCONT::MontaPagina2() {
  auto* p = new QWidget(this);
  auto* l = new QVBoxLayout(p);
  const char* etapas[] = {"Bloco Lançamentos contábeis", "Signatários da Escrituração ",
                          "Registros Fiscais"};
  for (int i = 0; i < 3; ++i) {
    auto* linha = new QHBoxLayout;
    imgEtapa[i] = new QLabel(p);
    imgEtapa[i]->setFixedSize(18, 18);
    lblEtapa[i] = new QLabel(QString::fromUtf8(etapas[i]), p);
    linha->addWidget(imgEtapa[i]);
    linha->addWidget(lblEtapa[i]);
    linha->addStretch();
    l->addLayout(linha);
  }
  lblRegistrosFCont = new QLabel(p);
  lblRegistrosFCont->setObjectName(QStringLiteral("lblRegistrosFCont"));
  ProgressBarFCont = new QProgressBar(p);
  ProgressBarFCont->setObjectName(QStringLiteral("ProgressBarFCont"));
  ProgressBarFCont->setRange(0, 0);
  lblRegistrosFCont->hide();
  ProgressBarFCont->hide();
  l->addWidget(lblRegistrosFCont);
  l->addWidget(ProgressBarFCont);
  auto* fim = new QHBoxLayout;
  imgFinal = new QLabel(p);
  lbFinalInfoFCONT = new QLabel(p);
  lbFinalInfoFCONT->setObjectName(QStringLiteral("lbFinalInfoFCONT"));
  fim->addWidget(imgFinal);
  fim->addWidget(lbFinalInfoFCONT, 1);
  l->addStretch();
  l->addLayout(fim);
  return p;
}

void TfrmArqDigFCONT::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

bool TfrmArqDigFCONT::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      if (o == cmbEmp) cmbMesInicialFCONT->setFocus();
      if (o == edtNumeroRecibo) cbIndSituacaoEspecialFCONT->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmArqDigFCONT::FormShow() {
  QStringList empresas = ListaEmpresas();
  if (!empresas.isEmpty()) empresas.removeFirst();
  const QString empresa = gov::MostraEmpresas({nullptr, rdEmpAt, rdSelEmp, cmbEmp}, empresas);
  if (empresa.isEmpty()) {
    cmbEmp->setFocus();
    DisableComponents();
  } else {
    cmbMesInicialFCONT->setFocus();
    PreencheAnos(empresa);
  }
  rgpTipoEscrituracaoClick();
}

void TfrmArqDigFCONT::PreencheAnos(const QString& empresa) {
  if (!gov::PreencheAnos(CmbAno, empresa)) {
    DisableComponents();
    return;
  }
  EnableComponents();
  CmbAnoChange();
}

void TfrmArqDigFCONT::rdEmpAtClick() {
  gov::AlternaEscolhaEmpresa({nullptr, rdEmpAt, rdSelEmp, cmbEmp});
}

void TfrmArqDigFCONT::cmbEmpChange() {
  const QString empresa = cmbEmp->currentText().left(4);
  if (empresa.isEmpty()) return;
  if (gov::AnosDaEmpresa(empresa).isEmpty()) return;
  PreencheAnos(empresa);
}

// Choosing a year only reads: a missing balance table stays missing, and "Gerar" says so.
void TfrmArqDigFCONT::CmbAnoChange() {}

void TfrmArqDigFCONT::EnableComponents() {
  for (QWidget* w : std::initializer_list<QWidget*>{CmbAno, btnGerarFCONT, cmbMesInicialFCONT,
                                                    cmbMesFinalFCONT, cbIndSituacaoEspecialFCONT})
    w->setEnabled(true);
}

void TfrmArqDigFCONT::DisableComponents() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{CmbAno, btnGerarFCONT, cbIndSituacaoEspecialFCONT})
    w->setEnabled(false);
}

void TfrmArqDigFCONT::rgpTipoEscrituracaoClick() {
  const bool retificadora = rbRetificadora->isChecked();
  Label13->setEnabled(retificadora);
  edtNumeroRecibo->setEnabled(retificadora);
  if (retificadora) {
    edtNumeroRecibo->setFocus();
  } else {
    edtNumeroRecibo->clear();
    cbIndSituacaoEspecialFCONT->setFocus();
  }
}

TParametrosFcont TfrmArqDigFCONT::Parametros() const {
  TParametrosFcont p;
  p.Empresa = cmbEmp->currentText().left(4);
  p.Ano = CmbAno->currentText();
  p.MesInicial = cmbMesInicialFCONT->currentIndex() + 1;
  p.MesFinal = cmbMesFinalFCONT->currentIndex() + 1;
  p.TipoEncerramento = rbEncerramentoMensal->isChecked()  ? 0
                       : rbEncerramentoAnual->isChecked() ? 1
                                                          : -1;
  p.Retificadora = rbRetificadora->isChecked();
  p.NumeroRecibo = edtNumeroRecibo->text();
  p.GeraReferencial = rbRefSim->isChecked();
  p.ExportaLancamentos = rbRttSim->isChecked();
  p.SituacaoEspecial = cbIndSituacaoEspecialFCONT->currentIndex();
  return p;
}

bool TfrmArqDigFCONT::AbreArquivoTMP(const QString& empresa, const QString& ano,
                                     QString& arquivo) {
  QFileDialog dlg(this, QStringLiteral("Salvar arquivo digital FCONT"));
  dlg.setObjectName(QStringLiteral("SaveDialog"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setNameFilter(QStringLiteral("Arquivos texto (*.TXT)"));
  dlg.setDefaultSuffix(QStringLiteral("TXT"));
  dlg.selectFile(QStringLiteral("adFCONT-") + empresa + u'-' + ano + QStringLiteral(".TXT"));
  if (ui::ExecDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  arquivo = dlg.selectedFiles().first();
  return true;
}

void TfrmArqDigFCONT::MarcaEtapa(int etapa, const QString& estado) {
  QStyle::StandardPixmap p = QStyle::SP_MediaPlay;
  if (estado == QLatin1String("feito")) p = QStyle::SP_DialogApplyButton;
  if (estado == QLatin1String("falhou")) p = QStyle::SP_DialogCancelButton;
  imgEtapa[etapa]->setPixmap(FiguraFcont(p));
}

void TfrmArqDigFCONT::btnGerarFCONTClick() {
  QApplication::processEvents();
  const TParametrosFcont p = Parametros();
  const TVerificacaoFcont v = VerificaFcont(p);
  if (!v.Ok()) {
    ui::MessageDlg(v.Mensagem, v.Titulo, v.Erro ? ui::mtError : ui::mtWarning, ui::mbOK);
    if (v.Campo == TVerificacaoFcont::TipoEncerramento) rbEncerramentoMensal->setFocus();
    if (v.Campo == TVerificacaoFcont::MesInicial) cmbMesInicialFCONT->setFocus();
    if (v.Campo == TVerificacaoFcont::Recibo) edtNumeroRecibo->setFocus();
    return;
  }
  QString arquivo;
  if (!AbreArquivoTMP(p.Empresa, p.Ano, arquivo)) {
    ui::MessageDlg(QStringLiteral("Falha ao criar arquivo, verifique o espaço disponível!"),
                   QStringLiteral("Atenção!"), ui::mtWarning, ui::mbOK);
    return;
  }
  btnGerarFCONT->setEnabled(false);
  pgcPaginas->setCurrentIndex(1);
  QApplication::processEvents();

  TEventosFcont ev;
  ev.ConfirmaSemReferencial = [] {
    return ui::MessageDlg(QStringLiteral("Existem contas no Plano de Contas que não\restão "
                                         "associadas com o Plano de Contas Referencial.\rDeseja "
                                         "continuar?"),
                          ui::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  ev.Aviso = [](const QString& texto, const QString& titulo, bool erro) {
    ui::MessageDlg(texto, titulo, erro ? ui::mtError : ui::mtWarning, ui::mbOK);
  };
  ev.Etapa = [this](int etapa, bool concluida) {
    MarcaEtapa(etapa, concluida ? QStringLiteral("feito") : QStringLiteral("trabalhando"));
  };
  int passos = 0;
  ev.Progresso = [this, &passos](const QString& tipo, qint32, const QString& mes) {
    // repainting on every line would dominate a large file
    if (++passos % 256 != 1) return;
    lblRegistrosFCont->show();
    ProgressBarFCont->show();
    if (tipo == QLatin1String("I150") || tipo == QLatin1String("I155"))
      lblRegistrosFCont->setText(QStringLiteral("Lendo o mês de ") + mes +
                                 QStringLiteral(" do Registro I150 e I155..."));
    else if (tipo == QLatin1String("I200") || tipo == QLatin1String("I250"))
      lblRegistrosFCont->setText(QStringLiteral("Lendo o mês de ") + mes +
                                 QStringLiteral(" do Registro I200 e I250..."));
    else
      lblRegistrosFCont->setText(QStringLiteral("Lendo o Registro ") + tipo + QStringLiteral("..."));
    QApplication::processEvents();
  };
  QString erro;
  QStringList avisos;
  const bool ok = GeraFcont(p, arquivo, ev, &erro, &avisos);
  if (!ok && !erro.isEmpty()) {
    const bool plano = erro.startsWith(QStringLiteral("Problemas no plano"));
    ui::MessageDlg(erro, plano ? QStringLiteral("Erro") : QStringLiteral("Atenção!"),
                   plano ? ui::mtError : ui::mtWarning, ui::mbOK);
  }
  lblRegistrosFCont->hide();
  ProgressBarFCont->hide();
  if (ok) {
    imgFinal->setPixmap(FiguraFcont(QStyle::SP_DialogApplyButton));
    lbFinalInfoFCONT->setText(QStringLiteral("Geração do arquivo magnético federal concluída!"));
    lbFinalInfoFCONT->setStyleSheet(QStringLiteral("color: blue"));
    // written, but with what the user must still complete (accounts without a referential one)
    if (!avisos.isEmpty())
      ui::MessageBox(avisos.join(QStringLiteral("\r\r")), QStringLiteral("Atenção!"),
                     ui::MB_OK | ui::MB_ICONWARNING);
  } else {
    for (int i = 0; i < 3; ++i) MarcaEtapa(i, QStringLiteral("falhou"));
    imgFinal->setPixmap(FiguraFcont(QStyle::SP_MessageBoxCritical));
    lbFinalInfoFCONT->setText(QStringLiteral("Geração do arquivo falhou!"));
    lbFinalInfoFCONT->setStyleSheet(QStringLiteral("color: red"));
  }
}
