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

struct TLinhaCaixa {
  QDate data;  // invalid when the row's date cannot be read
  QString hist;
  qint64 valor = 0;  // cents
  bool entrada = false;
  bool saida = false;
};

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

struct TfrmLivroCaixa::TDados {
  TReport Report;
  dbe::TQuery qryLvrCx;
  bool TotaisDiarios = false;
  int ModoCaixa = 1;
  QString titulo;  // design caption of the book

  // ---- run state (ReportBeforePrint starts it again) ----
  qint64 SaldoCaixa = 0, SaldoAnteriorCaixa = 0;
  qint64 EntradasDia = 0, SaidasDia = 0;
  qint64 EntradasTransporte = 0, SaidasTransporte = 0;
  int PaginaCaixa = 1;
  int ultimaFolha = 0;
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
  int larguraHist = kLargHist;
};

TfrmLivroCaixa::TfrmLivroCaixa() : d_(std::make_unique<TDados>()) {
  TDados& d = *d_;
  TReport& r = d.Report;
  r.Title = QStringLiteral("Livro Caixa");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  d.titulo = QStringLiteral("LIVRO CAIXA");

  // ---- page header and its children ----
  d.Cabecalho = r.AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  d.Cabecalho->Height = 3 * kLinha;
  d.lblTitulo = Rotulo(d.Cabecalho, QStringLiteral("lblTitulo"), {}, 0, 0, kLargura,
                       TTextAlign::Center);
  d.lblFolha = Rotulo(d.Cabecalho, QStringLiteral("lblFolha"), {}, kColSaldo, 0, kLargValor,
                      TTextAlign::Right);
  d.lblEmp = Rotulo(d.Cabecalho, QStringLiteral("lblEmp"), {}, 0, 2 * kLinha, kLargura);

  d.cbTitulo1 = r.AddChild(d.Cabecalho, QStringLiteral("cbTitulo1"));
  d.cbTitulo1->Height = 2 * kLinha;
  d.lblCNPJ_IE = Rotulo(d.cbTitulo1, QStringLiteral("lblCNPJ_IE"), {}, 0, 0, 1000);
  Rotulo(d.cbTitulo1, QStringLiteral("lblSA"), QStringLiteral("SALDO ANTERIOR. . . . . ."), 1060, 0,
         500);
  d.lblVlSA = Rotulo(d.cbTitulo1, QStringLiteral("lblVlSA"), {}, kColSaldo, 0, kLargValor,
                     TTextAlign::Right);

  d.cbTitulo2 = r.AddChild(d.Cabecalho, QStringLiteral("cbTitulo2"));
  d.cbTitulo2->Height = 2 * kLinha;
  d.lblCNPJ_IE1 = Rotulo(d.cbTitulo2, QStringLiteral("lblCNPJ_IE1"), {}, 0, 0, 1000);
  d.lbDetransp = Rotulo(d.cbTitulo2, QStringLiteral("lbDetransp"), QStringLiteral("De Transporte"),
                        1060, 0, 240);
  d.lbEntradas1 = Rotulo(d.cbTitulo2, QStringLiteral("lbEntradas1"), {}, kColEnt + kDesloca, 0,
                         kLargValor, TTextAlign::Right);
  d.lbSaidas1 = Rotulo(d.cbTitulo2, QStringLiteral("lbSaidas1"), {}, kColSai + kDesloca, 0,
                       kLargValor, TTextAlign::Right);

  d.cbTitulo3 = r.AddChild(d.Cabecalho, QStringLiteral("cbTitulo3"));
  d.cbTitulo3->Height = 3 * kLinha;
  d.lblCNPJ_IE2 = Rotulo(d.cbTitulo3, QStringLiteral("lblCNPJ_IE2"), {}, 0, 0, 1000);
  d.lbDetransp3 = Rotulo(d.cbTitulo3, QStringLiteral("lbDetransp3"),
                         QStringLiteral("De Transporte"), 740, kLinha, 240);
  d.lbEntradas2 = Rotulo(d.cbTitulo3, QStringLiteral("lbEntradas2"), {}, kColEnt, kLinha,
                         kLargValor, TTextAlign::Right);
  d.lbSaidas2 = Rotulo(d.cbTitulo3, QStringLiteral("lbSaidas2"), {}, kColSai, kLinha, kLargValor,
                       TTextAlign::Right);

  d.cbCabOpcao1_2 = r.AddChild(d.Cabecalho, QStringLiteral("cbCabOpcao1_2"));
  d.cbCabOpcao1_2->Height = 3 * kLinha;
  Regua(d.cbCabOpcao1_2, QStringLiteral("rlbLinha1"), 0);
  Rotulo(d.cbCabOpcao1_2, QStringLiteral("lblColDia"), QStringLiteral("DIA"), kColDia, kLinha,
         kLargDia);
  d.lblColHist = Rotulo(d.cbCabOpcao1_2, QStringLiteral("lblColHist"), QStringLiteral("HISTORICO"),
                        kColHist, kLinha, kLargHist);
  Rotulo(d.cbCabOpcao1_2, QStringLiteral("lblColDebito"), QStringLiteral("ENTRADAS"),
         kColEnt + kDesloca, kLinha, kLargValor, TTextAlign::Right);
  auto* saidas = Rotulo(d.cbCabOpcao1_2, QStringLiteral("lblColCredito2"), QStringLiteral("SAIDAS"),
                        kColSai + kDesloca, kLinha, kLargValor, TTextAlign::Right);
  saidas->OnPrint = [](TRTextItem&, QString& texto) { texto = QStringLiteral("SAIDAS "); };
  Regua(d.cbCabOpcao1_2, QStringLiteral("rlbLinha2"), 2 * kLinha);

  d.cbCabOpcao3 = r.AddChild(d.Cabecalho, QStringLiteral("cbCabOpcao3"));
  d.cbCabOpcao3->Height = 3 * kLinha;
  Regua(d.cbCabOpcao3, QStringLiteral("rlbLinha3"), 0);
  Rotulo(d.cbCabOpcao3, QStringLiteral("lblColDia3"), QStringLiteral("DIA"), kColDia, kLinha,
         kLargDia);
  d.lblColHist2 = Rotulo(d.cbCabOpcao3, QStringLiteral("lblColHist2"),
                         QStringLiteral("HISTORICO"), kColHist, kLinha, kLargHist2);
  Rotulo(d.cbCabOpcao3, QStringLiteral("lblColDebito3"), QStringLiteral("ENTRADAS"), kColEnt,
         kLinha, kLargValor, TTextAlign::Right);
  Rotulo(d.cbCabOpcao3, QStringLiteral("lblColCredito3"), QStringLiteral("SAIDAS"), kColSai,
         kLinha, kLargValor, TTextAlign::Right);
  d.lblColSaldo = Rotulo(d.cbCabOpcao3, QStringLiteral("lblColSaldo"), QStringLiteral("SALDO"),
                         kColSaldo, kLinha, kLargValor, TTextAlign::Right);
  Regua(d.cbCabOpcao3, QStringLiteral("rlbLinha4"), 2 * kLinha);

  // ---- body ----
  d.mainBand = r.AddBand(TRBandType::Detail, QStringLiteral("mainBand"));
  d.mainBand->Height = 0;

  d.bdDetalhe = r.AddChild(d.mainBand, QStringLiteral("bdDetalhe"));
  d.bdDetalhe->Height = kLinha;
  d.rpdbData = Rotulo(d.bdDetalhe, QStringLiteral("rpdbData"), {}, kColDia, 0, kLargDia);
  d.dbHist = Rotulo(d.bdDetalhe, QStringLiteral("dbHist"), {}, kColHist, 0, kLargHist2);
  d.rpDbEnt = Rotulo(d.bdDetalhe, QStringLiteral("rpDbEnt"), {}, kColEnt, 0, kLargValor,
                     TTextAlign::Right);
  d.rpDbSai = Rotulo(d.bdDetalhe, QStringLiteral("rpDbSai"), {}, kColSai, 0, kLargValor,
                     TTextAlign::Right);
  d.lblSaldoLanc = Rotulo(d.bdDetalhe, QStringLiteral("lblSaldoLanc"), {}, kColSaldo, 0,
                          kLargValor, TTextAlign::Right);

  d.SummaryBand = r.AddChild(d.mainBand, QStringLiteral("SummaryBand"));
  d.SummaryBand->Height = 3 * kLinha;
  d.SummaryBand->Enabled = false;
  d.lnDebito = Rotulo(d.SummaryBand, QStringLiteral("lnDebito"), QString(15, QLatin1Char('-')),
                      kColEnt, 0, kLargValor, TTextAlign::Right);
  d.lnCredito = Rotulo(d.SummaryBand, QStringLiteral("lnCredito"), QString(15, QLatin1Char('-')),
                       kColSai, 0, kLargValor, TTextAlign::Right);
  d.lblTotDia = Rotulo(d.SummaryBand, QStringLiteral("lblTotDia"), QStringLiteral("Totais do dia"),
                       kColHist, kLinha, 400);
  d.lblTotDeb = Rotulo(d.SummaryBand, QStringLiteral("lblTotDeb"), {}, kColEnt, kLinha, kLargValor,
                       TTextAlign::Right);
  d.lblTotCre = Rotulo(d.SummaryBand, QStringLiteral("lblTotCre"), {}, kColSai, kLinha, kLargValor,
                       TTextAlign::Right);
  Rotulo(d.SummaryBand, QStringLiteral("lblSaldoDia"), QStringLiteral("Saldo . . . ."), kColHist,
         2 * kLinha, 400);
  d.lblVlrSaldoDia = Rotulo(d.SummaryBand, QStringLiteral("lblVlrSaldoDia"), {}, kColSaldo,
                            2 * kLinha, kLargValor, TTextAlign::Right);

  d.rpbSemMov = r.AddChild(d.mainBand, QStringLiteral("rpbSemMov"));
  d.rpbSemMov->Height = 4 * kLinha;
  Rotulo(d.rpbSemMov, QStringLiteral("lblSemMov"), QStringLiteral("S E M   M O V I M E N T O"), 0,
         2 * kLinha, kLargura, TTextAlign::Center);
  Regua(d.rpbSemMov, QStringLiteral("rlbLinha5"), 3 * kLinha);

  d.RpBandSaldoMensal = r.AddChild(d.mainBand, QStringLiteral("RpBandSaldoMensal"));
  d.RpBandSaldoMensal->Height = 2 * kLinha;
  Rotulo(d.RpBandSaldoMensal, QStringLiteral("lblSaldoMes"), QStringLiteral("Saldo . . . ."),
         kColHist, kLinha, 400);
  d.lblVlrSaldo = Rotulo(d.RpBandSaldoMensal, QStringLiteral("lblVlrSaldo"), {}, kColSaldo, kLinha,
                         kLargValor, TTextAlign::Right);

  // ---- page footer ----
  d.fbTransportar = r.AddBand(TRBandType::PageFooter, QStringLiteral("fbTransportar"));
  d.fbTransportar->Height = 2 * kLinha;
  d.lbAtrasp = Rotulo(d.fbTransportar, QStringLiteral("lbAtrasp"), QStringLiteral("A Transportar"),
                      740, kLinha, 240);
  d.lbEntradas3 = Rotulo(d.fbTransportar, QStringLiteral("lbEntradas3"), {}, kColEnt, kLinha,
                         kLargValor, TTextAlign::Right);
  d.lbSaidas3 = Rotulo(d.fbTransportar, QStringLiteral("lbSaidas3"), {}, kColSai, kLinha,
                       kLargValor, TTextAlign::Right);

  DefineEmissao(teMensal);

  // ---- events ----
  TDados* p = d_.get();

  // Loads month i: its rows, the rows before the start date folded into the balance.
  auto entraNoMes = [this, p](size_t i) {
    p->mesAtual = i;
    p->linhas.clear();
    p->pos = 0;
    p->mesComLinhas = false;
    p->linhaImpressaNoMes = false;
    p->mesNovo = true;
    TMesCaixa& m = DBMemoryMESES[i];
    p->lblTitulo->Caption = m.titulo;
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
    if (!m.SQL.isEmpty()) {
      dbe::TQuery& q = p->qryLvrCx;
      q.Close();
      q.SetDatabaseName(DiretorioEmpresa);
      q.SetSQL({m.SQL});
      q.Open();
      TField* fData = q.FieldByName(QStringLiteral("DATA"));
      TField* fHist = q.FieldByName(QStringLiteral("HIST"));
      TField* fValor = q.FieldByName(QStringLiteral("VALOR"));
      TField* fDC = q.FieldByName(QStringLiteral("DC"));
      bool antes = true;
      for (q.First(); !q.Eof(); q.Next()) {
        p->mesComLinhas = true;
        TLinhaCaixa l;
        if (!fData->IsNull()) l.data = fData->AsDate();
        l.valor = CentavosDoCampo(fValor);
        const QString dc = fDC->AsString().trimmed();
        l.entrada = dc == QLatin1String("1");
        l.saida = dc == QLatin1String("2");
        // Leading rows before the range only move the balance brought forward.
        if (antes && l.data.isValid() && l.data < DataIniCaixa) {
          if (l.entrada) p->SaldoCaixa += l.valor;
          if (l.saida) p->SaldoCaixa -= l.valor;
          continue;
        }
        antes = false;
        l.hist = fHist->AsString();
        p->linhas.push_back(std::move(l));
      }
      q.Close();
    }
    p->SaldoAnteriorCaixa = p->SaldoCaixa;
    const bool vazio = !p->mesComLinhas;
    p->cbCabOpcao1_2->Enabled = !vazio && p->ModoCaixa == 1;
    p->cbCabOpcao3->Enabled = !vazio && p->ModoCaixa == 2;
    p->EntradasTransporte = p->SaidasTransporte = 0;
    p->EntradasDia = p->SaidasDia = 0;
    p->SummaryBand->Enabled = false;
  };

  r.BeforePrint = [this, p, entraNoMes](TReport&) {
    p->EntradasDia = p->SaidasDia = 0;
    p->EntradasTransporte = p->SaidasTransporte = 0;
    p->SaldoCaixa = p->SaldoAnteriorCaixa = SaldoInicialCaixa;
    bool ok = false;
    const int ultima = UltimaPagina ? UltimaPagina().trimmed().toInt(&ok) : 0;
    p->PaginaCaixa = (ok ? ultima : 0) + 1;
    p->ultimaFolha = 0;
    p->SaldoMensalImpresso = false;
    p->primeiroRegistro = true;
    p->fbTransportar->Enabled = true;
    p->SummaryBand->Enabled = false;
    // The first page's header needs its month before the body starts.
    p->linhas.clear();
    p->mesComLinhas = false;
    p->lblTitulo->Caption.clear();
    if (!DBMemoryMESES.empty()) entraNoMes(0);
  };
  r.OnStartPage = [p](TReport&) {
    p->lblFolha->Caption = QStringLiteral("FOLHA: ") + QString::number(p->PaginaCaixa);
    p->ultimaFolha = p->PaginaCaixa;
    p->SaldoMensalImpresso = false;
    p->primeiraPaginaDoMes = p->mesNovo;
    p->mesNovo = false;
  };
  r.OnEndPage = [p](TReport&) {
    ++p->PaginaCaixa;
  };
  r.AfterPrint = [p](TReport& rel) {
    if (rel.PageSet() && !rel.PageSet()->Cancelled())
      GravaContadorLivro(rel, QStringLiteral("CG_CX_PAG"), p->ultimaFolha);
  };
  r.OnNeedData = [this, p, entraNoMes](TReport& rel, bool& mais) {
    mais = false;
    if (DBMemoryMESES.empty()) return;
    if (p->primeiroRegistro) {
      p->primeiroRegistro = false;
      mais = true;
      return;
    }
    if (p->pos < p->linhas.size()) {
      ++p->pos;
      mais = true;
      return;
    }
    if (p->mesAtual + 1 >= DBMemoryMESES.size()) return;
    p->fbTransportar->Enabled = false;
    entraNoMes(p->mesAtual + 1);
    rel.NewPage();
    p->fbTransportar->Enabled = true;
    mais = true;
  };

  d.cbTitulo1->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = p->primeiraPaginaDoMes;
    p->lblVlSA->Caption = ValorCaixa(p->SaldoAnteriorCaixa);
  };
  d.cbTitulo2->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = !p->primeiraPaginaDoMes && p->ModoCaixa == 1;
    p->lbEntradas1->Caption = ValorCaixa(p->EntradasTransporte);
    p->lbSaidas1->Caption = ValorCaixa(p->SaidasTransporte);
  };
  d.cbTitulo3->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = !p->primeiraPaginaDoMes && p->ModoCaixa == 2;
    p->lbEntradas2->Caption = ValorCaixa(p->EntradasTransporte);
    p->lbSaidas2->Caption = ValorCaixa(p->SaidasTransporte);
  };

  d.bdDetalhe->BeforePrint = [this, p](TRBand& band, bool& imprime) {
    imprime = false;
    if (p->pos >= p->linhas.size()) return;
    const TLinhaCaixa& l = p->linhas[p->pos];
    if (!l.data.isValid() || l.data < DataIniCaixa || l.data > DataFimCaixa) return;
    imprime = true;
    if (l.entrada) {
      p->EntradasDia += l.valor;
      p->SaldoCaixa += l.valor;
    } else if (l.saida) {
      p->SaidasDia += l.valor;
      p->SaldoCaixa -= l.valor;
    }
    p->rpdbData->Caption = l.data.toString(QStringLiteral("dd"));
    // Cut hard to the column, whatever the words.
    const int letra = std::max(1, band.Report().TextWidth(p->dbHist->Font, QStringLiteral("X")));
    p->dbHist->Caption = l.hist.trimmed().left(std::max(1, p->dbHist->Width / letra));
    p->rpDbEnt->Caption = l.entrada ? ValorMovimento(l.valor) : QString();
    p->rpDbSai->Caption = l.saida ? ValorMovimento(l.valor) : QString();
    p->lblSaldoLanc->Caption = ValorCaixa(p->SaldoCaixa);
  };
  d.bdDetalhe->AfterPrint = [p](TRBand&, bool impresso) {
    if (p->pos >= p->linhas.size()) return;
    p->SaldoAnteriorCaixa = p->SaldoCaixa;
    if (!impresso) return;
    p->linhaImpressaNoMes = true;
    const TLinhaCaixa& l = p->linhas[p->pos];
    if (l.entrada) p->EntradasTransporte += l.valor;
    if (l.saida) p->SaidasTransporte += l.valor;
    if (p->TotaisDiarios) {
      const bool ultimoDoDia =
          p->pos + 1 >= p->linhas.size() || p->linhas[p->pos + 1].data != l.data;
      p->SummaryBand->Enabled = ultimoDoDia;
    }
  };
  d.SummaryBand->BeforePrint = [p](TRBand&, bool&) {
    p->lblTotDeb->Caption = ValorCaixa(p->EntradasDia);
    p->lblTotCre->Caption = ValorCaixa(p->SaidasDia);
    p->lblVlrSaldoDia->Caption = ValorCaixa(p->SaldoCaixa);
  };
  d.SummaryBand->AfterPrint = [p](TRBand& band, bool) {
    p->EntradasDia = p->SaidasDia = 0;
    band.Enabled = false;
  };
  d.rpbSemMov->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = p->pos >= p->linhas.size() && !p->mesComLinhas;
  };
  d.RpBandSaldoMensal->BeforePrint = [p](TRBand&, bool& imprime) {
    // With day totals the last day's lines already end with the balance; a month whose rows
    // all fell before the range still shows it.
    imprime = p->pos >= p->linhas.size() && !(p->TotaisDiarios && p->linhaImpressaNoMes);
    p->lblVlrSaldo->Caption = ValorCaixa(p->SaldoCaixa);
  };
  d.RpBandSaldoMensal->AfterPrint = [p](TRBand&, bool impresso) {
    if (impresso) p->SaldoMensalImpresso = true;
  };
  d.fbTransportar->BeforePrint = [p](TRBand&, bool& imprime) {
    imprime = p->mesComLinhas && p->pos < p->linhas.size() && !p->SaldoMensalImpresso;
    p->lbEntradas3->Caption = ValorCaixa(p->EntradasTransporte);
    p->lbSaidas3->Caption = ValorCaixa(p->SaidasTransporte);
  };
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
