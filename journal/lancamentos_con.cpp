// The journal browse: creation, layout and start-up.
#include "journal/lancamentos_con.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "dbfengine/companionfile.h"
#include "janelas/inicio.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "journal/documentos_con.h"
#include "journal/lancfiscais.h"
#include "journal/planilha.h"
#include "journal/procura_lanc_form.h"
#include "journal/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/os/treepath.h"
#include "uikit/kitdbgrid.h"

namespace {

QLabel* LancConRotulo(QWidget* dono, const char* nome) {
  auto* l = new QLabel(dono);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

}  // namespace

TfrmLancamentosContabeisCon::TfrmLancamentosContabeisCon(QWidget* parent)
    : TfrmPadraoManut(parent) {
  GravaLogInicio(QStringLiteral("4. Criando Janela"));
  setObjectName(QStringLiteral("frmLancamentosContabeisCon"));
  GravaLogInicio(QStringLiteral("5. Atribuindo váriáveis"));
  ctx_ = TContextoMes::DaEmpresaAtiva(1);
  ctx_.Mes.clear();  // no month until one is chosen
  dsLancamentos = new TDataSource;
  dsLancamentos->SetName(QStringLiteral("dsLancamentos"));
  CriaAcoesLanc();
  MontaMenu();
  MontaBarra();
  auto* l = qobject_cast<QVBoxLayout*>(shtConsulta->layout());
  l->insertWidget(1, CriaPainelMes());
  pnlImagem = LancConRotulo(shtConsulta, "pnlImagem");
  pnlImagem->setAlignment(Qt::AlignCenter);
  l->addWidget(pnlImagem, 1);
  l->addWidget(CriaPainelDescricoes());
  CriaColunas();
  GravaLogInicio(QStringLiteral("6. Lendo diretório de períodos"));
  PreencheAnos();
  GravaLogInicio(QStringLiteral("7. LANCAMENTOS CREATE 1 OK"));
  // An office's data folder from a DOS-era tree spells it "LOGOCON.BMP".
  const QString logo = dbfengine::FindCompanionFile(DiretorioDados + QStringLiteral("logocon.bmp"));
  // Read beneath the tree's root: a link planted at its name shows nothing.
  QByteArray figura;
  if (QPixmap imagem; platform::os::ReadInTree(logo, figura) && imagem.loadFromData(figura))
    pnlImagem->setPixmap(imagem);
  kitdbgrdConsulta->hide();
  GravaLogInicio(QStringLiteral("LANCAMENTOS CREATE 2 OK"));
  setWindowTitle(QStringLiteral("Lançamentos Contábeis: ") + ctx_.Empresa + QStringLiteral(" - ") +
                 ctx_.NomeEmpresa);
  LimpaDescricoes();
  // The register's listing page lists the inherited table, not the month: the entries
  // listing is a window of its own.
  PageControl->setTabVisible(PageControl->indexOf(shtRelatorio), false);
  resize(820, 520);
  GravaLogInicio(QStringLiteral("LANCAMENTOS CREATE 3 OK"));
}

TfrmLancamentosContabeisCon::~TfrmLancamentosContabeisCon() {
  kitdbgrdConsulta->SetDataSource(nullptr);
  delete dsLancamentos;
  mes_.reset();
}

// ---- commands and their places --------------------------------------------------------------

void TfrmLancamentosContabeisCon::CriaAcoesLanc() {
  mnuExcluirSelecao = NovaAcao(this, "mnuExcluirSelecao", QStringLiteral("Exc&luir Seleção"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
  mnuCentroCustos = NovaAcao(this, "mnuCentroCustos", QStringLiteral("Centro de Custos"), Qt::Key_C);
  mnuLancFiscais = NovaAcao(this, "mnuLancFiscais", QStringLiteral("Lançamentos Fiscais"), Qt::Key_F);
  mnuAbrirMes = NovaAcao(this, "mnuAbrirMes", QStringLiteral("&Abrir Mês"), Qt::Key_A);
  mnuBloquearMes = NovaAcao(this, "mnuBloquearMes", QStringLiteral("&Bloquear Mês"), Qt::Key_B);
  mnuDocumentos = NovaAcao(this, "mnuDocumentos", QStringLiteral("&Documentos"), Qt::Key_D);
  mnuPlanilha = NovaAcao(this, "mnuPlanilha", QStringLiteral("Planilha..."), Qt::Key_L);
  // The entries listing is the reports' own window, reached through their hook.
  mnuRelatorio->setEnabled(bool(AbreListagemLancamentos));
  disconnect(mnuRelatorio, &QAction::triggered, this, nullptr);
  mnuProcurar->setCheckable(false);
  // The search is its own window, not the base form's search panel.
  disconnect(mnuProcurar, &QAction::triggered, this, nullptr);
  auto liga = [this](QAction* a, std::function<void()> fn) {
    connect(a, &QAction::triggered, this, [fn] { ExecutaProtegido(fn); });
  };
  liga(mnuCentroCustos, [this] { mnuCentroCustosClick(); });
  liga(mnuRelatorio, [this] { mnuRelatorioClick(); });
  liga(mnuAbrirMes, [this] { mnuAbrirMesClick(); });
  liga(mnuBloquearMes, [this] { mnuBloquearMesClick(); });
  liga(mnuProcurar, [this] { AbreProcuraLancamentos(*this, false); });
  liga(mnuExcluirSelecao, [this] { AbreProcuraLancamentos(*this, true); });
  liga(mnuDocumentos, [this] { AbreConsultaDocumentos(*this); });
  liga(mnuPlanilha, [this] { MostraPlanilha(*this); });
  liga(mnuLancFiscais, [this] { MostraLancamentosFiscais(*this); });
  kitdbgrdConsulta->addActions({mnuExcluirSelecao, mnuCentroCustos, mnuLancFiscais, mnuAbrirMes,
                                mnuBloquearMes, mnuDocumentos, mnuPlanilha});
}

void TfrmLancamentosContabeisCon::MontaMenu() {
  ppmnuConsulta->clear();
  ppmnuConsulta->addActions({mnuIncluir, mnuAlterar, mnuExcluir, mnuExcluirSelecao});
  ppmnuConsulta->addSeparator();
  ppmnuConsulta->addActions({mnuCentroCustos, mnuLancFiscais});
  ppmnuConsulta->addSeparator();
  ppmnuConsulta->addActions({mnuAbrirMes, mnuBloquearMes});
  ppmnuConsulta->addSeparator();
  ppmnuConsulta->addActions({mnuDocumentos, mnuProcurar, mnuRelatorio, mnuPlanilha});
  ppmnuConsulta->addSeparator();
  ppmnuConsulta->addAction(mnuSair);
}

void TfrmLancamentosContabeisCon::MontaBarra() {
  // The delete button drops down the single delete and the bulk one.
  auto* exclusoes = new QMenu(this);
  QAction* excluir = exclusoes->addAction(QStringLiteral("&Excluir"));
  connect(excluir, &QAction::triggered, mnuExcluir, &QAction::trigger);
  connect(mnuExcluir, &QAction::enabledChanged, excluir, &QAction::setEnabled);
  QAction* selecao = exclusoes->addAction(QStringLiteral("Excluir &seleção"));
  connect(selecao, &QAction::triggered, mnuExcluirSelecao, &QAction::trigger);
  connect(mnuExcluirSelecao, &QAction::enabledChanged, selecao, &QAction::setEnabled);
  selecao->setEnabled(mnuExcluirSelecao->isEnabled());
  if (auto* b = qobject_cast<QToolButton*>(TlBar->widgetForAction(mnuExcluir))) {
    b->setMenu(exclusoes);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  auto* meses = new QMenu(this);
  meses->addActions({mnuAbrirMes, mnuBloquearMes});
  tlbtnAbrirMes = new QToolButton(TlBar);
  tlbtnAbrirMes->setObjectName(QStringLiteral("tlbtnAbrirMes"));
  tlbtnAbrirMes->setDefaultAction(mnuAbrirMes);
  tlbtnAbrirMes->setMenu(meses);
  tlbtnAbrirMes->setPopupMode(QToolButton::MenuButtonPopup);
  QAction* antes = TlBar->actions().at(TlBar->actions().indexOf(mnuSair) - 1);  // separator
  TlBar->insertWidget(antes, tlbtnAbrirMes);
  TlBar->insertAction(antes, mnuCentroCustos);
}

QWidget* TfrmLancamentosContabeisCon::CriaPainelMes() {
  auto* p = new QWidget(shtConsulta);
  p->setObjectName(QStringLiteral("pnlMes"));
  cbxMes = new QComboBox(p);
  cbxMes->setObjectName(QStringLiteral("cbxMes"));
  for (int m = 1; m <= 12; ++m) cbxMes->addItem(ItemMes(m));
  cbxMes->setCurrentIndex(-1);
  cbxMes->setMaxVisibleItems(12);
  cbxMes->addAction(mnuIncluir);
  cbxAno = new QComboBox(p);
  cbxAno->setObjectName(QStringLiteral("cbxAno"));
  // Insert is the window's wherever the month is chosen, the year as much as the month.
  cbxAno->addAction(mnuIncluir);
  lblReprocessar = LancConRotulo(p, "lblReprocessar");
  lblReprocessar->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
  lblReprocessar->setWordWrap(true);
  lblReprocessar->hide();
  auto* rMes = new QLabel(QStringLiteral("&Mês:"), p);
  rMes->setBuddy(cbxMes);
  auto* rAno = new QLabel(QStringLiteral("A&no:"), p);
  rAno->setBuddy(cbxAno);
  auto* l = new QHBoxLayout(p);
  l->setContentsMargins(4, 2, 4, 2);
  l->addWidget(rMes);
  l->addWidget(cbxMes);
  l->addSpacing(12);
  l->addWidget(rAno);
  l->addWidget(cbxAno);
  l->addSpacing(12);
  l->addWidget(lblReprocessar, 1);
  l->addStretch();
  cbxMes->installEventFilter(this);
  cbxAno->view()->installEventFilter(this);
  connect(cbxMes, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cbxMesChange(); }); });
  connect(cbxAno, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cbxAnoChange(); }); });
  return p;
}

