#include "govfiles/sped_ecd_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "govfiles/gov_interno.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_escrita.h"
#include "platform/ui/message_service.h"

std::function<QString(QWidget*, const QString&, const QString&)> EscolheArquivoSped =
    [](QWidget* dono, const QString& titulo, const QString& proposto) {
      QFileDialog dlg(dono, titulo, proposto, QStringLiteral("Arquivos texto (*.TXT)"));
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setDefaultSuffix(QStringLiteral("TXT"));
      if (platform::ui::ExecDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
      return dlg.selectedFiles().first();
    };

namespace {

// "CODE - NAME" lines of the company register in code order (the main window's list).
QStringList ListaEmpresasSped() {
  QStringList r;
  TZrTable gece;
  if (!sped::AbreSeExiste(gece, QStringLiteral("GECE"), {}, {}, {}, true)) return r;
  for (gece.First(); !gece.Eof(); gece.Next())
    r << gece.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() + QStringLiteral(" - ") +
             gece.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  return r;
}

QPixmap FiguraEtapaSped(QWidget* w, sped::TEstadoEtapa estado) {
  QStyle::StandardPixmap p;
  switch (estado) {
    case sped::TEstadoEtapa::Trabalhando: p = QStyle::SP_BrowserReload; break;
    case sped::TEstadoEtapa::Concluida: p = QStyle::SP_DialogApplyButton; break;
    case sped::TEstadoEtapa::Falhou: p = QStyle::SP_MessageBoxCritical; break;
    default: return {};
  }
  return w->style()->standardIcon(p).pixmap(16, 16);
}

}  // namespace

TfrmArqDigSPED::TfrmArqDigSPED(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmArqDigSPED"));
  setWindowTitle(QStringLiteral("Arquivo Digital SPED"));
  paginas = new QStackedWidget(this);
  paginas->addWidget(CriaPaginaOpcoes());
  paginas->addWidget(CriaPaginaProgresso());
  btnGerar = new QPushButton(QStringLiteral("&Gerar"), this);
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnGerar);
  botoes->addWidget(btnFechar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(paginas);
  v->addLayout(botoes);
  connect(btnGerar, &QPushButton::clicked, this, &TfrmArqDigSPED::btnGerarClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(rdEmpAt, &QRadioButton::clicked, this, &TfrmArqDigSPED::rdEmpAtClick);
  connect(rdSelEmp, &QRadioButton::clicked, this, &TfrmArqDigSPED::rdEmpAtClick);
  connect(cmbEmp, &QComboBox::activated, this, &TfrmArqDigSPED::cmbEmpChange);
  connect(CmbAno, &QComboBox::activated, this, &TfrmArqDigSPED::CmbAnoChange);
  connect(dbedtNumLivDir, &QLineEdit::editingFinished, this, &TfrmArqDigSPED::dbedtNumLivDirExit);
  // Enter moves along the fields in this order
  for (QWidget* w : std::initializer_list<QWidget*>{cmbEmp, cmbMesInicial, cmbMesFinal, CmbAno,
                                                    dbedtNumLivDir, edtNaturezaLivro,
                                                    cbFormaEscrituracao, cbIndSituacaoEspecial})
    w->installEventFilter(this);
}

TfrmArqDigSPED::~TfrmArqDigSPED() {
  // A field losing focus while the window goes would call a handler of a half-destroyed window.
  for (QObject* filho : findChildren<QObject*>()) filho->disconnect(this);
}

QWidget* TfrmArqDigSPED::CriaPaginaOpcoes() {
  auto* pagina = new QWidget;
  const gov::TEscolhaEmpresa escolha =
      gov::CriaEscolhaEmpresa(pagina, QStringLiteral("&Selecionar empresa"), 360);
  rdEmpAt = escolha.rdEmpAt;
  rdSelEmp = escolha.rdSelEmp;
  cmbEmp = escolha.cmbEmp;
  cmbMesInicial = gov::CriaListaMeses(pagina, "cmbMesInicial");
  cmbMesFinal = gov::CriaListaMeses(pagina, "cmbMesFinal");
  CmbAno = new QComboBox;
  dbedtNumLivDir = new QLineEdit;
  dbedtNumLivDir->setMaxLength(4);
  dbedtNumLivDir->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), dbedtNumLivDir));
  edtNaturezaLivro = new QLineEdit;
  edtNaturezaLivro->setMaxLength(80);
  cbFormaEscrituracao = new QComboBox;
  cbFormaEscrituracao->addItem(QStringLiteral(" Livro Diário (Completo,sem escrituração auxiliar)"));
  cbIndSituacaoEspecial = new QComboBox;
  cbIndSituacaoEspecial->addItems({QStringLiteral("Nenhuma"), QStringLiteral("Abertura"),
                                   QStringLiteral("Cisão"), QStringLiteral("Fusão"),
                                   QStringLiteral("Incorporação"), QStringLiteral("Extinção")});
  auto simNao = [pagina](const QString& titulo, QButtonGroup*& grupo) {
    auto* caixa = new QGroupBox(titulo);
    auto* h = new QHBoxLayout(caixa);
    grupo = new QButtonGroup(pagina);
    auto* sim = new QRadioButton(QStringLiteral("Sim"));
    auto* nao = new QRadioButton(QStringLiteral("Não"));
    grupo->addButton(sim, 0);
    grupo->addButton(nao, 1);
    sim->setChecked(true);
    h->addWidget(sim);
    h->addWidget(nao);
    h->addStretch();
    return caixa;
  };
  auto* caixaRef = simNao(QStringLiteral(" Gera Plano de Contas Referencial ?  "), rgpRefencial);
  auto* caixaDem = simNao(QStringLiteral(" Gera Demonstrações Contábeis ?  "), rgpDemonstracoes);

  auto* f = new QFormLayout;
  auto* periodo = new QHBoxLayout;
  auto rotulo = [periodo](const QString& texto, QWidget* campo) {
    auto* l = new QLabel(texto);
    l->setBuddy(campo);  // the "&" marks the shortcut
    periodo->addWidget(l);
    periodo->addWidget(campo);
  };
  rotulo(QStringLiteral("Mês &Inicial"), cmbMesInicial);
  rotulo(QStringLiteral("Mês &Final"), cmbMesFinal);
  rotulo(QStringLiteral("&Ano"), CmbAno);
  f->addRow(periodo);
  f->addRow(QStringLiteral("Número do Livro"), dbedtNumLivDir);
  f->addRow(QStringLiteral("Natureza do Livro"), edtNaturezaLivro);
  f->addRow(QStringLiteral("Fo&rma de Escrituração"), cbFormaEscrituracao);
  f->addRow(QStringLiteral("Indicador de Situação Especial"), cbIndSituacaoEspecial);
  auto* opcoes = new QHBoxLayout;
  opcoes->addWidget(caixaRef);
  opcoes->addWidget(caixaDem);

  auto* v = new QVBoxLayout(pagina);
  v->addWidget(escolha.Grupo);
  v->addLayout(f);
  v->addLayout(opcoes);
  v->addStretch();
  return pagina;
}

