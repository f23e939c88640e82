// The journal browse: choosing the month and the year, the month lock, the descriptions under
// the grid and the sort order by column title.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "core/campos.h"
#include "core/funcoes.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/lancamentos_con.h"
#include "journal/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

constexpr TColor kLancamentosConMesFundoOrdem = 0x00E2E2E2;  // red, green and blue 226
constexpr TColor kLancamentosConMesVermelho = 0x000000FF;

}  // namespace

// While a month or year opens: commands return at once, the combos and the window take no
// input, and everything comes back (the focus too) on every way out.
class TfrmLancamentosContabeisCon::Ocupacao {
 public:
  explicit Ocupacao(TfrmLancamentosContabeisCon& f)
      : f_(f), anterior_(f.ocupado_), foco_(QApplication::focusWidget()) {
    f_.ocupado_ = true;
    f_.soltaLista_ = false;
    f_.cbxMes->setEnabled(false);
    f_.cbxAno->setEnabled(false);
    // The window repaints before the files open; keys typed meanwhile (Insert after choosing
    // the month) wait until it takes input again instead of being lost on the disabled window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    f_.setEnabled(false);
  }
  ~Ocupacao() {
    f_.setEnabled(true);
    f_.cbxMes->setEnabled(true);
    f_.cbxAno->setEnabled(true);
    if (foco_) foco_->setFocus(Qt::OtherFocusReason);
    // The focus given back reaches the combo once the window takes input again: its list
    // drops only when the user enters it afterwards.
    QTimer::singleShot(0, &f_, [f = &f_] { f->soltaLista_ = true; });
    f_.ocupado_ = anterior_;
  }
  Ocupacao(const Ocupacao&) = delete;
  Ocupacao& operator=(const Ocupacao&) = delete;

 private:
  TfrmLancamentosContabeisCon& f_;
  bool anterior_;
  QPointer<QWidget> foco_;
};

// ---- month ----------------------------------------------------------------------------------

void TfrmLancamentosContabeisCon::cbxMesChange() {
  const int indice = cbxMes->currentIndex();
  if (indice < 0 || indice == mesIndice_) return;
  if (emOperacao_) {
    // The entry form (or another window) works on this month's tables: they stay open.
    const QSignalBlocker calado(cbxMes);
    cbxMes->setCurrentIndex(mesIndice_);
    return;
  }
  Ocupacao ocupacao(*this);
  mesIndice_ = indice;
  ctx_.Mes = cbxMes->itemText(indice).left(2);
  if (cbxMes->currentIndex() != indice) return;
  try {
    AbreMes();
  } catch (...) {
    mesIndice_ = -1;  // choosing the month again tries again
    throw;
  }
}

void TfrmLancamentosContabeisCon::AbreMes() {
  // Another month of the same year keeps the year's tables open: only the month's files
  // close and open, and the balances' index pages stay in memory.
  const bool mesmoAno =
      mes_ && mes_->Contexto().Empresa == ctx_.Empresa && mes_->Contexto().Ano == ctx_.Ano;
  if (mesmoAno) {
    dsLancamentos->SetDataSet(nullptr);
    mesAberto_ = false;
  } else {
    FechaMes();
  }
  try {
    BuscarDadosEmpresa();
    if (mesmoAno)
      mes_->MudaMes(ctx_);
    else
      mes_ = std::make_unique<TMesLancamentos>(ctx_, this);
    PreparaMes();
  } catch (...) {
    FechaMes();
    throw;
  }
}

void TfrmLancamentosContabeisCon::PreparaMes() {
  ctx_.TipoHistorico = mes_->Contexto().TipoHistorico;
  TZrTable& lanc = mes_->Lancamentos();
  lanc.DisableControls();  // the grid does not repaint per row while the month opens
  struct Religa {
    TZrTable& t;
    ~Religa() { t.EnableControls(); }
  } religa{lanc};
  lanc.SetFiltered(false);
  AplicaOrdem();
  PreparaCampos();
  ReconstroiIndiceRateio();
  lanc.AfterScroll = [this](TDataSet&) { tabLancAfterScroll(); };
  dsLancamentos->SetDataSet(&lanc);
  pnlImagem->hide();
  kitdbgrdConsulta->show();
  pnlDescricoes->show();
  LimpaDescricoes();
  VerificaSituacaoMes();
  MostraReprocessar();
  lanc.First();
  tabLancAfterScroll();
}

void TfrmLancamentosContabeisCon::FechaMes() {
  dsLancamentos->SetDataSet(nullptr);
  mes_.reset();
  mesAberto_ = false;
  kitdbgrdConsulta->hide();
  pnlDescricoes->hide();
  pnlImagem->show();
  lblReprocessar->hide();
}

