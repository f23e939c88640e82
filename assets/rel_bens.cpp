// The register listing's run:
//
//   RpBand2 (title)          title, "PAGINA:", subtitle                    first page
//   RpBand1 (page header)    "PAGINA:"                                     other pages
//     ChildBand1             company, documents, rule                      synthetic only
//   rpgBensRel (group)       company + "CONTA:", documents, rule           analytic: each
//                                                                         group on a new page
//   DetailDados (detail)     three lines of the asset, zero height when synthetic
//     cbMaisDados            four more lines                               analytic "Ativo"
//   rpbResumo (group footer) "R E S U M O"                                 analytic, by account
//     rpbResumoChild         the account's totals                          by account
//   sryTotReg (summary)      "Total de registros:"                         some asset printed
//     cbsembens              "NÃO EXISTEM BENS"                            none printed
//
// The records: CGAC itself on CGACA (a key range for an interval, a record filter for the
// rest), read as the report advances, so the first page does not wait for the last asset.
// By number they are a sorted list of asset keys, each found again in CGAC when it prints.
// An asset's balance position and situation come from one walk over its CGAS rows.
#include "assets/rel_bens.h"

#include <QHash>
#include <algorithm>
#include <tuple>
#include <vector>

#include "assets/tabelas.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "platform/report/report.h"

using namespace relativo;

int TipoRelBens = 0;
int TipoBemRel = 0;

namespace {

// The listing by number's column with the asset's record in CGAC.
constexpr char kRegistro[] = "REGISTRO";

// What an asset's balance rows say for a period.
struct TSaldoPeriodoBem {
  bool depreciadoNoPeriodo = false;  // a FLAG "1" row inside the period
  bool semBens = false;              // a row up to the period's end leaves no goods
  bool temLinha = false;             // a row inside the period: the position below is its
  QDate data;
  double corVrSld = 0, corIndSld = 0, depVrSld = 0, depIndSld = 0, bensSld = 0;
};

TSaldoPeriodoBem LeSaldosPeriodo(TZrTable& saldos, const TChaveBem& bem, const QDate& ini,
                                 const QDate& fim) {
  TSaldoPeriodoBem s;
  QVariantList de{bem.CONTA, bem.NUMEROBEM, bem.DATAAQUIS};
  QVariantList ate = de;
  ate << fim << QStringLiteral("999");
  saldos.SetRange(de, ate);
  TField* fData = saldos.FieldByName(QString::fromLatin1(CGAS::DATA));
  TField* fFlag = saldos.FieldByName(QString::fromLatin1(CGAS::FLAG));
  TField* fBens = saldos.FieldByName(QString::fromLatin1(CGAS::BENSSLD));
  for (saldos.First(); !saldos.Eof(); saldos.Next()) {
    const QDate d = fData->AsDate();
    if (d > fim) continue;
    // An empty goods balance is no zero: only a written zero says the goods are gone.
    if (!fBens->IsNull() && fBens->AsFloat() == 0) s.semBens = true;
    if (d < ini) continue;
    if (fFlag->AsString().trimmed() == QLatin1String(CGAS::FlagDepreciacao))
      s.depreciadoNoPeriodo = true;
    s.temLinha = true;
    s.data = d;
    s.corVrSld = saldos.FieldByName(QString::fromLatin1(CGAS::CORVRSLD))->AsFloat();
    s.corIndSld = saldos.FieldByName(QString::fromLatin1(CGAS::CORINDSLD))->AsFloat();
    s.depVrSld = saldos.FieldByName(QString::fromLatin1(CGAS::DEPVRSLD))->AsFloat();
    s.depIndSld = saldos.FieldByName(QString::fromLatin1(CGAS::DEPINDSLD))->AsFloat();
    s.bensSld = fBens->AsFloat();
  }
  saldos.CancelRange();
  return s;
}

QString TextoTipoBemRel(const QString& t) {
  if (t == QLatin1String("0")) return QStringLiteral("Ativo");
  if (t == QLatin1String("1")) return QStringLiteral("Ctr.Patrim.");
  return QStringLiteral("???????????");
}

QString TextoNaturezaBemRel(const QString& n) {
  if (n == QLatin1String("0")) return QStringLiteral("Original");
  if (n == QLatin1String("1")) return QStringLiteral("Res. de Reavaliacao");
  if (n == QLatin1String("2")) return QStringLiteral("Outros Acrecrecimos");
  return QStringLiteral("??????????????????????");
}

QString TextoQuantidadeBem(double v) {
  return FloatToStr(v);
}

}  // namespace