QWidget* TfrmArqDigSPED::CriaPaginaProgresso() {
  auto* pagina = new QWidget;
  auto* g = new QGridLayout(pagina);
  const char* nomes[] = {"Bloco zero", "Bloco Lançamentos contábeis", "Termo de Encerramento",
                         "Controle e Encerramento"};
  for (int i = 0; i < 4; ++i) {
    imagensEtapa_[i] = new QLabel;
    imagensEtapa_[i]->setFixedSize(20, 20);
    etapas_[i] = new QLabel(QString::fromUtf8(nomes[i]));
    g->addWidget(imagensEtapa_[i], i, 0);
    g->addWidget(etapas_[i], i, 1);
  }
  lblRegistros = new QLabel;
  ProgressBar = new QProgressBar;
  ProgressBar->setRange(0, 0);
  lblRegistros->hide();
  ProgressBar->hide();
  imgFinal = new QLabel;
  lbFinalInfo = new QLabel;
  lbFinalInfo->hide();
  g->addWidget(lblRegistros, 4, 0, 1, 2);
  g->addWidget(ProgressBar, 5, 0, 1, 2);
  auto* h = new QHBoxLayout;
  h->addWidget(imgFinal);
  h->addWidget(lbFinalInfo, 1);
  g->addLayout(h, 6, 0, 1, 2);
  g->setRowStretch(7, 1);
  return pagina;
}

