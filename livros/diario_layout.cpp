#include "livros/diario_layout.h"

#include <cmath>

#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "livros/campos_interno.h"
#include "reporting/regua.h"
#include "reporting/textfilter.h"

namespace {

// The design, in pixels of a 96-dpi screen.
constexpr int kLarguraBanda = 733;
constexpr int kLeftValor = 632;
constexpr int kLarguraValor = kLarguraBanda - kLeftValor;
constexpr int kAlturaFill = 48;   // the fill band's designed height
constexpr int kAlturaMinima = 16;  // what the fill band keeps before it is measured
constexpr int kRegua = 129;        // "-" of the column rule
constexpr int kReguaExport = 114;  // the rule in exports other than plain text

int U(double px) {
  return PixelsToUnits(px);
}

int Arredonda(double v) {
  return int(std::nearbyint(v));  // the default rounding mode: halves to even
}

QString Valor(qint64 centavos, const QString& mascara) {
  const QString t = FormatFloat(mascara, Reais(centavos));
  // Digits of positive and negative values line up under the parenthesis.
  return t.startsWith(QLatin1Char('(')) ? t : t + QLatin1Char(' ');
}

}  // namespace

QString QuebraHistorico(const QString& texto, int w) {
  QString s = texto.trimmed();
  if (w <= 0 || s.isEmpty()) return s;
  const int n = int((s.size() + w - 1) / w);
  for (int k = 1; k <= n; ++k) {
    const qsizetype pos = qsizetype(k) * w - 1;  // before the (k*w)-th character
    if (pos >= s.size())
      s += QLatin1Char('\n');
    else
      s.insert(pos, QLatin1Char('\n'));
  }
  return s.trimmed();
}

QStringList LinhasZ(int w, int h) {
  QStringList z;
  if (h <= 0 || w <= 0) return z;
  const int c = std::abs(w - h) / 2;
  if (h == 1) return {QString(w, QLatin1Char('*'))};
  z << QString(c + 1, QLatin1Char('*'));
  for (int k = 1; k <= h - 2; ++k) z << QString(c + k, QLatin1Char(' ')) + QLatin1Char('*');
  if (h >= 3)
    z << QString(c + h - 1, QLatin1Char(' ')) + QString(c + 1, QLatin1Char('*'));
  else
    z << QString(c + 1, QLatin1Char(' ')) + QString(c, QLatin1Char('*'));
  return z;
}

TfrmLivroDiario::TfrmLivroDiario()
    : rel_(std::make_unique<TReport>()),
      tab_(std::make_unique<TZrTable>()),
      qry_(std::make_unique<TMovimentoDiario>()) {
  Monta();
}

TfrmLivroDiario::~TfrmLivroDiario() = default;

TReport& TfrmLivroDiario::Relatorio() {
  return *rel_;
}

QString TfrmLivroDiario::Titulo() const {
  return lblTitulo_->Caption;
}

void TfrmLivroDiario::DefineCabecalho(const QString& empresa, const QString& documentos) {
  lblEmp_->Caption = empresa;
  lblCNPJ_IE_->Caption = documentos;
}

TZrTable& TfrmLivroDiario::tab() {
  return *tab_;
}

TMovimentoDiario& TfrmLivroDiario::qryLD() {
  return *qry_;
}

