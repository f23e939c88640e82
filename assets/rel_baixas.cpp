// The write-off report's run:
//
//   clhBaixas (column header)        title, year, sheet, company and document lines
//   dtbBaixasChave (detail)          a write-off in the account layout   } one of the two is
//     chbBaixasData (child)          the same in the date layout         } enabled
//   sdtLancamentos (sub-detail)      the write-off's own CGAL lines, ranged on CGALB at each
//     hdbLancamentos (its header)    write-off; the header prints also without lines
//
// A write-off outside the asset range prints nothing at all, not even the line header.
#include "assets/rel_baixas.h"

#include "assets/rel_comum.h"
#include "assets/tabelas.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/dmmain.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"

using namespace relativo;

namespace {

QString TextoTipoBaixa(const QString& t) {
  if (t == QLatin1String("0")) return QStringLiteral("Total");
  if (t == QLatin1String("1")) return QStringLiteral("Bens");
  if (t == QLatin1String("2")) return QStringLiteral("Índices");
  if (t == QLatin1String("3")) return QStringLiteral("Valor");
  return QStringLiteral("???????");
}

QString TextoSeqLanc(const QString& s) {
  if (s == QLatin1String("2")) return QStringLiteral("Depr. real no período da baixa");
  if (s == QLatin1String("4")) return QStringLiteral("Baixa do bem");
  if (s == QLatin1String("5")) return QStringLiteral("Baixa da depreciação");
  if (s == QLatin1String("6")) return QStringLiteral("Reg. da N.F. da venda do bem");
  return QStringLiteral("?????????");
}

QString RotuloQuantiaBaixa(const QString& t) {
  if (t == QLatin1String("1")) return QStringLiteral("Qtd. bens a baixar:");
  if (t == QLatin1String("3")) return QStringLiteral("Valor a baixar:");
  return QStringLiteral("Qtd. índ. a baixar:");
}

QString QuantiaBaixa(const QString& t, double v) {
  if (t == QLatin1String("1")) return FormatFloat(QStringLiteral("0.##"), v);
  if (t == QLatin1String("2")) return Unidades(v);
  if (t == QLatin1String("3")) return Dinheiro(v);
  return {};
}

QString DataChaveBaixa(const QString& texto, const QString& vazio) {
  QDate d;
  if (texto.trimmed().isEmpty() || !TextoParaData(texto.trimmed(), d)) return vazio;
  return d.toString(QStringLiteral("yyyyMMdd"));
}

// The labels of one write-off block; both layouts have their own set.
struct TBlocoBaixa {
  TRLabel *conta, *numero, *aquis, *data, *seq, *tipo, *indice, *rotQuantia, *quantia, *calc,
      *qtInd, *venda, *indDep;
};

TBlocoBaixa MontaBlocoBaixa(TRBand* b, const QString& sufixo, bool negritoChave) {
  const int y1 = kLinhaRel, y2 = 2 * kLinhaRel, y3 = 3 * kLinhaRel;
  Regua(b, QStringLiteral("rlbPontos") + sufixo, QLatin1Char('.'), 0, 718);
  TBlocoBaixa k{};
  const bool nd = !negritoChave;
  Rotulo(b, QStringLiteral("lblConta") + sufixo, QStringLiteral("Conta:"), 0, y1, 110, TTextAlign::Left, negritoChave);
  k.conta = Rotulo(b, QStringLiteral("dbConta") + sufixo, {}, 110, y1, 380, TTextAlign::Left, negritoChave);
  Rotulo(b, QStringLiteral("lblNumBem") + sufixo, QStringLiteral("Nº Bem:"), 500, y1, 130, TTextAlign::Left, negritoChave);
  k.numero = Rotulo(b, QStringLiteral("dbNumBem") + sufixo, {}, 630, y1, 230, TTextAlign::Left, negritoChave);
  Rotulo(b, QStringLiteral("lblAquis") + sufixo, QStringLiteral("Dt.Aquis.:"), 880, y1, 180, TTextAlign::Left, negritoChave);
  k.aquis = Rotulo(b, QStringLiteral("dbAquis") + sufixo, {}, 1060, y1, 180, TTextAlign::Left, negritoChave);
  Rotulo(b, QStringLiteral("lblBxData") + sufixo, QStringLiteral("Dt.Baixa:"), 1260, y1, 170, TTextAlign::Left, nd);
  k.data = Rotulo(b, QStringLiteral("dbBxData") + sufixo, {}, 1430, y1, 180, TTextAlign::Left, nd);
  Rotulo(b, QStringLiteral("lblSeq") + sufixo, QStringLiteral("Seq.:"), 1630, y1, 100);
  k.seq = Rotulo(b, QStringLiteral("dbSeq") + sufixo, {}, 1730, y1, 80);

  Rotulo(b, QStringLiteral("lblTipo") + sufixo, QStringLiteral("Tp.Baixa:"), 0, y2, 170);
  k.tipo = Rotulo(b, QStringLiteral("dbTipo") + sufixo, {}, 170, y2, 140);
  Rotulo(b, QStringLiteral("lblIndice") + sufixo, QStringLiteral("Vr.índice:"), 330, y2, 180);
  k.indice = Rotulo(b, QStringLiteral("dbIndice") + sufixo, {}, 510, y2, 240, TTextAlign::Right);
  k.rotQuantia = Rotulo(b, QStringLiteral("lblVrInf") + sufixo, {}, 780, y2, 340);
  k.quantia = Rotulo(b, QStringLiteral("dbVrInf") + sufixo, {}, 1120, y2, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblCalc") + sufixo, QStringLiteral("Calc.Deprec.?"), 1420, y2, 240);
  k.calc = Rotulo(b, QStringLiteral("dbCalc") + sufixo, {}, 1670, y2, 80);

  Rotulo(b, QStringLiteral("lblQtInd") + sufixo, QStringLiteral("Qtd.Ind.Baixados:"), 0, y3, 310);
  k.qtInd = Rotulo(b, QStringLiteral("dbQtInd") + sufixo, {}, 310, y3, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblVenda") + sufixo, QStringLiteral("Vr.Venda:"), 620, y3, 170);
  k.venda = Rotulo(b, QStringLiteral("dbVenda") + sufixo, {}, 790, y3, 260, TTextAlign::Right);
  Rotulo(b, QStringLiteral("lblIndDep") + sufixo, QStringLiteral("Ind.Dep:"), 1100, y3, 150);
  k.indDep = Rotulo(b, QStringLiteral("dbIndDep") + sufixo, {}, 1250, y3, 260, TTextAlign::Right);
  b->Height = 4 * kLinhaRel + 10;
  return k;
}

}  // namespace

QString ChaveBaixaBem(const QString& conta, const QString& numero, const QDate& aquisicao) {
  return ChaveContaBem(conta, numero) +
         (aquisicao.isValid() ? aquisicao.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char('0')));
}

struct TrelBaixaBensRel::TDados {
  TReport Report;
  TZrTable tabBaixas, tabLanc;
  TRBand* dtbBaixasChave = nullptr;
  TRChildBand* chbBaixasData = nullptr;
  TRSubDetail* sdtLancamentos = nullptr;
  TRBand* hdbLancamentos = nullptr;
  TRLabel *rplAno = nullptr, *lblFolha = nullptr, *lblEmp = nullptr, *lblCNPJ_IE = nullptr;
  TBlocoBaixa chave{}, data{};
  TRLabel *dbSeqLanc = nullptr, *dbValor = nullptr, *dbDeb = nullptr, *dbCre = nullptr,
          *dbHist = nullptr;
  bool lancamentos = true;
  bool passa = false;  // the write-off being printed lies in the range
};

TrelBaixaBensRel::TrelBaixaBensRel() : d_(std::make_unique<TDados>()) {
  TDados& d = *d_;
  TReport& r = d.Report;
  PreparaPagina(r, QStringLiteral("Baixa de Bens"));
  r.DataSet = &d.tabBaixas;

  TRBand* cab = r.AddBand(TRBandType::ColumnHeader, QStringLiteral("clhBaixas"));
  cab->Height = 4 * kLinhaRel;
  Rotulo(cab, QStringLiteral("lblTitulo"), QStringLiteral("B A I X A    D E    B E N S"), 0, 0,
         kLarguraRel, TTextAlign::Center, true);
  Rotulo(cab, QStringLiteral("lblAno"), QStringLiteral("ANO:"), 0, 0, 80);
  d.rplAno = Rotulo(cab, QStringLiteral("rplAno"), {}, 90, 0, 100);
  d.lblFolha = Rotulo(cab, QStringLiteral("lblFolha"), {}, 1500, 0, 400, TTextAlign::Right);
  d.lblEmp = Rotulo(cab, QStringLiteral("lblEmp"), {}, 0, kLinhaRel, kLarguraRel);
  d.lblCNPJ_IE = Rotulo(cab, QStringLiteral("lblCNPJ_IE"), {}, 0, 2 * kLinhaRel, kLarguraRel);

  d.dtbBaixasChave = r.AddBand(TRBandType::Detail, QStringLiteral("dtbBaixasChave"));
  d.chave = MontaBlocoBaixa(d.dtbBaixasChave, QStringLiteral("Chave"), true);
  d.chbBaixasData = r.AddChild(d.dtbBaixasChave, QStringLiteral("chbBaixasData"));
  d.data = MontaBlocoBaixa(d.chbBaixasData, QStringLiteral("Data"), false);

  d.sdtLancamentos = r.AddSubDetail(QStringLiteral("sdtLancamentos"), &d.tabLanc);
  d.sdtLancamentos->PrintIfEmpty = true;
  d.sdtLancamentos->Height = kLinhaRel;
  d.dbSeqLanc = Rotulo(d.sdtLancamentos, QStringLiteral("dbSeqLanc"), {}, 0, 0, 550);
  d.dbValor = Rotulo(d.sdtLancamentos, QStringLiteral("dbValor"), {}, 560, 0, 250, TTextAlign::Right);
  d.dbDeb = Rotulo(d.sdtLancamentos, QStringLiteral("dbDeb"), {}, 850, 0, 380);
  d.dbCre = Rotulo(d.sdtLancamentos, QStringLiteral("dbCre"), {}, 1250, 0, 380);
  d.dbHist = Rotulo(d.sdtLancamentos, QStringLiteral("dbHist"), {}, 1650, 0, 150);

  d.hdbLancamentos = r.AddBand(TRBandType::GroupFooter, QStringLiteral("hdbLancamentos"));
  d.sdtLancamentos->HeaderBand = d.hdbLancamentos;
  d.hdbLancamentos->Height = 3 * kLinhaRel;
  Regua(d.hdbLancamentos, QStringLiteral("rlbLanc1"), QLatin1Char('.'), 0, 718);
  Rotulo(d.hdbLancamentos, QStringLiteral("lblLanc"), QStringLiteral("Lançamento"), 0, kLinhaRel, 550);
  Rotulo(d.hdbLancamentos, QStringLiteral("lblValor"), QStringLiteral("Valor"), 560, kLinhaRel, 250,
         TTextAlign::Right);
  Rotulo(d.hdbLancamentos, QStringLiteral("lblDeb"), QStringLiteral("Débito"), 850, kLinhaRel, 380);
  Rotulo(d.hdbLancamentos, QStringLiteral("lblCre"), QStringLiteral("Crédito"), 1250, kLinhaRel, 380);
  Rotulo(d.hdbLancamentos, QStringLiteral("lblHist"), QStringLiteral("Hist."), 1650, kLinhaRel, 150);
  Regua(d.hdbLancamentos, QStringLiteral("rlbLanc2"), QLatin1Char('.'), 2 * kLinhaRel, 718);

  TDados* p = d_.get();
  r.OnStartPage = [p](TReport& rel) {
    p->lblFolha->Caption = QStringLiteral("FOLHA: ") + PreencheZeros(rel.PageNumber(), 5, true);
  };

  // Both layouts fill from the current write-off and set the lines' range to its own lines.
  auto bloco = [this, p](TBlocoBaixa& k, bool& imprime) {
    TZrTable& t = p->tabBaixas;
    p->passa = BaixaNoIntervalo();
    imprime = p->passa;
    const TChaveBem bem = ChaveBem(t);
    const QDate bxData = t.FieldByName(QString::fromLatin1(CGAB::BXDATA))->AsDate();
    const QString seq = t.FieldByName(QString::fromLatin1(CGAB::BXSEQ))->AsString().trimmed();
    if (p->lancamentos && p->tabLanc.Active()) {
      QVariantList chave{bem.CONTA, bem.NUMEROBEM, bem.DATAAQUIS, bxData, seq};
      p->tabLanc.SetRange(chave, chave);
    }
    if (!imprime) return;
    const QString tipo = t.FieldByName(QString::fromLatin1(CGAB::TIPOBAIXA))->AsString().trimmed();
    auto num = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c))->AsFloat(); };
    k.conta->Caption = MostraConta(bem.CONTA, MascaraConta);
    k.numero->Caption = MostraNumeroBem(bem.NUMEROBEM);
    k.aquis->Caption = Data(bem.DATAAQUIS);
    k.data->Caption = Data(bxData);
    k.seq->Caption = seq;
    k.tipo->Caption = TextoTipoBaixa(tipo);
    k.indice->Caption = Unidades(num(CGAB::BXINDICE));
    k.rotQuantia->Caption = RotuloQuantiaBaixa(tipo);
    k.quantia->Caption = QuantiaBaixa(tipo, num(CGAB::BXVRINF));
    k.calc->Caption =
        t.FieldByName(QString::fromLatin1(CGAB::CALCDEPR))->AsString().trimmed() == QLatin1String("T")
            ? QStringLiteral("Sim")
            : QStringLiteral("Não");
    k.qtInd->Caption = Unidades(num(CGAB::BXQTINDICE));
    k.venda->Caption = Dinheiro(num(CGAB::VALORVENDA));
    k.indDep->Caption = Unidades(num(CGAB::BXQTINDDEP));
  };
  d.dtbBaixasChave->BeforePrint = [p, bloco](TRBand&, bool& imprime) { bloco(p->chave, imprime); };
  d.chbBaixasData->BeforePrint = [p, bloco](TRBand&, bool& imprime) { bloco(p->data, imprime); };
  d.hdbLancamentos->BeforePrint = [p](TRBand&, bool& imprime) { imprime = p->passa; };
  d.sdtLancamentos->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = p->passa;
    if (!imprime) return;
    TZrTable& l = p->tabLanc;
    auto txt = [&l](const char* c) { return l.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
    p->dbSeqLanc->Caption = TextoSeqLanc(txt(CGAL::SEQLANC));
    p->dbValor->Caption = Dinheiro(l.FieldByName(QString::fromLatin1(CGAL::VALOR))->AsFloat());
    p->dbDeb->Caption = txt(CGAL::CONTADEB);
    p->dbCre->Caption = txt(CGAL::CONTACRE);
    p->dbHist->Caption = txt(CGAL::CODHIST);
  };
  DefineLancamentos(true);
  d.chbBaixasData->Enabled = false;
}

