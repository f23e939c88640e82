// TfrmArqsCont: the data files by level, with the folder of each group, and its report.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/relatorios.h"
#include "maintenance/formas.h"
#include "maintenance/reindexa_form.h"
#include "platform/report/report.h"

QList<QStringList> LinhasArquivosContabilidade(const aStru& estruturas) {
  struct TGrupo {
    const char* nome;
    const char* pasta;
    int nivel;
    int raiz;  // level 0: 1 root tables only, 2 the others, 0 all
  };
  const TGrupo grupos[] = {
      {"GERAL", "Dir.: \\ORBALISTRA", 0, 1},
      {"SISTEMA", "Dir.: \\ORBALISTRA\\CONTABIL", 0, 2},
      {"EMPRESA", "Dir.: \\ORBALISTRA\\CONTABIL\\<EMPRESA>", 1, 0},
      {"ANUAIS", "Dir.: \\ORBALISTRA\\CONTABIL\\<EMPRESA>\\<ANO>", 2, 0},
      {"MENSAIS", "Dir.: \\ORBALISTRA\\CONTABIL\\<EMPRESA>\\<ANO>", 3, 0},
  };
  QList<QStringList> linhas;
  for (const TGrupo& g : grupos) {
    linhas << QStringList{QString::fromLatin1(g.nome), QString(), QString::fromLatin1(g.pasta)};
    // Root tables (CTUS, CTAD, ...) lie beside the GE tables, not in the data directory.
    QStringList descricoes;
    const QStringList codigos = CodigosNivel(g.nivel, estruturas, g.raiz, &descricoes);
    for (int i = 0; i < codigos.size(); ++i)
      linhas << QStringList{QString(), codigos[i], descricoes[i]};
    linhas << QStringList{QString(), QString(), QString()};
  }
  return linhas;
}

TfrmArqsCont::TfrmArqsCont(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmArqsCont"));
  setWindowTitle(QStringLiteral("Relação de Arquivos"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(NovoTitulo(QStringLiteral("Relação de Arquivos da Contabilidade"), this));
  lvArqs = new QTreeWidget(this);
  lvArqs->setRootIsDecorated(false);
  lvArqs->setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Arquivo"), QStringLiteral("Descrição")});
  lvArqs->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  lvArqs->setColumnWidth(0, 75);
  lvArqs->setColumnWidth(1, 70);
  lvArqs->setColumnWidth(2, 300);
  l->addWidget(lvArqs, 1);
  auto* botoes = new QHBoxLayout;
  btnRelatorio = new QPushButton(QStringLiteral("&Relatório"), this);
  btnRelatorio->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  botoes->addStretch();
  botoes->addWidget(btnRelatorio);
  botoes->addWidget(btnCancelar);
  l->addLayout(botoes);
  connect(btnRelatorio, &QPushButton::clicked, this, &TfrmArqsCont::ImpRel);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 480);
}

void TfrmArqsCont::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  lvArqs->clear();
  linhas_ = LinhasArquivosContabilidade(Estruturas);
  for (const QStringList& linha : linhas_) {
    auto* item = new QTreeWidgetItem(lvArqs, linha);
    item->setTextAlignment(1, Qt::AlignCenter);
  }
}

std::unique_ptr<TReport> TfrmArqsCont::CriaRelatorio() {
  constexpr int kLinha = 45;
  if (linhas_.isEmpty()) linhas_ = LinhasArquivosContabilidade(Estruturas);
  auto r = std::make_unique<TReport>();
  r->Title = QStringLiteral("RELAÇÃO DE ARQUIVOS DA CONTABILIDADE");
  r->Font = QFont(QStringLiteral("Courier New"), 9);
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;
  TRBand* cab = r->AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  cab->Height = 2 * kLinha;
  auto* data = cab->Add<TRSysData>(QStringLiteral("sysData"));
  data->Data = TRSysDataKind::Date;
  data->Width = 300;
  data->Height = kLinha;
  auto* titulo = cab->Add<TRLabel>(QStringLiteral("lblTitulo"));
  titulo->Caption = r->Title;
  titulo->Left = 300;
  titulo->Width = largura - 600;
  titulo->Height = kLinha;
  titulo->Alignment = TTextAlign::Center;
  auto* pagina = cab->Add<TRSysData>(QStringLiteral("sysPagina"));
  pagina->Data = TRSysDataKind::PageNumber;
  pagina->Text = QStringLiteral("PÁG.: ");
  pagina->Left = largura - 300;
  pagina->Width = 300;
  pagina->Height = kLinha;
  pagina->Alignment = TTextAlign::Right;
  TRBand* det = r->AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
  det->Height = kLinha;
  auto* tipo = det->Add<TRLabel>(QStringLiteral("rplTipo"));
  tipo->Width = 200;
  auto* arq = det->Add<TRLabel>(QStringLiteral("rplArq"));
  arq->Left = 220;
  arq->Width = 150;
  auto* desc = det->Add<TRLabel>(QStringLiteral("rplDesc"));
  desc->Left = 400;
  desc->Width = largura - 400;
  for (TRLabel* x : {tipo, arq, desc}) x->Height = kLinha;
  r->BeforePrint = [this](TReport&) { linha_ = 0; };
  r->OnNeedData = [this, tipo, arq, desc](TReport&, bool& mais) {
    mais = linha_ < linhas_.size();
    if (!mais) return;
    const QStringList& l = linhas_[linha_++];
    tipo->Caption = l.value(0);
    arq->Caption = l.value(1);
    desc->Caption = l.value(2);
  };
  return r;
}

void TfrmArqsCont::ImpRel() {
  std::unique_ptr<TReport> r = CriaRelatorio();
  ImprimeCondensado = true;
  ProcessaPreview(*r);
  ImprimeCondensado = false;
}
