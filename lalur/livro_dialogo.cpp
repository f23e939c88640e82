#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "lalur/exclusao.h"
#include "lalur/livro.h"
#include "lalur/processamento.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

TfrmLalurRelCfg::TfrmLalurRelCfg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLalurRelCfg"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  LDrdgEmpAti = new QRadioButton(QStringLiteral("&Empresa ativa"), this);
  LDrdgEmpAti->setObjectName(QStringLiteral("LDrdgEmpAti"));
  LDrdgSelectEmp = new QRadioButton(QStringLiteral("&Selecionar empresa"), this);
  LDrdgSelectEmp->setObjectName(QStringLiteral("LDrdgSelectEmp"));
  LDcmbEmp = new QComboBox(this);
  LDcmbEmp->setObjectName(QStringLiteral("LDcmbEmp"));
  cbEncerramentos = new QComboBox(this);
  cbEncerramentos->setObjectName(QStringLiteral("cbEncerramentos"));
  cbEncerramentos->setMaxVisibleItems(4);
  btnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  LalurLabel = new QLabel(QStringLiteral("= Lalur emitido."), this);
  LalurLabel->setObjectName(QStringLiteral("LalurLabel"));
  cbCalcularlalur = new QCheckBox(QStringLiteral("Calcular Lalur"), this);
  cbCalcularlalur->setObjectName(QStringLiteral("cbCalcularlalur"));
  cbApenasUltimos =
      new QCheckBox(QStringLiteral("&Imprimir apenas os lançamentos do periodo"), this);
  cbApenasUltimos->setObjectName(QStringLiteral("cbApenasUltimos"));
  grpPagina = new QGroupBox(QStringLiteral(" &Ultima página "), this);
  MEultPagina = new TMaskEdit(grpPagina);
  MEultPagina->setObjectName(QStringLiteral("MEultPagina"));
  MEultPagina->SetMaxLength(4);
  auto* hp = new QHBoxLayout(grpPagina);
  hp->addWidget(new QLabel(QStringLiteral("Número:"), grpPagina));
  hp->addWidget(MEultPagina);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  bbtnOK->setAutoDefault(false);
  bbtnCancela->setAutoDefault(false);

  auto* g = new QGridLayout;
  g->addWidget(LDrdgEmpAti, 0, 0);
  g->addWidget(LDrdgSelectEmp, 0, 1);
  g->addWidget(LDcmbEmp, 1, 0, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Encerramentos:"), this), 2, 0);
  g->addWidget(cbEncerramentos, 2, 1);
  g->addWidget(btnExcluir, 2, 2);
  g->addWidget(LalurLabel, 3, 1);
  g->addWidget(cbCalcularlalur, 4, 0, 1, 2);
  g->addWidget(cbApenasUltimos, 5, 0, 1, 3);
  g->addWidget(grpPagina, 6, 0, 1, 2);
  g->addWidget(ProgressBar, 7, 0, 1, 3);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancela);
  auto* v = new QVBoxLayout(this);
  v->addLayout(g);
  v->addLayout(botoes);

  connect(LDrdgEmpAti, &QRadioButton::clicked, this, [this] {
    LDcmbEmp->setCurrentIndex(std::max(0, LDcmbEmp->findText(EmpresaAtual, Qt::MatchStartsWith)));
    LDcmbEmp->setEnabled(false);
    EmpresaMudou();
  });
  connect(LDrdgSelectEmp, &QRadioButton::clicked, this, [this] {
    LDcmbEmp->setEnabled(true);
    EmpresaMudou();
  });
  connect(LDcmbEmp, &QComboBox::activated, this, [this] { EmpresaMudou(); });
  connect(cbEncerramentos, &QComboBox::activated, this, [this] { EncerramentoMudou(); });
  connect(cbCalcularlalur, &QCheckBox::clicked, this,
          [this] { cbApenasUltimos->setEnabled(cbCalcularlalur->isChecked()); });
  connect(MEultPagina, &QLineEdit::editingFinished, this, [this] { MEultPaginaExit(); });
  connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });

  CarregaEmpresas();
  const int ativa = EmpresaAtual.isEmpty() ? 0 : LDcmbEmp->findText(EmpresaAtual, Qt::MatchStartsWith);
  if (ativa < 1) {
    LDrdgEmpAti->setChecked(false);
    LDrdgEmpAti->setEnabled(false);
    LDrdgSelectEmp->setChecked(true);
    LDcmbEmp->setCurrentIndex(0);
  } else {
    LDrdgEmpAti->setChecked(true);
    LDcmbEmp->setCurrentIndex(ativa);
    LDcmbEmp->setEnabled(false);
  }
  EmpresaMudou();
}

TfrmLalurRelCfg::~TfrmLalurRelCfg() = default;

void TfrmLalurRelCfg::CarregaEmpresas() {
  LDcmbEmp->clear();
  LDcmbEmp->addItem(QString());
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
  for (gece.First(); !gece.Eof(); gece.Next())
    LDcmbEmp->addItem(gece.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() +
                      QStringLiteral(" - ") +
                      gece.FieldByName(QStringLiteral("NOME"))->AsString().trimmed());
}

void TfrmLalurRelCfg::HabilitaOpcoes(bool sim) {
  for (QWidget* w : std::initializer_list<QWidget*>{cbEncerramentos, cbCalcularlalur, bbtnOK,
                                                    LalurLabel, cbApenasUltimos, grpPagina})
    w->setEnabled(sim);
}