void TfrmLancamentosContabeisCon::AplicaOrdem() {
  TZrTable& lanc = mes_->Lancamentos();
  if (!IndiceLanc.isEmpty())
    lanc.SetIndexName(IndiceLanc);
  else if (colunaOrdem_ >= 0 &&
           TagOrdemColuna(kitdbgrdConsulta->Columns(colunaOrdem_)->FieldName()).isEmpty())
    lanc.SetIndexName(QString());  // the fiscal-mark column: natural order
}

void TfrmLancamentosContabeisCon::PreparaCampos() {
  TZrTable& lanc = mes_->Lancamentos();
  for (const char* c : {CGLA::LANC, CGLA::DOC, CGLA::LANC_PAD, CGLA::CODHIST, CGLA::DEB_AUX,
                        CGLA::CRE_AUX})
    lanc.FieldByName(c)->SetEditMask(QStringLiteral("99999;0; "));
  for (const char* c : {CGLA::DEB_ACE, CGLA::CRE_ACE})
    lanc.FieldByName(c)->SetEditMask(QStringLiteral("999;0; "));
  const QString mascara = QString(ctx_.Mascara).replace(QLatin1Char('_'), QLatin1Char(' '));
  for (const char* c : {CGLA::DEB, CGLA::CRED}) {
    TField* f = lanc.FieldByName(c);
    f->SetEditMask(mascara);
    // Accounts are shown as the year's mask writes them.
    f->OnGetText = [this](TField& campo, QString& texto, bool exibe) {
      texto = campo.AsString().trimmed();
      if (exibe && !texto.isEmpty())
        texto = FormataConta(texto, ctx_.Mascara, ctx_.NumGraus, ctx_.Digitos);
    };
  }
  lanc.FieldByName(CGLA::VALOR)->SetDisplayFormat(QStringLiteral("#,##0.00"));
}

// A split file whose index went missing gets it back before the month is worked on.
void TfrmLancamentosContabeisCon::ReconstroiIndiceRateio() {
  const QString base = mes_->PastaAno() + CGLC::Arquivo + ctx_.Mes;
  if (!ExisteTabela(base + QStringLiteral(".DBF")) || ExisteTabela(base + QStringLiteral(".MDX")))
    return;
  TZrTable cglc;
  AbreCentroCustoMes(cglc, ctx_.Empresa, ctx_.Ano, ctx_.NumeroMes());
}

void TfrmLancamentosContabeisCon::MostraReprocessar() {
  const bool marcado =
      mes_ && MesPrecisaReprocessar(ctx_.Empresa, ctx_.Ano, ctx_.NumeroMes());
  lblReprocessar->setText(marcado ? AvisoMesReprocessar(ctx_.NumeroMes()) : QString());
  lblReprocessar->setVisible(marcado);
}

// ---- year -----------------------------------------------------------------------------------

void TfrmLancamentosContabeisCon::cbxAnoChange() {
  const int indice = cbxAno->currentIndex();
  if (indice < 0 || indice == anoIndice_) return;
  if (emOperacao_) {
    RestauraAno();
    return;
  }
  const QString ano = cbxAno->itemText(indice).left(4);
  Ocupacao ocupacao(*this);
  const TContextoMes anterior = ctx_;
  try {
    TContextoPlano plano;
    if (!TContextoPlano::DaConfiguracao(ctx_.Empresa, ano, plano)) {
      RestauraAno();
      MessageDlg(QStringLiteral("O ano selecionado não possui plano de contas configurado "
                                "corretamente. Defina a mascara do plano no menu (Empresa / "
                                "Configurações) e selecione este ano novamente."),
                 QStringLiteral("Atenção !"), mtInformation, mbOK);
      return;
    }
    // The whole chart layout follows the year: a year of other levels or digits posts its
    // superior accounts to its own codes.
    const QString mes = ctx_.Mes;
    ctx_ = TContextoMes::DaEmpresa(ctx_.Empresa, ano, mes.isEmpty() ? 1 : mes.toInt());
    ctx_.Mes = mes;
    anoIndice_ = indice;
    LimpaDescricoes();
    if (mes.isEmpty())
      FechaMes();
    else
      AbreMes();
  } catch (...) {
    ctx_ = anterior;
    anoIndice_ = cbxAno->findText(ctx_.Ano);
    RestauraAno();
    throw;
  }
}

void TfrmLancamentosContabeisCon::RestauraAno() {
  const QSignalBlocker calado(cbxAno);
  cbxAno->setCurrentIndex(anoIndice_);
}

// ---- month lock -----------------------------------------------------------------------------

