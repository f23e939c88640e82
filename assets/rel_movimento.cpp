// The movement report's run:
//
//   clhBaixas (column header)        year, title, sheet, company, documents, rule
//   DetailBand1 (detail, tabBens)    the asset, when acquired in the period (asked for) or
//                                    when it has rows; its rows are ranged here
//     ChildBand1                     "=" under an asset printed only for its acquisition
//   RpSubDetail1 (tabSaldos)         one per row, with GroupHeaderBand1 and RpBand1 around
//   RpBand2 (page footer)            never printed
//
// A run that has printed nothing cancels its page set when it goes to the printer or an
// export; the dialog does not open a preview for such a run at all.
#include "assets/rel_movimento.h"

#include "assets/tabelas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/db/field.h"
#include "platform/report/report.h"

using namespace relativo;

namespace {

QString TextoFlagMovimento(const QString& f) {
  if (f == QLatin1String(CGAS::FlagBaixa)) return QStringLiteral("Baixa");
  if (f == QLatin1String(CGAS::FlagDepreciacao)) return QStringLiteral("Depreciação");
  return QStringLiteral("??????????");
}

QString TextoBensMovimento(const TField* f) {
  const QString t = f->IsNull() ? QString() : FloatToStr(f->AsFloat());
  return PreencheZeros(f->IsNull() || f->AsFloat() == 0 ? QString() : t, 4, true);
}

constexpr int kColunaMov = 270;  // seven columns across the body

}  // namespace

struct TrelBensMovRel::TDados {
  TReport Report;
  TZrTable tabBens, tabSaldos;
  TOpcoesMovimentoBens opcoes;
  bool impresso = false;
  bool temLinhas = false;  // the current asset has rows in the range
  bool bemImpresso = false;  // the detail of the current asset printed
  TRBand *DetailBand1 = nullptr, *GroupHeaderBand1 = nullptr, *RpBand1 = nullptr,
         *RpBand2 = nullptr;
  TRChildBand* ChildBand1 = nullptr;
  TRSubDetail* RpSubDetail1 = nullptr;
  TRLabel *rplAno, *lblFolha, *lblEmp, *lblCNPJ_IE;
  TRLabel *dbConta, *dbNumero, *dbAquis, *dbTaxa, *dbDescricao, *lblValor, *dbValor;
  TRLabel* valores[2][7] = {};
};

