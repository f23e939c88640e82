// The cash book's run. The report's records are walked by OnNeedData over the month list:
// each month gives one record per movement row on or after the start date, then one
// "month end" record. The detail band has no height; its children decide per record:
//
//   mainBand (0) -> bdDetalhe        a row dated inside the range
//                -> SummaryBand      the day's totals, after a day's last printed row
//                -> rpbSemMov        month end of a month without rows
//                -> RpBandSaldoMensal month end, unless the day totals already showed it
//
// Entering a month (all but the first) disables the page footer, loads the month's rows,
// clears the carried sums and begins a new page, so a month's last page never carries
// "A Transportar" and each month starts on its own page with its own title.
#include "livros/caixa_layout.h"

#include <QDir>
#include <QFile>

#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/db/field.h"
#include "platform/dbe/query.h"
#include "platform/report/measure.h"
#include "platform/report/report.h"
#include "reporting/regua.h"

namespace {

constexpr int kLinha = 40;       // 0.1 mm per printed line
constexpr int kLargura = 1900;   // the body's width on A4 with the default margins
constexpr int kReguaNatural = 120;  // dashes of a rule on paper and in plain text
constexpr int kReguaExportada = 114;
constexpr int kReguaTela = 740;  // screen pixels

// Columns (left, width). Mode 2 has the balance column; mode 1 moves the values right.
constexpr int kColDia = 0, kLargDia = 60;
constexpr int kColHist = 80;
constexpr int kLargHist2 = 900;   // history beside the balance column (lblColHist2)
constexpr int kLargHist = 1200;   // history without it (lblColHist)
constexpr int kColEnt = 1000, kColSai = 1300, kColSaldo = 1600, kLargValor = 300;
constexpr int kDesloca = 300;     // the value columns' move without the balance column

TRLabel* Rotulo(TRBand* band, const QString& nome, const QString& texto, int x, int y, int w,
                TTextAlign alinhamento = TTextAlign::Left) {
  return band->AddLabel(nome, texto, x, y, w, kLinha, alinhamento);
}

// A rule of dashes: cut to the preview's width on the screen, natural on the printer and in
// plain text, 114 characters in the other exports.
TRLabel* Regua(TRBand* band, const QString& nome, int y) {
  auto* l = Rotulo(band, nome, QString(kReguaNatural, QLatin1Char('-')), 0, y, kLargura);
  l->OnPrint = [](TRTextItem& item, QString& texto) {
    const TReport& r = item.Report();
    texto = CortaRegua(
        r, QString(kReguaNatural, QLatin1Char('-')),
        CaracteresNaLargura(r, item.Font, QLatin1Char('-'), PixelsToUnits(kReguaTela)),
        kReguaExportada);
  };
  return l;
}

QString ValorMovimento(qint64 centavos) {
  return FormatFloat(QStringLiteral("#,##0.00"), Reais(centavos));
}

}  // namespace

QString ValorCaixa(qint64 centavos) {
  QString s = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
  if (!s.startsWith(QLatin1Char('('))) s += QLatin1Char(' ');
  return s;
}

QString TituloMesCaixa(int mes, int ano) {
  return (QStringLiteral("L I V R O    C A I X A  -  ") + NomeMes(mes) + QStringLiteral(" DE ") +
          QString::number(ano))
      .toUpper();
}

QString SQLMesCaixa(int mes, int ano) {
  const QString y = QString::number(ano);
  return QStringLiteral(
             "SELECT CX.CONTA CONTACX, MM.LANC, MM.DATA, MM.CONTA CONTAMM, MM.DOC, MM.HIST, "
             "MM.VALOR, MM.DC FROM \"") +
         y + QStringLiteral("\\CGCX.DBF\" CX INNER JOIN \"") + y + QStringLiteral("\\CGMM") +
         TextoMes(mes) + QStringLiteral(".DBF\" MM ON CX.CONTA = MM.CONTA ORDER BY MM.DATA, MM.LANC");
}

TMesCaixaLido SeparaMesCaixa(std::vector<TLinhaCaixa> linhas, const QDate& inicio) {
  TMesCaixaLido r;
  r.comLinhas = !linhas.empty();
  for (TLinhaCaixa& l : linhas) {
    // A row before the range moves only the balance brought forward. So does one whose date
    // cannot be read (the movement writer blanks such dates): its day is unknown, its money
    // is in the month's balances all the same, and wherever the query sorts it, it must not
    // keep the rows before the range out of the balance.
    if (!l.data.isValid() || l.data < inicio) {
      r.transportado += l.Efeito();
      if (!l.data.isValid()) ++r.semData;
      continue;
    }
    r.linhas.push_back(std::move(l));
  }
  return r;
}

