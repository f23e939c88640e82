// The auxiliary ledger's run:
//
//   clhBaixas (page header)                 year, title, sheet, company, documents, rule
//   rppGropBand (group on main.CONTA)       a blank line before every account but the first;
//                                           a new page per account "com salto"
//   MainBand (detail, one per account)      the account line; ranges tabBensRel on it
//   RpSubDetailBens (tabBensRel)            the asset's heading; ranges its rows
//     rppGrpHeaderBand                      opening line        } over tabSaldosRel, rows
//     RpSubDetailMovimento                  a movement line     } with a depreciation
//       rppBaixaDep (child)                 the write-off part  } figure in the period
//     rppFooterBand                         closing line
//   pulagrupo (group footer)                account totals, synthetic only
//
// Every band's event runs in the synthetic form too (it only prints nothing), so the account
// totals are the same whatever the form. Money accumulates in ten-thousandths, each addition
// rounded to 4 decimals, ties to even.
#include "assets/rel_razaoaux.h"

#include "assets/tabelas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "platform/report/report.h"

using namespace relativo;

namespace {

// Columns of the ledger lines: date, history, money, index value, additions, reductions,
// balance.
constexpr int kColRazao[7] = {0, 190, 600, 870, 1110, 1370, 1630};
constexpr int kLargRazao[7] = {180, 400, 260, 230, 250, 250, 270};

struct TLinhaRazao {
  TRLabel* c[7];
};

TLinhaRazao MontaLinhaRazao(TRBand* b, const QString& prefixo, int y) {
  TLinhaRazao l{};
  for (int i = 0; i < 7; ++i)
    l.c[i] = Rotulo(b, prefixo + QString::number(i), {}, kColRazao[i], y, kLargRazao[i],
                    i < 2 ? TTextAlign::Left : TTextAlign::Right);
  return l;
}

void PreencheLinhaRazao(TLinhaRazao& l, const QStringList& textos) {
  for (int i = 0; i < 7; ++i) l.c[i]->Caption = i < textos.size() ? textos[i] : QString();
}

// Money kept in ten-thousandths shown in cents, ties to even.
QString DinheiroDezMil(qint64 v) {
  qint64 q = v / 100, r = v % 100;
  if (r < 0) {
    r += 100;
    --q;
  }
  if (r > 50 || (r == 50 && q % 2 != 0)) ++q;
  return DinheiroCentavos(q);
}

bool TemFiguraDepreciacao(TDataSet& s) {
  for (const char* c : {CGAS::DEPINDSOMA, CGAS::DEPINDDIM, CGAS::DEPINDSLD})
    if (DezMilesimos(s.FieldByName(QString::fromLatin1(c))->AsFloat()) != 0) return true;
  return false;
}

}  // namespace

struct TrelBensRazaoRel::TDados {
  TReport Report;
  TListDataSet main;
  TZrTable tabBensRel, tabSaldosRel, tabPlContas;
  TOpcoesRazaoAux opcoes;
  QStringList contas;
  std::map<QString, TTotaisRazaoAux> totais;

  TRGroup* rppGropBand = nullptr;
  TRBand *MainBand = nullptr, *pulagrupo = nullptr, *rppGrpHeaderBand = nullptr,
         *rppFooterBand = nullptr;
  TRSubDetail *RpSubDetailBens = nullptr, *RpSubDetailMovimento = nullptr;
  TRChildBand* rppBaixaDep = nullptr;
  TRLabel *rplAno, *lblFolha, *lblEmp, *lblCNPJ_IE, *dbConta, *lblDtBalanco;
  TRLabel *dbNumero, *dbAquis, *dbTaxa, *dbVrAquis;
  TLinhaRazao abertura{}, movimento{}, baixa{}, fechamento{};
  TRLabel* totaisRotulos[7] = {};