QWidget* TfrmLancamentosContabeisCon::CriaPainelDescricoes() {
  pnlDescricoes = new QWidget(shtConsulta);
  pnlDescricoes->setObjectName(QStringLiteral("pnlDescricoes"));
  lblConDeb = LancConRotulo(pnlDescricoes, "lblConDeb");
  lblDebtRed = LancConRotulo(pnlDescricoes, "lblDebtRed");
  lblConCre = LancConRotulo(pnlDescricoes, "lblConCre");
  lblCredtRed = LancConRotulo(pnlDescricoes, "lblCredtRed");
  lblHistPad = LancConRotulo(pnlDescricoes, "lblHistPad");
  lblComplemento = LancConRotulo(pnlDescricoes, "lblComplemento");
  auto* g = new QGridLayout(pnlDescricoes);
  g->setContentsMargins(4, 2, 4, 2);
  g->setVerticalSpacing(1);
  auto linha = [&](int r, const QString& titulo, QLabel* nome, QLabel* extra) {
    g->addWidget(new QLabel(titulo, pnlDescricoes), r, 0);
    g->addWidget(nome, r, 1);
    if (extra) g->addWidget(extra, r, 2);
  };
  linha(0, QStringLiteral("Débito:"), lblConDeb, lblDebtRed);
  linha(1, QStringLiteral("Crédito:"), lblConCre, lblCredtRed);
  linha(2, QStringLiteral("Histórico:"), lblHistPad, nullptr);
  linha(3, QStringLiteral("Complemento:"), lblComplemento, nullptr);
  g->setColumnStretch(2, 1);
  pnlDescricoes->hide();
  return pnlDescricoes;
}