// The run's state and the handlers of the report's events. The layout (lay) owns it.
struct TfrmLivroCaixa::TDados {
  explicit TDados(TfrmLivroCaixa& dono) : lay(dono) {}

  TfrmLivroCaixa& lay;
  TReport Report;
  dbe::TQuery qryLvrCx;
  bool TotaisDiarios = false;
  int ModoCaixa = 1;
  QString titulo;  // design caption of the book

  // ---- run state (IniciaExecucao starts it again) ----
  qint64 SaldoCaixa = 0, SaldoAnteriorCaixa = 0;
  qint64 EntradasDia = 0, SaidasDia = 0;
  qint64 EntradasTransporte = 0, SaidasTransporte = 0;
  int PaginaCaixa = 1;
  int ultimaFolha = 0;
  int linhasSemData = 0;
  bool SaldoMensalImpresso = false;
  bool primeiraPaginaDoMes = true;
  bool mesNovo = false;  // the next page is the first of a month
  bool primeiroRegistro = true;
  bool linhaImpressaNoMes = false;
  size_t mesAtual = 0;
  std::vector<TLinhaCaixa> linhas;  // the month's rows on or after the start date
  size_t pos = 0;                   // linhas.size(): the month-end record
  bool mesComLinhas = false;        // the month's query gave rows (before the start date too)

  // ---- bands and items the options and the events reach ----
  TRBand* Cabecalho = nullptr;
  TRChildBand *cbTitulo1 = nullptr, *cbTitulo2 = nullptr, *cbTitulo3 = nullptr;
  TRChildBand *cbCabOpcao1_2 = nullptr, *cbCabOpcao3 = nullptr;
  TRBand* mainBand = nullptr;
  TRChildBand *bdDetalhe = nullptr, *SummaryBand = nullptr, *rpbSemMov = nullptr;
  TRChildBand* RpBandSaldoMensal = nullptr;
  TRBand* fbTransportar = nullptr;
  TRLabel *lblTitulo = nullptr, *lblFolha = nullptr, *lblEmp = nullptr;
  TRLabel *lblCNPJ_IE = nullptr, *lblCNPJ_IE1 = nullptr, *lblCNPJ_IE2 = nullptr;
  TRLabel *lblVlSA = nullptr, *lbDetransp = nullptr, *lbEntradas1 = nullptr, *lbSaidas1 = nullptr;
  TRLabel *lbDetransp3 = nullptr, *lbEntradas2 = nullptr, *lbSaidas2 = nullptr;
  TRLabel *lblColHist = nullptr, *lblColHist2 = nullptr, *lblColSaldo = nullptr;
  TRLabel *rpdbData = nullptr, *dbHist = nullptr, *rpDbEnt = nullptr, *rpDbSai = nullptr;
  TRLabel* lblSaldoLanc = nullptr;
  TRLabel *lblTotDia = nullptr, *lblTotDeb = nullptr, *lblTotCre = nullptr;
  TRLabel *lnDebito = nullptr, *lnCredito = nullptr, *lblVlrSaldoDia = nullptr;
  TRLabel* lblVlrSaldo = nullptr;
  TRLabel *lbAtrasp = nullptr, *lbEntradas3 = nullptr, *lbSaidas3 = nullptr;

  // ---- building ----
  void MontaCabecalho();
  void MontaColunas();
  void MontaCorpo();
  void MontaRodape();
  void LigaEventos();

  // ---- the run ----
  void IniciaExecucao();
  void IniciaPagina();
  void TerminaExecucao(TReport& rel);
  void ProximoRegistro(TReport& rel, bool& mais);
  // Month i becomes the current one: its rows, the rows before the start date folded into
  // the balance brought forward, the headings and carried sums of a new month.
  void EntraNoMes(size_t i);
  // The cash rows of a month as its query gives them (none without a query).
  std::vector<TLinhaCaixa> LeLinhasMes(TMesCaixa& m);

  // ---- the bands ----
  void Titulo1(bool& imprime);
  void Titulo2(bool& imprime);
  void Titulo3(bool& imprime);
  void DetalheAntes(TRBand& band, bool& imprime);
  void DetalheDepois(bool impresso);
  void TotaisDoDia();
  void SemMovimento(bool& imprime);
  void SaldoMensal(bool& imprime);
  void Transportar(bool& imprime);
};

