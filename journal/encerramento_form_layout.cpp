// The closing wizard's pages, built in code.
#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "janelas/pesquisa.h"
#include "journal/encerramento_form.h"
#include "uikit/comboedit.h"
#include "uikit/kittypes.h"

namespace {

QLabel* Texto(const QString& t, QWidget* pai) {
  auto* l = new QLabel(t, pai);
  l->setWordWrap(true);
  return l;
}

}  // namespace

QWidget* TfrmEncerramento::CriaPagina0() {
  auto* w = new QWidget(this);
  w->setObjectName(QStringLiteral("tbsPri"));
  auto* f = new QFormLayout(w);
  auto conta = [this, w](const char* nome) {
    auto* e = new TComboEdit(w);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetEditMask(MascaraConta);
    e->ClickKey = VK_F2;
    e->AlwaysEnableButton = true;
    // The button is out of the Tab order: its hint tells the key that does what it does.
    e->SetButtonHint(QStringLiteral("<F2>-Consulta|Consulta o plano de contas."));
    e->OnButtonClick = [this, e] {
      PesquisaPlanoContas({e}, {QStringLiteral("CODIGO")}, EmpresaAtual, AnoAtual, QString(), false);
    };
    return e;
  };
  edtLucros = conta("edtLucros");
  edtPrejuizos = conta("edtPrejuizos");
  edtResultado = conta("edtResultado");
  edtData = new QLineEdit(w);
  edtData->setObjectName(QStringLiteral("edtData"));
  edtData->setInputMask(QStringLiteral("00/00/0000;_"));
  edtData->setMaximumWidth(100);
  ckbConsol = new QCheckBox(QStringLiteral("C&onsolidado"), w);
  ckbConsol->setObjectName(QStringLiteral("ckbConsol"));
  ckbConsol->setEnabled(false);
  f->addRow(QStringLiteral("Lucros acumulados:"), edtLucros);
  f->addRow(QStringLiteral("Prejuízos acumulados:"), edtPrejuizos);
  f->addRow(QStringLiteral("Resultado do período:"), edtResultado);
  auto* linha = new QHBoxLayout;
  linha->addWidget(edtData);
  linha->addWidget(ckbConsol);
  linha->addStretch();
  f->addRow(QStringLiteral("Data do encerramento:"), linha);
  connect(edtData, &QLineEdit::textEdited, this, &TfrmEncerramento::edtDataChange);
  return w;
}

QWidget* TfrmEncerramento::CriaPagina1() {
  auto* w = new QWidget(this);
  w->setObjectName(QStringLiteral("tbsSeg"));
  auto* v = new QVBoxLayout(w);
  const char* textos[] = {"Diário", "Demonstração de resultados - Modelo 1",
                          "Demonstração de resultados - Modelo 2",
                          "Demonstração de Lucros / Prejuízos acumulados", "Balanço Patrimonial",
                          "Plano de Contas"};
  QCheckBox** caixas[] = {&ckb1, &ckb2, &ckb3, &ckb4, &ckb5, &ckb6};
  for (int i = 0; i < 6; ++i) {
    *caixas[i] = new QCheckBox(QString::fromUtf8(textos[i]), w);
    (*caixas[i])->setObjectName(QStringLiteral("ckb%1").arg(i + 1));
    v->addWidget(*caixas[i]);
  }
  v->addStretch();
  return w;
}