void TfrmLancamentosContabeisCon::VerificaSituacaoMes() {
  mesAberto_ = ctx_.Mes.isEmpty() || !MesBloqueado(ctx_.Empresa, ctx_.Ano, ctx_.Mes);
  HabilitaEdicao(mesAberto_);
}

void TfrmLancamentosContabeisCon::HabilitaEdicao(bool habilita) {
  for (QAction* a : {mnuIncluir, mnuAlterar, mnuExcluir, mnuExcluirSelecao})
    a->setEnabled(habilita);
}

bool TfrmLancamentosContabeisCon::ConfereMes() {
  if (mes_) return true;
  MessageDlg(QStringLiteral("Selecione o mês antes de realizar esta operação!"),
             QStringLiteral("Atenção!"), mtWarning, mbOK);
  cbxMes->setFocus(Qt::OtherFocusReason);
  return false;
}

void TfrmLancamentosContabeisCon::mnuAbrirMesClick() {
  if (!ConfereMes()) return;
  DefineSituacaoMes(ctx_.Empresa, ctx_.Ano, ctx_.Mes, false);
  ShowMessage(QStringLiteral("Lançamentos do mês ") + ctx_.Mes + QStringLiteral(" Abertos!!"));
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
  VerificaSituacaoMes();
}

void TfrmLancamentosContabeisCon::mnuBloquearMesClick() {
  if (!ConfereMes()) return;
  DefineSituacaoMes(ctx_.Empresa, ctx_.Ano, ctx_.Mes, true);
  ShowMessage(QStringLiteral("Lançamentos do mês ") + ctx_.Mes + QStringLiteral(" Bloqueados!!"));
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
  VerificaSituacaoMes();
}

// ---- descriptions ---------------------------------------------------------------------------

void TfrmLancamentosContabeisCon::LimpaDescricoes() {
  for (QLabel* l : {lblConDeb, lblDebtRed, lblConCre, lblCredtRed, lblHistPad, lblComplemento})
    l->clear();
}

void TfrmLancamentosContabeisCon::tabLancAfterScroll() {
  if (!mes_ || emOperacao_) return;
  TZrTable& lanc = mes_->Lancamentos();
  if (!lanc.Active() || lanc.IsEmpty()) {
    LimpaDescricoes();
    return;
  }
  lblDebtRed->setText(TextoReduzido(TextoCampo(lanc, CGLA::DEB_ACE),
                                    TextoCampo(lanc, CGLA::DEB_AUX)));
  lblCredtRed->setText(TextoReduzido(TextoCampo(lanc, CGLA::CRE_ACE),
                                     TextoCampo(lanc, CGLA::CRE_AUX)));
  TZrTable& plano = mes_->Plano();
  auto nomeConta = [&plano](const QString& conta) {
    return !conta.isEmpty() && plano.LocalizaChave({conta}) ? TextoCampo(plano, "NOME")
                                                            : QString();
  };
  lblConDeb->setText(nomeConta(TextoCampo(lanc, CGLA::DEB)));
  lblConCre->setText(nomeConta(TextoCampo(lanc, CGLA::CRED)));
  TZrTable& hist = mes_->Historicos();
  const QString cod = TextoCampo(lanc, CGLA::CODHIST);
  lblHistPad->setText(hist.Active() && !cod.isEmpty() && hist.LocalizaChave({cod})
                          ? TextoCampo(hist, "NOME")
                          : QString());
  lblComplemento->setText(
      TextoComplementoLanc(lanc.FieldByName(CGLA::HIST)->AsString()));
}

// ---- sort order by column title -------------------------------------------------------------

void TfrmLancamentosContabeisCon::MarcaTitulo(int coluna) {
  for (int c = 0; c < kitdbgrdConsulta->ColumnCount(); ++c) {
    TColumnTitle* t = kitdbgrdConsulta->Columns(c)->Title();
    t->Color = kitdbgrdConsulta->FixedColor;
    t->Font = kitdbgrdConsulta->TitleFont;
  }
  TColumnTitle* t = kitdbgrdConsulta->Columns(coluna)->Title();
  t->Color = kLancamentosConMesFundoOrdem;
  t->Font.Color = kLancamentosConMesVermelho;
  t->Font.Font.setBold(true);
  colunaOrdem_ = coluna;
  kitdbgrdConsulta->viewport()->update();
}

void TfrmLancamentosContabeisCon::TituloClick(int coluna) {
  if (coluna < 0 || coluna >= kitdbgrdConsulta->ColumnCount() || coluna == colunaOrdem_) return;
  MarcaTitulo(coluna);
  IndiceLanc = TagOrdemColuna(kitdbgrdConsulta->Columns(coluna)->FieldName());
  if (!mes_) return;
  mes_->Lancamentos().SetIndexName(IndiceLanc);
}
