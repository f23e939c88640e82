#include "registers/plano_form.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/contas_form.h"
#include "registers/plano_interno.h"
#include "registers/plano_janelas.h"
#include "registers/planoarvore.h"
#include "registers/procurareduzida.h"
#include "registers/referencial.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

TfrmPlanoCECon::TfrmPlanoCECon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmPlanoCECon"));
  Contexto = TContextoPlano::DaEmpresaAtiva();
  setWindowTitle(QStringLiteral("Plano de Contas: ") + Contexto.Empresa + QStringLiteral(" - ") +
                 Contexto.NomeEmpresa);
  PageControl->removeTab(PageControl->indexOf(shtRelatorio));
  tvPlano = new QTreeWidget(shtConsulta);
  tvPlano->setObjectName(QStringLiteral("tvPlano"));
  tvPlano->setHeaderHidden(true);
  tvPlano->setUniformRowHeights(true);  // keeps a chart of thousands of accounts quick
  tvPlano->hide();
  pnlProgresso = new QWidget(shtConsulta);
  auto* lp = new QHBoxLayout(pnlProgresso);
  lblProgresso = new QLabel(pnlProgresso);
  pbProgresso = new QProgressBar(pnlProgresso);
  lp->addWidget(lblProgresso);
  lp->addWidget(pbProgresso, 1);
  pnlProgresso->hide();
  if (auto* l = qobject_cast<QVBoxLayout*>(shtConsulta->layout())) {
    l->addWidget(tvPlano, 1);
    l->addWidget(pnlProgresso);
  }
  InstalaTeclasGrade(kitdbgrdConsulta, this);
  connect(tvPlano, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    ExecutaProtegido([this, item] { tvPlanoSelecionado(item); });
  });
  CriaComandos();
  procuraReduzida_ = std::make_unique<TProcuraReduzida>(*this, [this] {
    tvPlano->hide();
    kitdbgrdConsulta->show();
    kitdbgrdConsulta->setFocus();
  });
  rbtnReduzido = procuraReduzida_->rbtnReduzido;
  medtAcesso = procuraReduzida_->medtAcesso;
  medtAuxiliar = procuraReduzida_->medtAuxiliar;
  rbtnDesc->setText(QStringLiteral("&Descrição"));
  rbtnCodigo->setText(QStringLiteral("&Conta"));
  // A code typed in part is the account it begins, filled as the chart fills its codes (the
  // panel's own left zero-filling said "not found" on the row the typing had reached).
  PnlProcura->NormalizaCodigo = [this](const QString& texto) {
    QString digitado;
    for (QChar ch : texto)
      if (ch.isDigit() || ch == QLatin1Char(' ')) digitado += ch;
    return NormalizaCodigoDigitado(digitado, Contexto).codigo;
  };
  PnlProcura->NomePeloInicio = true;
  PnlProcura->TextoEncontrado = QStringLiteral("Encontrado");
  PnlProcura->TextoNaoEncontrado = QStringLiteral("Não Encontrado");
  if (!AbreTabela(QStringLiteral("CGPC"), Contexto.Empresa, Contexto.Ano)) return;
  ExigeCampos(*tab, {{QStringLiteral("CODIGO"), QStringLiteral("Campo código é obrigatório.")}});
  tabCGRC = std::make_unique<TZrTable>();
  AbreArquivo(*tabCGRC, QStringLiteral("CGRC"), Contexto.Empresa, Contexto.Ano, {}, false, false,
              true);
  tabCTSD = std::make_unique<TZrTable>();
  if (!AbreReferencial(*tabCTSD)) tabCTSD.reset();
  CriaColunas();
  resize(900, 520);
}

TfrmPlanoCECon::~TfrmPlanoCECon() = default;

void TfrmPlanoCECon::rbtnReduzidoClick() {
  procuraReduzida_->Escolhe();
}

bool TfrmPlanoCECon::ProcuraReduzido(bool exato) {
  return procuraReduzida_->Procura(exato);
}