void TfrmLivroDiario::Monta() {
  TReport& r = *rel_;
  r.Title = QStringLiteral("Livro Diário");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Font.setStyleHint(QFont::TypeWriter);
  r.Page.LeftMargin = r.Page.RightMargin = 80;
  r.DataSet = qry_.get();
  const int L = r.LineHeight(r.Font);
  auto label = [&](TRBand* b, const char* nome, const QString& caption, int left, int top,
                   int width, TTextAlign a = TTextAlign::Left) {
    auto* l = b->Add<TRLabel>(QString::fromLatin1(nome));
    l->Caption = caption;
    l->Left = U(left);
    l->Top = top;
    l->Width = U(width);
    l->Height = L;
    l->Alignment = a;
    return l;
  };

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("CabecalhoDePagina"));
  cab->Height = 4 * L;
  lblTitulo_ = label(cab, "lblTitulo", QStringLiteral("L I V R O    D I A R I O"), 0, 0,
                     kLarguraBanda, TTextAlign::Center);
  lblTitulo_->OnPrint = [this](TRTextItem&, QString& t) {
    const int mes = mes_ >= 1 && mes_ <= 12 ? mes_ : DataInicial.month();
    t = QStringLiteral("D I A R I O    G E R A L  -  ") + NomeMes(mes).toUpper() +
        QStringLiteral(" DE ") + Ano;
  };
  label(cab, "lblLivro", QStringLiteral("LIVRO:"), 560, 0, 45);
  lblLvr_ = label(cab, "lblLvr", QStringLiteral("1"), 605, 0, 30);
  lblLvr_->OnPrint = [this](TRTextItem&, QString& t) { t = QString::number(NumeroLivro); };
  label(cab, "lblFolha", QStringLiteral("FOLHA:"), 640, 0, 45);
  lblPagina_ = label(cab, "lblPagina", {}, 683, 0, 50, TTextAlign::Right);
  lblEmp_ = label(cab, "lblEmp", {}, 0, 2 * L, kLarguraBanda);
  lblCNPJ_IE_ = label(cab, "lblCNPJ_IE", {}, 0, 3 * L, kLarguraBanda);

  TRBand* col = r.AddBand(TRBandType::ColumnHeader, QStringLiteral("ColHeadBnd"));
  col->Height = 3 * L;
  lblLanc_ = label(col, "lblLanc", QStringLiteral("LANC."), 0, L, 35);
  lblDia_ = label(col, "lblDia", QStringLiteral("DIA"), 38, L, 22);
  lblDeb_ = label(col, "lblDeb", QStringLiteral("CONTA DEBITO"), 62, L, 85);
  lblCred_ = label(col, "lblCred", QStringLiteral("CONTA CREDITO"), 217, L, 92);
  lblDoc_ = label(col, "lblDoc", QStringLiteral("DOC."), 372, L, 38);
  lblHist_ = label(col, "lblHist", QStringLiteral("HISTORICO"), 417, L, 215);
  lblValor_ = label(col, "lblValor", QStringLiteral("VALOR "), kLeftValor, L, kLarguraValor,
                    TTextAlign::Right);
  rplblLinhaCol_ = label(col, "rplblLinhaCol", QString(kRegua, QLatin1Char('-')), 0, 2 * L, 0);
  rplblLinhaCol_->OnPrint = [this](TRTextItem&, QString& t) {
    const TReport& rr = *rel_;
    // The preview shows the rule inside the band.
    t = CortaRegua(rr, t, CaracteresNaLargura(rr, rr.Font, QLatin1Char('-'), U(kLarguraBanda)),
                   kReguaExport);
  };

  TRGroup* grupo = r.AddGroup(QStringLiteral("rpGRUPO_QUE_SEPADA_MES"), QStringLiteral("MES"));
  grupo->Height = 0;
  grupo->ForceNewPage = true;
  grupo->BeforePrint = [this](TRBand&, bool&) {
    // The month of the block names the pages it begins (and the overflow page of its totals).
    mes_ = fMes_ ? int(fMes_->AsFloat()) : 0;
    totalDeb_ = totalCre_ = 0;
  };

  TRBand* det = r.AddBand(TRBandType::Detail, QStringLiteral("bdDetalhe"));
  det->Height = L;
  det->BeforePrint = [this](TRBand&, bool& imprime) {
    semMov_ = fLanc_ && fLanc_->AsString().trimmed() == QLatin1String("00000");
    imprime = !semMov_;
  };
  auto campo = [&](const char* nome, int left, int width, TTextAlign a = TTextAlign::Left) {
    return label(det, nome, {}, left, 0, width, a);
  };
  rpdbLanc_ = campo("rpdbLanc", 0, 35);
  rpdbLanc_->OnPrint = [this](TRTextItem&, QString& t) {
    t = imprimeLancamento_ ? fLanc_->AsString().trimmed() : QString();
  };
  dbDia_ = campo("dbDia", 38, 22);
  dbDia_->OnPrint = [this](TRTextItem&, QString& t) {
    const QDate d = fData_->AsDate();
    t = d.isValid() ? d.toString(QStringLiteral("dd")) : QString();
  };
  dbDeb_ = campo("dbDeb", 62, 150);
  dbDeb_->OnPrint = [this](TRTextItem&, QString& t) {
    t = TextoConta(fConta_->AsString().trimmed());
  };
  dbCre_ = campo("dbCre", 217, 150);
  dbCre_->OnPrint = [this](TRTextItem&, QString& t) {
    t = TextoConta(fContrap_->AsString().trimmed());
  };
  dbDoc_ = campo("dbDoc", 372, 38);
  dbDoc_->OnPrint = [this](TRTextItem&, QString& t) { t = fDoc_->AsString().trimmed(); };
  dbHist_ = campo("dbHist", 417, 215);
  dbHist_->AutoStretch = true;
  dbHist_->OnPrint = [this](TRTextItem&, QString& t) {
    t = QuebraHistorico(fHist_->AsString(), int(histAtual_ / 7));
  };
  dbValor_ = campo("dbValor", kLeftValor, kLarguraValor, TTextAlign::Right);
  dbValor_->OnPrint = [this](TRTextItem&, QString& t) {
    const qint64 v = Centavos(fValor_->AsFloat());
    t = Valor(v, QStringLiteral("#,##0.00"));
    // Only printed lines count: an entry with both accounts counts on both sides.
    if (!fConta_->AsString().trimmed().isEmpty()) totalDeb_ += v;
    if (!fContrap_->AsString().trimmed().isEmpty()) totalCre_ += v;
  };

  TRChildBand* semMov = r.AddChild(det, QStringLiteral("cldbSemMov"));
  semMov->Height = 3 * L;
  semMov->BeforePrint = [this](TRBand&, bool& imprime) { imprime = semMov_; };
  label(semMov, "lblSemMov", QStringLiteral("S E M    M O V I M E N T O"), 0, L, kLarguraBanda,
        TTextAlign::Center);

  TRBand* rodape = r.AddBand(TRBandType::GroupFooter, QStringLiteral("rpGRUPO_TOTAL_DO_MES"));
  rodape->Height = 0;
  grupo->FooterBand = rodape;
  ChildBand_ = r.AddChild(rodape, QStringLiteral("ChildBand"));
  ChildBand_->Height = U(kAlturaFill);
  rpLinha_ = ChildBand_->Add<TRMemo>(QStringLiteral("rpLinha"));
  rpLinha_->AutoStretch = false;
  rpLinha_->WordWrap = false;
  rpLinha_->Width = U(kLarguraBanda);
  rodape->BeforePrint = [this](TRBand& b, bool&) { PreencheZ(b); };
  ChildBand_->AfterPrint = [this](TRBand& b, bool) {
    b.Height = U(kAlturaFill);
    rpLinha_->Lines.clear();
  };

  rpBdTotais_ = r.AddChild(ChildBand_, QStringLiteral("rpBdTotais"));
  rpBdTotais_->Height = 3 * L;
  label(rpBdTotais_, "lblTotDeb", QStringLiteral("T O T A L    A    D E B I T O . . ."), 300, L,
        300);
  label(rpBdTotais_, "lblTotCred", QStringLiteral("T O T A L    A    C R E D I T O . ."), 300,
        2 * L, 300);
  soma_deb_ = label(rpBdTotais_, "soma_deb", {}, kLeftValor - 30, L, kLarguraValor + 30,
                    TTextAlign::Right);
  soma_deb_->OnPrint = [this](TRTextItem&, QString& t) {
    t = Valor(totalDeb_, QStringLiteral("#,##0.00;(#,##0.00)"));
    totalDeb_ = 0;
  };
  soma_cred_ = label(rpBdTotais_, "soma_cred", {}, kLeftValor - 30, 2 * L, kLarguraValor + 30,
                     TTextAlign::Right);
  soma_cred_->OnPrint = [this](TRTextItem&, QString& t) {
    t = Valor(totalCre_, QStringLiteral("#,##0.00;(#,##0.00)"));
    totalCre_ = 0;
  };

  r.BeforePrint = [this](TReport& rr) { InicioExecucao(rr); };
  r.OnStartPage = [this](TReport&) {
    lblPagina_->Caption = QString::number(folha_);
    ultimaFolha_ = folha_++;
  };
  r.AfterPrint = [this](TReport& rr) {
    histAtual_ = histLembrada_;
    dbHist_->Width = U(histAtual_);
    // A field without a sheet number never rewrites the counter (it would restart at 0001).
    if (UltimaPagina && FolhaDoLivro(UltimaPagina()) && rr.PageSet() && !rr.PageSet()->Cancelled())
      GravaContadorLivro(rr, QStringLiteral("DIARIO_PAG"), ultimaFolha_);
  };
  histProjeto_ = 215;
  histLembrada_ = histAtual_ = histProjeto_;
}

