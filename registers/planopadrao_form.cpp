#include "registers/planopadrao_form.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/planoarvore.h"
#include "registers/planopadrao.h"
#include "registers/planorel.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

TfrmPlanoCGCon::TfrmPlanoCGCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmPlanoCGCon"));
  setWindowTitle(QStringLiteral("Plano de Contas - Padrões"));
  Contexto = ContextoPadraoInicial();
  PageControl->removeTab(PageControl->indexOf(shtRelatorio));
  for (QAction* a : {mnuIncluir, mnuAlterar, mnuExcluir, mnuProcurar}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  cboPlano = new QComboBox(this);
  cboPlano->setObjectName(QStringLiteral("cboPlano"));
  cboPlano->setMinimumWidth(260);
  TlBar->insertWidget(mnuIncluir, new QLabel(QStringLiteral("Plano : "), this));
  TlBar->insertWidget(mnuIncluir, cboPlano);
  disconnect(mnuRelatorio, nullptr, this, nullptr);
  connect(mnuRelatorio, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { Imprime(); }); });

  auto* busca = new QWidget(shtConsulta);
  auto* lb = new QHBoxLayout(busca);
  lb->setContentsMargins(0, 0, 0, 0);
  rbtnConta = new QRadioButton(QStringLiteral("&Conta"), busca);
  rbtnDescricao = new QRadioButton(QStringLiteral("&Descrição"), busca);
  rbtnConta->setChecked(true);
  edtProcura = new QLineEdit(busca);
  edtProcura->setMaxLength(30);
  lblResultado = new QLabel(busca);
  for (QWidget* w : {static_cast<QWidget*>(rbtnConta), static_cast<QWidget*>(rbtnDescricao),
                     static_cast<QWidget*>(edtProcura), static_cast<QWidget*>(lblResultado)})
    lb->addWidget(w);
  lb->addStretch(1);
  tvPlano = new QTreeWidget(shtConsulta);
  tvPlano->setObjectName(QStringLiteral("tvPlano"));
  tvPlano->setHeaderHidden(true);
  tvPlano->setUniformRowHeights(true);
  auto* expandir = NovaAcao(this, "mnuExpandir", QStringLiteral("&Expandir"),
                            QKeySequence(QStringLiteral("Ctrl+E")));
  auto* recuar = NovaAcao(this, "mnuRecuar", QStringLiteral("&Recuar"),
                          QKeySequence(QStringLiteral("Ctrl+R")));
  connect(expandir, &QAction::triggered, tvPlano, &QTreeWidget::expandAll);
  connect(recuar, &QAction::triggered, tvPlano, &QTreeWidget::collapseAll);
  tvPlano->setContextMenuPolicy(Qt::ActionsContextMenu);
  tvPlano->addActions({expandir, recuar});
  if (auto* l = qobject_cast<QVBoxLayout*>(shtConsulta->layout())) {
    l->insertWidget(1, busca);
    l->addWidget(tvPlano, 2);
  }
  InstalaTeclasGrade(kitdbgrdConsulta, this);
  connect(edtProcura, &QLineEdit::returnPressed, this,
          [this] { ExecutaProtegido([this] { Procura(); }); });
  connect(tvPlano, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem* anterior) {
    if (item && tab->Active())
      ExecutaProtegido([this, item, anterior] {
        const TBookmark antes = tab->GetBookmark();
        // A name search leaves the table on the name order and its range: a node is found by
        // its account.
        if (tab->IndexName() != QLatin1String("CGPGA")) {
          tab->CancelRange();
          tab->SetIndexName(QStringLiteral("CGPGA"));
        }
        if (tab->LocalizaChave({Contexto.PlanoGeral, CodigoDoNo(item->text(0))})) return;
        // The tree is not reloaded after a change of the chart: the table stays on the
        // account it was on, and so does the selection.
        if (!antes.isEmpty()) tab->GotoBookmark(antes);
        AvisaNoSemConta(tvPlano, item, anterior);
      });
  });

  tabCGGP = std::make_unique<TZrTable>(this);
  if (!AbreArquivo(*tabCGGP, QStringLiteral("CGGP"), {}, {}, {}, false, false, true)) return;
  if (!AbreTabela(QStringLiteral("CGPG"))) return;
  tab->FieldByName(QStringLiteral("CONTA"))->OnGetText = [this](TField& f, QString& t, bool e) {
    t = e ? Contexto.Formata(f.AsString()) : f.AsString();
  };
  tab->FieldByName(QStringLiteral("TIPO"))->OnGetText = [](TField& f, QString& t, bool e) {
    t = f.AsString();
    if (e) t = TextoTipoConta(t, true);
  };
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
  AdicionaColuna(QStringLiteral("CONTA"), QStringLiteral("Conta"), 130);
  AdicionaColuna(QStringLiteral("GRAU"), QStringLiteral("GRAU"), 40);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 260);
  AdicionaColuna(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70);
  cboPlano->addItems(ListaPlanosPadrao(*tabCGGP));
  connect(cboPlano, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cboPlanoChange(); }); });
  cboPlanoChange();
  resize(820, 560);
}