void TfrmLancamentosContabeisCon::CriaColunas() {
  kitdbgrdConsulta->SetDataSource(dsLancamentos);
  kitdbgrdConsulta->SetFixedCols(0);
  AdicionaColuna(CGLA::DOC, QStringLiteral("Nº Doc."), 48);
  AdicionaColuna(CGLA::LANC, QStringLiteral("Nº Lanc."), 48);
  AdicionaColuna(CGLA::DATA, QStringLiteral("Data"), 68);
  AdicionaColuna(CGLA::LANC_PAD, QStringLiteral("L. Pad."), 48);
  AdicionaColuna(CGLA::DEB, QStringLiteral("Conta Débito"), 135);
  AdicionaColuna(CGLA::CRED, QStringLiteral("Conta Crédito"), 135);
  AdicionaColuna(CGLA::VALOR, QStringLiteral("Valor"), 65);
  AdicionaColuna(CGLA::CODHIST, QStringLiteral("Cod. Hist."), 60);
  kitdbgrdConsulta->AddColumn(CGLA::LANCRTB)->Title()->Caption = QStringLiteral("Lanc.Fiscal");
  kitdbgrdConsulta->Columns(6)->SetAlignment(taRightJustify);
  AjustaLarguras();
  kitdbgrdConsulta->SetTitleButtons(true);
  kitdbgrdConsulta->OnTitleBtnClick = [this](TKitDBGrid*, int coluna, TField*) {
    ExecutaProtegido([this, coluna] { TituloClick(coluna); });
  };
}