struct TrelBensRel::TDados {
  TReport Report;
  TZrTable tabBens, tabSaldos, tabPlanoContas;
  TListDataSet porNumero;  // CONTA, NUMEROBEM, DATAAQUIS, REGISTRO in number order
  TSelecaoBensRel selecao;
  QHash<QString, QString> nomesContas;

  TRBand *RpBand2 = nullptr, *RpBand1 = nullptr, *DetailDados = nullptr;
  TRChildBand *ChildBand1 = nullptr, *cbMaisDados = nullptr, *rpbResumoChild = nullptr,
              *cbsembens = nullptr;
  TRGroup* rpgBensRel = nullptr;
  TRBand *rpbResumo = nullptr, *sryTotReg = nullptr;
  TRLabel *lblTitulo = nullptr, *lblTituloTipo = nullptr, *lblPagina1 = nullptr,
          *lblPagina2 = nullptr, *lblEmp = nullptr, *lblCNPJ_IE = nullptr, *lblEmp2 = nullptr,
          *lblCNPJ_IE2 = nullptr, *lblContaGrupo = nullptr, *dbContaGrupo = nullptr;
  // detail
  TRLabel *dbConta, *dbNumero, *dbDescricao, *dbQtd, *dbAquis, *dbTpDoc, *dbNota, *dbSerie,
      *dbFornecedor, *dbVrAquis, *dbDataBal, *dbVrBal, *dbQtInd;
  TRLabel *dbVrInd, *dbTipo, *dbNatureza, *dbNumArqv, *dbOrigem, *dbTaxa, *dbCtaDep,
      *dbCtaDesp, *dbVrDep, *dbQtIndDep;
  // account summary
  TRLabel *lblContaResumo, *dbContaResumo, *dbNomeResumo, *sumVrAquis, *sumVrBal, *sumQtInd,
      *sumVrDep, *sumQtIndDep, *lblTotReg;

  int ContadorBensRel = 0;
  bool GrupoImpressoBens = false;
  qint64 somaAquis = 0, somaBal = 0, somaDep = 0;        // cents
  qint64 somaQtInd = 0, somaQtIndDep = 0;                // ten-thousandths
  TChaveBem chaveSaldos;                                 // asset of `saldos` below
  TSaldoPeriodoBem saldos;

  TDataSet& Registros() { return selecao.porNumero ? static_cast<TDataSet&>(porNumero) : tabBens; }
  const TSaldoPeriodoBem& SaldosDe(const TChaveBem& bem, const QDate& ini, const QDate& fim) {
    if (!(bem == chaveSaldos)) {
      saldos = LeSaldosPeriodo(tabSaldos, bem, ini, fim);
      chaveSaldos = bem;
    }
    return saldos;
  }
  bool Aceita(TDataSet& bem, const QDate& ini, const QDate& fim);
  QString NomeConta(const QString& conta);
};

bool TrelBensRel::TDados::Aceita(TDataSet& bem, const QDate& ini, const QDate& fim) {
  const TSelecaoBensRel& s = selecao;
  // A type never written (assets loaded by other programs) counts as "Ativo".
  QString tipo = bem.FieldByName(QStringLiteral("TIPOBEM"))->AsString().trimmed();
  if (tipo.isEmpty()) tipo = QStringLiteral("0");
  if (tipo != QString::number(s.tipoBem)) return false;
  const QDate aquis = bem.FieldByName(QString::fromLatin1(CGAC::DATAAQUIS))->AsDate();
  if (s.aquisicaoIntervalo && (aquis < s.aquisicaoIni || aquis > s.aquisicaoFim)) return false;
  if (s.situacao == TSituacaoBens::Qualquer) return true;
  // The filter reads the record under test: its own key, not the cursor's.
  const TChaveBem chave = ChaveBem(bem);
  chaveSaldos = {};
  const TSaldoPeriodoBem& p = SaldosDe(chave, ini, fim);
  if (s.situacao == TSituacaoBens::Cadastro)
    return (aquis < ini || p.depreciadoNoPeriodo) && !p.semBens;
  return aquis >= ini && !p.depreciadoNoPeriodo;
}