void TfrmLalurRelCfg::EmpresaMudou() {
  if (LDcmbEmp->currentIndex() <= 0) {
    cbEncerramentos->clear();
    HabilitaOpcoes(false);
    btnExcluir->setEnabled(false);
    return;
  }
  empresa = LDcmbEmp->currentText().left(4);
  TZrTable gece;
  QString pagina;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({empresa})) {
    ano = gece.FieldByName(QStringLiteral("ANOCTB"))->AsString().trimmed();
    pagina = gece.FieldByName(QStringLiteral("LALUR_PAG"))->AsString().trimmed();
  }
  // The active company's book is the year its registers edit, not the company's own year.
  if (empresa == EmpresaAtual && !AnoAtual.isEmpty()) ano = AnoAtual;
  MEultPagina->SetText(pagina.isEmpty() ? QStringLiteral("0001") : pagina);
  CarregaEncerramentosLalur(cbEncerramentos, empresa, ano);
  const auto lista = EncerramentosDaLista(cbEncerramentos);
  int escolhido = int(lista.size()) - 1;
  for (size_t i = 0; i < lista.size(); ++i)
    if (!lista[i].Emitido) {
      escolhido = int(i);
      break;
    }
  cbEncerramentos->setCurrentIndex(escolhido);
  HabilitaOpcoes(true);
  const bool tem = escolhido >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{cbEncerramentos, cbCalcularlalur, bbtnOK,
                                                    cbApenasUltimos, grpPagina})
    w->setEnabled(tem);
  EncerramentoMudou();
}

void TfrmLalurRelCfg::EncerramentoMudou() {
  ProgressBar->setValue(0);
  const auto lista = EncerramentosDaLista(cbEncerramentos);
  const int i = cbEncerramentos->currentIndex();
  if (i < 0 || i >= int(lista.size())) {
    btnExcluir->setEnabled(false);
    return;
  }
  const bool emitido = lista[size_t(i)].Emitido;
  cbCalcularlalur->setChecked(!emitido);
  cbCalcularlalur->setEnabled(emitido);
  btnExcluir->setEnabled(emitido);
  cbApenasUltimos->setEnabled(cbCalcularlalur->isChecked());
}

void TfrmLalurRelCfg::MEultPaginaExit() {
  const QString t = MEultPagina->Text().trimmed();
  if (!t.isEmpty()) MEultPagina->SetText(PreencheZeros(t, 4, true));
}

void TfrmLalurRelCfg::bbtnOKClick() {
  const auto lista = EncerramentosDaLista(cbEncerramentos);
  const int i = cbEncerramentos->currentIndex();
  if (i < 0 || i >= int(lista.size())) return;
  int ultima = 0;
  if (!LePaginaLalur(MEultPagina->Text(), ultima)) {
    MessageDlg(QStringLiteral("Informe o número da última página utilizada no livro."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    MEultPagina->setFocus(Qt::OtherFocusReason);
    return;
  }
  ProgressBar->setValue(0);
  HabilitaOpcoes(false);
  const QDate d = lista[size_t(i)].Data;
  // Back to the rules of the selected closing: one not issued keeps "Calcular Lalur" ticked
  // and locked, so a failed processing never leaves it printable unprocessed.
  struct Reabilita {
    TfrmLalurRelCfg* f;
    ~Reabilita() {
      f->HabilitaOpcoes(true);
      f->EncerramentoMudou();
    }
  } reabilita{this};
  if (cbCalcularlalur->isChecked()) {
    QString mensagem;
    if (!ProcessaLalur(empresa, ano, cbApenasUltimos->isChecked(), d, ProgressBar,
                       cbEncerramentos, mensagem)) {
      if (!EmBranco(mensagem))
        MessageDlg(mensagem, QStringLiteral("Atenção !"), mtError, mbOK);
      return;
    }
  }
  const QDate s = i == 0 ? QDate(d.year(), 1, 1) : lista[size_t(i - 1)].Data;
  TRptLalur rpt(MontaLivroLalur(CabecalhoLivroLalur(empresa, ano, d), d, s), ultima);
  const QString emp = empresa;
  rpt.onImpresso = [this, emp, ultima](int paginas) {
    GravaPaginaLalur(emp, ultima + paginas);
    MEultPagina->SetText(PreencheZeros(ultima + paginas, 4, true));
  };
  ProcessaPreviewCondensado(rpt.Relatorio());
  CarregaEncerramentosLalur(cbEncerramentos, empresa, ano);
  cbEncerramentos->setCurrentIndex(std::min(i, cbEncerramentos->count() - 1));
  EncerramentoMudou();
}

void TfrmLalurRelCfg::btnExcluirClick() {
  const auto lista = EncerramentosDaLista(cbEncerramentos);
  const int i = cbEncerramentos->currentIndex();
  if (i < 0 || i >= int(lista.size())) return;
  QString mensagem;
  if (ExcluiLalur(empresa, ano, cbEncerramentos, lista[size_t(i)].Data, false,
                  AvisoEncerramentoPosterior(), mensagem))
    EmpresaMudou();
  else if (!EmBranco(mensagem))
    MessageDlg(mensagem, QStringLiteral("Atenção !"), mtError, mbOK);
  cbEncerramentos->setFocus(Qt::OtherFocusReason);
}