// ---- building ---------------------------------------------------------------------------

void TfrmLivroCaixa::TDados::MontaCabecalho() {
  TReport& r = Report;
  Cabecalho = r.AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  Cabecalho->Height = 3 * kLinha;
  lblTitulo = Rotulo(Cabecalho, QStringLiteral("lblTitulo"), {}, 0, 0, kLargura,
                     TTextAlign::Center);
  lblFolha = Rotulo(Cabecalho, QStringLiteral("lblFolha"), {}, kColSaldo, 0, kLargValor,
                    TTextAlign::Right);
  lblEmp = Rotulo(Cabecalho, QStringLiteral("lblEmp"), {}, 0, 2 * kLinha, kLargura);

  cbTitulo1 = r.AddChild(Cabecalho, QStringLiteral("cbTitulo1"));
  cbTitulo1->Height = 2 * kLinha;
  lblCNPJ_IE = Rotulo(cbTitulo1, QStringLiteral("lblCNPJ_IE"), {}, 0, 0, 1000);
  Rotulo(cbTitulo1, QStringLiteral("lblSA"), QStringLiteral("SALDO ANTERIOR. . . . . ."), 1060, 0,
         500);
  lblVlSA = Rotulo(cbTitulo1, QStringLiteral("lblVlSA"), {}, kColSaldo, 0, kLargValor,
                   TTextAlign::Right);

  cbTitulo2 = r.AddChild(Cabecalho, QStringLiteral("cbTitulo2"));
  cbTitulo2->Height = 2 * kLinha;
  lblCNPJ_IE1 = Rotulo(cbTitulo2, QStringLiteral("lblCNPJ_IE1"), {}, 0, 0, 1000);
  lbDetransp = Rotulo(cbTitulo2, QStringLiteral("lbDetransp"), QStringLiteral("De Transporte"),
                      1060, 0, 240);
  lbEntradas1 = Rotulo(cbTitulo2, QStringLiteral("lbEntradas1"), {}, kColEnt + kDesloca, 0,
                       kLargValor, TTextAlign::Right);
  lbSaidas1 = Rotulo(cbTitulo2, QStringLiteral("lbSaidas1"), {}, kColSai + kDesloca, 0,
                     kLargValor, TTextAlign::Right);

  cbTitulo3 = r.AddChild(Cabecalho, QStringLiteral("cbTitulo3"));
  cbTitulo3->Height = 3 * kLinha;
  lblCNPJ_IE2 = Rotulo(cbTitulo3, QStringLiteral("lblCNPJ_IE2"), {}, 0, 0, 1000);
  lbDetransp3 = Rotulo(cbTitulo3, QStringLiteral("lbDetransp3"), QStringLiteral("De Transporte"),
                       740, kLinha, 240);
  lbEntradas2 = Rotulo(cbTitulo3, QStringLiteral("lbEntradas2"), {}, kColEnt, kLinha, kLargValor,
                       TTextAlign::Right);
  lbSaidas2 = Rotulo(cbTitulo3, QStringLiteral("lbSaidas2"), {}, kColSai, kLinha, kLargValor,
                     TTextAlign::Right);
  MontaColunas();
}