// The widths were drawn for a small 8-point face: a larger font widens them in proportion, and
// no column is narrower than its title in the sort column's bold.
void TfrmLancamentosContabeisCon::AjustaLarguras() {
  TKitDBGrid* g = kitdbgrdConsulta;
  const QFontMetrics texto(g->font());
  const double escala = std::max(1.0, texto.horizontalAdvance(QStringLiteral("00000")) / 30.0);
  QFont negrito = g->TitleFont.Font;
  negrito.setBold(true);
  const QFontMetrics titulo(negrito);
  for (int c = 0; c < g->ColumnCount(); ++c) {
    TColumn* col = g->Columns(c);
    const int largura = int(col->Width() * escala + 0.5);
    col->SetWidth(std::max(largura, titulo.horizontalAdvance(col->TitleCaption()) + 10));
  }
}

void TfrmLancamentosContabeisCon::PreencheAnos() {
  QStringList anos = ListaPastas(DiretorioDados + ctx_.Empresa, true)
                         .split(QLatin1Char(','), Qt::SkipEmptyParts);
  // The active year is offered even before its folder holds a file.
  if (!anos.contains(ctx_.Ano)) anos << ctx_.Ano;
  anos.sort();
  const QSignalBlocker calado(cbxAno);
  cbxAno->addItems(anos);
  anoIndice_ = int(anos.indexOf(ctx_.Ano));
  cbxAno->setCurrentIndex(anoIndice_);
}

// ---- start-up -----------------------------------------------------------------------------------

void TfrmLancamentosContabeisCon::showEvent(QShowEvent* event) {
  GravaLogInicio(QStringLiteral("LANCAMENTOS CHAMA UPDATE 0 OK"));
  if (!iniciada_) {
    iniciada_ = true;
    QTimer::singleShot(0, this, [this] { ExecutaProtegido([this] { CmFormSetupLanc(); }); });
  }
  GravaLogInicio(QStringLiteral("LANCAMENTOS SHOW 1 OK"));
  TfrmPadraoManut::showEvent(event);
  GravaLogInicio(QStringLiteral("LANCAMENTOS SHOW 2 OK"));
  cbxMes->setFocus(Qt::OtherFocusReason);
  GravaLogInicio(QStringLiteral("LANCAMENTOS SHOW 3 OK"));
}