// Start of a run: sheets from the dialog's last page plus one, totals from zero, the history
// column widened for the run's output.
void TfrmLivroDiario::InicioExecucao(TReport& r) {
  // Pages written as they end need no row behind them again in this run.
  qry_->SoltaLidas(bool(r.OnPageDone));
  folha_ = (UltimaPagina ? FolhaDoLivro(UltimaPagina()).value_or(0) : 0) + 1;
  ultimaFolha_ = folha_ - 1;
  lblPagina_->Caption = QString::number(folha_);
  totalDeb_ = totalCre_ = 0;
  mes_ = 0;
  semMov_ = false;
  // Always from the designed width: a second run must not widen the first run's width.
  histLembrada_ = Arredonda(histProjeto_ * 1.02);
  histAtual_ = histLembrada_;
  if (r.Output() == TReportOutput::Export && r.FilterName() == tzrRptTextFilter::kFilterName)
    histAtual_ = Arredonda(histLembrada_ * 1.15);
  else if (r.Output() == TReportOutput::Printer)
    histAtual_ = Arredonda(histLembrada_ * 1.1);
  dbHist_->Width = U(histAtual_);
}

void TfrmLivroDiario::PreencheZ(TRBand&) {
  TReport& r = *rel_;
  ChildBand_->Height = U(kAlturaMinima);
  rpLinha_->Lines.clear();
  auto espaco = [&] {
    return r.BodyBottom() - r.CurrentY() - rpBdTotais_->Height - ChildBand_->Height;
  };
  int room = espaco();
  if (room < 0) {
    // The totals no longer fit: they stand at the foot of a page of their own.
    r.NewPage();
    room = espaco();
  }
  room = std::max(room, 0);
  ChildBand_->Height = room;
  rpLinha_->Height = room;
  rpLinha_->Width = U(kLarguraBanda);
  const int w = rpLinha_->Width / std::max(1, r.TextWidth(r.Font, QStringLiteral("W")));
  const int h = room / std::max(1, r.LineHeight(r.Font));
  rpLinha_->Lines = LinhasZ(w, h);
  if (rpLinha_->Lines.isEmpty()) ChildBand_->Height = 0;
}