// The column headings of the two modes, children of the page header.
void TfrmLivroCaixa::TDados::MontaColunas() {
  TReport& r = Report;
  cbCabOpcao1_2 = r.AddChild(Cabecalho, QStringLiteral("cbCabOpcao1_2"));
  cbCabOpcao1_2->Height = 3 * kLinha;
  Regua(cbCabOpcao1_2, QStringLiteral("rlbLinha1"), 0);
  Rotulo(cbCabOpcao1_2, QStringLiteral("lblColDia"), QStringLiteral("DIA"), kColDia, kLinha,
         kLargDia);
  lblColHist = Rotulo(cbCabOpcao1_2, QStringLiteral("lblColHist"), QStringLiteral("HISTORICO"),
                      kColHist, kLinha, kLargHist);
  Rotulo(cbCabOpcao1_2, QStringLiteral("lblColDebito"), QStringLiteral("ENTRADAS"),
         kColEnt + kDesloca, kLinha, kLargValor, TTextAlign::Right);
  auto* saidas = Rotulo(cbCabOpcao1_2, QStringLiteral("lblColCredito2"), QStringLiteral("SAIDAS"),
                        kColSai + kDesloca, kLinha, kLargValor, TTextAlign::Right);
  saidas->OnPrint = [](TRTextItem&, QString& texto) { texto = QStringLiteral("SAIDAS "); };
  Regua(cbCabOpcao1_2, QStringLiteral("rlbLinha2"), 2 * kLinha);

  cbCabOpcao3 = r.AddChild(Cabecalho, QStringLiteral("cbCabOpcao3"));
  cbCabOpcao3->Height = 3 * kLinha;
  Regua(cbCabOpcao3, QStringLiteral("rlbLinha3"), 0);
  Rotulo(cbCabOpcao3, QStringLiteral("lblColDia3"), QStringLiteral("DIA"), kColDia, kLinha,
         kLargDia);
  lblColHist2 = Rotulo(cbCabOpcao3, QStringLiteral("lblColHist2"), QStringLiteral("HISTORICO"),
                       kColHist, kLinha, kLargHist2);
  Rotulo(cbCabOpcao3, QStringLiteral("lblColDebito3"), QStringLiteral("ENTRADAS"), kColEnt,
         kLinha, kLargValor, TTextAlign::Right);
  Rotulo(cbCabOpcao3, QStringLiteral("lblColCredito3"), QStringLiteral("SAIDAS"), kColSai, kLinha,
         kLargValor, TTextAlign::Right);
  lblColSaldo = Rotulo(cbCabOpcao3, QStringLiteral("lblColSaldo"), QStringLiteral("SALDO"),
                       kColSaldo, kLinha, kLargValor, TTextAlign::Right);
  Regua(cbCabOpcao3, QStringLiteral("rlbLinha4"), 2 * kLinha);
}

void TfrmLivroCaixa::TDados::MontaCorpo() {
  TReport& r = Report;
  mainBand = r.AddBand(TRBandType::Detail, QStringLiteral("mainBand"));
  mainBand->Height = 0;

  bdDetalhe = r.AddChild(mainBand, QStringLiteral("bdDetalhe"));
  bdDetalhe->Height = kLinha;
  rpdbData = Rotulo(bdDetalhe, QStringLiteral("rpdbData"), {}, kColDia, 0, kLargDia);
  dbHist = Rotulo(bdDetalhe, QStringLiteral("dbHist"), {}, kColHist, 0, kLargHist2);
  rpDbEnt = Rotulo(bdDetalhe, QStringLiteral("rpDbEnt"), {}, kColEnt, 0, kLargValor,
                   TTextAlign::Right);
  rpDbSai = Rotulo(bdDetalhe, QStringLiteral("rpDbSai"), {}, kColSai, 0, kLargValor,
                   TTextAlign::Right);
  lblSaldoLanc = Rotulo(bdDetalhe, QStringLiteral("lblSaldoLanc"), {}, kColSaldo, 0, kLargValor,
                        TTextAlign::Right);

  SummaryBand = r.AddChild(mainBand, QStringLiteral("SummaryBand"));
  SummaryBand->Height = 3 * kLinha;
  SummaryBand->Enabled = false;
  lnDebito = Rotulo(SummaryBand, QStringLiteral("lnDebito"), QString(15, QLatin1Char('-')),
                    kColEnt, 0, kLargValor, TTextAlign::Right);
  lnCredito = Rotulo(SummaryBand, QStringLiteral("lnCredito"), QString(15, QLatin1Char('-')),
                     kColSai, 0, kLargValor, TTextAlign::Right);
  lblTotDia = Rotulo(SummaryBand, QStringLiteral("lblTotDia"), QStringLiteral("Totais do dia"),
                     kColHist, kLinha, 400);
  lblTotDeb = Rotulo(SummaryBand, QStringLiteral("lblTotDeb"), {}, kColEnt, kLinha, kLargValor,
                     TTextAlign::Right);
  lblTotCre = Rotulo(SummaryBand, QStringLiteral("lblTotCre"), {}, kColSai, kLinha, kLargValor,
                     TTextAlign::Right);
  Rotulo(SummaryBand, QStringLiteral("lblSaldoDia"), QStringLiteral("Saldo . . . ."), kColHist,
         2 * kLinha, 400);
  lblVlrSaldoDia = Rotulo(SummaryBand, QStringLiteral("lblVlrSaldoDia"), {}, kColSaldo,
                          2 * kLinha, kLargValor, TTextAlign::Right);

  rpbSemMov = r.AddChild(mainBand, QStringLiteral("rpbSemMov"));
  rpbSemMov->Height = 4 * kLinha;
  Rotulo(rpbSemMov, QStringLiteral("lblSemMov"), QStringLiteral("S E M   M O V I M E N T O"), 0,
         2 * kLinha, kLargura, TTextAlign::Center);
  Regua(rpbSemMov, QStringLiteral("rlbLinha5"), 3 * kLinha);

  RpBandSaldoMensal = r.AddChild(mainBand, QStringLiteral("RpBandSaldoMensal"));
  RpBandSaldoMensal->Height = 2 * kLinha;
  Rotulo(RpBandSaldoMensal, QStringLiteral("lblSaldoMes"), QStringLiteral("Saldo . . . ."),
         kColHist, kLinha, 400);
  lblVlrSaldo = Rotulo(RpBandSaldoMensal, QStringLiteral("lblVlrSaldo"), {}, kColSaldo, kLinha,
                       kLargValor, TTextAlign::Right);
}