void TfrmLancamentosContabeisCon::CmFormSetupLanc() {
  QWidget* foco = focusWidget();
  setEnabled(false);
  cbxMes->setEnabled(false);
  cbxAno->setEnabled(false);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);  // keys wait, not lost
  struct Reabilita {
    TfrmLancamentosContabeisCon* f;
    QWidget* foco;
    ~Reabilita() {
      f->cbxMes->setEnabled(true);
      f->cbxAno->setEnabled(true);
      f->setEnabled(true);
      if (foco) foco->setFocus(Qt::OtherFocusReason);
    }
  } reabilita{this, foco};
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 0 0K"));
  BuscarDadosEmpresa();
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 1 OK"));
  // The chart, balances and histories open with the month (TMesLancamentos); the steps keep
  // their trace lines so a start-up log reads as it always has.
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 2 OK"));
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 3 OK"));
  AbrirHistoricoPadrao();
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 4 OK"));
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 5 OK"));
  MarcaTitulo(1);  // the LANC column
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 6 OK"));
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 7 OK"));
  GravaLogInicio(QStringLiteral("LANCAMENTOS UPDATE 8 OK"));
}

void TfrmLancamentosContabeisCon::BuscarDadosEmpresa() {
  if (!AbreArquivo(*tab, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
  if (!tab->LocalizaChave({ctx_.Empresa})) return;
  ctx_.GrupoLancPadrao = tab->FieldByName(QStringLiteral("GRUPOLP"))->AsString().trimmed();
  ctx_.TipoHistorico = tab->FieldByName(QStringLiteral("TIPO_HIST"))->AsString().trimmed();
}

void TfrmLancamentosContabeisCon::AbrirHistoricoPadrao() {
  // The month's tables decide which CGHP the company uses (its own, its head office's or the
  // general one) and answer the kind in effect.
  if (!mes_) return;
  mes_->AbreHistoricos();
  ctx_.TipoHistorico = mes_->Contexto().TipoHistorico;
}

// Entering the month combo drops its list. Dropping the year list reads the lock again, which
// another station may have changed.
bool TfrmLancamentosContabeisCon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cbxAno->view() && event->type() == QEvent::Show && mes_)
    ExecutaProtegido([this] { VerificaSituacaoMes(); });
  // Not when the focus only comes back: from the list itself or to a window made active again.
  const auto reentrada = [event] {
    const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
    return r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason;
  };
  // Never while a form works on the month: a list dropped behind a modal form takes its keys.
  const auto livre = [this] {
    return !emOperacao_ && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
           cbxMes->isActiveWindow();
  };
  if (watched == cbxMes && event->type() == QEvent::FocusIn && soltaLista_ && isVisible() &&
      !reentrada() && livre()) {
    QTimer::singleShot(0, cbxMes, [this, livre] {
      if (!cbxMes->hasFocus() || !cbxMes->isEnabled() || !soltaLista_ || !livre()) return;
      cbxMes->showPopup();
      // No month chosen yet: the first is lit, so Enter and the arrows start from a month.
      if (cbxMes->currentIndex() < 0 && cbxMes->count() > 0)
        cbxMes->view()->setCurrentIndex(cbxMes->model()->index(0, cbxMes->modelColumn()));
    });
  }
  return TfrmPadraoManut::eventFilter(watched, event);
}

void TfrmLancamentosContabeisCon::RetomaTeclado() {
  if (!isVisible()) return;
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
    if (QMdiArea* area = moldura->mdiArea()) area->setActiveSubWindow(moldura);
  activateWindow();
  QWidget* alvo = Mes() && kitdbgrdConsulta->isEnabled() ? static_cast<QWidget*>(kitdbgrdConsulta)
                                                         : static_cast<QWidget*>(cbxMes);
  alvo->setFocus(Qt::OtherFocusReason);
}
