#include "registers/listascontas_form.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/ui/message_service.h"
#include "registers/listascontas.h"
#include "registers/plano_form.h"
#include "registers/plano_interno.h"
#include "registers/plano_janelas.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

// ---- profit or loss -------------------------------------------------------------------------

TfrmPlanoCEDLPADlg::TfrmPlanoCEDLPADlg(bool varias, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPlanoCEDLPADlg"));
  setWindowTitle(QStringLiteral("Lucro / Prejuízo"));
  lblTexto = new QLabel(varias ? QStringLiteral("Gravar todas as contas como:")
                               : QStringLiteral("Gravar conta como:"),
                        this);
  rbtnLucro = new QRadioButton(QStringLiteral("&Lucro"), this);
  rbtnPrejuizo = new QRadioButton(QStringLiteral("&Prejuízo"), this);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  auto* cancela = new QPushButton(QStringLiteral("&Cancelar"), this);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblTexto);
  l->addWidget(rbtnLucro);
  l->addWidget(rbtnPrejuizo);
  auto* b = new QHBoxLayout;
  b->addStretch(1);
  b->addWidget(bbtnOk);
  b->addWidget(cancela);
  l->addLayout(b);
  connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
  connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmPlanoCEDLPADlg::Escolha() const {
  return rbtnLucro->isChecked()      ? QStringLiteral("L")
         : rbtnPrejuizo->isChecked() ? QStringLiteral("P")
                                     : QString();
}

void TfrmPlanoCEDLPADlg::bbtnOkClick() {
  if (Escolha().isEmpty()) {
    MessageDlg(QStringLiteral("Informe o tipo da conta antes de confirmar!"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  accept();
}

// ---- the list windows -----------------------------------------------------------------------

TfrmPlanoCEListaContas::TfrmPlanoCEListaContas(const TContextoPlano& c, TZrTable* plano, bool dlpa,
                                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      contexto_(c),
      plano_(plano),
      dlpa_(dlpa) {
  setObjectName(dlpa ? QStringLiteral("frmPlanoCEDLPA") : QStringLiteral("frmPlanoCELvrCx"));
  const QString nome =
      dlpa ? QStringLiteral("DEM. LUCROS E PREJUÍZOS ACUMULADOS") : QStringLiteral("LIVRO CAIXA");
  setWindowTitle((dlpa ? QStringLiteral("Contas pertencentes à \"")
                       : QStringLiteral("Contas pertencentes ao \"")) +
                 nome + QLatin1Char('"'));
  tabLista = std::make_unique<TZrTable>();
  AbreArquivo(*tabLista, dlpa ? QStringLiteral("CGDX") : QStringLiteral("CGCX"), c.Empresa, c.Ano,
              {}, false, false, true);
  auto* banner = new QLabel(QStringLiteral("<b>") + nome + QStringLiteral("</b>"), this);
  medtConta = new TMaskEdit(this);
  medtConta->SetEditMask(c.Mascara);
  medtConta->ClickKey = VK_F2;
  medtConta->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaPlanoContas({medtConta}, {QStringLiteral("CODIGO")}, contexto_.Empresa, contexto_.Ano,
                          {});
    });
  };
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  for (QPushButton* b : {bbtnOk, bbtnCancelar}) b->setAutoDefault(false);
  dbgrdLista = new QTableWidget(0, dlpa ? 3 : 2, this);
  QStringList titulos = {QStringLiteral("Conta"), QStringLiteral("Descrição")};
  if (dlpa) titulos << QStringLiteral("Tipo");
  dbgrdLista->setHorizontalHeaderLabels(titulos);
  dbgrdLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgrdLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgrdLista->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgrdLista->verticalHeader()->hide();
  dbgrdLista->verticalHeader()->setDefaultSectionSize(dbgrdLista->fontMetrics().height() + 6);
  dbgrdLista->setColumnWidth(0, 130);
  dbgrdLista->setColumnWidth(1, 260);
  auto* excluir = NovaAcao(this, "mnuExcluir", QStringLiteral("&Excluir"), Qt::Key_Delete);
  auto* sair = NovaAcao(this, "mnuSair", QStringLiteral("&Sair"), Qt::Key_Escape);
  dbgrdLista->setContextMenuPolicy(Qt::ActionsContextMenu);
  dbgrdLista->addActions({excluir, sair});
  connect(excluir, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuExcluirClick(); }); });
  connect(sair, &QAction::triggered, this, &QDialog::close);
  connect(dbgrdLista, &QTableWidget::currentCellChanged, this, [this](int linha) {
    if (linha >= 0 && dbgrdLista->item(linha, 0))
      medtConta->SetText(dbgrdLista->item(linha, 0)->data(Qt::UserRole).toString());
  });
  auto* l = new QVBoxLayout(this);
  l->addWidget(banner);
  auto* add = new QHBoxLayout;
  add->addWidget(new QLabel(QStringLiteral("Adicionar Conta"), this));
  add->addWidget(medtConta, 1);
  add->addWidget(bbtnOk);
  add->addWidget(bbtnCancelar);
  l->addLayout(add);
  l->addWidget(dbgrdLista, 1);
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancelar, &QPushButton::clicked, this, &QDialog::close);
  Carrega();
  resize(520, 380);
}