void TfrmLivroDiario::LigaCampos() {
  TMovimentoDiario& q = *qry_;
  fLanc_ = q.FieldByName(QStringLiteral("LANC"));
  fData_ = q.FieldByName(QStringLiteral("DATA"));
  fConta_ = q.FieldByName(QStringLiteral("CONTA"));
  fContrap_ = q.FieldByName(QStringLiteral("CONTRAP"));
  fDoc_ = q.FieldByName(QStringLiteral("DOC"));
  fHist_ = q.FieldByName(QStringLiteral("HIST"));
  fValor_ = q.FieldByName(QStringLiteral("VALOR"));
  fMes_ = q.FieldByName(QStringLiteral("MES"));
}

QString TfrmLivroDiario::TextoConta(const QString& codigo) const {
  if (Modo == TModoContaDiario::Reduzido) {
    const auto it = plano_.constFind(codigo);
    if (it == plano_.constEnd() || it->acesso.isEmpty()) return {};
    return it->auxiliar.isEmpty() ? it->acesso : it->acesso + QLatin1Char('.') + it->auxiliar;
  }
  QString t;
  if (Modo == TModoContaDiario::Descricao) {
    const auto it = plano_.constFind(codigo);
    t = it == plano_.constEnd() ? QString() : it->nome;
  } else {
    t = Mascara.isEmpty() ? codigo : ApplyEditMask(Mascara, codigo);
  }
  QString resto = t;
  resto.remove(QLatin1Char('.'));
  return resto.trimmed().isEmpty() ? QString() : t;
}