  // run state
  bool sintetico = false;
  bool grupoImpresso = false;
  bool depreciacaoNaBaixa = false;
  TTotaisRazaoAux acc;
  qint64 ultimoDepVrSld = 0, ultimoDepIndSld = 0;  // cents, ten-thousandths
  bool temUltimo = false;

  QDate Inicio() const { return opcoes.ultimoBalanco.addDays(1); }
  qint64 VrInd() { return DezMilesimos(tabBensRel.FieldByName(QString::fromLatin1(CGAC::VRIND))->AsFloat()); }
  qint64 U(const char* c) { return DezMilesimos(tabSaldosRel.FieldByName(QString::fromLatin1(c))->AsFloat()); }
  void RangeBens(const QString& conta);
  bool RangeSaldos(const TChaveBem& bem);
  QString NomeConta(const QString& conta) {
    if (tabPlContas.Active() && tabPlContas.LocalizaChave({conta}))
      return tabPlContas.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    return {};
  }
};

void TrelBensRazaoRel::TDados::RangeBens(const QString& conta) {
  tabBensRel.SetRange({conta, opcoes.PrimeiroNumero(conta)}, {conta, opcoes.UltimoNumero(conta)});
}

bool TrelBensRazaoRel::TDados::RangeSaldos(const TChaveBem& bem) {
  QVariantList de{bem.CONTA, bem.NUMEROBEM, bem.DATAAQUIS}, ate = de;
  de << Inicio();
  ate << opcoes.balancoAtual;
  tabSaldosRel.SetRange(de, ate);
  tabSaldosRel.First();
  return !tabSaldosRel.Eof();
}