void TfrmPlanoCECon::CriaComandos() {
  auto acao = [this](const char* nome, const QString& texto, const QKeySequence& tecla,
                     void (TfrmPlanoCECon::*fn)()) {
    QAction* a = NovaAcao(this, nome, texto, tecla);
    connect(a, &QAction::triggered, this,
            [this, fn] { ExecutaProtegido([this, fn] { (this->*fn)(); }); });
    kitdbgrdConsulta->addAction(a);
    tvPlano->addAction(a);
    ppmnuConsulta->addAction(a);
    return a;
  };
  ppmnuConsulta->addSeparator();
  mnuAssociarCentroCusto =
      acao("mnuAssociarCentroCusto", QStringLiteral("A&ssociar Centro de Custo"),
           QKeySequence(QStringLiteral("Ctrl+A")), &TfrmPlanoCECon::mnuAssociarCentroCustoClick);
  mnuAssociarSped =
      acao("mnuAssociarSped", QStringLiteral("Associar &Plano SPED"),
           QKeySequence(QStringLiteral("Ctrl+B")), &TfrmPlanoCECon::mnuAssociarSpedClick);
  mnuLivroCaixa = acao("mnuLivroCaixa", QStringLiteral("&Livro Caixa"),
                       QKeySequence(QStringLiteral("Ctrl+L")), &TfrmPlanoCECon::mnuLivroCaixaClick);
  mnuDLPA = acao("mnuDLPA", QStringLiteral("&DLPA"), QKeySequence(QStringLiteral("Ctrl+D")),
                 &TfrmPlanoCECon::mnuDLPAClick);
  mnuRelGeral = acao("mnuRelGeral", QStringLiteral("Relatório &Geral"), QKeySequence(),
                     &TfrmPlanoCECon::mnuRelGeralClick);
  mnuRelAuxiliar =
      acao("mnuRelAuxiliar", QStringLiteral("Relatório &Auxiliar"),
           QKeySequence(QStringLiteral("Ctrl+R")), &TfrmPlanoCECon::mnuRelAuxiliarClick);
  mnuAssociarCentroCusto->setToolTip(QStringLiteral("Associação de contas para centro de custos"));
  mnuRelAuxiliar->setToolTip(QStringLiteral("Rel. Auxiliar"));
  ppmnuConsulta->addSeparator();
  mnuAtualizar = NovaAcao(this, "mnuAtualizar", QStringLiteral("Atualizar"), Qt::Key_F5);
  connect(mnuAtualizar, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { CarregaArvorePlano(); }); });
  mnuExpandir = NovaAcao(this, "mnuExpandir", QStringLiteral("Expandir tudo"), QKeySequence());
  connect(mnuExpandir, &QAction::triggered, tvPlano, &QTreeWidget::expandAll);
  mnuRecuar = NovaAcao(this, "mnuRecuar", QStringLiteral("Recuar tudo"), QKeySequence());
  connect(mnuRecuar, &QAction::triggered, tvPlano, &QTreeWidget::collapseAll);
  mnuAlternar = NovaAcao(this, "mnuAlternar", QStringLiteral("Árvore/Grade"), QKeySequence(),
                         QStringLiteral("Alternar entre arvore e grade de dados"));
  connect(mnuAlternar, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { AlternaArvoreGrade(); }); });
  addActions({mnuAtualizar, mnuAssociarCentroCusto, mnuAssociarSped, mnuLivroCaixa, mnuDLPA,
              mnuRelAuxiliar});
  tvPlano->setContextMenuPolicy(Qt::ActionsContextMenu);
  tvPlano->addActions({mnuAtualizar, mnuExpandir, mnuRecuar});
  TlBar->insertAction(mnuSair, mnuAlternar);
  TlBar->insertAction(mnuSair, mnuAtualizar);
  TlBar->insertAction(mnuSair, mnuAssociarCentroCusto);
  // "&Relatório..." of the base prints the general listing here.
  disconnect(mnuRelatorio, nullptr, this, nullptr);
  connect(mnuRelatorio, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuRelGeralClick(); }); });
  TlBar->insertSeparator(mnuSair);
}

void TfrmPlanoCECon::CriaColunas() {
  DefineTextosGrade(true);
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 130);
  AdicionaColuna(QStringLiteral("GRAU"), QStringLiteral("Grau"), 40);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 230);
  AdicionaColuna(QStringLiteral("ACESSO"), QStringLiteral("Cod. Reduzido"), 95);
  AdicionaColuna(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70);
  AdicionaColuna(QStringLiteral("AUXILIAR"), QStringLiteral("C. Custo"), 45);
  AdicionaColuna(QStringLiteral("CONTA_SPED"), QStringLiteral("Conta SPED"), 260);
}