TfrmPlanoCEListaContas::~TfrmPlanoCEListaContas() = default;

void TfrmPlanoCEListaContas::Carrega() {
  dbgrdLista->setRowCount(0);
  if (!tabLista->Active()) return;
  TZrTable plano;
  AbrePlanoContas(plano, contexto_);
  for (tabLista->First(); !tabLista->Eof(); tabLista->Next()) {
    const QString conta = tabLista->FieldByName(QStringLiteral("CONTA"))->AsString().trimmed();
    const int linha = dbgrdLista->rowCount();
    dbgrdLista->insertRow(linha);
    auto* item = new QTableWidgetItem(contexto_.Formata(conta));
    item->setData(Qt::UserRole, conta);
    dbgrdLista->setItem(linha, 0, item);
    const QString nome = plano.LocalizaChave({conta})
                             ? plano.FieldByName(QStringLiteral("NOME"))->AsString().trimmed()
                             : QString();
    dbgrdLista->setItem(linha, 1, new QTableWidgetItem(nome));
    if (dlpa_)
      dbgrdLista->setItem(linha, 2,
                          new QTableWidgetItem(TextoLucroPrejuizo(
                              tabLista->FieldByName(QStringLiteral("LP"))->AsString())));
  }
}

QString TfrmPlanoCEListaContas::PerguntaLucroPrejuizo(bool varias) {
  TfrmPlanoCEDLPADlg dlg(varias, this);
  dlg.move(pos() + QPoint(30, 50));
  return ExecDialog(dlg) == QDialog::Accepted ? dlg.Escolha() : QString();
}

void TfrmPlanoCEListaContas::bbtnOkClick() {
  // The chart's own normal form, so a short code reaches the account the chart stores.
  const QString codigo = NormalizaCodigoDigitado(medtConta->displayText(), contexto_).codigo;
  const TAdicaoLista a = ContasParaAdicionar(*plano_, *tabLista, codigo, dlpa_, contexto_);
  if (!a.mensagem.isEmpty()) {
    MessageDlg(a.mensagem, a.titulo, mtWarning, mbOK);
  } else if (!a.contas.isEmpty()) {
    QString lp;
    if (dlpa_) lp = PerguntaLucroPrejuizo(a.lote);
    if (!dlpa_ || !lp.isEmpty()) {
      AdicionaContas(*tabLista, a.contas, lp);
      medtConta->SetText(QString());
      Carrega();
    }
  }
  medtConta->setFocus();
}

void TfrmPlanoCEListaContas::mnuExcluirClick() {
  const int linha = dbgrdLista->currentRow();
  if (linha < 0 || !dbgrdLista->item(linha, 0)) return;
  if (MessageDlg(QStringLiteral("Deseja realmente excluir esta conta da lista ?"),
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo) != mrYes)
    return;
  const QString conta = dbgrdLista->item(linha, 0)->data(Qt::UserRole).toString();
  if (LocalizaNoIndice(*tabLista, tabLista->ZRArquivo() + QLatin1Char('A'), {conta}))
    tabLista->Delete();
  Carrega();
}

void AbreListaContas(TfrmPlanoCECon* plano, bool dlpa) {
  auto* w = dlpa ? static_cast<TfrmPlanoCEListaContas*>(
                       new TfrmPlanoCEDLPA(plano->Contexto, plano->tab, plano))
                 : new TfrmPlanoCELvrCx(plano->Contexto, plano->tab, plano);
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (QWidget* principal = plano->window()) {
    const QRect r = principal->geometry();
    w->move(r.bottomRight() - QPoint(w->width() + 50, w->height() + 50));
  }
  w->show();
}