void TfrmArqDigSPED::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

bool TfrmArqDigSPED::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      QWidget* seguinte = nullptr;
      if (obj == cmbEmp) seguinte = cmbMesInicial;
      else if (obj == cmbMesInicial) seguinte = cmbMesFinal;
      else if (obj == cmbMesFinal) seguinte = CmbAno;
      else if (obj == CmbAno) seguinte = dbedtNumLivDir;
      else if (obj == dbedtNumLivDir) seguinte = edtNaturezaLivro;
      else if (obj == edtNaturezaLivro) seguinte = cbFormaEscrituracao;
      else if (obj == cbFormaEscrituracao) seguinte = cbIndSituacaoEspecial;
      else if (obj == cbIndSituacaoEspecial) seguinte = btnGerar;
      if (seguinte) {
        seguinte->setFocus();
        return true;
      }
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmArqDigSPED::FormShow() {
  const QString codigo =
      gov::MostraEmpresas({nullptr, rdEmpAt, rdSelEmp, cmbEmp}, ListaEmpresasSped());
  if (codigo.isEmpty()) {
    cmbEmp->setFocus();
    DisableComponents();
    return;
  }
  cmbMesInicial->setFocus();
  PreencheAnos(codigo);
}

void TfrmArqDigSPED::PreencheAnos(const QString& empresa) {
  if (!gov::PreencheAnos(CmbAno, empresa)) {
    DisableComponents();
    return;
  }
  EnableComponents();
  CmbAnoChange();
}

void TfrmArqDigSPED::rdEmpAtClick() {
  gov::AlternaEscolhaEmpresa({nullptr, rdEmpAt, rdSelEmp, cmbEmp});
}

void TfrmArqDigSPED::cmbEmpChange() {
  if (cmbEmp->currentIndex() < 0) return;
  const QString codigo = cmbEmp->currentText().left(4);
  if (!gov::AnosDaEmpresa(codigo).isEmpty()) PreencheAnos(codigo);
}

// Choosing a year only chooses it: the balance table is checked when generating, never made.
void TfrmArqDigSPED::CmbAnoChange() {}

void TfrmArqDigSPED::HabilitaComponentes(bool sim) {
  for (QWidget* w : std::initializer_list<QWidget*>{CmbAno, btnGerar, cmbMesInicial, cmbMesFinal,
                                                    cbFormaEscrituracao, cbIndSituacaoEspecial})
    w->setEnabled(sim);
}
void TfrmArqDigSPED::EnableComponents() { HabilitaComponentes(true); }
void TfrmArqDigSPED::DisableComponents() { HabilitaComponentes(false); }

void TfrmArqDigSPED::dbedtNumLivDirExit() {
  const QString t = dbedtNumLivDir->text().trimmed();
  if (!t.isEmpty()) dbedtNumLivDir->setText(PreencheZeros(t, 4, true));
}

void TfrmArqDigSPED::MostraEtapa(int etapa, sped::TEstadoEtapa estado) {
  if (etapa >= 0 && etapa < 4) imagensEtapa_[etapa]->setPixmap(FiguraEtapaSped(this, estado));
  QApplication::processEvents();
}