void TfrmPlanoCECon::AbreCadastro() {
  DefineTextosGrade(false);
  struct Volta {
    TfrmPlanoCECon* w;
    ~Volta() { w->DefineTextosGrade(true); }
  } volta{this};
  TfrmPadraoManut::AbreCadastro();
}

void TfrmPlanoCECon::DefineTextosGrade(bool grade) {
  if (!grade) {
    for (const char* f : {"CODIGO", "GRAU", "ACESSO", "AUXILIAR", "TIPO", "CONTA_SPED"})
      tab->FieldByName(QLatin1String(f))->OnGetText = nullptr;
    return;
  }
  const TContextoPlano& c = Contexto;
  tab->FieldByName(QStringLiteral("CODIGO"))->SetEditMask(c.Mascara);
  tab->FieldByName(QStringLiteral("CODIGO"))->OnGetText = [c](TField& f, QString& t, bool exibe) {
    t = exibe ? c.Formata(f.AsString()) : f.AsString();
  };
  tab->FieldByName(QStringLiteral("GRAU"))->OnGetText = [this](TField& f, QString& t, bool exibe) {
    t = f.AsString();
    if (exibe && t.trimmed().isEmpty())
      t = QString::number(Contexto.Grau(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()))
              .rightJustified(2, QLatin1Char('0'));
  };
  // The reduced code shows both parts; the auxiliary's column tells whether the account has
  // cost-centre shares.
  tab->FieldByName(QStringLiteral("ACESSO"))->OnGetText = [this](TField& f, QString& t, bool e) {
    t = f.AsString();
    const QString aux = tab->FieldByName(QStringLiteral("AUXILIAR"))->AsString().trimmed();
    if (e && !t.trimmed().isEmpty() && !aux.isEmpty()) t = t.trimmed() + '.' + aux;
  };
  tab->FieldByName(QStringLiteral("AUXILIAR"))->OnGetText = [this](TField& f, QString& t, bool e) {
    t = f.AsString();
    if (!e) return;
    const QString conta = tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    bool tem = false;
    if (tabCGRC && tabCGRC->Active()) {
      tabCGRC->SetIndexName(QStringLiteral("CGRCB"));
      LocalizaProximo(*tabCGRC, {conta});
      tem = !tabCGRC->Eof() &&
            tabCGRC->FieldByName(QStringLiteral("CONTA"))->AsString().trimmed() == conta;
    }
    t = tem ? QStringLiteral("SIM") : QStringLiteral("NAO");
  };
  tab->FieldByName(QStringLiteral("TIPO"))->OnGetText = [](TField& f, QString& t, bool e) {
    t = f.AsString();
    if (e) t = TextoTipoConta(t, false);
  };
  tab->FieldByName(QStringLiteral("CONTA_SPED"))->OnGetText = [this](TField& f, QString& t,
                                                                     bool e) {
    t = f.AsString();
    if (!e || t.trimmed().isEmpty() || !tabCTSD) return;
    const QString desc = DescricaoReferencial(*tabCTSD, t);
    t = desc.isEmpty() ? QString() : t.trimmed() + QStringLiteral(" - ") + desc;
  };
}

TfrmPadraoCad* TfrmPlanoCECon::CriaCadastro() {
  auto* f = new TfrmPlanoCECad(Contexto, this);
  f->Tag = 0;
  return f;
}

QString TfrmPlanoCECon::ArquivoArvore() const {
  return pastaTemporaria_.filePath(QStringLiteral("plano.pln"));
}

