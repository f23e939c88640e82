#include "registers/referencial_form.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/plano_form.h"
#include "registers/plano_interno.h"
#include "registers/plano_janelas.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

// ---- browse ---------------------------------------------------------------------------------

TfrmPlanoCSPEDCon::TfrmPlanoCSPEDCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmPlanoCSPEDCon"));
  setWindowTitle(QStringLiteral("Plano de Contas SPED"));
  for (QAction* a : {mnuIncluir, mnuAlterar, mnuExcluir}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  if (!AbreTabela(QStringLiteral("CTSD"), {}, {}, {}, true)) return;
  tab->FieldByName(QStringLiteral("TIPO"))->OnGetText = [](TField& f, QString& t, bool e) {
    t = f.AsString();
    if (e) t = TextoTipoConta(t, true);
  };
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 130);
  AdicionaColuna(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), 420);
  AdicionaColuna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 70);
  AdicionaColuna(QStringLiteral("DATAINIVAL"), QStringLiteral("INÍCIO VALIDADE"), 100);
  AdicionaColuna(QStringLiteral("DATAFIMVAL"), QStringLiteral("FIM VALIDADE"), 100);
  resize(900, 500);
}

std::unique_ptr<TReport> TfrmPlanoCSPEDCon::CriaRelatorio(const TIntervaloRelatorio&) {
  return RelatorioListagem(QStringLiteral("CADASTRO DE PLANO DE CONTAS SPED"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 18},
                            {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), 60},
                            {QStringLiteral("TIPO"), QStringLiteral("TIPO"), 10},
                            {QStringLiteral("DATAINIVAL"), QStringLiteral("INICIO"), 11},
                            {QStringLiteral("DATAFIMVAL"), QStringLiteral("FIM"), 11}});
}

// ---- range dialog ---------------------------------------------------------------------------