void TfrmArqDigSPED::MostraProgresso(const QString& texto) {
  // repainting costs more than a line: a few times a second keeps the window alive
  const qint64 agora = QDateTime::currentMSecsSinceEpoch();
  if (agora - ultimoRepinte_ < 100 && lblRegistros->text() == texto) return;
  ultimoRepinte_ = agora;
  lblRegistros->setText(texto);
  lblRegistros->show();
  ProgressBar->show();
  QApplication::processEvents();
}

void TfrmArqDigSPED::btnGerarClick() {
  QApplication::processEvents();
  sped::TContextoSped ctx;
  ctx.Empresa = cmbEmp->currentText().left(4);
  ctx.Ano = CmbAno->currentText();
  ctx.MesInicial = cmbMesInicial->currentIndex() + 1;
  ctx.MesFinal = cmbMesFinal->currentIndex() + 1;
  dbedtNumLivDirExit();
  ctx.NumeroLivro = dbedtNumLivDir->text().trimmed();
  ctx.NaturezaLivro = edtNaturezaLivro->text();
  ctx.SituacaoEspecial = cbIndSituacaoEspecial->currentIndex();
  ctx.GeraReferencial = rgpRefencial->checkedId() == 0;
  ctx.GeraDemonstracoes = rgpDemonstracoes->checkedId() == 0;
  ctx.OpcaoLancamentos = 1;

  namespace ui = platform::ui;
  const sped::TRecusaSped recusa = sped::ValidaGeracaoSped(ctx);
  if (!recusa.Vazia()) {
    ui::MessageBox(recusa.Mensagem, recusa.Titulo,
                   ui::MB_OK | (recusa.Erro ? ui::MB_ICONERROR : ui::MB_ICONWARNING));
    if (recusa.Foco == sped::TRecusaSped::MesInicial) cmbMesInicial->setFocus();
    if (recusa.Foco == sped::TRecusaSped::NumeroLivro) dbedtNumLivDir->setFocus();
    return;
  }
  const QString proposto = QDir(DiretorioDados).filePath(
      QStringLiteral("adSPED-") + ctx.Empresa + QStringLiteral("-") + ctx.Ano + QStringLiteral(".TXT"));
  const QString arquivo =
      EscolheArquivoSped(this, QStringLiteral("Salvar arquivo digital SPED"), proposto);
  if (arquivo.isEmpty()) {
    ui::MessageBox(QStringLiteral("Falha ao criar arquivo, verifique o espaço disponível!"),
                   QStringLiteral("Atenção!"), ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  btnGerar->setEnabled(false);
  paginas->setCurrentIndex(1);
  QApplication::processEvents();

  ctx.Progresso = [this](const QString& texto) { MostraProgresso(texto); };
  QString erro;
  const bool ok = sped::GeraArquivoSped(
      ctx, arquivo, erro, [this](int e, sped::TEstadoEtapa s) { MostraEtapa(e, s); });
  lblRegistros->hide();
  ProgressBar->hide();
  resultado_ = ok ? 1 : 2;
  const QStyle::StandardPixmap figura = ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical;
  imgFinal->setPixmap(style()->standardIcon(figura).pixmap(32, 32));
  lbFinalInfo->setText(ok ? QStringLiteral("Geração do arquivo magnético federal concluída!")
                          : QStringLiteral("Geração do arquivo falhou!"));
  lbFinalInfo->setStyleSheet(ok ? QStringLiteral("color: blue;") : QStringLiteral("color: red;"));
  lbFinalInfo->show();
  if (!ok && !erro.isEmpty()) ui::MessageBox(erro, QStringLiteral("Erro"), ui::MB_OK | ui::MB_ICONERROR);
  if (ok && !ctx.Avisos.isEmpty())
    ui::MessageBox(ctx.Avisos.join(QStringLiteral("\r\r")), QStringLiteral("Atenção!"),
                   ui::MB_OK | ui::MB_ICONWARNING);
}