void TfrmLivroDiario::Prepara(bool imprimeLancamento) {
  LigaCampos();
  plano_.clear();
  if (tab_->Active())
    for (tab_->First(); !tab_->Eof(); tab_->Next()) {
      auto texto = [&](const char* f) {
        const TField* c = tab_->FindField(QString::fromLatin1(f));
        return c ? c->AsString().trimmed() : QString();
      };
      plano_.insert(texto("CODIGO"), {texto("NOME"), texto("ACESSO"), texto("AUXILIAR")});
    }
  imprimeLancamento_ = imprimeLancamento;
  if (!imprimeLancamento) ColunasSemLancamento();
  if (Modo != TModoContaDiario::Descricao) AjustaColunas();
}

// Without the entry number the other columns move left.
void TfrmLivroDiario::ColunasSemLancamento() {
  lblLanc_->Caption.clear();
  lblLanc_->Left = rpdbLanc_->Left = U(-10);
  lblLanc_->Enabled = rpdbLanc_->Enabled = false;
  lblDia_->Left = dbDia_->Left = 0;
  lblDeb_->Left = dbDeb_->Left = U(27);
  lblCred_->Left = dbCre_->Left = U(182);
  lblDoc_->Left = dbDoc_->Left = U(337);
  lblHist_->Left = dbHist_->Left = U(382);
  histProjeto_ = 230;
  dbHist_->Width = U(histProjeto_);
}

// The account columns as wide as the codes (or the headings), the others after them.
void TfrmLivroDiario::AjustaColunas() {
  const double px = UnitsToPixels(1);
  auto largura = [&](const TRPrintable* i) { return Arredonda(i->Width * px); };
  auto esquerda = [&](const TRPrintable* i) { return Arredonda(i->Left * px); };
  int w = 0;
  if (Modo == TModoContaDiario::Reduzido) {
    w = largura(lblDeb_);
    dbDeb_->Width = U(w);
    const int leftCre = esquerda(dbDeb_) + w + 3;
    dbCre_->Left = lblCred_->Left = U(leftCre);
    dbCre_->Width = lblCred_->Width;
  } else {
    qry_->First();
    qsizetype n = 0;
    if (!qry_->Eof()) {
      auto mascarado = [&](const TField* f) {
        const QString c = f->AsString().trimmed();
        return c.isEmpty() || Mascara.isEmpty() ? c : ApplyEditMask(Mascara, c);
      };
      n = std::max(mascarado(fConta_).trimmed().size(), mascarado(fContrap_).trimmed().size());
    }
    w = Arredonda(double(n) * 7.083);
    w = std::max(w, largura(lblCred_));
    w = std::max(w, largura(lblDeb_));
    dbDeb_->Width = U(w);
    const int leftCre = esquerda(dbDeb_) + w + 3;
    dbCre_->Left = lblCred_->Left = U(leftCre);
    dbCre_->Width = U(w);
  }
  const int leftDoc = esquerda(dbCre_) + largura(dbCre_) + 3;
  lblDoc_->Left = dbDoc_->Left = U(leftDoc);
  const int leftHist = leftDoc + largura(lblDoc_) + 3;
  dbHist_->Left = lblHist_->Left = U(leftHist);
  histProjeto_ = kLeftValor - leftHist;
  dbHist_->Width = U(histProjeto_);
  lblHist_->Width = U(histProjeto_);
}