void TfrmLivroCaixa::TDados::MontaRodape() {
  fbTransportar = Report.AddBand(TRBandType::PageFooter, QStringLiteral("fbTransportar"));
  fbTransportar->Height = 2 * kLinha;
  lbAtrasp = Rotulo(fbTransportar, QStringLiteral("lbAtrasp"), QStringLiteral("A Transportar"),
                    740, kLinha, 240);
  lbEntradas3 = Rotulo(fbTransportar, QStringLiteral("lbEntradas3"), {}, kColEnt, kLinha,
                       kLargValor, TTextAlign::Right);
  lbSaidas3 = Rotulo(fbTransportar, QStringLiteral("lbSaidas3"), {}, kColSai, kLinha, kLargValor,
                     TTextAlign::Right);
}

void TfrmLivroCaixa::TDados::LigaEventos() {
  TReport& r = Report;
  r.BeforePrint = [this](TReport&) { IniciaExecucao(); };
  r.OnStartPage = [this](TReport&) { IniciaPagina(); };
  r.OnEndPage = [this](TReport&) { ++PaginaCaixa; };
  r.AfterPrint = [this](TReport& rel) { TerminaExecucao(rel); };
  r.OnNeedData = [this](TReport& rel, bool& mais) { ProximoRegistro(rel, mais); };
  cbTitulo1->BeforePrint = [this](TRBand&, bool& imprime) { Titulo1(imprime); };
  cbTitulo2->BeforePrint = [this](TRBand&, bool& imprime) { Titulo2(imprime); };
  cbTitulo3->BeforePrint = [this](TRBand&, bool& imprime) { Titulo3(imprime); };
  bdDetalhe->BeforePrint = [this](TRBand& band, bool& imprime) { DetalheAntes(band, imprime); };
  bdDetalhe->AfterPrint = [this](TRBand&, bool impresso) { DetalheDepois(impresso); };
  SummaryBand->BeforePrint = [this](TRBand&, bool&) { TotaisDoDia(); };
  SummaryBand->AfterPrint = [this](TRBand& band, bool) {
    EntradasDia = SaidasDia = 0;
    band.Enabled = false;
  };
  rpbSemMov->BeforePrint = [this](TRBand&, bool& imprime) { SemMovimento(imprime); };
  RpBandSaldoMensal->BeforePrint = [this](TRBand&, bool& imprime) { SaldoMensal(imprime); };
  RpBandSaldoMensal->AfterPrint = [this](TRBand&, bool impresso) {
    if (impresso) SaldoMensalImpresso = true;
  };
  fbTransportar->BeforePrint = [this](TRBand&, bool& imprime) { Transportar(imprime); };
}

// ---- the run ----------------------------------------------------------------------------

void TfrmLivroCaixa::TDados::IniciaExecucao() {
  EntradasDia = SaidasDia = 0;
  EntradasTransporte = SaidasTransporte = 0;
  SaldoCaixa = SaldoAnteriorCaixa = lay.SaldoInicialCaixa;
  bool ok = false;
  const int ultima = lay.UltimaPagina ? lay.UltimaPagina().trimmed().toInt(&ok) : 0;
  PaginaCaixa = (ok ? ultima : 0) + 1;
  ultimaFolha = 0;
  linhasSemData = 0;
  SaldoMensalImpresso = false;
  primeiroRegistro = true;
  fbTransportar->Enabled = true;
  SummaryBand->Enabled = false;
  // The first page's header needs its month before the body starts.
  linhas.clear();
  mesComLinhas = false;
  lblTitulo->Caption.clear();
  if (!lay.DBMemoryMESES.empty()) EntraNoMes(0);
}

void TfrmLivroCaixa::TDados::IniciaPagina() {
  lblFolha->Caption = QStringLiteral("FOLHA: ") + QString::number(PaginaCaixa);
  ultimaFolha = PaginaCaixa;
  SaldoMensalImpresso = false;
  primeiraPaginaDoMes = mesNovo;
  mesNovo = false;
}

