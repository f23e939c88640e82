#include "lalur/livro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/assinatura.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "lalur/exclusao.h"
#include "lalur/processamento.h"
#include "lalur/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/report/pagesetup.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

constexpr int kBandaLivro = 733;
constexpr int kCelulasLivro = 10;  // labels of the detail band

struct TLinhaLALMLivro {
  QDate data;
  QString conta, seq, historico, mescor;
  double saldo = 0, debito = 0, credito = 0, basecor = 0, coef = 0;
};

TLinhaLivroLalur TextoLivro(const QString& t, bool centro = false) {
  TLinhaLivroLalur l;
  l.celulas.push_back({0, kBandaLivro, t, false, centro});
  return l;
}

QString ValorOuBrancoLivro(double v, const QString& mascara) {
  return Centavos(v) == 0 && mascara != QLatin1String("c") ? QString()
                                                           : FormatFloat(mascara, v);
}

void CabecalhoSecaoLivro(std::vector<TLinhaLivroLalur>& r, const TCabecalhoLivroLalur& c,
                         bool novaPagina) {
  TLinhaLivroLalur t = TextoLivro(QStringLiteral("LIVRO DE APURAÇÃO DO LUCRO REAL"), true);
  t.novaPagina = novaPagina;
  r.push_back(t);
  TLinhaLivroLalur a;
  a.celulas = {{0, 60, QStringLiteral("ANO:")}, {60, 60, c.ano}};
  r.push_back(a);
  r.push_back(TextoLivro(c.linhaEmpresa));
  r.push_back(TextoLivro(c.linhaDocumentos));
  r.push_back(TextoLivro(QString(114, QLatin1Char('-'))));
}

}  // namespace

QString ValorLivroLalur(double valor) {
  const QString t = FormatFloat(QStringLiteral("#,##0.00"), Reais(std::abs(Centavos(valor))));
  return Centavos(valor) < 0 ? QStringLiteral("(") + t + QStringLiteral(")") : t;
}

QString DataExtensoLalur(const QDate& d) {
  static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                      "Maio",    "Junho",     "Julho",    "Agosto",
                                      "Setembro", "Outubro",  "Novembro", "Dezembro"};
  return d.toString(QStringLiteral("dd")) + QStringLiteral(" de ") +
         QString::fromUtf8(meses[d.month() - 1]) + QStringLiteral(" de ") +
         QString::number(d.year());
}

TCabecalhoLivroLalur CabecalhoLivroLalur(const QString& empresa, const QString& ano,
                                         const QDate& d) {
  TCabecalhoLivroLalur c;
  c.empresa = empresa;
  c.ano = ano;
  TZrTable gece;
  QString cidade;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({empresa})) {
    c.linhaEmpresa = QStringLiteral("EMPRESA: ") + empresa + QStringLiteral(" - ") +
                     gece.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    const QString doc = gece.FieldByName(QStringLiteral("NUM_DOC"))->AsString();
    c.linhaDocumentos =
        (EmBranco(doc) ? QString() : FormataDocumento(doc, true)) +
        QStringLiteral("    INSC. EST.: ") +
        gece.FieldByName(QStringLiteral("INSC_EST"))->AsString().trimmed();
    const QString mun = gece.FieldByName(QStringLiteral("COD_MUN"))->AsString().trimmed();
    TZrTable gecd;
    if (!mun.isEmpty() &&
        AbreArquivo(gecd, QStringLiteral("GECD"), {}, {}, {}, true, false, true) &&
        gecd.LocalizaChave({mun}))
      cidade = gecd.FieldByName(QStringLiteral("NOME"))->AsString().trimmed() +
               QStringLiteral(", ");
  }
  c.localData = cidade + DataExtensoLalur(d);
  return c;
}