TrelBensMovRel::TrelBensMovRel() : d_(std::make_unique<TDados>()) {
  TDados& d = *d_;
  TReport& r = d.Report;
  PreparaPagina(r, QStringLiteral("Movimentação de Bens"));
  r.DataSet = &d.tabBens;
  const int L = kLinhaRel;

  TRBand* cab = r.AddBand(TRBandType::ColumnHeader, QStringLiteral("clhBaixas"));
  cab->Height = 4 * L;
  Rotulo(cab, QStringLiteral("lblAnoRot"), QStringLiteral("ANO:"), 0, 0, 80);
  d.rplAno = Rotulo(cab, QStringLiteral("rplAno"), {}, 90, 0, 100);
  Rotulo(cab, QStringLiteral("lblTitulo"), QStringLiteral("M O V I M E N T A Ç Ã O    D O S    B E N S"),
         0, 0, kLarguraRel, TTextAlign::Center, true);
  d.lblFolha = Rotulo(cab, QStringLiteral("lblFolha"), {}, 1500, 0, 400, TTextAlign::Right);
  d.lblEmp = Rotulo(cab, QStringLiteral("lblEmp"), {}, 0, L, kLarguraRel);
  d.lblCNPJ_IE = Rotulo(cab, QStringLiteral("lblCNPJ_IE"), {}, 0, 2 * L, kLarguraRel);
  Regua(cab, QStringLiteral("rlbLinha1"), QLatin1Char('='), 3 * L, 741);

  d.DetailBand1 = r.AddBand(TRBandType::Detail, QStringLiteral("DetailBand1"));
  TRBand* b = d.DetailBand1;
  b->Height = 2 * L;
  Rotulo(b, QStringLiteral("lblConta"), QStringLiteral("Conta:"), 0, 0, 110);
  d.dbConta = Rotulo(b, QStringLiteral("dbConta"), {}, 110, 0, 380);
  Rotulo(b, QStringLiteral("lblNumero"), QStringLiteral("Número:"), 500, 0, 130);
  d.dbNumero = Rotulo(b, QStringLiteral("dbNumero"), {}, 630, 0, 230);
  Rotulo(b, QStringLiteral("lblAquis"), QStringLiteral("Data Aquisição:"), 880, 0, 270);
  d.dbAquis = Rotulo(b, QStringLiteral("dbAquis"), {}, 1150, 0, 180);
  Rotulo(b, QStringLiteral("lblTaxa"), QStringLiteral("Taxa Depreciação:"), 1350, 0, 300);
  d.dbTaxa = Rotulo(b, QStringLiteral("dbTaxa"), {}, 1650, 0, 250, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblDescricao"), QStringLiteral("Descrição:"), 0, L, 180);
  d.dbDescricao = Rotulo(b, QStringLiteral("dbDescricao"), {}, 180, L, 700);
  d.lblValor = Rotulo(b, QStringLiteral("RpLabel20"), {}, 1050, L, 250);
  d.dbValor = Rotulo(b, QStringLiteral("dbValor"), {}, 1300, L, 300, TTextAlign::Right);

  d.ChildBand1 = r.AddChild(d.DetailBand1, QStringLiteral("ChildBand1"));
  d.ChildBand1->Height = L;
  Regua(d.ChildBand1, QStringLiteral("rlbLinha2"), QLatin1Char('='), 0, 741);

  d.RpSubDetail1 = r.AddSubDetail(QStringLiteral("RpSubDetail1"), &d.tabSaldos);
  d.RpSubDetail1->Height = 3 * L;
  Regua(d.RpSubDetail1, QStringLiteral("rlbLinha3"), QLatin1Char('.'), 0, 741);
  d.GroupHeaderBand1 = r.AddBand(TRBandType::GroupFooter, QStringLiteral("GroupHeaderBand1"));
  d.RpSubDetail1->HeaderBand = d.GroupHeaderBand1;
  d.GroupHeaderBand1->Height = 3 * L;
  Regua(d.GroupHeaderBand1, QStringLiteral("rlbLinha4"), QLatin1Char('-'), 0, 741);
  const char* titulos[2][7] = {
      {"Tipo", "Bens Dim.", "Corr.Ind.Dim.", "Corr.Vr.Dim.", "Ind.Dep. Real", "Dep.Ind.Dim.", "Dep.Ind.Sld."},
      {"Dt.Balanço", "Bens Saldos", "Corr.Ind.Sld.", "Cor.Vr.Sld.", "Vr.Dep.Real", "Dep.Vr.Dim.", "Dep.Vr.Sld."}};
  for (int linha = 0; linha < 2; ++linha)
    for (int c = 0; c < 7; ++c) {
      const TTextAlign a = c == 0 ? TTextAlign::Left : TTextAlign::Right;
      Rotulo(d.GroupHeaderBand1, QStringLiteral("lblCol%1%2").arg(linha).arg(c),
             QString::fromUtf8(titulos[linha][c]), c * kColunaMov + 10, (linha + 1) * L, kColunaMov - 10, a);
      d.valores[linha][c] = Rotulo(d.RpSubDetail1, QStringLiteral("dbCol%1%2").arg(linha).arg(c), {},
                                   c * kColunaMov + 10, (linha + 1) * L, kColunaMov - 10, a);
    }
  d.RpBand1 = r.AddBand(TRBandType::GroupFooter, QStringLiteral("RpBand1"));
  d.RpSubDetail1->FooterBand = d.RpBand1;
  d.RpBand1->Height = 2 * L;
  Regua(d.RpBand1, QStringLiteral("rlbLinha5"), QLatin1Char('='), L, 741);

  d.RpBand2 = r.AddBand(TRBandType::PageFooter, QStringLiteral("RpBand2"));
  d.RpBand2->Height = 0;

  TDados* p = d_.get();
  r.BeforePrint = [p](TReport&) { p->impresso = false; };
  r.AfterPrint = [p](TReport& rel) {
    if (!p->impresso && rel.Output() != TReportOutput::Screen && rel.PageSet())
      rel.PageSet()->SetCancelled(true);
  };
  r.OnStartPage = [p](TReport& rel) {
    p->lblFolha->Caption = QStringLiteral("FOLHA: ") + QString::number(rel.PageNumber());
  };
  d.RpBand2->BeforePrint = [](TRBand&, bool& imprime) { imprime = false; };
  // A page that ends with nothing printed in the run: printer and export get no empty pages.
  r.OnEndPage = [p](TReport& rel) {
    if (!p->impresso && rel.Output() != TReportOutput::Screen) rel.Cancel();
  };
  d.DetailBand1->BeforePrint = [this, p](TRBand&, bool& imprime) {
    FiltraSaldosXbens();
    TZrTable& t = p->tabBens;
    const TChaveBem bem = ChaveBem(t);
    const bool aquisicao = p->opcoes.aquisicoes && bem.DATAAQUIS >= p->opcoes.inicio &&
                           bem.DATAAQUIS <= p->opcoes.fim;
    imprime = aquisicao || p->temLinhas;
    p->bemImpresso = imprime;
    if (!imprime) return;
    p->impresso = true;
    auto num = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c))->AsFloat(); };
    p->dbConta->Caption = MostraConta(bem.CONTA, MascaraConta);
    p->dbNumero->Caption = MostraNumeroBem(bem.NUMEROBEM);
    p->dbAquis->Caption = Data(bem.DATAAQUIS);
    p->dbTaxa->Caption = FormatFloat(QStringLiteral("0.00 %"), num(CGAC::TAXADEP));
    p->dbDescricao->Caption = t.FieldByName(QString::fromLatin1(CGAC::DESCRICAO))->AsString().trimmed();
    const double balanco = num(CGAC::VRBALANCO);
    p->lblValor->Caption = balanco != 0 ? QStringLiteral("Vr.Balanço: ") : QStringLiteral("Vr.Aquisição: ");
    p->dbValor->Caption = Dinheiro(balanco != 0 ? balanco : num(CGAC::VRAQUIS));
  };
  d.ChildBand1->BeforePrint = [p](TRBand&, bool& imprime) {
    // A child prints whatever its parent did: it follows the asset's own decision.
    imprime = p->bemImpresso && !p->temLinhas;
    if (imprime) p->impresso = true;
  };
  d.RpSubDetail1->BeforePrint = [p](TRBand&, bool&) {
    TZrTable& s = p->tabSaldos;
    auto f = [&s](const char* c) { return s.FieldByName(QString::fromLatin1(c)); };
    auto un = [&f](const char* c) { return Unidades(f(c)->AsFloat()); };
    auto vr = [&f](const char* c) { return Dinheiro(f(c)->AsFloat()); };
    const QString linha1[7] = {TextoFlagMovimento(f(CGAS::FLAG)->AsString().trimmed()), TextoBensMovimento(f(CGAS::BENSDIM)),
                               un(CGAS::CORINDDIM), vr(CGAS::CORVRDIM), un(CGAS::DEPINDSOMA),
                               un(CGAS::DEPINDDIM), un(CGAS::DEPINDSLD)};
    const QString linha2[7] = {Data(f(CGAS::DATA)->AsDate()), TextoBensMovimento(f(CGAS::BENSSLD)),
                               un(CGAS::CORINDSLD), vr(CGAS::CORVRSLD), vr(CGAS::DEPVRSOMA),
                               vr(CGAS::DEPVRDIM), vr(CGAS::DEPVRSLD)};
    for (int c = 0; c < 7; ++c) {
      p->valores[0][c]->Caption = linha1[c];
      p->valores[1][c]->Caption = linha2[c];
    }
  };
}