TrelBensRazaoRel::TrelBensRazaoRel() : d_(std::make_unique<TDados>()) {
  TDados& d = *d_;
  TReport& r = d.Report;
  PreparaPagina(r, QStringLiteral("Razão Auxiliar em UFIR"));
  const int L = kLinhaRel;
  d.main.SetName(QStringLiteral("main"));
  d.main.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 20);
  r.DataSet = &d.main;
  d.tabSaldosRel.OnFilterRecord = [](TDataSet& s, bool& aceita) { aceita = TemFiguraDepreciacao(s); };

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("clhBaixas"));
  cab->Height = 4 * L;
  Rotulo(cab, QStringLiteral("lblAnoRot"), QStringLiteral("ANO:"), 0, 0, 80);
  d.rplAno = Rotulo(cab, QStringLiteral("rplAno"), {}, 90, 0, 100);
  Rotulo(cab, QStringLiteral("lblTitulo"), QStringLiteral("***      R A Z Ã O   E M   U F I R     ***"), 0, 0,
         kLarguraRel, TTextAlign::Center, true);
  d.lblFolha = Rotulo(cab, QStringLiteral("RpSysData1"), {}, 1500, 0, 400, TTextAlign::Right);
  d.lblEmp = Rotulo(cab, QStringLiteral("lblEmp"), {}, 0, L, kLarguraRel);
  d.lblCNPJ_IE = Rotulo(cab, QStringLiteral("lblCNPJ_IE"), {}, 0, 2 * L, kLarguraRel);
  Regua(cab, QStringLiteral("linha1"), QLatin1Char('-'), 3 * L, 734);

  d.rppGropBand = r.AddGroup(QStringLiteral("rppGropBand"), QStringLiteral("main.CONTA"));
  d.rppGropBand->Height = 0;

  d.MainBand = r.AddBand(TRBandType::Detail, QStringLiteral("MainBand"));
  d.MainBand->Height = 3 * L;
  Rotulo(d.MainBand, QStringLiteral("lblConta"), QStringLiteral("BAIXA/DEPREC. - CONTA:"), 0, 0, 400);
  d.dbConta = Rotulo(d.MainBand, QStringLiteral("dbConta"), {}, 400, 0, 1050);
  Rotulo(d.MainBand, QStringLiteral("lblDtBal"), QStringLiteral("DT.BALANÇO:"), 1460, 0, 200);
  d.lblDtBalanco = Rotulo(d.MainBand, QStringLiteral("lblDtBalanco"), {}, 1680, 0, 220);
  Regua(d.MainBand, QStringLiteral("linha2"), QLatin1Char('-'), L, 734);

  d.RpSubDetailBens = r.AddSubDetail(QStringLiteral("RpSubDetailBens"), &d.tabBensRel);
  TRBand* b = d.RpSubDetailBens;
  b->Height = 4 * L;
  Rotulo(b, QStringLiteral("lblNBem"), QStringLiteral("N.BEM:"), 0, 0, 110);
  d.dbNumero = Rotulo(b, QStringLiteral("dbNumero"), {}, 110, 0, 1000);
  Rotulo(b, QStringLiteral("lblAquisicao"), QStringLiteral("AQUISIÇÃO:"), 1130, 0, 180);
  d.dbAquis = Rotulo(b, QStringLiteral("dbAquis"), {}, 1310, 0, 180);
  Rotulo(b, QStringLiteral("lblTxDepr"), QStringLiteral("TX.DEPR.:"), 1510, 0, 160);
  d.dbTaxa = Rotulo(b, QStringLiteral("dbTaxa"), {}, 1670, 0, 230, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblVrAquis"), QStringLiteral("VR.AQUISIÇÃO:"), 0, L, 230);
  d.dbVrAquis = Rotulo(b, QStringLiteral("dbVrAquis"), {}, 230, L, 300, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblIndice"), QStringLiteral("********************  INDICE EM UFIR  *******************"),
         600, L, 1300);
  const char* colunas[7] = {"* DATA *", "*** HISTÓRICO ***", "* VALOR EM REAL *", "*** VALOR ****",
                            "** ACRESCIMO **", "* DIMINUIÇÃO *", "*** SALDO ****"};
  for (int i = 0; i < 7; ++i)
    Rotulo(b, QStringLiteral("lblCol%1").arg(i), QString::fromUtf8(colunas[i]), kColRazao[i], 2 * L,
           kLargRazao[i], i < 2 ? TTextAlign::Left : TTextAlign::Right);

  d.RpSubDetailMovimento = r.AddSubDetail(QStringLiteral("RpSubDetailMovimento"), &d.tabSaldosRel, d.RpSubDetailBens);
  d.RpSubDetailMovimento->Height = L;
  d.movimento = MontaLinhaRazao(d.RpSubDetailMovimento, QStringLiteral("dbMov"), 0);
  d.rppBaixaDep = r.AddChild(d.RpSubDetailMovimento, QStringLiteral("rppBaixaDep"));
  d.rppBaixaDep->Height = L;
  d.rppBaixaDep->Enabled = false;
  d.baixa = MontaLinhaRazao(d.rppBaixaDep, QStringLiteral("dbBaixaDepMov"), 0);
  d.rppGrpHeaderBand = r.AddBand(TRBandType::GroupFooter, QStringLiteral("rppGrpHeaderBand"));
  d.RpSubDetailMovimento->HeaderBand = d.rppGrpHeaderBand;
  d.rppGrpHeaderBand->Height = L;
  d.abertura = MontaLinhaRazao(d.rppGrpHeaderBand, QStringLiteral("dbAbertura"), 0);
  d.rppFooterBand = r.AddBand(TRBandType::GroupFooter, QStringLiteral("rppFooterBand"));
  d.RpSubDetailMovimento->FooterBand = d.rppFooterBand;
  d.rppFooterBand->Height = 2 * L;
  d.fechamento = MontaLinhaRazao(d.rppFooterBand, QStringLiteral("dbSaldoMov"), 0);

  d.pulagrupo = r.AddBand(TRBandType::GroupFooter, QStringLiteral("pulagrupo"));
  d.rppGropBand->FooterBand = d.pulagrupo;
  d.pulagrupo->Height = 6 * L;
  const char* rotulos[5] = {"SALDO ANTERIOR...:", "DEPRECIACAO......:", "TOTAL DA BAIXA...:",
                            "DEPRECIACAO BAIXA:", "SALDO ATUAL......:"};
  for (int i = 0; i < 5; ++i) {
    Rotulo(d.pulagrupo, QStringLiteral("lblTot%1").arg(i), QString::fromLatin1(rotulos[i]), 0, (i + 1) * L, 330);
    d.totaisRotulos[i] = Rotulo(d.pulagrupo, QStringLiteral("dbTot%1").arg(i), {}, 330, (i + 1) * L, 320,
                                TTextAlign::Right);
  }
  Rotulo(d.pulagrupo, QStringLiteral("lblAcresc"), QStringLiteral("Total dos acrescimos"), 800, L, 380);
  d.totaisRotulos[5] = Rotulo(d.pulagrupo, QStringLiteral("dbAcresc"), {}, 1180, L, 320, TTextAlign::Right);
  Rotulo(d.pulagrupo, QStringLiteral("lblDimin"), QStringLiteral("Total das diminuicoes"), 800, 2 * L, 380);
  d.totaisRotulos[6] = Rotulo(d.pulagrupo, QStringLiteral("dbDimin"), {}, 1180, 2 * L, 320, TTextAlign::Right);

  // ---- events ----
  TDados* p = d_.get();
  r.BeforePrint = [p](TReport&) {
    p->sintetico = p->opcoes.tipo == TTipoRazaoAux::Sintetico;
    p->grupoImpresso = false;
    p->acc = {};
    p->temUltimo = false;
    p->totais.clear();
    p->rppGropBand->Height = 0;
    p->rppGropBand->ForceNewPage = p->opcoes.tipo == TTipoRazaoAux::AnaliticoComSalto;
    p->lblDtBalanco->Caption = Data(p->opcoes.balancoAtual);
  };
  r.OnStartPage = [p](TReport& rel) {
    p->lblFolha->Caption = QStringLiteral("FOLHA: ") + PreencheZeros(rel.PageNumber(), 4, true);
  };
  d.rppGropBand->AfterPrint = [p](TRBand& band, bool impresso) {
    if (!impresso || p->grupoImpresso) return;
    p->grupoImpresso = true;
    // Every account after the first is preceded by a blank line, unless each has its page.
    if (!band.ForceNewPage) band.Height = 16;
  };
  d.MainBand->BeforePrint = [this, p](TRBand&, bool&) {
    const QString conta = p->main.FieldByName(QStringLiteral("CONTA"))->AsString().trimmed();
    p->RangeBens(conta);
    const QString nome = p->NomeConta(conta);
    p->dbConta->Caption = MostraConta(conta, MascaraConta) + QStringLiteral(" - ") + nome;
  };
  d.RpSubDetailBens->BeforePrint = [p](TRBand&, bool& imprime) {
    TZrTable& t = p->tabBensRel;
    const TChaveBem bem = ChaveBem(t);
    const bool linhas = p->RangeSaldos(bem);
    imprime = linhas && !p->sintetico;
    if (!imprime) return;
    p->dbNumero->Caption = MostraNumeroBem(bem.NUMEROBEM) + QStringLiteral(" - ") +
                           t.FieldByName(QString::fromLatin1(CGAC::DESCRICAO))->AsString().trimmed();
    p->dbAquis->Caption = Data(bem.DATAAQUIS);
    p->dbTaxa->Caption = FormatFloat(QStringLiteral("0.00 %"), t.FieldByName(QString::fromLatin1(CGAC::TAXADEP))->AsFloat());
    p->dbVrAquis->Caption = Dinheiro(t.FieldByName(QString::fromLatin1(CGAC::VRAQUIS))->AsFloat());
  };
  d.rppGrpHeaderBand->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = !p->sintetico;
    const qint64 vrInd = p->VrInd();
    const qint64 o = p->U(CGAS::DEPINDSLD) + p->U(CGAS::DEPINDDIM) - p->U(CGAS::DEPINDSOMA);
    const qint64 dinheiro = ProdutoDezMil(o, vrInd);
    p->acc.anterior += dinheiro;
    PreencheLinhaRazao(p->abertura, {Data(p->opcoes.ultimoBalanco), QStringLiteral("SALDO ANTERIOR"),
                                     DinheiroDezMil(dinheiro), UnidadesDezMil(vrInd), {}, {}, UnidadesDezMil(o)});
  };
  d.RpSubDetailMovimento->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = !p->sintetico;
    TZrTable& s = p->tabSaldosRel;
    const qint64 vrInd = p->VrInd();
    const qint64 soma = p->U(CGAS::DEPINDSOMA), dim = p->U(CGAS::DEPINDDIM), sld = p->U(CGAS::DEPINDSLD);
    const QString flag = s.FieldByName(QString::fromLatin1(CGAS::FLAG))->AsString().trimmed();
    const bool baixa = flag == QLatin1String(CGAS::FlagBaixa);
    qint64 dinheiro = 0;
    if (soma > 0) {
      dinheiro = ProdutoDezMil(soma, vrInd);
      if (baixa) {
        p->acc.depreciacaoBaixa += dinheiro;
        p->acc.baixa += DezMilesimos(s.FieldByName(QString::fromLatin1(CGAS::DEPVRDIM))->AsFloat());
      } else {
        p->acc.depreciacao += dinheiro;
      }
    } else {
      dinheiro = ProdutoDezMil(dim, vrInd);
      p->acc.baixa += dinheiro;
    }
    p->ultimoDepVrSld = CentavosPar(s.FieldByName(QString::fromLatin1(CGAS::DEPVRSLD))->AsFloat());
    p->ultimoDepIndSld = sld;
    p->temUltimo = true;
    p->acc.acrescimos += soma;
    p->acc.diminuicoes += dim;

    p->depreciacaoNaBaixa = baixa && soma > 0;
    QString hist = QStringLiteral("??????????");
    if (flag == QLatin1String(CGAS::FlagDepreciacao)) hist = QStringLiteral("DEPRECIACAO");
    else if (baixa) hist = soma > 0 ? QStringLiteral("DEPRECIACAO NA BAIXA") : QStringLiteral("BAIXA");
    const QString data = Data(s.FieldByName(QString::fromLatin1(CGAS::DATA))->AsDate());
    if (p->depreciacaoNaBaixa) {
      // Two lines: the depreciation up to the write-off, then the write-off's own part.
      PreencheLinhaRazao(p->movimento, {data, hist, DinheiroDezMil(dinheiro), UnidadesDezMil(vrInd),
                                        UnidadesDezMil(soma), {}, UnidadesDezMil(sld + dim)});
      PreencheLinhaRazao(p->baixa, {data, QStringLiteral("BAIXA"),
                                    Dinheiro(s.FieldByName(QString::fromLatin1(CGAS::DEPVRDIM))->AsFloat()),
                                    UnidadesDezMil(vrInd), {}, UnidadesDezMil(dim), UnidadesDezMil(sld)});
    } else {
      PreencheLinhaRazao(p->movimento, {data, hist, DinheiroDezMil(dinheiro), UnidadesDezMil(vrInd),
                                        UnidadesDezMil(soma), UnidadesDezMil(dim), UnidadesDezMil(sld)});
    }
    p->rppBaixaDep->Enabled = p->depreciacaoNaBaixa;
  };
  d.rppBaixaDep->BeforePrint = [p](TRBand&, bool& imprime) { imprime = !p->sintetico; };
  d.rppBaixaDep->AfterPrint = [p](TRBand& band, bool) {
    band.Enabled = false;
    p->depreciacaoNaBaixa = false;
  };
  d.rppFooterBand->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = !p->sintetico;
    p->acc.atual += p->ultimoDepVrSld * 100;
    PreencheLinhaRazao(p->fechamento,
                       {Data(p->opcoes.balancoAtual), QStringLiteral("SALDO DA DEPRECIAÇÃO"),
                        DinheiroCentavos(p->ultimoDepVrSld), UnidadesDezMil(p->VrInd()), {}, {},
                        UnidadesDezMil(p->ultimoDepIndSld)});
  };
  d.rppFooterBand->AfterPrint = [p](TRBand&, bool) {
    p->ultimoDepVrSld = p->ultimoDepIndSld = 0;
    p->temUltimo = false;
  };
  d.pulagrupo->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = p->sintetico;
    const TTotaisRazaoAux& a = p->acc;
    const qint64 dinheiro[5] = {a.anterior, a.depreciacao, a.baixa, a.depreciacaoBaixa, a.atual};
    for (int i = 0; i < 5; ++i) p->totaisRotulos[i]->Caption = DinheiroDezMil(dinheiro[i]);
    p->totaisRotulos[5]->Caption = UnidadesDezMil(a.acrescimos);
    p->totaisRotulos[6]->Caption = UnidadesDezMil(a.diminuicoes);
  };
  d.pulagrupo->AfterPrint = [p](TRBand&, bool) {
    p->totais[p->main.FieldByName(QStringLiteral("CONTA"))->AsString().trimmed()] = p->acc;
    p->acc = {};
  };
}