QWidget* TfrmEncerramento::CriaPagina2() {
  auto* w = new QWidget(this);
  w->setObjectName(QStringLiteral("tbsTer"));
  auto* v = new QVBoxLayout(w);
  pnlResumo = new QWidget(w);
  auto* f = new QFormLayout(pnlResumo);
  f->setContentsMargins(0, 0, 0, 0);
  lblLucros = new QLabel(pnlResumo);
  lblPrejuizos = new QLabel(pnlResumo);
  lblResultado = new QLabel(pnlResumo);
  lblData = new QLabel(pnlResumo);
  f->addRow(QStringLiteral("Lucros acumulados:"), lblLucros);
  f->addRow(QStringLiteral("Prejuízos acumulados:"), lblPrejuizos);
  f->addRow(QStringLiteral("Resultado do período:"), lblResultado);
  f->addRow(lblData);
  lvwLancamentos = new QTreeWidget(w);
  lvwLancamentos->setObjectName(QStringLiteral("lvwLancamentos"));
  lvwLancamentos->setRootIsDecorated(false);
  lvwLancamentos->setHeaderLabels({QStringLiteral("Lanc."), QStringLiteral("Doc."),
                                   QStringLiteral("Data"), QStringLiteral("Débito"),
                                   QStringLiteral("Crédito"), QStringLiteral("Histórico"),
                                   QStringLiteral("Valor")});
  // The accounts and the history share what the list has left, cut short when long; the
  // amount keeps its whole width (long account names pushed it past the list's edge).
  QHeaderView* cab = lvwLancamentos->header();
  cab->setStretchLastSection(false);
  cab->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int coluna : {3, 4, 5}) cab->setSectionResizeMode(coluna, QHeaderView::Stretch);
  cab->setSectionResizeMode(6, QHeaderView::Fixed);  // grown to each amount shown
  cab->resizeSection(6, lvwLancamentos->fontMetrics().horizontalAdvance(QStringLiteral("000.000,00")) + 16);
  lvwLancamentos->setTextElideMode(Qt::ElideRight);
  lvwLancamentos->hide();
  bbtnIniciar = new QPushButton(QStringLiteral("&Iniciar..."), w);
  bbtnIniciar->setObjectName(QStringLiteral("bbtnIniciar"));
  pgbGeracao = new QProgressBar(w);
  pgbGeracao->setObjectName(QStringLiteral("pgbGeracao"));
  pgbGeracao->setValue(0);
  auto* baixo = new QHBoxLayout;
  baixo->addWidget(pgbGeracao, 1);
  baixo->addWidget(bbtnIniciar);
  v->addWidget(pnlResumo);
  v->addWidget(lvwLancamentos, 1);
  v->addStretch();
  v->addLayout(baixo);
  connect(bbtnIniciar, &QPushButton::clicked, this, &TfrmEncerramento::bbtnIniciarClick);
  return w;
}

QWidget* TfrmEncerramento::CriaPaginaRelatorio(int pagina, const QString& texto) {
  const char* nomes[] = {"tbsQua", "tbsQui", "tbsSex", "tbsSet", "tbsOit", "tbsNon"};
  auto* w = new QWidget(this);
  w->setObjectName(QString::fromLatin1(nomes[pagina - 3]));
  auto* v = new QVBoxLayout(w);
  v->addWidget(Texto(texto, w));
  auto* gerar = new QPushButton(QStringLiteral("&Gerar"), w);
  gerar->setObjectName(QStringLiteral("bbtnGerar%1").arg(pagina));
  gerar->setEnabled(bool(GeraRelatorioEncerramento));
  connect(gerar, &QPushButton::clicked, this, [this, pagina] {
    if (GeraRelatorioEncerramento) GeraRelatorioEncerramento(pagina, this);
  });
  auto* h = new QHBoxLayout;
  h->addWidget(gerar);
  h->addStretch();
  v->addLayout(h);
  v->addStretch();
  return w;
}

QWidget* TfrmEncerramento::CriaPagina9() {
  auto* w = new QWidget(this);
  w->setObjectName(QStringLiteral("tbsDec"));
  auto* v = new QVBoxLayout(w);
  v->addWidget(Texto(QStringLiteral("O processo de encerramento desta empresa foi concluído com êxito."), w));
  v->addStretch();
  return w;
}

QWidget* TfrmEncerramento::CriaBotoes() {
  auto* w = new QWidget(this);
  auto* h = new QHBoxLayout(w);
  h->addStretch();
  auto botao = [w, h](const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, w);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    h->addWidget(b);
    return b;
  };
  bbtnVoltar = botao(QStringLiteral("&Voltar"), "bbtnVoltar");
  bbtnAvancar = botao(QStringLiteral("&Avançar"), "bbtnAvancar");
  bbtnOk = botao(QStringLiteral("&OK"), "bbtnOk");
  bbtnCancela = botao(QStringLiteral("&Cancela"), "bbtnCancela");
  bbtnVoltar->hide();
  bbtnOk->hide();
  connect(bbtnVoltar, &QPushButton::clicked, this, &TfrmEncerramento::bbtnVoltarClick);
  connect(bbtnAvancar, &QPushButton::clicked, this, &TfrmEncerramento::bbtnAvancarClick);
  connect(bbtnOk, &QPushButton::clicked, this, &TfrmEncerramento::bbtnOkClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &TfrmEncerramento::reject);
  return w;
}