TrelBensMovRel::~TrelBensMovRel() = default;

TReport& TrelBensMovRel::Relatorio() {
  return d_->Report;
}
TZrTable& TrelBensMovRel::tabBens() {
  return d_->tabBens;
}
TZrTable& TrelBensMovRel::tabSaldos() {
  return d_->tabSaldos;
}
bool TrelBensMovRel::Impresso() const {
  return d_->impresso;
}

bool TrelBensMovRel::Abre(const TOpcoesMovimentoBens& o) {
  TDados& d = *d_;
  d.opcoes = o;
  if (!AbreBens(d.tabBens, o.empresa, o.ano) || !AbreSaldosBens(d.tabSaldos, o.empresa, o.ano))
    return false;
  d.tabBens.SetIndexName(QString::fromLatin1(CGAC::TagChave));
  if (o.intervalo) d.tabBens.SetRange(o.Inicio(), o.Fim());
  return true;
}

void TrelBensMovRel::DefineCabecalho(const QString& empresa, const QString& documentos,
                                     const QString& ano) {
  d_->lblEmp->Caption = empresa;
  d_->lblCNPJ_IE->Caption = documentos;
  d_->rplAno->Caption = ano;
}

void TrelBensMovRel::FiltraSaldosXbens() {
  TDados& d = *d_;
  const TOpcoesMovimentoBens& o = d.opcoes;
  TZrTable& s = d.tabSaldos;
  const TChaveBem bem = ChaveBem(d.tabBens);
  QVariantList de{bem.CONTA, bem.NUMEROBEM, bem.DATAAQUIS}, ate = de;
  if (o.depreciacoes && o.baixas) {
    if (s.IndexName() != QLatin1String(CGAS::TagF)) s.SetIndexName(QString::fromLatin1(CGAS::TagF));
    de << o.inicio;
    ate << o.fim;
  } else {
    if (s.IndexName() != QLatin1String(CGAS::TagD)) s.SetIndexName(QString::fromLatin1(CGAS::TagD));
    // "3" is no flag: neither kind asked for matches no row.
    const QString flag = o.depreciacoes ? QString::fromLatin1(CGAS::FlagDepreciacao)
                         : o.baixas     ? QString::fromLatin1(CGAS::FlagBaixa)
                                        : QStringLiteral("3");
    de << flag << o.inicio << QString();
    ate << flag << o.fim << QStringLiteral("999");
  }
  s.SetRange(de, ate);
  s.First();
  d.temLinhas = !s.Eof();
}

bool TrelBensMovRel::TemMovimento() {
  TDados& d = *d_;
  for (d.tabBens.First(); !d.tabBens.Eof(); d.tabBens.Next()) {
    const QDate aquis = d.tabBens.FieldByName(QString::fromLatin1(CGAC::DATAAQUIS))->AsDate();
    if (d.opcoes.aquisicoes && aquis >= d.opcoes.inicio && aquis <= d.opcoes.fim) return true;
    FiltraSaldosXbens();
    if (d.temLinhas) return true;
  }
  return false;
}