void TfrmLivroCaixa::TDados::TerminaExecucao(TReport& rel) {
  if (rel.PageSet() && !rel.PageSet()->Cancelled())
    GravaContadorLivro(rel, QStringLiteral("CG_CX_PAG"), ultimaFolha);
}

// The records: the first opens the month loaded by IniciaExecucao, then one per row and one
// month end; past a month end the next month begins on a page of its own, the footer off so
// that the month's last page never carries "A Transportar".
void TfrmLivroCaixa::TDados::ProximoRegistro(TReport& rel, bool& mais) {
  mais = false;
  if (lay.DBMemoryMESES.empty()) return;
  if (primeiroRegistro) {
    primeiroRegistro = false;
    mais = true;
    return;
  }
  if (pos < linhas.size()) {
    ++pos;
    mais = true;
    return;
  }
  if (mesAtual + 1 >= lay.DBMemoryMESES.size()) return;
  fbTransportar->Enabled = false;
  EntraNoMes(mesAtual + 1);
  rel.NewPage();
  fbTransportar->Enabled = true;
  mais = true;
}

std::vector<TLinhaCaixa> TfrmLivroCaixa::TDados::LeLinhasMes(TMesCaixa& m) {
  std::vector<TLinhaCaixa> lidas;
  if (!m.empresaAbre.isEmpty()) {
    TZrTable mov;
    bool vazio = true;
    if (AbreMovimentoMes(mov, m.empresaAbre, QString::number(m.ano), m.mes)) {
      mov.First();
      vazio = mov.Eof();
    }
    if (vazio) m.SQL.clear();
    m.empresaAbre.clear();  // once: a second run finds the month as the first left it
  }
  if (m.SQL.isEmpty()) return lidas;
  dbe::TQuery& q = qryLvrCx;
  q.Close();
  q.SetDatabaseName(lay.DiretorioEmpresa);
  q.SetSQL({m.SQL});
  q.Open();
  TField* fData = q.FieldByName(QStringLiteral("DATA"));
  TField* fHist = q.FieldByName(QStringLiteral("HIST"));
  TField* fValor = q.FieldByName(QStringLiteral("VALOR"));
  TField* fDC = q.FieldByName(QStringLiteral("DC"));
  for (q.First(); !q.Eof(); q.Next()) {
    TLinhaCaixa l;
    if (!fData->IsNull()) l.data = fData->AsDate();
    l.valor = CentavosDoCampo(fValor);
    const QString dc = fDC->AsString().trimmed();
    l.entrada = dc == QLatin1String("1");
    l.saida = dc == QLatin1String("2");
    l.hist = fHist->AsString();
    lidas.push_back(std::move(l));
  }
  q.Close();
  return lidas;
}

void TfrmLivroCaixa::TDados::EntraNoMes(size_t i) {
  mesAtual = i;
  pos = 0;
  linhaImpressaNoMes = false;
  mesNovo = true;
  TMesCaixa& m = lay.DBMemoryMESES[i];
  lblTitulo->Caption = m.titulo;
  TMesCaixaLido lido = SeparaMesCaixa(LeLinhasMes(m), lay.DataIniCaixa);
  linhas = std::move(lido.linhas);
  mesComLinhas = lido.comLinhas;
  linhasSemData += lido.semData;
  SaldoCaixa += lido.transportado;
  SaldoAnteriorCaixa = SaldoCaixa;
  cbCabOpcao1_2->Enabled = mesComLinhas && ModoCaixa == 1;
  cbCabOpcao3->Enabled = mesComLinhas && ModoCaixa == 2;
  EntradasTransporte = SaidasTransporte = 0;
  EntradasDia = SaidasDia = 0;
  SummaryBand->Enabled = false;
}

// ---- the bands --------------------------------------------------------------------------

void TfrmLivroCaixa::TDados::Titulo1(bool& imprime) {
  imprime = primeiraPaginaDoMes;
  lblVlSA->Caption = ValorCaixa(SaldoAnteriorCaixa);
}

void TfrmLivroCaixa::TDados::Titulo2(bool& imprime) {
  imprime = !primeiraPaginaDoMes && ModoCaixa == 1;
  lbEntradas1->Caption = ValorCaixa(EntradasTransporte);
  lbSaidas1->Caption = ValorCaixa(SaidasTransporte);
}