TfrmPlanoCGCon::~TfrmPlanoCGCon() = default;

QString TfrmPlanoCGCon::ArquivoArvore() const {
  return pastaTemporaria_.filePath(QStringLiteral("plano.pln"));
}

void TfrmPlanoCGCon::cboPlanoChange() {
  const QString codigo = cboPlano->currentText().left(3);
  if (!codigo.isEmpty() && tabCGGP->LocalizaChave({codigo}))
    Contexto = ContextoDoPlanoPadrao(*tabCGGP);
  else
    Contexto = ContextoPadraoInicial();
  Contexto.PlanoGeral = codigo;
  tab->SetIndexName(QStringLiteral("CGPGA"));
  tab->SetRange({codigo}, {codigo});
  tab->First();
  CarregaArvorePadrao();
}

void TfrmPlanoCGCon::CarregaArvorePadrao() {
  std::vector<TLinhaArvore> linhas = LinhasDasContas(*tab, QStringLiteral("CONTA"), Contexto);
  // The chart listed second draws its depths from the codes alone.
  if (cboPlano->currentIndex() == 1) {
    QStringList codigos;
    for (const TLinhaArvore& l : linhas) codigos << CodigoDoNo(l.texto);
    const std::vector<int> d = ProfundidadesPorPrefixo(codigos);
    for (size_t i = 0; i < linhas.size(); ++i) linhas[i].nivel = d[i];
  }
  tab->First();
  GravaArvore(ArquivoArvore(), linhas);
  CarregaArvore(tvPlano, LeArvorePlano(ArquivoArvore()));
}

bool TfrmPlanoCGCon::Procura() {
  const QString texto = edtProcura->text().trimmed();
  bool achou = false;
  if (rbtnConta->isChecked()) {
    QString conta = texto;
    conta.remove(QLatin1Char('.'));
    tab->SetIndexName(QStringLiteral("CGPGA"));
    achou = tab->LocalizaChave({Contexto.PlanoGeral, conta});
  } else {
    tab->SetIndexName(QStringLiteral("CGPGB"));
    tab->SetRange({Contexto.PlanoGeral}, {Contexto.PlanoGeral});
    LocalizaProximo(*tab, {Contexto.PlanoGeral, texto.toUpper()});
    achou =
        !tab->Eof() &&
        tab->FieldByName(QStringLiteral("NOME"))->AsString().startsWith(texto, Qt::CaseInsensitive);
  }
  lblResultado->setText(achou ? QStringLiteral("Encontrado") : QStringLiteral("Não Encontrado"));
  if (achou) kitdbgrdConsulta->setFocus();
  return achou;
}

void TfrmPlanoCGCon::Imprime() {
  if (!tab->Active() || tab->IsEmpty()) {
    MessageDlg(QStringLiteral("Não Existem Registros Para Serem Impressos!"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  auto l = std::make_shared<TListagem>();
  l->titulo = QStringLiteral("PLANO GERAL: ") + cboPlano->currentText();
  l->esquerda = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  l->rotuloPagina = QStringLiteral("PAGINA: ");
  l->colunas = {{QStringLiteral("CODIGO"), 24},
                {QStringLiteral("DESCRICAO"), 44},
                {QStringLiteral("TIPO"), 10},
                {QStringLiteral("GRAU"), 4}};
  const TContextoPlano& c = Contexto;
  const TBookmark volta = tab->GetBookmark();
  for (tab->First(); !tab->Eof(); tab->Next()) {
    const QString conta = tab->FieldByName(QStringLiteral("CONTA"))->AsString().trimmed();
    const QString tipo = tab->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    l->linhas.push_back(
        {{c.Formata(conta),
          IndentaConta(tab->FieldByName(QStringLiteral("NOME"))->AsString().trimmed(), conta,
                       c.NumGraus, c.Digitos),
          tipo == QLatin1String("S")   ? QStringLiteral("SINTETICA")
          : tipo == QLatin1String("A") ? QStringLiteral("ANALITICA")
                                       : tipo,
          QString::number(c.Grau(conta))},
         false,
         {}});
  }
  if (!volta.isEmpty()) tab->GotoBookmark(volta);
  auto r = MontaListagem(l);
  ProcessaPreviewCondensado(*r);
}
