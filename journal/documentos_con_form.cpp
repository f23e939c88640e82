// The document consult's window: its query, grid, filter, sort titles, Del and selection.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/documentos_con.h"
#include "journal/lancamentos_con.h"
#include "journal/lancamentos_form.h"
#include "journal/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"
#include "uikit/modalminimiser.h"

using namespace platform::ui;

namespace {

constexpr TColor kAzulClaro = 0x00FFE6E6;   // red 230, green 230, blue 255
constexpr TColor kFundoOrdem = 0x00E2E2E2;  // red, green and blue 226
constexpr TColor kVermelho = 0x000000FF;
constexpr TColor kBranco = 0x00FFFFFF;
const QString kFormatoTotal = QStringLiteral("#,##0.00;(#,##0.00)");
constexpr char kDIFERENCA[] = "DIFERENCA";

double DocConNumero(const TDataSet& d, const char* campo) {
  const TField* f = d.FieldByName(campo);
  return f->IsNull() ? 0.0 : f->AsFloat();
}

}  // namespace

TfrmLancamentosContabeisConDoc::TfrmLancamentosContabeisConDoc(const TContextoMes& mes,
                                                               const QString& modo, QWidget* parent)
    : QDialog(parent), ModoConsultaDoc(modo), mes_(mes) {
  setObjectName(QStringLiteral("frmLancamentosContabeisConDoc"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Consulta de documentos..."));
  // The month's totals file, created when missing; the query reads it in its folder.
  tabDocs_ = std::make_unique<TZrTable>(this);
  if (!AbreDocumentosMes(*tabDocs_, mes_.Empresa, mes_.Ano, mes_.NumeroMes()))
    throw std::runtime_error("Não foi possível abrir o controle de documentos do mês.");
  qryDocs = new dbe::TQuery;
  dsDocs = new TDataSource(qryDocs);
  CriaAcoes();
  CriaGrade();
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(TlBar);
  l->addWidget(dbgrdDocs, 1);
  resize(660, 380);
  qryDocs->SetDatabaseName(tabDocs_->DatabaseName());
  qryDocs->SetSQL({QStringLiteral("SELECT * FROM"), QLatin1String(CGLS::Arquivo) + mes_.Mes,
                   QStringLiteral("ORDER BY "), ordem_.OrderBy()});
  qryDocs->CreateField(ftFloat, QString::fromLatin1(kDIFERENCA), 0, fkCalculated);
  qryDocs->OnCalcFields = [](TDataSet& d) {
    d.FieldByName(kDIFERENCA)
        ->SetAsFloat(Reais(Centavos(DocConNumero(d, CGLS::SOMAVALDEB)) -
                           Centavos(DocConNumero(d, CGLS::SOMAVALCRE))));
  };
  qryDocs->OnFilterRecord = [this](TDataSet& d, bool& aceita) {
    aceita = AceitaDocumento(filtro_, DocConNumero(d, CGLS::SOMAVALDEB),
                             DocConNumero(d, CGLS::SOMAVALCRE), DocConNumero(d, CGLS::SOMAVALINF));
  };
  Reabre(QString());
  MarcaTitulos();
}

TfrmLancamentosContabeisConDoc::~TfrmLancamentosContabeisConDoc() {
  dbgrdDocs->SetDataSource(nullptr);
  delete dsDocs;
  delete qryDocs;
}

void TfrmLancamentosContabeisConDoc::CriaAcoes() {
  TlBar = new QToolBar(this);
  TlBar->setObjectName(QStringLiteral("TlBar"));
  TlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  mnuAtualizados = NovaAcao(this, "mnuAtualizados", QStringLiteral("&Atualizados"),
                            QKeySequence(Qt::CTRL | Qt::Key_A),
                            QStringLiteral("Documentos com débito igual ao crédito"));
  mnuPendentes = NovaAcao(this, "mnuPendentes", QStringLiteral("&Pendentes"),
                          QKeySequence(Qt::CTRL | Qt::Key_P),
                          QStringLiteral("Documentos com débito diferente do crédito"));
  mnuTodos = NovaAcao(this, "mnuTodos", QStringLiteral("&Todos"),
                      QKeySequence(Qt::CTRL | Qt::Key_T), QStringLiteral("Todos os documentos"));
  mnuSelecionar = NovaAcao(this, "mnuSelecionar", QStringLiteral("&Selecionar"), QKeySequence());
  mnuExcluir = NovaAcao(this, "mnuExcluir", QStringLiteral("&Excluir controle"),
                        QKeySequence(Qt::Key_Delete));
  mnuSair = NovaAcao(this, "mnuSair", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
  for (QAction* a : {mnuAtualizados, mnuPendentes, mnuTodos}) a->setCheckable(true);
  mnuTodos->setChecked(true);
  mnuSelecionar->setVisible(false);
  TlBar->addActions({mnuAtualizados, mnuPendentes, mnuTodos});
  TlBar->addSeparator();
  TlBar->addActions({mnuSelecionar, mnuExcluir});
  TlBar->addSeparator();
  TlBar->addAction(mnuSair);
  auto liga = [this](QAction* a, std::function<void()> fn) {
    connect(a, &QAction::triggered, this, [fn] { ExecutaProtegido(fn); });
  };
  liga(mnuAtualizados, [this] { DefineFiltro(TFiltroDocumentos::Atualizados); });
  liga(mnuPendentes, [this] { DefineFiltro(TFiltroDocumentos::Pendentes); });
  liga(mnuTodos, [this] { DefineFiltro(TFiltroDocumentos::Todos); });
  liga(mnuSelecionar, [this] { SelecionaClick(); });
  liga(mnuExcluir, [this] { ExcluiClick(); });
  connect(mnuSair, &QAction::triggered, this, &QDialog::reject);
}

void TfrmLancamentosContabeisConDoc::CriaGrade() {
  auto* menu = new QMenu(this);
  menu->addActions({mnuAtualizados, mnuPendentes, mnuTodos});
  menu->addSeparator();
  menu->addActions({mnuSelecionar, mnuExcluir, mnuSair});
  dbgrdDocs = NovaGradeConsulta(this, "dbgrdDocs", QString(), menu,
                                [this] { ExecutaProtegido([this] { SelecionaClick(); }); });
  dbgrdDocs->addActions(
      {mnuAtualizados, mnuPendentes, mnuTodos, mnuSelecionar, mnuExcluir, mnuSair});
  dbgrdDocs->installEventFilter(this);
  dbgrdDocs->SetDataSource(dsDocs);
  const struct {
    const char* campo;
    const char* titulo;
    int largura;
  } colunas[] = {{CGLS::CODIGO, "Nº Doc.", 45},
                 {CGLS::SOMAVALINF, "Valor Inf.", 70},
                 {CGLS::SOMAVALCAL, "Valor Calc.", 70},
                 {CGLS::SOMAVALDEB, "Tot. a Débito", 70},
                 {CGLS::SOMAVALCRE, "Tot. a Crédito", 70},
                 {kDIFERENCA, "Diferença", 70},
                 {CGLS::PARTIDA, "Partida", 55}};
  const double escala =
      std::max(1.0, dbgrdDocs->fontMetrics().horizontalAdvance(QStringLiteral("00000")) / 30.0);
  for (const auto& c : colunas) {
    TColumn* col = dbgrdDocs->AddColumn(QString::fromLatin1(c.campo));
    col->Title()->Caption = QString::fromUtf8(c.titulo);
    col->SetWidth(int(c.largura * escala + 0.5));
    if (col->FieldName() == QLatin1String(CGLS::SOMAVALDEB) ||
        col->FieldName() == QLatin1String(CGLS::SOMAVALCRE)) {
      col->Color = kAzulClaro;
      col->Font.Font = dbgrdDocs->font();
      col->Font.Font.setBold(true);
    }
    if (col->FieldName() != QLatin1String(CGLS::CODIGO) &&
        col->FieldName() != QLatin1String(CGLS::PARTIDA))
      col->SetAlignment(taRightJustify);
  }
  dbgrdDocs->SetTitleButtons(true);
  dbgrdDocs->OnTitleBtnClick = [this](TKitDBGrid*, int coluna, TField*) {
    const Qt::KeyboardModifiers teclas = QApplication::keyboardModifiers();
    ExecutaProtegido([this, coluna, teclas] { TituloClick(coluna, teclas); });
  };
  dbgrdDocs->OnGetCellParams = [this](TKitDBGrid*, TField*, TKitFont& fonte, TColor& fundo,
                                      bool destaque) {
    if (destaque || !LinhaEmVermelho()) return;
    fonte.Color = kBranco;
    fonte.Font.setBold(true);
    fundo = kVermelho;
  };
}

void TfrmLancamentosContabeisConDoc::PreparaCampos() {
  for (const char* c :
       {CGLS::SOMAVALINF, CGLS::SOMAVALCAL, CGLS::SOMAVALDEB, CGLS::SOMAVALCRE, kDIFERENCA})
    if (TField* f = qryDocs->FindField(c))
      f->SetDisplayFormat(QStringLiteral("#,##0.00"));
  if (TField* p = qryDocs->FindField(CGLS::PARTIDA))
    p->OnGetText = [](TField& campo, QString& texto, bool) {
      texto = TextoPartida(campo.AsString());
    };
}

bool TfrmLancamentosContabeisConDoc::LinhaEmVermelho() const {
  if (!qryDocs->Active() || qryDocs->IsEmpty()) return false;
  return FormatFloat(kFormatoTotal, DocConNumero(*qryDocs, CGLS::SOMAVALDEB)) !=
         FormatFloat(kFormatoTotal, DocConNumero(*qryDocs, CGLS::SOMAVALCRE));
}

void TfrmLancamentosContabeisConDoc::Reabre(const QString& posicionar) {
  qryDocs->Close();
  qryDocs->SQL().last() = ordem_.OrderBy();
  qryDocs->SetFiltered(filtro_ != TFiltroDocumentos::Todos);
  qryDocs->Open();
  PreparaCampos();
  if (!posicionar.isEmpty()) LocalizaValor(*qryDocs, QString::fromLatin1(CGLS::CODIGO), posicionar);
}

void TfrmLancamentosContabeisConDoc::Atualiza() {
  const QString atual =
      qryDocs->Active() && !qryDocs->IsEmpty()
          ? qryDocs->FieldByName(CGLS::CODIGO)->AsString().trimmed()
          : QString();
  Reabre(atual);
}

void TfrmLancamentosContabeisConDoc::DefineFiltro(TFiltroDocumentos filtro) {
  filtro_ = filtro;
  mnuAtualizados->setChecked(filtro == TFiltroDocumentos::Atualizados);
  mnuPendentes->setChecked(filtro == TFiltroDocumentos::Pendentes);
  mnuTodos->setChecked(filtro == TFiltroDocumentos::Todos);
  Reabre(QString());
}

void TfrmLancamentosContabeisConDoc::MarcaTitulos() {
  for (int c = 0; c < dbgrdDocs->ColumnCount(); ++c) {
    TColumnTitle* t = dbgrdDocs->Columns(c)->Title();
    if (ordem_.Marcados.contains(dbgrdDocs->Columns(c)->FieldName(), Qt::CaseInsensitive)) {
      t->Color = kFundoOrdem;
      t->Font = dbgrdDocs->TitleFont;
      t->Font.Color = kVermelho;
    } else {
      t->Color = dbgrdDocs->FixedColor;
      t->Font = dbgrdDocs->TitleFont;
    }
  }
  dbgrdDocs->viewport()->update();
}

void TfrmLancamentosContabeisConDoc::TituloClick(int coluna, Qt::KeyboardModifiers teclas) {
  if (coluna < 0 || coluna >= dbgrdDocs->ColumnCount()) return;
  if (!ordem_.Clica(dbgrdDocs->Columns(coluna)->FieldName(), teclas & Qt::ControlModifier,
                    teclas & Qt::ShiftModifier))
    return;
  MarcaTitulos();
  Reabre(QString());
}

void TfrmLancamentosContabeisConDoc::ExcluiClick() {
  if (!qryDocs->Active() || qryDocs->IsEmpty()) return;
  const QString doc = qryDocs->FieldByName(CGLS::CODIGO)->AsString().trimmed();
  if (MessageDlg(QStringLiteral("Deseja realmente excluir controle deste documento ?"),
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo, mbNo) != mrYes)
    return;
  switch (ExcluiControleDocumento(mes_, doc)) {
    case TExclusaoControleDoc::TemLancamentos:
      MessageDlg(QStringLiteral("O documento %1 tem lançamentos: seu controle só pode ser excluído "
                                "depois que todos os lançamentos dele forem excluídos.")
                     .arg(doc),
                 QStringLiteral("Atenção !"), mtWarning, mbOK);
      return;
    case TExclusaoControleDoc::EmUso:
      MessageDlg(QStringLiteral("O controle do documento %1 está sendo alterado em outra estação e "
                                "não pode ser excluído agora.")
                     .arg(doc),
                 QStringLiteral("Atenção !"), mtWarning, mbOK);
      return;
    case TExclusaoControleDoc::Excluido:
    case TExclusaoControleDoc::NaoExiste:
      break;
  }
  Reabre(QString());
}

void TfrmLancamentosContabeisConDoc::SelecionaClick() {
  if (!qryDocs->Active() || qryDocs->IsEmpty()) return;
  const QString doc = qryDocs->FieldByName(CGLS::CODIGO)->AsString().trimmed();
  static const QStringList kModos = {QStringLiteral("CAD"), QStringLiteral("CF1"),
                                     QStringLiteral("CF2"), QStringLiteral("CON")};
  if (kModos.contains(ModoConsultaDoc)) DocumentoSelecionado = doc;
  accept();
}

void TfrmLancamentosContabeisConDoc::done(int r) {
  ordem_ = TOrdemDocumentos();  // the sort order belongs to one showing of the consult
  QDialog::done(r);
}

bool TfrmLancamentosContabeisConDoc::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo == dbgrdDocs && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ExecutaProtegido([this] { SelecionaClick(); });
      return true;
    }
  }
  return QDialog::eventFilter(alvo, evento);
}