void TfrmLivroCaixa::TDados::Titulo3(bool& imprime) {
  imprime = !primeiraPaginaDoMes && ModoCaixa == 2;
  lbEntradas2->Caption = ValorCaixa(EntradasTransporte);
  lbSaidas2->Caption = ValorCaixa(SaidasTransporte);
}

void TfrmLivroCaixa::TDados::DetalheAntes(TRBand& band, bool& imprime) {
  imprime = false;
  if (pos >= linhas.size()) return;
  const TLinhaCaixa& l = linhas[pos];
  if (!l.data.isValid() || l.data < lay.DataIniCaixa || l.data > lay.DataFimCaixa) return;
  imprime = true;
  if (l.entrada) {
    EntradasDia += l.valor;
    SaldoCaixa += l.valor;
  } else if (l.saida) {
    SaidasDia += l.valor;
    SaldoCaixa -= l.valor;
  }
  rpdbData->Caption = l.data.toString(QStringLiteral("dd"));
  // Cut hard to the column, whatever the words.
  const int letra = std::max(1, band.Report().TextWidth(dbHist->Font, QStringLiteral("X")));
  dbHist->Caption = l.hist.trimmed().left(std::max(1, dbHist->Width / letra));
  rpDbEnt->Caption = l.entrada ? ValorMovimento(l.valor) : QString();
  rpDbSai->Caption = l.saida ? ValorMovimento(l.valor) : QString();
  lblSaldoLanc->Caption = ValorCaixa(SaldoCaixa);
}

void TfrmLivroCaixa::TDados::DetalheDepois(bool impresso) {
  if (pos >= linhas.size()) return;
  SaldoAnteriorCaixa = SaldoCaixa;
  if (!impresso) return;
  linhaImpressaNoMes = true;
  const TLinhaCaixa& l = linhas[pos];
  if (l.entrada) EntradasTransporte += l.valor;
  if (l.saida) SaidasTransporte += l.valor;
  if (TotaisDiarios) {
    const bool ultimoDoDia = pos + 1 >= linhas.size() || linhas[pos + 1].data != l.data;
    SummaryBand->Enabled = ultimoDoDia;
  }
}

void TfrmLivroCaixa::TDados::TotaisDoDia() {
  lblTotDeb->Caption = ValorCaixa(EntradasDia);
  lblTotCre->Caption = ValorCaixa(SaidasDia);
  lblVlrSaldoDia->Caption = ValorCaixa(SaldoCaixa);
}

void TfrmLivroCaixa::TDados::SemMovimento(bool& imprime) {
  imprime = pos >= linhas.size() && !mesComLinhas;
}

void TfrmLivroCaixa::TDados::SaldoMensal(bool& imprime) {
  // With day totals the last day's lines already end with the balance; a month whose rows
  // all fell before the range still shows it.
  imprime = pos >= linhas.size() && !(TotaisDiarios && linhaImpressaNoMes);
  lblVlrSaldo->Caption = ValorCaixa(SaldoCaixa);
}

void TfrmLivroCaixa::TDados::Transportar(bool& imprime) {
  imprime = mesComLinhas && pos < linhas.size() && !SaldoMensalImpresso;
  lbEntradas3->Caption = ValorCaixa(EntradasTransporte);
  lbSaidas3->Caption = ValorCaixa(SaidasTransporte);
}

// ---- the layout -------------------------------------------------------------------------

TfrmLivroCaixa::TfrmLivroCaixa() : d_(std::make_unique<TDados>(*this)) {
  TReport& r = d_->Report;
  r.Title = QStringLiteral("Livro Caixa");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  d_->titulo = QStringLiteral("LIVRO CAIXA");
  d_->MontaCabecalho();
  d_->MontaCorpo();
  d_->MontaRodape();
  DefineEmissao(teMensal);
  d_->LigaEventos();
}

TfrmLivroCaixa::~TfrmLivroCaixa() = default;

TReport& TfrmLivroCaixa::Relatorio() {
  return d_->Report;
}

QString TfrmLivroCaixa::Titulo() const {
  return TituloDialogo.isEmpty() ? d_->titulo : TituloDialogo;
}

void TfrmLivroCaixa::DefineCabecalho(const QString& empresa, const QString& documentos) {
  d_->lblEmp->Caption = empresa;
  d_->lblCNPJ_IE->Caption = documentos;
  d_->lblCNPJ_IE1->Caption = documentos;
  d_->lblCNPJ_IE2->Caption = documentos;
}