QString TrelBensRel::TDados::NomeConta(const QString& conta) {
  auto it = nomesContas.find(conta);
  if (it != nomesContas.end()) return *it;
  QString nome;
  if (tabPlanoContas.Active() && tabPlanoContas.LocalizaChave({conta}))
    nome = tabPlanoContas.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  nomesContas.insert(conta, nome);
  return nome;
}

TrelBensRel::TrelBensRel() : d_(std::make_unique<TDados>()) {
  TDados& d = *d_;
  TReport& r = d.Report;
  PreparaPagina(r, QStringLiteral("LISTAGEM GERAL DE BENS"));
  const int L = kLinhaRel;

  d.porNumero.SetName(QStringLiteral("qryBensRel"));
  d.porNumero.FieldDefs().Add(QString::fromLatin1(CGAC::CONTA), ftString, 19);
  d.porNumero.FieldDefs().Add(QString::fromLatin1(CGAC::NUMEROBEM), ftString, 10);
  d.porNumero.FieldDefs().Add(QString::fromLatin1(CGAC::DATAAQUIS), ftDate);
  d.porNumero.FieldDefs().Add(QString::fromLatin1(kRegistro), ftInteger);
  d.tabBens.SetName(QStringLiteral("qryBensRel"));

  // ---- title and page header ----
  d.RpBand2 = r.AddBand(TRBandType::Title, QStringLiteral("RpBand2"));
  d.RpBand2->Height = 3 * L;
  d.lblTitulo = Rotulo(d.RpBand2, QStringLiteral("lblTitulo"), QStringLiteral("LISTAGEM GERAL DOS BENS"),
                       0, 0, kLarguraRel, TTextAlign::Center, true);
  d.lblPagina1 = Rotulo(d.RpBand2, QStringLiteral("lblPagina1"), {}, 1500, 0, 400, TTextAlign::Right);
  d.lblTituloTipo = Rotulo(d.RpBand2, QStringLiteral("lblTituloTipo"), {}, 0, L, kLarguraRel,
                           TTextAlign::Center);

  d.RpBand1 = r.AddBand(TRBandType::PageHeader, QStringLiteral("RpBand1"));
  d.RpBand1->Height = L + 10;
  d.lblPagina2 = Rotulo(d.RpBand1, QStringLiteral("lblPagina2"), {}, 1500, 0, 400, TTextAlign::Right);
  d.ChildBand1 = r.AddChild(d.RpBand1, QStringLiteral("ChildBand1"));
  d.ChildBand1->Height = 3 * L;
  d.lblEmp2 = Rotulo(d.ChildBand1, QStringLiteral("lblEmp2"), {}, 0, 0, kLarguraRel);
  d.lblCNPJ_IE2 = Rotulo(d.ChildBand1, QStringLiteral("lblCNPJ_IE2"), {}, 0, L, kLarguraRel);
  Regua(d.ChildBand1, QStringLiteral("rlbLinhaCab"), QLatin1Char('-'), 2 * L, 718);

  // ---- group ----
  d.rpgBensRel = r.AddGroup(QStringLiteral("rpgBensRel"), QStringLiteral("qryBensRel.CONTA"));
  d.rpgBensRel->Height = 3 * L;
  d.lblEmp = Rotulo(d.rpgBensRel, QStringLiteral("lblEmp"), {}, 0, 0, 1300);
  d.lblContaGrupo = Rotulo(d.rpgBensRel, QStringLiteral("lblContaGrupo"), QStringLiteral("CONTA:"), 1320, 0, 110);
  d.dbContaGrupo = Rotulo(d.rpgBensRel, QStringLiteral("dbContaGrupo"), {}, 1430, 0, 470);
  d.lblCNPJ_IE = Rotulo(d.rpgBensRel, QStringLiteral("lblCNPJ_IE"), {}, 0, L, kLarguraRel);
  Regua(d.rpgBensRel, QStringLiteral("rlbLinhaGrupo"), QLatin1Char('-'), 2 * L, 718);

  // ---- detail ----
  d.DetailDados = r.AddBand(TRBandType::Detail, QStringLiteral("DetailDados"));
  TRBand* b = d.DetailDados;
  b->Height = 4 * L;
  Regua(b, QStringLiteral("rlbLinhaDet"), QLatin1Char('-'), 0, 718);
  Rotulo(b, QStringLiteral("lblConta"), QStringLiteral("CONTA:"), 0, L, 110);
  d.dbConta = Rotulo(b, QStringLiteral("dbConta"), {}, 110, L, 330);
  Rotulo(b, QStringLiteral("lblBem"), QStringLiteral("BEM:"), 450, L, 70);
  d.dbNumero = Rotulo(b, QStringLiteral("dbNumero"), {}, 520, L, 220);
  Rotulo(b, QStringLiteral("lblDesc"), QStringLiteral("DESC.:"), 750, L, 110);
  d.dbDescricao = Rotulo(b, QStringLiteral("dbDescricao"), {}, 860, L, 700);
  Rotulo(b, QStringLiteral("lblQtd"), QStringLiteral("QTD:"), 1580, L, 80);
  d.dbQtd = Rotulo(b, QStringLiteral("dbQtd"), {}, 1660, L, 240, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblAquis"), QStringLiteral("AQUISICAO:"), 0, 2 * L, 180);
  d.dbAquis = Rotulo(b, QStringLiteral("dbAquis"), {}, 180, 2 * L, 180);
  Rotulo(b, QStringLiteral("lblDoc"), QStringLiteral("DOC.:"), 380, 2 * L, 90);
  d.dbTpDoc = Rotulo(b, QStringLiteral("dbTpDoc"), {}, 470, 2 * L, 70);
  Rotulo(b, QStringLiteral("lblNota"), QStringLiteral("Nº:"), 550, 2 * L, 60);
  d.dbNota = Rotulo(b, QStringLiteral("dbNota"), {}, 610, 2 * L, 200);
  Rotulo(b, QStringLiteral("lblSerie"), QStringLiteral("SERIE:"), 820, 2 * L, 110);
  d.dbSerie = Rotulo(b, QStringLiteral("dbSerie"), {}, 930, 2 * L, 100);
  Rotulo(b, QStringLiteral("lblFornecedor"), QStringLiteral("FORNECEDOR:"), 1040, 2 * L, 190);
  d.dbFornecedor = Rotulo(b, QStringLiteral("dbFornecedor"), {}, 1230, 2 * L, 670);
  Rotulo(b, QStringLiteral("lblVrAquis"), QStringLiteral("VR.AQUIS.:"), 0, 3 * L, 180);
  d.dbVrAquis = Rotulo(b, QStringLiteral("dbVrAquis"), {}, 180, 3 * L, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblBal"), QStringLiteral("BAL.:"), 470, 3 * L, 90);
  d.dbDataBal = Rotulo(b, QStringLiteral("dbDataBal"), {}, 560, 3 * L, 180);
  Rotulo(b, QStringLiteral("lblVrBal"), QStringLiteral("VR.BAL.:"), 760, 3 * L, 150);
  d.dbVrBal = Rotulo(b, QStringLiteral("dbVrBal"), {}, 910, 3 * L, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblQtInd"), QStringLiteral("QTD. IND.:"), 1200, 3 * L, 180);
  d.dbQtInd = Rotulo(b, QStringLiteral("dbQtInd"), {}, 1380, 3 * L, 300, TTextAlign::Right);

  d.cbMaisDados = r.AddChild(d.DetailDados, QStringLiteral("cbMaisDados"));
  b = d.cbMaisDados;
  b->Height = 4 * L;
  Rotulo(b, QStringLiteral("lblVrInd"), QStringLiteral("VR.INDICE:"), 0, 0, 180);
  d.dbVrInd = Rotulo(b, QStringLiteral("dbVrInd"), {}, 180, 0, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblTipo"), QStringLiteral("TIPO:"), 470, 0, 90);
  d.dbTipo = Rotulo(b, QStringLiteral("dbTipo"), {}, 560, 0, 200);
  Rotulo(b, QStringLiteral("lblNatureza"), QStringLiteral("NAT.BEM:"), 780, 0, 140);
  d.dbNatureza = Rotulo(b, QStringLiteral("dbNatureza"), {}, 920, 0, 390);
  Rotulo(b, QStringLiteral("lblNumArqv"), QStringLiteral("NºARQV.:"), 1320, 0, 150);
  d.dbNumArqv = Rotulo(b, QStringLiteral("dbNumArqv"), {}, 1470, 0, 230);
  Rotulo(b, QStringLiteral("lblOrigem"), QStringLiteral("BEM ORIG.:"), 0, L, 180);
  d.dbOrigem = Rotulo(b, QStringLiteral("dbOrigem"), {}, 180, L, 700);
  Rotulo(b, QStringLiteral("lblTaxa"), QStringLiteral("TAXA DE DEPRECIACAO:"), 900, L, 350);
  d.dbTaxa = Rotulo(b, QStringLiteral("dbTaxa"), {}, 1250, L, 200);
  Rotulo(b, QStringLiteral("lblCtaDep"), QStringLiteral("CTA.DEPR.:"), 0, 2 * L, 180);
  d.dbCtaDep = Rotulo(b, QStringLiteral("dbCtaDep"), {}, 180, 2 * L, 400);
  Rotulo(b, QStringLiteral("lblCtaDesp"), QStringLiteral("CTA.DESP.DEPR.:"), 620, 2 * L, 270);
  d.dbCtaDesp = Rotulo(b, QStringLiteral("dbCtaDesp"), {}, 890, 2 * L, 400);
  Rotulo(b, QStringLiteral("lblVrDep"), QStringLiteral("VR.DEPR. :"), 0, 3 * L, 180);
  d.dbVrDep = Rotulo(b, QStringLiteral("dbVrDep"), {}, 180, 3 * L, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblQtIndDep"), QStringLiteral("QTD.IND.DEPR.:"), 470, 3 * L, 250);
  d.dbQtIndDep = Rotulo(b, QStringLiteral("dbQtIndDep"), {}, 720, 3 * L, 300, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblSaldoBal"), QStringLiteral("*** SALDO BALANCO ***"), 1100, 3 * L, 400);

  // ---- group footer ----
  d.rpbResumo = r.AddBand(TRBandType::GroupFooter, QStringLiteral("rpbResumo"));
  d.rpgBensRel->FooterBand = d.rpbResumo;
  d.rpbResumo->Height = 3 * L;
  Regua(d.rpbResumo, QStringLiteral("rlbResumo1"), QLatin1Char('='), 0, 718);
  Rotulo(d.rpbResumo, QStringLiteral("lblResumo"), QStringLiteral("**********  R E S U M O  **********"),
         0, L, kLarguraRel, TTextAlign::Center);
  Regua(d.rpbResumo, QStringLiteral("rlbResumo2"), QLatin1Char('-'), 2 * L, 718);
  d.rpbResumoChild = r.AddChild(d.rpbResumo, QStringLiteral("rpbResumoChild"));
  b = d.rpbResumoChild;
  b->Height = 5 * L;
  d.lblContaResumo = Rotulo(b, QStringLiteral("lblContaResumo"), QStringLiteral("CONTA:"), 0, 0, 110);
  d.dbContaResumo = Rotulo(b, QStringLiteral("dbContaResumo"), {}, 110, 0, 330);
  d.dbNomeResumo = Rotulo(b, QStringLiteral("dbNomeResumo"), {}, 440, 0, 1000);
  Rotulo(b, QStringLiteral("lblSumAquis"), QStringLiteral("VR.AQUIS.:"), 0, L, 180);
  d.sumVrAquis = Rotulo(b, QStringLiteral("sumVrAquis"), {}, 180, L, 320, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblSumBal"), QStringLiteral("VR.BALAN.:"), 0, 2 * L, 180);
  d.sumVrBal = Rotulo(b, QStringLiteral("sumVrBal"), {}, 180, 2 * L, 320, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblSumQtInd"), QStringLiteral("QTD. INDICE:"), 540, 2 * L, 220);
  d.sumQtInd = Rotulo(b, QStringLiteral("sumQtInd"), {}, 760, 2 * L, 320, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblSumDep"), QStringLiteral("VR.DEPR. :"), 0, 3 * L, 180);
  d.sumVrDep = Rotulo(b, QStringLiteral("sumVrDep"), {}, 180, 3 * L, 320, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblSumQtIndDep"), QStringLiteral("QTD.IND.DEPR.:"), 540, 3 * L, 250);
  d.sumQtIndDep = Rotulo(b, QStringLiteral("sumQtIndDep"), {}, 790, 3 * L, 320, TTextAlign::Right);
  Regua(b, QStringLiteral("rlbResumo3"), QLatin1Char('-'), 4 * L, 718);

  // ---- summary ----
  d.sryTotReg = r.AddBand(TRBandType::Summary, QStringLiteral("sryTotReg"));
  d.sryTotReg->Height = 2 * L;
  Rotulo(d.sryTotReg, QStringLiteral("lblTotRegRot"), QStringLiteral("Total de registros:"), 0, L, 350);
  d.lblTotReg = Rotulo(d.sryTotReg, QStringLiteral("lblTotReg"), {}, 350, L, 200);
  d.cbsembens = r.AddChild(d.sryTotReg, QStringLiteral("cbsembens"));
  d.cbsembens->Height = 3 * L;
  Regua(d.cbsembens, QStringLiteral("rlbSemBens1"), QLatin1Char('='), 0, 718);
  Rotulo(d.cbsembens, QStringLiteral("lblSemBens"), QStringLiteral("**********  NÃO EXISTEM BENS  **********"),
         0, L, kLarguraRel, TTextAlign::Right);
  Regua(d.cbsembens, QStringLiteral("rlbSemBens2"), QLatin1Char('='), 2 * L, 718);

  // ---- events ----
  TDados* p = d_.get();
  r.BeforePrint = [p](TReport&) {
    const bool analitico = TipoRelBens == 0;
    p->rpgBensRel->ForceNewPage = analitico;
    p->rpgBensRel->ReprintOnNewPage = !analitico;
    p->lblContaGrupo->Enabled = analitico;
    p->dbContaGrupo->Enabled = analitico;
    p->ContadorBensRel = 0;
    p->GrupoImpressoBens = false;
    p->somaAquis = p->somaBal = p->somaDep = p->somaQtInd = p->somaQtIndDep = 0;
    p->chaveSaldos = {};
  };
  r.OnStartPage = [p](TReport& rel) {
    const QString pagina = QStringLiteral("PAGINA: ") + QString::number(rel.PageNumber());
    p->lblPagina1->Caption = pagina;
    p->lblPagina2->Caption = pagina;
  };
  d.RpBand1->BeforePrint = [](TRBand& band, bool& imprime) { imprime = band.Report().PageNumber() > 1; };
  d.ChildBand1->BeforePrint = [](TRBand& band, bool& imprime) {
    imprime = band.Report().PageNumber() > 1 && TipoRelBens == 1;
  };
  d.rpgBensRel->BeforePrint = [this, p](TRBand&, bool& imprime) {
    imprime = TipoRelBens == 0 || !p->GrupoImpressoBens;
    p->dbContaGrupo->Caption =
        MostraConta(p->Registros().FieldByName(QString::fromLatin1(CGAC::CONTA))->AsString(), MascaraConta);
  };
  d.rpgBensRel->AfterPrint = [p](TRBand&, bool impresso) {
    if (impresso) p->GrupoImpressoBens = true;
  };
  d.DetailDados->BeforePrint = [this, p](TRBand& band, bool& imprime) {
    TZrTable& t = p->tabBens;
    if (p->selecao.porNumero) {
      // The asset's own record: its key may be another asset's too, and an asset deleted by
      // another station since it was listed is left out, not printed with another's values.
      const int registro = p->porNumero.FieldByName(QString::fromLatin1(kRegistro))->AsInteger();
      t.SetRecNo(registro);
      if (t.RecNo() != registro || t.IsDeleted()) {
        imprime = false;
        return;
      }
    }
    band.Height = TipoRelBens == 1 ? 0 : 4 * kLinhaRel;
    auto txt = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
    auto num = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c))->AsFloat(); };
    auto dat = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c))->AsDate(); };
    const TChaveBem bem = ChaveBem(t);
    // The position: the last balance row of the period, else the register's own values.
    double vrBal = num(CGAC::VRBALANCO), qtInd = num(CGAC::QTIND), vrDep = num(CGAC::VRDEP),
           qtIndDep = num(CGAC::QTINDDEP), qtIni = num(CGAC::QTINICIAL);
    QDate dataBal = dat(CGAC::DATABAL);
    if (p->tabSaldos.Active()) {
      const TSaldoPeriodoBem& s = p->SaldosDe(bem, PeriodoInicial, PeriodoFinal);
      if (s.temLinha) {
        dataBal = s.data;
        vrBal = s.corVrSld;
        qtInd = s.corIndSld;
        vrDep = s.depVrSld;
        qtIndDep = s.depIndSld;
        qtIni = s.bensSld;
      }
    }
    p->dbConta->Caption = MostraConta(bem.CONTA, MascaraConta);
    p->dbNumero->Caption = MostraNumeroBem(bem.NUMEROBEM);
    p->dbDescricao->Caption = txt(CGAC::DESCRICAO);
    p->dbQtd->Caption = TextoQuantidadeBem(qtIni);
    p->dbAquis->Caption = Data(bem.DATAAQUIS);
    p->dbTpDoc->Caption = txt("TPDOCAQUIS");
    const QString nota = txt("NOTAFISCAL");
    p->dbNota->Caption = nota.isEmpty() ? nota : ApplyEditMask(QStringLiteral("999\\.999\\.999;0;_"), nota);
    p->dbSerie->Caption = txt("SERIEDOC");
    p->dbFornecedor->Caption = txt("FORNECEDOR");
    p->dbVrAquis->Caption = Dinheiro(num(CGAC::VRAQUIS));
    p->dbDataBal->Caption = Data(dataBal);
    p->dbVrBal->Caption = Dinheiro(vrBal);
    p->dbQtInd->Caption = Unidades(qtInd);
    p->dbVrInd->Caption = Unidades(num(CGAC::VRIND));
    p->dbTipo->Caption = TextoTipoBemRel(txt("TIPOBEM"));
    p->dbNatureza->Caption = TextoNaturezaBemRel(txt("NATUBEM"));
    p->dbNumArqv->Caption = txt("NUMARQV");
    const QString origem = txt("BEMORIGEM");
    p->dbOrigem->Caption =
        origem.size() > 10 ? MostraConta(origem.left(origem.size() - 10), MascaraConta) + QStringLiteral(" - ") +
                                 MostraNumeroBem(origem.right(10))
                           : origem;
    p->dbTaxa->Caption = FormatFloat(QStringLiteral("0.00 %"), num(CGAC::TAXADEP));
    p->dbCtaDep->Caption = MostraConta(txt(CGAC::CTADEP), MascaraConta);
    p->dbCtaDesp->Caption = MostraConta(txt(CGAC::CTADEPDESP), MascaraConta);
    p->dbVrDep->Caption = Dinheiro(vrDep);
    p->dbQtIndDep->Caption = Unidades(qtIndDep);
    p->somaAquis += CentavosPar(num(CGAC::VRAQUIS));
    p->somaBal += CentavosPar(vrBal);
    p->somaDep += CentavosPar(vrDep);
    p->somaQtInd += DezMilesimos(qtInd);
    p->somaQtIndDep += DezMilesimos(qtIndDep);
    ++p->ContadorBensRel;
  };
  d.cbMaisDados->BeforePrint = [](TRBand&, bool& imprime) { imprime = TipoRelBens == 0 && TipoBemRel == 0; };
  d.rpbResumo->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = TipoRelBens == 0 && !p->selecao.porNumero;
  };
  d.rpbResumoChild->BeforePrint = [this, p](TRBand&, bool& imprime) {
    imprime = !p->selecao.porNumero;
    const QString conta = p->tabBens.FieldByName(QString::fromLatin1(CGAC::CONTA))->AsString().trimmed();
    p->dbContaResumo->Caption = MostraConta(conta, MascaraConta);
    const QString nome = p->NomeConta(conta);
    p->dbNomeResumo->Caption = nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome;
    p->sumVrAquis->Caption = DinheiroCentavos(p->somaAquis);
    p->sumVrBal->Caption = DinheiroCentavos(p->somaBal);
    p->sumQtInd->Caption = UnidadesDezMil(p->somaQtInd);
    p->sumVrDep->Caption = DinheiroCentavos(p->somaDep);
    p->sumQtIndDep->Caption = UnidadesDezMil(p->somaQtIndDep);
  };
  d.rpbResumoChild->AfterPrint = [p](TRBand&, bool) {
    p->somaAquis = p->somaBal = p->somaDep = p->somaQtInd = p->somaQtIndDep = 0;
  };
  d.sryTotReg->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = p->ContadorBensRel > 0;
    p->lblTotReg->Caption = p->ContadorBensRel > 0 ? QString::number(p->ContadorBensRel) : QString();
  };
  d.cbsembens->BeforePrint = [p](TRBand&, bool& imprime) { imprime = p->ContadorBensRel == 0; };
}

TrelBensRel::~TrelBensRel() = default;

TReport& TrelBensRel::Relatorio() {
  return d_->Report;
}
TZrTable& TrelBensRel::tabPlanoContas() {
  return d_->tabPlanoContas;
}
TZrTable& TrelBensRel::tabSaldos() {
  return d_->tabSaldos;
}
int TrelBensRel::ContadorBensRel() const {
  return d_->ContadorBensRel;
}

void TrelBensRel::DefineTitulos(const QString& titulo, const QString& subtitulo,
                                const QString& empresa, const QString& documentos) {
  d_->lblTitulo->Caption = titulo;
  d_->lblTituloTipo->Caption = subtitulo;
  d_->lblEmp->Caption = empresa;
  d_->lblEmp2->Caption = empresa;
  d_->lblCNPJ_IE->Caption = documentos;
  d_->lblCNPJ_IE2->Caption = documentos;
}

bool TrelBensRel::Seleciona(const TSelecaoBensRel& s) {
  TDados& d = *d_;
  d.selecao = s;
  d.nomesContas.clear();
  d.chaveSaldos = {};
  if (!AbreBens(d.tabBens, s.empresa, s.ano) || !AbreSaldosBens(d.tabSaldos, s.empresa, s.ano))
    return false;
  d.tabSaldos.SetIndexName(QString::fromLatin1(CGAS::TagB));
  AbreArquivo(d.tabPlanoContas, QStringLiteral("CGPC"), s.empresa, s.ano, {}, false, false, true);
  PeriodoInicial = s.periodoInicial;
  PeriodoFinal = s.periodoFinal;
  TZrTable& t = d.tabBens;
  t.SetIndexName(QString::fromLatin1(CGAC::TagChave));
  if (s.intervalo) {
    // A key range: (account, number) from one end to the other, every account in between whole.
    t.SetRange(s.Inicio(), s.Fim());
  }
  const QDate ini = s.periodoInicial, fim = s.periodoFinal;
  TDados* p = d_.get();
  auto filtro = [p, ini, fim](TDataSet& ds, bool& aceita) { aceita = p->Aceita(ds, ini, fim); };
  TReport& r = d.Report;
  d.rpbResumo->Enabled = !s.porNumero;
  d.rpbResumoChild->Enabled = !s.porNumero;
  if (!s.porNumero) {
    t.OnFilterRecord = filtro;
    t.SetFiltered(true);
    d.rpgBensRel->SetExpression(QStringLiteral("qryBensRel.CONTA"));
    r.DataSet = &t;
    t.First();
    return !t.Eof();
  }
  // By number: the selected keys sorted by number, account and acquisition date.
  struct TChaveOrdem {
    QString conta, numero;
    QDate aquis;
    int registro;
  };
  std::vector<TChaveOrdem> chaves;
  for (t.First(); !t.Eof(); t.Next()) {
    bool aceita = p->Aceita(t, ini, fim);
    if (aceita) {
      const TChaveBem k = ChaveBem(t);
      chaves.push_back({k.CONTA, k.NUMEROBEM, k.DATAAQUIS, t.RecNo()});
    }
  }
  std::stable_sort(chaves.begin(), chaves.end(), [](const TChaveOrdem& a, const TChaveOrdem& b) {
    return std::tie(a.numero, a.conta, a.aquis) < std::tie(b.numero, b.conta, b.aquis);
  });
  d.porNumero.Close();
  d.porNumero.ClearRows();
  d.porNumero.Open();
  for (const TChaveOrdem& k : chaves)
    d.porNumero.AppendRecord({k.conta, k.numero, k.aquis, k.registro});
  d.rpgBensRel->SetExpression(QStringLiteral("qryBensRel.NUMEROBEM"));
  r.DataSet = &d.porNumero;
  d.porNumero.First();
  return !chaves.empty();
}