bool TfrmPlanoCECon::CarregaArvorePlano(bool perguntar) {
  if (perguntar &&
      MessageDlg(QStringLiteral("Deseja carregar/atualizar arvore do plano de contas agora?"),
                 QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo) != mrYes)
    return false;
  lblProgresso->setText(QStringLiteral("Carregando arvore do plano..."));
  pbProgresso->setRange(0, std::max(tab->RecordCount(), 1));
  pbProgresso->setValue(0);
  pnlProgresso->show();
  kitdbgrdConsulta->hide();
  int n = 0;
  const bool escrito = EscreveArvorePlano(ArquivoArvore(), *tab, Contexto, [&] {
    if (++n % 200 == 0) {
      pbProgresso->setValue(n);
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  });
  if (!escrito) {
    pnlProgresso->hide();
    kitdbgrdConsulta->show();
    MessageDlg(
        QStringLiteral("Não foi possível gravar o arquivo da árvore do plano:\r") + ArquivoArvore(),
        QStringLiteral("Atenção!"), mtWarning, mbOK);
    return false;
  }
  lblProgresso->setText(QStringLiteral("Exibindo dados..."));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  CarregaArvore(tvPlano, LeArvorePlano(ArquivoArvore()));
  pnlProgresso->hide();
  tvPlano->show();
  tvPlano->setFocus();
  return true;
}

void TfrmPlanoCECon::AlternaArvoreGrade() {
  if (kitdbgrdConsulta->isHidden()) {
    tvPlano->hide();
    kitdbgrdConsulta->show();
    kitdbgrdConsulta->setFocus();
    return;
  }
  if (tvPlano->topLevelItemCount() == 0 && !CarregaArvorePlano()) return;
  if (tvPlano->topLevelItemCount() == 0) {
    kitdbgrdConsulta->show();
    return;
  }
  kitdbgrdConsulta->hide();
  tvPlano->show();
  tvPlano->setFocus();
}

void TfrmPlanoCECon::tvPlanoSelecionado(QTreeWidgetItem* item) {
  if (!item || !tab->Active()) return;
  const QString codigo = CodigoDoNo(item->text(0));
  TBookmark doNo;
  {
    // The grid keeps the order the user chose; the record becomes the node's when it is found,
    // else stays the one it was.
    TPosicaoTabela volta(*tab);
    if (LocalizaNoIndice(*tab, QStringLiteral("CGPCA"), {codigo})) doNo = tab->GetBookmark();
  }
  if (!doNo.isEmpty()) {
    tab->GotoBookmark(doNo);
    return;
  }
  // The tree is not reloaded after a delete (here or at another station): the table is not on
  // the node's account, and a delete or an edit would take another one for it. The selection
  // goes back to the account the table is on.
  QTreeWidgetItem* daTabela = nullptr;
  if (!tab->IsEmpty() && !tab->Eof()) {
    const QString atual =
        Contexto.Formata(tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
    const QList<QTreeWidgetItem*> nos = tvPlano->findItems(
        atual + QStringLiteral(" - "), Qt::MatchStartsWith | Qt::MatchRecursive);
    if (!nos.isEmpty()) daTabela = nos.first();
  }
  AvisaNoSemConta(tvPlano, item, daTabela);
}

void TfrmPlanoCECon::mnuExcluirClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  const QString codigo = tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  const QString motivo = MotivoNaoExcluirConta(
      codigo, tab->FieldByName(QStringLiteral("NOME"))->AsString(), Contexto, *tab);
  if (!motivo.isEmpty()) {
    MessageDlg(motivo, QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  if (MessageDlg(QStringLiteral("Deseja realmente apagar esta conta ?"),
                 QStringLiteral("Atenção !"), mtWarning, mbYesNo) == mrYes)
    tab->Delete();
}

void TfrmPlanoCECon::mnuAssociarCentroCustoClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (tab->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() != QLatin1String("A")) {
    MessageDlg(QStringLiteral("Centro de custo só pode ser adicionado em contas analíticas."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  AbreAssociacoesConta(this);
}

void TfrmPlanoCECon::mnuAssociarSpedClick() {
  AbreAssociacaoSped(this);
}

void TfrmPlanoCECon::mnuLivroCaixaClick() {
  AbreListaContas(this, false);
}

void TfrmPlanoCECon::mnuDLPAClick() {
  AbreListaContas(this, true);
}

void TfrmPlanoCECon::mnuRelGeralClick() {
  if (!tab->Active() || tab->IsEmpty()) {
    MessageDlg(QStringLiteral("Plano de contas vazio. Relatório não poderá ser impresso."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  AbreRelatorioGeral(this);
}

void TfrmPlanoCECon::mnuRelAuxiliarClick() {
  AbreRelatorioAuxiliar(this);
}