TrelBaixaBensRel::~TrelBaixaBensRel() = default;

TReport& TrelBaixaBensRel::Relatorio() {
  return d_->Report;
}
TZrTable& TrelBaixaBensRel::tabBaixas() {
  return d_->tabBaixas;
}
TZrTable& TrelBaixaBensRel::tabLanc() {
  return d_->tabLanc;
}

bool TrelBaixaBensRel::Abre(const QString& empresa, const QString& ano, bool porData) {
  if (!AbreBaixasBens(d_->tabBaixas, empresa, ano) ||
      !AbreLancamentosBaixa(d_->tabLanc, empresa, ano))
    return false;
  d_->tabBaixas.SetIndexName(QString::fromLatin1(porData ? CGAB::TagB : CGAB::TagA));
  d_->tabLanc.SetIndexName(QString::fromLatin1(CGAL::TagB));
  d_->dtbBaixasChave->Enabled = !porData;
  d_->chbBaixasData->Enabled = porData;
  return true;
}

bool TrelBaixaBensRel::PorData() const {
  return d_->chbBaixasData->Enabled;
}

void TrelBaixaBensRel::DefineLancamentos(bool imprime) {
  d_->lancamentos = imprime;
  // Without a dataset the engine skips the sub-detail, its header included.
  d_->sdtLancamentos->DataSet = imprime ? &d_->tabLanc : nullptr;
}