void TfrmLivroCaixa::AdicionaMes(int mes, int ano, const QString& sql,
                                 const QString& empresaAbre) {
  DBMemoryMESES.push_back({mes, ano, sql, TituloMesCaixa(mes, ano), empresaAbre});
}

void TfrmLivroCaixa::DefineEmissao(TTipoEmissaoCaixa tipo) {
  TDados& d = *d_;
  const bool comSaldo = tipo == teDiariaPorLancamento;
  d.lblColSaldo->Tag = int(tipo);
  d.TotaisDiarios = tipo != teMensal;
  d.ModoCaixa = comSaldo ? 2 : 1;
  for (TRLabel* l : {d.lblTotDia, d.lblTotDeb, d.lblTotCre, d.lnDebito, d.lnCredito})
    l->Enabled = tipo != teMensal;
  d.lblSaldoLanc->Enabled = comSaldo;
  d.lblColSaldo->Enabled = comSaldo;
  // Without the balance column the values take its place.
  const int desloca = comSaldo ? 0 : kDesloca;
  d.rpDbEnt->Left = kColEnt + desloca;
  d.rpDbSai->Left = kColSai + desloca;
  for (TRLabel* l : {d.lblTotDeb, d.lnDebito}) l->Left = kColEnt + desloca;
  for (TRLabel* l : {d.lblTotCre, d.lnCredito}) l->Left = kColSai + desloca;
  d.dbHist->Width = comSaldo ? d.lblColHist2->Width : d.lblColHist->Width;
  d.lbEntradas3->Left = d.rpDbEnt->Left;
  d.lbSaidas3->Left = d.rpDbSai->Left;
  d.lbAtrasp->Left = comSaldo ? 740 : d.lbDetransp->Left;
}

bool TfrmLivroCaixa::TotaisDiarios() const {
  return d_->TotaisDiarios;
}

int TfrmLivroCaixa::ModoCaixa() const {
  return d_->ModoCaixa;
}

qint64 TfrmLivroCaixa::SaldoCaixa() const {
  return d_->SaldoCaixa;
}

int TfrmLivroCaixa::UltimaFolha() const {
  return d_->ultimaFolha;
}

int TfrmLivroCaixa::LinhasSemData() const {
  return d_->linhasSemData;
}

// ---- building the layout for a range ----

std::unique_ptr<TfrmLivroCaixa> MontaLivroCaixa(const TOpcoesCaixa& o) {
  auto lay = std::make_unique<TfrmLivroCaixa>();
  lay->DataIniCaixa = o.dataIni;
  lay->DataFimCaixa = o.dataFim;
  lay->DefineEmissao(o.tipo);
  lay->DiretorioEmpresa = DiretorioDados + o.empresa;

  for (int y = o.dataIni.year(); y <= o.dataFim.year(); ++y) {
    const int primeiro = y == o.dataIni.year() ? o.dataIni.month() : 1;
    const int ultimo = y == o.dataFim.year() ? o.dataFim.month() : 12;
    for (int m = primeiro; m <= ultimo; ++m) {
      const QString ano = QString::number(y);
      const QString pasta = DiretorioDados + o.empresa + QLatin1Char('/') + ano;
      const QString arquivo = pasta + QStringLiteral("/CGMM") + TextoMes(m) + QStringLiteral(".DBF");
      // A missing file is not created by printing; an empty one is a month without movement,
      // found when the book reaches the month. A year without its cash-account list has no
      // cash rows either.
      if (ExisteTabela(arquivo) && ExisteTabela(pasta + QStringLiteral("/CGCX.DBF")))
        lay->AdicionaMes(m, y, SQLMesCaixa(m, y), o.empresa);
      else
        lay->AdicionaMes(m, y, {});
    }
  }

  // Opening balance: the cash accounts at the end of the month before the start date.
  TGruposConta grupos;
  CarregaGruposConta(o.empresa, o.ano, grupos);
  TZrTable cx, sc;
  qint64 saldo = 0;
  if (AbreArquivo(cx, QStringLiteral("CGCX"), o.empresa, o.ano, {}, false, false, true) &&
      AbreSaldos(sc, o.empresa, o.ano)) {
    for (cx.First(); !cx.Eof(); cx.Next()) {
      const QString conta = cx.FieldByName(QStringLiteral("CONTA"))->AsString().trimmed();
      if (conta.isEmpty()) continue;
      TSaldoMes s;
      SaldoContaMes(conta, o.dataIni.month(), msMovimento, s, grupos, sc);
      saldo += Centavos(s.SaldoAnterior);
    }
  }
  lay->SaldoInicialCaixa = saldo;
  return lay;
}