QString EscolheDocumento(QWidget* dono, const TContextoMes& mes, const QString& modo) {
  TfrmLancamentosContabeisConDoc consulta(mes, modo, dono);
  consulta.mnuSelecionar->setVisible(true);
  consulta.mnuSelecionar->setEnabled(true);
  ExecDialog(consulta);
  return consulta.DocumentoSelecionado;
}

TfrmLancamentosContabeisConDoc* AbreConsultaDocumentos(TfrmLancamentosContabeisCon& browse) {
  if (browse.Ocupado()) return nullptr;
  if (!browse.Mes()) {
    MessageDlg(QStringLiteral("Selecione o mês antes de realizar esta operação!"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    browse.cbxMes->setFocus(Qt::OtherFocusReason);
    return nullptr;
  }
  auto* consulta =
      new TfrmLancamentosContabeisConDoc(browse.Mes()->Contexto(), QStringLiteral("CON"), &browse);
  QObject::connect(consulta, &QDialog::finished, consulta, &QObject::deleteLater);
  consulta->show();
  return consulta;
}

void InstalaConsultaDocumentos() {
  DefineConsultaDocumentos([](QWidget* dono, TMesLancamentos& mes) {
    return EscolheDocumento(dono, mes.Contexto(), QStringLiteral("CAD"));
  });
}