TrelBensRazaoRel::~TrelBensRazaoRel() = default;

TReport& TrelBensRazaoRel::Relatorio() {
  return d_->Report;
}
QStringList TrelBensRazaoRel::Contas() const {
  return d_->contas;
}
const std::map<QString, TTotaisRazaoAux>& TrelBensRazaoRel::TotaisContas() const {
  return d_->totais;
}

void TrelBensRazaoRel::DefineCabecalho(const QString& empresa, const QString& documentos,
                                       const QString& ano) {
  d_->lblEmp->Caption = empresa;
  d_->lblCNPJ_IE->Caption = documentos;
  d_->rplAno->Caption = ano;
}

bool TrelBensRazaoRel::Abre(const TOpcoesRazaoAux& o) {
  TDados& d = *d_;
  d.opcoes = o;
  d.contas.clear();
  if (!AbreBens(d.tabBensRel, o.empresa, o.ano) || !AbreSaldosBens(d.tabSaldosRel, o.empresa, o.ano))
    return false;
  AbreArquivo(d.tabPlContas, QStringLiteral("CGPC"), o.empresa, o.ano, {}, false, false, true);
  d.tabBensRel.SetIndexName(QString::fromLatin1(CGAC::TagChave));
  d.tabSaldosRel.SetIndexName(QString::fromLatin1(CGAS::TagF));
  d.tabSaldosRel.SetFiltered(true);

  // The accounts: those with an asset of the key range that has a row with a depreciation
  // figure in the period. The range is the register's own key range, so the accounts
  // between its ends come whole.
  TZrTable& t = d.tabBensRel;
  if (o.intervalo) t.SetRange(o.Inicio(), o.Fim());
  TField* fConta = t.FieldByName(QString::fromLatin1(CGAC::CONTA));
  for (t.First(); !t.Eof(); t.Next()) {
    const QString conta = fConta->AsString().trimmed();
    if (!d.contas.isEmpty() && d.contas.last() == conta) continue;
    if (d.RangeSaldos(ChaveBem(t))) d.contas << conta;
  }
  t.CancelRange();
  d.main.Close();
  d.main.ClearRows();
  d.main.Open();
  for (const QString& c : d.contas) d.main.AppendRecord({c});
  d.main.First();
  return true;
}