void TrelBaixaBensRel::DefineCabecalho(const QString& empresa, const QString& documentos,
                                       const QString& ano) {
  d_->lblEmp->Caption = empresa;
  d_->lblCNPJ_IE->Caption = documentos;
  d_->rplAno->Caption = ano;
}

bool TrelBaixaBensRel::BaixaNoIntervalo() const {
  const TChaveBem bem = ChaveBem(d_->tabBaixas);
  return BemNoIntervalo(bem.CONTA, bem.NUMEROBEM, bem.DATAAQUIS);
}

bool TrelBaixaBensRel::BemNoIntervalo(const QString& conta, const QString& numero,
                                      const QDate& aquisicao) const {
  const QString chave = ChaveBaixaBem(conta, numero, aquisicao);
  // Dates compare as yyyymmdd, never as their "dd/mm/yyyy" text.
  const QString inicio = ChaveContaBem(ContaIni, NumeroIni) + DataChaveBaixa(DataAquisIni, QString(8, QLatin1Char('0')));
  if (chave < inicio) return false;
  if (SemMascara(ContaFim).isEmpty()) return true;
  const QString numFim = NumeroFim.trimmed().isEmpty() ? QString(10, QLatin1Char('9')) : NumeroFim;
  const QString fim = ChaveContaBem(ContaFim, numFim) + DataChaveBaixa(DataAquisFim, QString(8, QLatin1Char('9')));
  return chave <= fim;
}

void ImprimeBaixasBens(const TOpcoesBaixasRel& o) {
  TrelBaixaBensRel rel;
  if (!rel.Abre(o.empresa, o.ano, o.porData)) return;
  rel.DefineLancamentos(o.lancamentos);
  rel.MascaraConta = o.mascaraConta;
  rel.ContaIni = o.contaIni;
  rel.NumeroIni = o.numeroIni;
  rel.DataAquisIni = o.dataIni;
  rel.ContaFim = o.contaFim;
  rel.NumeroFim = o.numeroFim;
  rel.DataAquisFim = o.dataFim;
  rel.DefineCabecalho(QStringLiteral("EMPRESA: ") + o.empresa + QStringLiteral(" - ") + o.nomeEmpresa,
                      TZrEmpresa().LinhaDocumentos(o.empresa, true, true, true), o.ano);
  ProcessaPreviewCondensado(rel.Relatorio());
}