TfrmPlanoContaSPEDAssociacaoFaixa::TfrmPlanoContaSPEDAssociacaoFaixa(const TContextoPlano& c,
                                                                     const QString& contaSped,
                                                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmPlanoContaSPEDAssociacaoFaixa"));
  auto* g = new QGridLayout(this);
  lblContaSped = new QLabel(contaSped, this);
  edtContaInicial = new TMaskEdit(this);
  edtContaFinal = new TMaskEdit(this);
  chkSobrepor = new QCheckBox(QStringLiteral("&Sobrepor Associação Existente"), this);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  g->addWidget(new QLabel(QStringLiteral("Conta SPED :"), this), 0, 0);
  g->addWidget(lblContaSped, 0, 1, 1, 2);
  g->addWidget(NovoRotulo(QStringLiteral("Conta &Inicial : "), edtContaInicial, this), 1, 0);
  g->addWidget(edtContaInicial, 1, 1, 1, 2);
  g->addWidget(NovoRotulo(QStringLiteral("Conta &Final : "), edtContaFinal, this), 2, 0);
  g->addWidget(edtContaFinal, 2, 1, 1, 2);
  g->addWidget(chkSobrepor, 3, 0, 1, 3);
  g->addWidget(bbtnOk, 4, 1);
  g->addWidget(bbtnCancela, 4, 2);
  for (TMaskEdit* e : {edtContaInicial, edtContaFinal}) {
    e->SetEditMask(QString(c.Digitos.Soma(c.NumGraus), QLatin1Char('9')) + QStringLiteral(";0; "));
    e->ClickKey = VK_F2;
    e->OnButtonClick = [e, c] {
      ExecutaProtegido([e, c] {
        PesquisaPlanoContas({e}, {QStringLiteral("CODIGO")}, c.Empresa, c.Ano,
                            QStringLiteral("TIPO = 'A'"));
      });
    };
  }
  connect(bbtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- association window ---------------------------------------------------------------------

namespace {

QTableWidget* ReferencialNovaLista(QWidget* pai, const char* nome) {
  auto* t = new QTableWidget(0, 2, pai);
  t->setObjectName(QLatin1String(nome));
  t->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
  t->horizontalHeader()->setStretchLastSection(true);
  t->setColumnWidth(0, 120);
  return t;
}

void ReferencialPreenche(QTableWidget* t, const std::vector<TContaAssociacao>& contas,
              const TContextoPlano& c) {
  t->setRowCount(int(contas.size()));
  for (int i = 0; i < int(contas.size()); ++i) {
    auto* codigo = new QTableWidgetItem(c.Formata(contas[size_t(i)].codigo));
    codigo->setData(Qt::UserRole, contas[size_t(i)].codigo);
    t->setItem(i, 0, codigo);
    t->setItem(i, 1, new QTableWidgetItem(contas[size_t(i)].nome));
  }
}

// The chosen rows, with the current row.
QStringList Selecionados(QTableWidget* t) {
  QStringList codigos;
  if (t->currentRow() >= 0) t->selectRow(t->currentRow());
  for (const QModelIndex& i : t->selectionModel()->selectedRows())
    codigos << t->item(i.row(), 0)->data(Qt::UserRole).toString();
  return codigos;
}

}  // namespace

TfrmPlanoContaSPEDAssociacoes::TfrmPlanoContaSPEDAssociacoes(const TContextoPlano& c,
                                                             TZrTable* plano, QWidget* parent)
    : QDialog(parent), contexto_(c), planoConsulta_(plano) {
  setObjectName(QStringLiteral("frmPlanoContaSPEDAssociacoes"));
  setWindowTitle(QStringLiteral("Associação SPED"));
  plano_ = std::make_unique<TZrTable>();
  ctsd_ = std::make_unique<TZrTable>();
  AbrePlanoContas(*plano_, c);
  if (!AbreReferencial(*ctsd_)) ctsd_.reset();
  dbgrdPlano = ReferencialNovaLista(this, "dbgrdPlano");
  dbgrdAssociar = ReferencialNovaLista(this, "dbgrdAssociar");
  chkMostrarTodas = new QCheckBox(QStringLiteral("&Mostrar Todas as Contas "), this);
  edtContaSped = new TMaskEdit(this);
  edtContaSped->ClickKey = VK_F2;
  edtContaSped->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      TMaskEdit codigo;
      PesquisaContasSPED({&codigo}, {QStringLiteral("CODIGO")}, QStringLiteral("tipo = 'A'"),
                         false);
      if (!codigo.Text().trimmed().isEmpty()) DefineContaSped(codigo.Text().trimmed());
      dbgrdPlano->setFocus();
    });
  };
  lblMovendo = new QLabel(this);
  bbtnDireita = new QPushButton(QStringLiteral(">"), this);
  bbtnEsquerda = new QPushButton(QStringLiteral("<"), this);
  bbtnTodasEsquerda = new QPushButton(QStringLiteral("<<"), this);
  bbtnFaixa = new QPushButton(QStringLiteral(">>"), this);
  bbtnFaixa->setToolTip(QStringLiteral("Mover um intervalo de contas"));
  bbtnAssociar = new QPushButton(QStringLiteral("&Associar"), this);
  bbtnLimpar = new QPushButton(QStringLiteral("&Limpar "), this);
  bbtnSair = new QPushButton(QStringLiteral("&Sair"), this);

  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Plano de Conta SPED"), this), 0, 0);
  g->addWidget(edtContaSped, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral(" Plano de Contas  "), this), 1, 0);
  g->addWidget(new QLabel(QStringLiteral(" Contas para Associar  "), this), 1, 2);
  g->addWidget(dbgrdPlano, 2, 0);
  auto* meio = new QVBoxLayout;
  meio->addStretch(1);
  for (QPushButton* b : {bbtnDireita, bbtnEsquerda, bbtnTodasEsquerda, bbtnFaixa}) {
    b->setAutoDefault(false);
    meio->addWidget(b);
  }
  meio->addStretch(1);
  g->addLayout(meio, 2, 1);
  g->addWidget(dbgrdAssociar, 2, 2);
  g->addWidget(chkMostrarTodas, 3, 0);
  g->addWidget(lblMovendo, 3, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  for (QPushButton* b : {bbtnAssociar, bbtnLimpar, bbtnSair}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  g->addLayout(botoes, 4, 0, 1, 3);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(2, 1);

  auto liga = [this](QPushButton* b, std::function<void()> f) {
    connect(b, &QPushButton::clicked, this, [f] { ExecutaProtegido(f); });
  };
  liga(bbtnDireita, [this] { MoveDireita(); });
  liga(bbtnEsquerda, [this] { MoveEsquerda(false); });
  liga(bbtnTodasEsquerda, [this] { MoveEsquerda(true); });
  liga(bbtnFaixa, [this] { bbtnFaixaClick(); });
  liga(bbtnAssociar, [this] { bbtnAssociarClick(); });
  liga(bbtnLimpar, [this] { bbtnLimparClick(); });
  connect(bbtnSair, &QPushButton::clicked, this, &QDialog::accept);
  connect(dbgrdPlano, &QTableWidget::cellDoubleClicked, this,
          [this] { ExecutaProtegido([this] { MoveDireita(); }); });
  connect(dbgrdAssociar, &QTableWidget::cellDoubleClicked, this,
          [this] { ExecutaProtegido([this] { MoveEsquerda(false); }); });
  connect(chkMostrarTodas, &QCheckBox::toggled, this,
          [this] { ExecutaProtegido([this] { CarregaEsquerda(); }); });
  Reinicia();
  CarregaEsquerda();
  resize(860, 520);
}

TfrmPlanoContaSPEDAssociacoes::~TfrmPlanoContaSPEDAssociacoes() = default;

QString TfrmPlanoContaSPEDAssociacoes::ContaSped() const {
  return edtContaSped->text().section(QStringLiteral(" - "), 0, 0).trimmed();
}

void TfrmPlanoContaSPEDAssociacoes::DefineContaSped(const QString& codigo) {
  const QString desc = ctsd_ ? DescricaoReferencial(*ctsd_, codigo) : QString();
  edtContaSped->setText(codigo + QStringLiteral(" - ") + desc);
}

void TfrmPlanoContaSPEDAssociacoes::Mostra() {
  ReferencialPreenche(dbgrdPlano, Listas.esquerda, contexto_);
  ReferencialPreenche(dbgrdAssociar, Listas.direita, contexto_);
  dbgrdPlano->clearSelection();
  dbgrdAssociar->clearSelection();
}

void TfrmPlanoContaSPEDAssociacoes::Reinicia() {
  Listas.direita.clear();
  edtContaSped->clear();
}

void TfrmPlanoContaSPEDAssociacoes::CarregaEsquerda() {
  Listas.CarregaEsquerda(*plano_, chkMostrarTodas->isChecked());
  Mostra();
}

void TfrmPlanoContaSPEDAssociacoes::MoveDireita() {
  Listas.MoveDireita(Selecionados(dbgrdPlano));
  Mostra();
}

void TfrmPlanoContaSPEDAssociacoes::MoveEsquerda(bool todas) {
  const QStringList codigos = todas ? Listas.CodigosDireita() : Selecionados(dbgrdAssociar);
  Listas.MoveEsquerda(codigos, chkMostrarTodas->isChecked());
  Mostra();
}

void TfrmPlanoContaSPEDAssociacoes::bbtnFaixaClick() {
  TfrmPlanoContaSPEDAssociacaoFaixa dlg(contexto_, edtContaSped->text(), this);
  const bool ok = ExecDialog(dlg) == QDialog::Accepted;
  MoveFaixa(ok, dlg.edtContaInicial->Text(), dlg.edtContaFinal->Text(),
            dlg.chkSobrepor->isChecked());
}

void TfrmPlanoContaSPEDAssociacoes::MoveFaixa(bool ok, const QString& inicial, const QString& final,
                                              bool sobrepor) {
  for (QPushButton* b : {bbtnDireita, bbtnEsquerda, bbtnTodasEsquerda, bbtnFaixa, bbtnAssociar,
                         bbtnLimpar, bbtnSair})
    b->setEnabled(false);
  if (ok && inicial.trimmed().compare(final.trimmed(), Qt::CaseInsensitive) > 0)
    MessageDlg(QStringLiteral("Conta Início maior que Conta Final."), QStringLiteral("Atenção !"),
               mtWarning, mbOK);
  else if (ok) {
    lblMovendo->setText(QStringLiteral("Movendo Conta : ") + inicial.trimmed());
    Listas.MoveFaixa(*plano_, inicial, final, sobrepor);
  }
  for (QPushButton* b : {bbtnDireita, bbtnEsquerda, bbtnTodasEsquerda, bbtnFaixa, bbtnAssociar,
                         bbtnLimpar, bbtnSair})
    b->setEnabled(true);
  lblMovendo->clear();
  CarregaEsquerda();
}

void TfrmPlanoContaSPEDAssociacoes::bbtnAssociarClick() {
  if (!ArquivoAnoExiste(contexto_, QStringLiteral("CGPC"))) {
    MessageDlg(QStringLiteral("Não existe Plano de Contas para esta empresa."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  const QString sped = ContaSped();
  if (sped.isEmpty()) {
    MessageDlg(QStringLiteral("Selecione uma Conta no Plano de Contas SPED desta empresa."),
               QStringLiteral("Erro!"), mtError, mbOK);
    return;
  }
  if (ctsd_) {
    const QString motivo = VerificaContaReferencial(*ctsd_, sped);
    if (!motivo.isEmpty()) {
      MessageDlg(motivo, QStringLiteral("Atenção!"), mtWarning, mbOK);
      return;
    }
  }
  AssociaReferencial(*plano_, Listas.CodigosDireita(), sped);
  Reinicia();
  Mostra();
}

void TfrmPlanoContaSPEDAssociacoes::bbtnLimparClick() {
  if (MessageDlg(QStringLiteral("Deseja limpar as Associações?"), QStringLiteral("Confirmação"),
                 mtConfirmation, mbYesNo) == mrYes)
    AssociaReferencial(*plano_, Listas.CodigosDireita(), QString());
  Reinicia();
  CarregaEsquerda();
}

void TfrmPlanoContaSPEDAssociacoes::done(int resultado) {
  if (planoConsulta_ && planoConsulta_->Active()) planoConsulta_->Refresh();
  QDialog::done(resultado);
}

void AbreAssociacaoSped(TfrmPlanoCECon* plano) {
  TfrmPlanoContaSPEDAssociacoes dlg(plano->Contexto, plano->tab, plano);
  ExecDialog(dlg);
}