std::vector<TLinhaLivroLalur> MontaLivroLalur(const TCabecalhoLivroLalur& cab, const QDate& d,
                                              const QDate& s) {
  std::vector<TLinhaLALMLivro> a, b;
  TZrTable lalm;
  if (!AbreLinhasLalur(lalm, cab.empresa, cab.ano)) return {};
  for (lalm.First(); !lalm.Eof(); lalm.Next()) {
    if (lalm.FieldByName(LALM::DATAENC)->AsDate() != d) continue;
    TLinhaLALMLivro l;
    l.data = lalm.FieldByName(LALM::DATA)->AsDate();
    l.conta = lalm.FieldByName(LALM::CONTALALUR)->AsString().trimmed();
    l.seq = lalm.FieldByName(LALM::SEQUENCIA)->AsString().trimmed();
    l.historico = lalm.FieldByName(LALM::HISTORICO)->AsString().trimmed();
    l.saldo = lalm.FieldByName(LALM::SALDO)->AsFloat();
    l.debito = lalm.FieldByName(LALM::DEBITO)->AsFloat();
    l.credito = lalm.FieldByName(LALM::CREDITO)->AsFloat();
    l.basecor = lalm.FieldByName(LALM::BASECOR)->AsFloat();
    l.coef = lalm.FieldByName(LALM::COEFICIENT)->AsFloat();
    l.mescor = lalm.FieldByName(LALM::MESCOR)->AsString().trimmed();
    // The book's parts take the lines of their own kind; a line of any other kind is in
    // neither, not printed among an account's part B lines.
    const QString tipo = lalm.FieldByName(LALM::TIPOLIVRO)->AsString().trimmed();
    if (tipo == QLatin1String(LALM::ParteA))
      a.push_back(l);
    else if (tipo == QLatin1String(LALM::ParteB))
      b.push_back(l);
  }
  auto fixa = [&](const char* conta) -> const TLinhaLALMLivro* {
    for (const auto& l : a)
      if (l.conta == QLatin1String(conta) && l.seq.isEmpty() && l.data == d) return &l;
    return nullptr;
  };
  auto nomePlano = [&](const QString& conta) {
    TZrTable lapl;
    if (AbrePlanoLalur(lapl, cab.empresa, cab.ano) && lapl.LocalizaChave({conta}))
      return lapl.FieldByName(LAPL::NOME)->AsString().trimmed();
    return conta;  // a line no longer in the chart is shown by its code
  };

  std::vector<TLinhaLivroLalur> r;
  // Part A: the adjustments of the period, by date.
  std::vector<TLinhaLALMLivro> ajustes;
  for (const auto& l : a)
    if (l.conta >= QLatin1String(LinhaLalur::AdicoesIni) &&
        l.conta <= QLatin1String(LinhaLalur::ExclusoesFim) && l.data >= s && l.data <= d)
      ajustes.push_back(l);
  std::stable_sort(ajustes.begin(), ajustes.end(),
                   [](const auto& x, const auto& y) { return x.data < y.data; });
  if (!ajustes.empty()) {
    CabecalhoSecaoLivro(r, cab, false);
    r.push_back(TextoLivro(
        QStringLiteral("PARTE A -- REGISTRO DOS AJUSTES DO LUCRO LÍQUIDO DO EXERCÍCIO")));
    TLinhaLivroLalur t;
    t.celulas = {{0, 70, QStringLiteral("DATA")},
                 {75, 400, QStringLiteral("HISTÓRICO")},
                 {480, 120, QStringLiteral("ADIÇÕES"), true},
                 {613, 120, QStringLiteral("EXCLUSÕES"), true}};
    r.push_back(t);
    qint64 tAd = 0, tEx = 0;
    for (const auto& l : ajustes) {
      const bool adicao = l.conta.startsWith(QLatin1Char('2'));
      (adicao ? tAd : tEx) += Centavos(l.saldo);
      TLinhaLivroLalur x;
      x.celulas = {{0, 70, l.data.toString(QStringLiteral("dd/MM/yyyy"))},
                   {75, 400, l.historico.left(60)},
                   {adicao ? 480 : 613, 120, ValorLivroLalur(l.saldo), true}};
      r.push_back(x);
    }
    TLinhaLivroLalur regra;
    regra.celulas = {{480, 253, QString(36, QLatin1Char('-')), true}};
    r.push_back(regra);
    TLinhaLivroLalur tot;
    tot.celulas = {{360, 110, QStringLiteral("TOTAIS:")},
                   {480, 120, ValorLivroLalur(Reais(tAd)), true},
                   {613, 120, ValorLivroLalur(Reais(tEx)), true}};
    r.push_back(tot);
  }

  // Demonstration.
  CabecalhoSecaoLivro(r, cab, !r.empty());
  r.push_back(TextoLivro(QStringLiteral("DEMONSTRAÇÃO DO LUCRO REAL")));
  auto valorLinha = [](const QString& texto, const QString& valor, const QString& data = {}) {
    TLinhaLivroLalur x;
    x.celulas = {{0, 460, texto}, {470, 80, data}, {613, 120, valor, true}};
    return x;
  };
  const TLinhaLALMLivro* res = fixa(LinhaLalur::LucroPeriodo);
  if (!res) res = fixa(LinhaLalur::PrejuizoPeriodo);
  const qint64 resultado = res ? Centavos(res->saldo) : 0;
  r.push_back(valorLinha(QStringLiteral("1. ") + (res ? res->historico : QString()),
                         ValorLivroLalur(Reais(resultado)),
                         res ? res->data.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
  auto grupos = [&](char classe) {
    std::map<QString, qint64> g;
    for (const auto& l : ajustes)
      if (l.conta.startsWith(QLatin1Char(classe))) g[l.conta] += Centavos(l.saldo);
    return g;
  };
  const auto adicoes = grupos('2');
  const auto exclusoes = grupos('3');
  qint64 tAd = 0, tEx = 0;
  r.push_back(TextoLivro(QStringLiteral("2. MAIS : ADIÇÕES")));
  int n = 0;
  for (const auto& [conta, v] : adicoes) {
    tAd += v;
    r.push_back(valorLinha(QStringLiteral("2.%1 ").arg(++n) + nomePlano(conta),
                           ValorLivroLalur(Reais(v))));
  }
  r.push_back(valorLinha(QStringLiteral("TOTAL DAS ADIÇÕES:"), ValorLivroLalur(Reais(tAd))));
  if (!exclusoes.empty()) {
    r.push_back(TextoLivro(QStringLiteral("3. MENOS: EXCLUSÕES")));
    n = 0;
    for (const auto& [conta, v] : exclusoes) {
      tEx += v;
      r.push_back(valorLinha(QStringLiteral("3.%1 ").arg(++n) + nomePlano(conta),
                             ValorLivroLalur(Reais(v))));
    }
    r.push_back(valorLinha(QStringLiteral("TOTAL DAS EXCLUSÕES:"), ValorLivroLalur(Reais(tEx))));
  }
  r.push_back(valorLinha(QStringLiteral("4. SUBTOTAL"), ValorLivroLalur(Reais(resultado + tAd - tEx))));
  r.push_back(TextoLivro(QStringLiteral("5. MENOS: COMPENSAÇÃO")));
  if (const TLinhaLALMLivro* comp = fixa(LinhaLalur::TotalCompensacao))
    r.push_back(valorLinha(QStringLiteral("5.1 ") + comp->historico, ValorLivroLalur(comp->saldo)));
  const TLinhaLALMLivro* base = fixa(LinhaLalur::LucroResultado);
  if (!base) base = fixa(LinhaLalur::PrejuizoResultado);
  r.push_back(valorLinha(QStringLiteral("6. ") + (base ? base->historico : QString()),
                         base ? ValorLivroLalur(base->saldo) : QString()));
  r.push_back(TextoLivro(QString()));
  r.push_back(TextoLivro(QStringLiteral("Reconhecemos a exatidão da presente demonstração.")));
  r.push_back(TextoLivro(cab.localData));
  QStringList socios, contador;
  AssinaturasTermos(cab.empresa, socios, contador, false);
  for (const QStringList* bloco : {&contador, &socios}) {
    if (bloco->isEmpty()) continue;
    r.push_back(TextoLivro(QString()));
    for (const QString& s2 : *bloco) r.push_back(TextoLivro(s2));
  }

  // Part B: one page per account with lines of d.
  TZrTable lali;
  if (AbreContasParteB(lali, cab.empresa, cab.ano)) {
    lali.SetIndexName(QString::fromLatin1(LALI::TagA));
    for (lali.First(); !lali.Eof(); lali.Next()) {
      const QString conta = lali.FieldByName(LALI::CODIGO)->AsString().trimmed();
      std::vector<TLinhaLALMLivro> linhas;
      for (const auto& l : b)
        if (l.conta == conta && l.data <= d) linhas.push_back(l);
      if (linhas.empty()) continue;
      std::stable_sort(linhas.begin(), linhas.end(), [](const auto& x, const auto& y) {
        return x.data != y.data ? x.data < y.data : x.seq < y.seq;
      });
      TLinhaLivroLalur t = TextoLivro(QStringLiteral(
          "PARTE B -- CONTROLE DE VALORES QUE CONSTITUIRÃO AJUSTE DO LUCRO LÍQUIDO DE "
          "EXERCÍCIOS FUTUROS"));
      t.novaPagina = true;
      r.push_back(t);
      r.push_back(TextoLivro(QString(114, QLatin1Char('_'))));
      TLinhaLivroLalur c;
      c.celulas = {{0, 60, QStringLiteral("CONTA:")},
                   {60, 600, lali.FieldByName(LALI::NOME)->AsString().trimmed()}};
      r.push_back(c);
      // Each entry takes two rows (date and history, then the amounts): the headings follow
      // them, the date and history over the first, the two groups over the second.
      TLinhaLivroLalur h0;
      h0.celulas = {{0, 70, QStringLiteral("DATA")}, {75, 200, QStringLiteral("HISTÓRICO")}};
      r.push_back(h0);
      TLinhaLivroLalur h1;
      h1.celulas = {{0, 280, QStringLiteral("PARA EFEITO DE CORREÇÃO MONETÁRIA"), false, true},
                    {290, 443, QStringLiteral("C O N T R O L E   D E   V A L O R E S"), false,
                     true}};
      r.push_back(h1);
      TLinhaLivroLalur h2;
      h2.celulas = {{0, 55, QStringLiteral("REF.MÊS")},
                    {60, 120, QStringLiteral("VALOR A CORRIGIR"), true},
                    {185, 90, QStringLiteral("COEF."), true},
                    {290, 120, QStringLiteral("DÉBITO"), true},
                    {415, 120, QStringLiteral("CRÉDITO"), true},
                    {540, 150, QStringLiteral("SALDO"), true},
                    {700, 33, QStringLiteral("D/C")}};
      r.push_back(h2);
      r.push_back(TextoLivro(QString(114, QLatin1Char('-'))));
      const QString tipo = lali.FieldByName(LALI::TIPOCONTA)->AsString().trimmed();
      for (const auto& l : linhas) {
        TLinhaLivroLalur x1;
        x1.celulas = {{0, 70, l.data.toString(QStringLiteral("dd/MM/yyyy"))},
                      {75, 658, l.historico}};
        r.push_back(x1);
        TLinhaLivroLalur x2;
        x2.celulas = {{0, 55, l.mescor},
                      {60, 120, ValorOuBrancoLivro(l.basecor, QStringLiteral("0.00")), true},
                      {185, 90, ValorOuBrancoLivro(l.coef, QStringLiteral("0.00")), true},
                      {290, 120, Centavos(l.debito) ? ValorLivroLalur(l.debito) : QString(), true},
                      {415, 120, Centavos(l.credito) ? ValorLivroLalur(l.credito) : QString(), true},
                      {540, 150, ValorLivroLalur(l.saldo), true},
                      {705, 28, tipo}};
        r.push_back(x2);
      }
    }
  }
  return r;
}

TRptLalur::TRptLalur(std::vector<TLinhaLivroLalur> linhas, int ultimaPagina)
    : linhas_(std::move(linhas)), ultima_(ultimaPagina), rel_(std::make_unique<TReport>()) {
  TReport& r = *rel_;
  r.Title = QStringLiteral("Livro LALUR");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Font.setStyleHint(QFont::TypeWriter);
  r.Page.LeftMargin = r.Page.RightMargin = 80;
  const int L = r.LineHeight(r.Font);
  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("CabecalhoLalur"));
  cab->Height = 2 * L;
  auto* folha = cab->Add<TRLabel>(QStringLiteral("lblFolha"));
  folha->Left = 0;
  folha->Width = PixelsToUnits(kBandaLivro);
  folha->Height = L;
  folha->Alignment = TTextAlign::Right;
  folha->OnPrint = [this](TRTextItem&, QString& t) {
    t = QStringLiteral("FOLHA: ") + QString::number(ultima_ + rel_->PageNumber());
  };
  TRBand* det = r.AddBand(TRBandType::Detail, QStringLiteral("DetalheLalur"));
  det->Height = L;
  std::vector<TRLabel*> celulas;
  for (int i = 0; i < kCelulasLivro; ++i) {
    auto* c = det->Add<TRLabel>(QStringLiteral("celula%1").arg(i));
    c->Height = L;
    celulas.push_back(c);
  }
  det->BeforePrint = [this, celulas](TRBand&, bool& imprime) {
    imprime = atual_ > 0 && atual_ <= linhas_.size();
    if (!imprime) return;
    const TLinhaLivroLalur& l = linhas_[atual_ - 1];
    if (l.novaPagina && rel_->PageNumber() >= 1 && rel_->DetailNo() > 1) rel_->NewPage();
    for (size_t i = 0; i < celulas.size(); ++i) {
      TRLabel* c = celulas[i];
      if (i < l.celulas.size()) {
        const TCelulaLivroLalur& x = l.celulas[i];
        c->Enabled = true;
        c->Left = PixelsToUnits(x.left);
        c->Width = PixelsToUnits(x.width);
        c->Caption = x.texto;
        c->Alignment = x.direita ? TTextAlign::Right
                       : x.centro ? TTextAlign::Center
                                  : TTextAlign::Left;
      } else {
        c->Enabled = false;
        c->Caption.clear();
      }
    }
  };
  r.BeforePrint = [this](TReport&) { atual_ = 0; };
  r.OnNeedData = [this](TReport&, bool& mais) {
    ++atual_;
    mais = atual_ <= linhas_.size();
  };
  auto registra = [this](int paginas) {
    paginasImpressas = paginas;
    impresso = true;
    if (onImpresso) onImpresso(paginas);
  };
  r.AfterPrint = [this, registra](TReport& rr) {
    const int paginas = rr.PageSet() ? rr.PageSet()->PageCount() : 0;
    if (rr.Output() != TReportOutput::Screen) {
      registra(paginas);
      return;
    }
    // The preview alone uses no sheet: only its printing or export does.
    rr.AfterOutput = [registra, paginas](TReport&, TReportOutput saida) {
      if (saida != TReportOutput::Screen) registra(paginas);
    };
  };
}

TRptLalur::~TRptLalur() = default;

void GravaPaginaLalur(const QString& empresa, int ultimaPagina) {
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) ||
      !gece.LocalizaChave({empresa}))
    return;
  gece.Edit();  // the record lock, from the value on disk
  gece.FieldByName(QStringLiteral("LALUR_PAG"))->SetAsString(PreencheZeros(ultimaPagina, 4, true));
  gece.Post();
}

bool LePaginaLalur(const QString& texto, int& pagina) {
  bool ok = false;
  pagina = texto.trimmed().toInt(&ok);
  return ok && pagina >= 0;
}
