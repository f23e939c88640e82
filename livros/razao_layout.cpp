#include "livros/razao_layout.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecordreader.h"
#include "dbfengine/dbfutil.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "livros/campos_interno.h"
#include "reporting/regua.h"
#include "reporting/textfilter.h"

QString CortaHistoricoRazao(const QString& texto, int largura) {
  if (largura < 1) return texto.trimmed();
  QStringList partes;
  for (qsizetype i = 0; i < texto.size(); i += largura) partes << texto.mid(i, largura);
  while (!partes.isEmpty() && partes.last().trimmed().isEmpty()) partes.removeLast();
  return partes.join(QLatin1Char('\r')).trimmed();
}

QString FormataValorRazao(qint64 centavos) {
  const QString t = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
  return t.startsWith(QLatin1Char('(')) ? t : t + QLatin1Char(' ');
}

// ---- the layout ---------------------------------------------------------------------------
//
// A run walks a plan of printed lines made from the rows at its start:
//   Cabecalho  the account header and the balance before (a block with movement begins)
//   Movimento  one row inside the date range
//   Rodape     the block's totals and the balance now
//   Espaco     the blank line between blocks
// A block is one account in one month. Rows dated before the range's start add into the
// balance before; rows after its end are passed over.

namespace {

enum TTipoItem { tiCabecalho, tiMovimento, tiRodape, tiEspaco };

struct TItem {
  TTipoItem tipo = tiMovimento;
  int linha = 0;          // the row it shows (the block's first printed row for headers)
  qint64 saldo = 0;       // balance before (header), after the row (movement), now (footer)
  qint64 totDeb = 0, totCre = 0;
  bool mostraSaldo = true;
  bool cabecalhoVisivel = true;  // continuous classification: one header per account
  bool novaPagina = false;
};

int AnoMes(const QDate& d) {
  return d.year() * 100 + d.month();
}

constexpr int kTracos = 129;  // the natural length of the rules
constexpr int kTracosExportados = 114;

}  // namespace

struct TfrmLivroRazao::TDados {
  // The options and what the headers take from them, whichever way the rows come.
  explicit TDados(const TOpcoesRazao& opcoes)
      : o(opcoes),
        mascara(MascaraRazao(opcoes)),
        empresa(QStringLiteral("EMPRESA: ") + opcoes.empresa + QStringLiteral(" - ") +
                opcoes.nomeEmpresa) {
    grupos.Tipos = opcoes.grupos;
  }

  TOpcoesRazao o;
  std::vector<TMovimentoRazao> linhas;  // read so far (less those let go)
  TLeituraRazaoPtr leitura;             // the rest, when read as the run asks
  size_t soltas = 0;                    // rows let go by a run that writes as it goes
  TGruposConta grupos;
  QString mascara;  // edit mask of the codes
  TReport r;

  std::vector<TItem> plano;  // the items made so far (ProximoBloco)
  size_t proxima = 0;        // the first row no block has taken yet
  QString contaCab;          // the last block's account and year-month
  int mesCab = 0;
  qint64 saldoRazao = 0;     // the running balance after the last block
  size_t atual = 0;      // the plan item being printed (or about to)
  bool iniciado = false;  // NeedData was asked at least once in this run
  bool blocoAberto = false;
  int ultimaFolha = 0;
  QString empresa, documentos;

  // Column positions in characters.
  int c = 17;   // width of a character, 0.1 mm
  int lh = 35;  // line height
  int colunas = 112;
  struct TCol {
    int x = 0, w = 0;
  } data, lanc, contrap, doc, debito, credito, hist, saldo;

  std::map<int, std::unique_ptr<TZrTable>> saldos;  // CGSC by year

  qint64 SaldoAnterior(const QString& conta, const QDate& data);
  void MontaPlano();
  bool ProximoBloco();
  void Solta(size_t feitos);
  // Whether row k is there, reading on when it is not yet.
  bool Tem(size_t k) {
    while (k >= linhas.size() && leitura && ProximasLinhasRazao(*leitura, linhas)) {
    }
    return k < linhas.size();
  }
  QString ContaTexto(const TMovimentoRazao& m) const;
  // A company without a mask prints its codes as they are, as the other books do.
  QString Codigo(const QString& conta) const {
    return mascara.isEmpty() ? conta : ApplyEditMask(mascara, conta);
  }
  const TMovimentoRazao& Linha() const {
    return linhas[size_t(plano.empty() ? 0 : plano[std::min(atual, plano.size() - 1)].linha)];
  }
  QString TituloPagina() const;
  QString Tracos() const;
  void Constroi();
  TRLabel* Rotulo(TRBand* b, const QString& nome, const QString& texto, int coluna, int linha,
                  int largura, TTextAlign a = TTextAlign::Left);
  void CabecalhoConta(TRBand* b, bool comSaldo);
};

qint64 TfrmLivroRazao::TDados::SaldoAnterior(const QString& conta, const QDate& data) {
  // The balances of the year the printed dates belong to.
  auto& tabela = saldos[data.year()];
  if (!tabela) {
    tabela = std::make_unique<TZrTable>();
    if (!AbreSaldos(*tabela, o.empresa, QString::number(data.year()))) return 0;
  }
  if (!tabela->Active()) return 0;
  TSaldoMes s;
  SaldoContaMes(conta, data.month(), ModoEncerramentoRazao(o.encerramento), s, grupos, *tabela);
  return Centavos(s.SaldoAnterior);
}

void TfrmLivroRazao::TDados::MontaPlano() {
  // Rows let go by the last run are read again from the start.
  if (soltas > 0) {
    linhas.clear();
    soltas = 0;
    leitura = AbreLeituraRazao(o);
    Tem(0);
  }
  plano.clear();
  proxima = 0;
  contaCab.clear();
  mesCab = 0;
  saldoRazao = 0;
}

// The plan is made a block at a time as the run asks for items: the first page does not wait
// for the balances of every block of the range.
bool TfrmLivroRazao::TDados::ProximoBloco() {
  size_t i = proxima;
  while (Tem(i)) {
    size_t j = i;
    const QString conta = linhas[i].conta;
    const int anoMes = AnoMes(linhas[i].data);
    while (Tem(j) && linhas[j].conta == conta && AnoMes(linhas[j].data) == anoMes) ++j;
    std::vector<size_t> noIntervalo;
    for (size_t k = i; k < j; ++k)
      if (linhas[k].data >= o.dataIni && linhas[k].data <= o.dataFim) noIntervalo.push_back(k);
    const int sinal = SinalConta(grupos, conta);
    auto aplica = [&](const TMovimentoRazao& m) {
      saldoRazao += (m.debito ? m.valor : -m.valor) * sinal;
    };
    if (noIntervalo.empty()) {
      if (conta == contaCab && anoMes / 100 == mesCab / 100)
        for (size_t k = i; k < j; ++k)
          if (linhas[k].data < o.dataIni) aplica(linhas[k]);
      i = j;
      continue;
    }
    // A new year starts from its own stored balances (its opening, after the year's closing).
    const bool outraConta = conta != contaCab || anoMes / 100 != mesCab / 100;
    // "1 - Anteriores" counts the closings of earlier months in the balance brought in while
    // its rows leave every closing out: carried from the month before, the balance would miss
    // them, and the same month would print another figure in another order or range.
    const bool recalcula = outraConta || (o.encerramento == 0 && anoMes != mesCab);
    const qint64 levado = saldoRazao;
    if (recalcula) saldoRazao = SaldoAnterior(conta, linhas[i].data);
    // In the continuous order a month whose balance brought in is not the one carried (an
    // earlier closing counted) shows its header, so the running balance never jumps unexplained.
    const bool saltou = !outraConta && saldoRazao != levado;
    for (size_t k = i; k < j; ++k)
      if (linhas[k].data < o.dataIni) aplica(linhas[k]);

    // The blank line between blocks.
    if (!plano.empty() && o.classificacao != crContaContinuo) {
      TItem esp;
      esp.tipo = tiEspaco;
      esp.linha = plano.back().linha;
      plano.push_back(esp);
    }
    TItem cab;
    cab.tipo = tiCabecalho;
    cab.linha = int(noIntervalo.front());
    cab.saldo = saldoRazao;
    cab.cabecalhoVisivel = o.classificacao != crContaContinuo || outraConta || saltou;
    cab.novaPagina = o.classificacao == crMensal && mesCab != 0 && mesCab != anoMes;
    plano.push_back(cab);

    qint64 totDeb = 0, totCre = 0;
    for (size_t p = 0; p < noIntervalo.size(); ++p) {
      const TMovimentoRazao& m = linhas[noIntervalo[p]];
      aplica(m);
      (m.debito ? totDeb : totCre) += m.valor;
      TItem mov;
      mov.tipo = tiMovimento;
      mov.linha = int(noIntervalo[p]);
      mov.saldo = saldoRazao;
      // Per day: on the last line of each date of the block.
      mov.mostraSaldo = o.tipoSaldo != tsDiario || p + 1 == noIntervalo.size() ||
                        linhas[noIntervalo[p + 1]].data != m.data;
      plano.push_back(mov);
    }
    TItem rod;
    rod.tipo = tiRodape;
    rod.linha = int(noIntervalo.back());
    rod.saldo = saldoRazao;
    rod.totDeb = totDeb;
    rod.totCre = totCre;
    plano.push_back(rod);
    contaCab = conta;
    mesCab = anoMes;
    proxima = j;
    return true;
  }
  proxima = linhas.size();
  return false;
}

// The first feitos items of the plan were printed and their pages written: they and the rows
// only they show are let go, so that a book written page by page holds a block of rows.
void TfrmLivroRazao::TDados::Solta(size_t feitos) {
  feitos = std::min(feitos, plano.size());
  size_t primeira = proxima;
  for (size_t k = feitos; k < plano.size(); ++k)
    primeira = std::min(primeira, size_t(plano[k].linha));
  if (feitos == 0 || primeira == 0) return;
  plano.erase(plano.begin(), plano.begin() + ptrdiff_t(feitos));
  atual -= feitos;
  for (TItem& item : plano) item.linha -= int(primeira);
  linhas.erase(linhas.begin(), linhas.begin() + ptrdiff_t(primeira));
  proxima -= primeira;
  soltas += primeira;
}

QString TfrmLivroRazao::TDados::ContaTexto(const TMovimentoRazao& m) const {
  if (o.codigoReduzido)
    return QStringLiteral("CONTA : ") + m.acesso + QLatin1Char('.') + m.auxiliar +
           QStringLiteral(" - ") + m.nome;
  return QStringLiteral("CONTA : ") + Codigo(m.conta) + QStringLiteral(" - ") + m.nome;
}

QString TfrmLivroRazao::TDados::TituloPagina() const {
  if (o.classificacao != crMensal)
    return QStringLiteral("RAZAO ANALITICO DE ") + o.dataIni.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" A ") + o.dataFim.toString(QStringLiteral("dd/MM/yyyy"));
  const QDate d = linhas.empty() ? o.dataIni : Linha().data;
  return QStringLiteral("RAZAO ANALITICO DO MES DE ") + NomeMes(d.month()).toUpper() +
         QStringLiteral(" DE ") + QString::number(d.year());
}

QString TfrmLivroRazao::TDados::Tracos() const {
  return CortaRegua(r, QString(kTracos, QLatin1Char('-')), colunas, kTracosExportados);
}

TRLabel* TfrmLivroRazao::TDados::Rotulo(TRBand* b, const QString& nome, const QString& texto,
                                         int coluna, int linha, int largura, TTextAlign a) {
  return b->AddLabel(nome, texto, coluna * c, linha * lh, largura * c, lh, a);
}

void TfrmLivroRazao::TDados::CabecalhoConta(TRBand* b, bool comSaldo) {
  const QString p = comSaldo ? QString() : QStringLiteral("Cont");
  auto* conta = Rotulo(b, p + QStringLiteral("rpLblCodigo"), {}, 0, 0, colunas - 36);
  conta->OnPrint = [this](TRTextItem&, QString& t) { t = ContaTexto(Linha()); };
  if (comSaldo) {
    Rotulo(b, QStringLiteral("rplblSalAnt"), QStringLiteral("SALDO ANTERIOR:"), colunas - 35, 0, 16);
    auto* valor = Rotulo(b, QStringLiteral("rplSaldoAnterior"), {}, colunas - 19, 0, 19,
                         TTextAlign::Right);
    valor->OnPrint = [this](TRTextItem&, QString& t) {
      t = FormataValorRazao(plano[atual].saldo);
    };
  }
  for (int linha : {1, 3}) {
    auto* regra = Rotulo(b, p + QStringLiteral("rlbLinha%1").arg(linha), {}, 0, linha, kTracos);
    regra->OnPrint = [this](TRTextItem&, QString& t) { t = Tracos(); };
  }
  const bool corrente = o.tipoSaldo != tsMensal;
  const bool porData = o.classificacao != crMensal;
  Rotulo(b, p + QStringLiteral("lbdata"), porData ? QStringLiteral("DATA") : QStringLiteral("DIA"),
         data.x, 2, data.w);
  Rotulo(b, p + QStringLiteral("lbnlct"), QStringLiteral("LANC."), lanc.x, 2, lanc.w);
  Rotulo(b, p + QStringLiteral("lbcontrap"), QStringLiteral("CONTRA PARTIDA"), contrap.x, 2,
         contrap.w);
  Rotulo(b, p + QStringLiteral("lbndoc"), QStringLiteral("N.DOC"), doc.x, 2, doc.w);
  Rotulo(b, p + QStringLiteral("lbdebito"),
         corrente ? QStringLiteral("VALOR") : QStringLiteral("VR DEBITO"), debito.x, 2, debito.w,
         TTextAlign::Right);
  Rotulo(b, p + QStringLiteral("lbcredito"),
         corrente ? QStringLiteral("D/C") : QStringLiteral("VR CREDITO"), credito.x, 2, credito.w,
         corrente ? TTextAlign::Center : TTextAlign::Right);
  Rotulo(b, p + QStringLiteral("lbhist"), QStringLiteral("HISTORICO"), hist.x, 2, hist.w);
  if (corrente)
    Rotulo(b, p + QStringLiteral("lbSaldo"), QStringLiteral("SALDO "), saldo.x, 2, saldo.w,
           TTextAlign::Right);
  b->Height = 4 * lh;
}

void TfrmLivroRazao::TDados::Constroi() {
  r.Title = o.titulo;
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  c = std::max(1, r.TextWidth(r.Font, QStringLiteral("0000000000")) / 10);
  lh = r.LineHeight(r.Font);
  colunas = (r.Page.Width() - r.Page.LeftMargin - r.Page.RightMargin) / c;

  // Columns packed from the left; the counter-account as wide as its widest text.
  const bool corrente = o.tipoSaldo != tsMensal;
  int largContrap = kLarguraMinimaContrapRazao;
  QSet<QString> vistas;  // a ledger repeats a few hundred counter-accounts over its rows
  const std::vector<TMovimentoRazao>* amostras = leitura ? AmostrasRazao(*leitura) : nullptr;
  for (const TMovimentoRazao& m : amostras ? *amostras : linhas) {
    if (o.codigoReduzido && !m.contrapReduzida.isEmpty()) {
      largContrap = std::max(largContrap, int(m.contrapReduzida.size()));
    } else if (!vistas.contains(m.contrap)) {
      vistas.insert(m.contrap);
      largContrap = std::max(largContrap, int(Codigo(m.contrap).size()));
    }
  }
  int x = 0;
  auto coloca = [&x](TCol& col, int w, int folga = 1) {
    col.x = x;
    col.w = w;
    x += w + folga;
  };
  coloca(data, o.classificacao == crMensal ? 3 : 10);
  coloca(lanc, 5);
  coloca(contrap, largContrap);
  coloca(doc, 5);
  coloca(debito, 16);
  coloca(credito, corrente ? 3 : 16, 2);
  saldo.w = corrente ? 18 : 0;
  saldo.x = colunas - saldo.w;
  hist.x = x;
  hist.w = std::max(10, (corrente ? saldo.x - 1 : colunas) - x);

  // Page header.
  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  auto* titulo = Rotulo(cab, QStringLiteral("rplblTitle"), {}, 0, 0, colunas, TTextAlign::Center);
  titulo->Font.setBold(true);
  titulo->OnPrint = [this](TRTextItem&, QString& t) { t = TituloPagina(); };
  auto* emp = Rotulo(cab, QStringLiteral("lblEmp"), {}, 0, 2, colunas);
  emp->OnPrint = [this](TRTextItem&, QString& t) { t = empresa; };
  auto* docs = Rotulo(cab, QStringLiteral("lblCNPJ_IE"), {}, 0, 3, colunas - 40);
  docs->OnPrint = [this](TRTextItem&, QString& t) { t = documentos; };
  Rotulo(cab, QStringLiteral("lblLivro"), QStringLiteral("LIVRO:"), colunas - 38, 3, 7);
  auto* livro = Rotulo(cab, QStringLiteral("lblNumLivro"), o.livro, colunas - 31, 3, 6);
  livro->OnPrint = [this](TRTextItem&, QString& t) { t = o.livro; };
  Rotulo(cab, QStringLiteral("lblFolha"), QStringLiteral("FOLHA:"), colunas - 20, 3, 7);
  auto* folha = Rotulo(cab, QStringLiteral("lblPagina"), {}, colunas - 13, 3, 13, TTextAlign::Right);
  folha->OnPrint = [this](TRTextItem&, QString& t) {
    t = QString::number(o.ultimaPagina + r.PageNumber()) + QLatin1Char(' ');
  };
  auto* regra = Rotulo(cab, QStringLiteral("rlbLinha"), {}, 0, 4, kTracos);
  regra->OnPrint = [this](TRTextItem&, QString& t) { t = Tracos(); };
  cab->Height = 5 * lh;
  // A block continued on a new page: its header again, without the balance before.
  TRChildBand* continua = r.AddChild(cab, QStringLiteral("CabecalhoContinua"));
  CabecalhoConta(continua, false);
  continua->BeforePrint = [this](TRBand&, bool& imprime) { imprime = blocoAberto; };

  // Body: a zero-high detail per plan item, whose children print the item's kind.
  TRBand* item = r.AddBand(TRBandType::Detail, QStringLiteral("GrpCol1"));
  item->Height = 0;
  auto tipo = [this](TTipoItem t) { return !plano.empty() && plano[atual].tipo == t; };

  TRChildBand* conta = r.AddChild(item, QStringLiteral("GrpCol1ChildBand"));
  CabecalhoConta(conta, true);
  conta->BeforePrint = [this, tipo](TRBand& b, bool& imprime) {
    imprime = tipo(tiCabecalho) && plano[atual].cabecalhoVisivel;
    b.ForceNewPage = imprime && plano[atual].novaPagina;
  };
  conta->AfterPrint = [this, tipo](TRBand&, bool) {
    if (tipo(tiCabecalho)) blocoAberto = true;
  };

  TRChildBand* lanc_ = r.AddChild(item, QStringLiteral("DetailLanc"));
  lanc_->Height = lh;
  lanc_->BeforePrint = [tipo](TRBand&, bool& imprime) { imprime = tipo(tiMovimento); };
  auto campo = [&](const QString& nome, const TCol& col, TTextAlign a,
                   std::function<QString(const TMovimentoRazao&, const TItem&)> texto) {
    auto* l = Rotulo(lanc_, nome, {}, col.x, 0, col.w, a);
    l->OnPrint = [this, texto](TRTextItem&, QString& t) { t = texto(Linha(), plano[atual]); };
    return l;
  };
  campo(QStringLiteral("dbData"), data, TTextAlign::Left, [this](const TMovimentoRazao& m, const TItem&) {
    return o.classificacao == crMensal ? m.data.toString(QStringLiteral("dd"))
                                       : m.data.toString(QStringLiteral("dd/MM/yyyy"));
  });
  campo(QStringLiteral("dblanc"), lanc, TTextAlign::Left,
        [](const TMovimentoRazao& m, const TItem&) { return m.lanc; });
  campo(QStringLiteral("dbcontrap"), contrap, TTextAlign::Left,
        [this](const TMovimentoRazao& m, const TItem&) {
          if (m.contrap.isEmpty()) return QString();
          if (o.codigoReduzido && !m.contrapReduzida.isEmpty()) return m.contrapReduzida;
          return Codigo(m.contrap);
        });
  campo(QStringLiteral("dbdoc"), doc, TTextAlign::Left,
        [](const TMovimentoRazao& m, const TItem&) { return m.doc; });
  campo(QStringLiteral("dbdebito"), debito, TTextAlign::Right,
        [corrente](const TMovimentoRazao& m, const TItem&) {
          return !corrente && !m.debito ? QString() : FormataValorRazao(m.valor);
        });
  campo(QStringLiteral("dbcredito"), credito, corrente ? TTextAlign::Center : TTextAlign::Right,
        [corrente](const TMovimentoRazao& m, const TItem&) {
          if (corrente) return m.debito ? QStringLiteral("D") : QStringLiteral("C");
          return m.debito ? QString() : FormataValorRazao(m.valor);
        });
  auto* historico = campo(QStringLiteral("dbhist"), hist, TTextAlign::Left,
                          [this](const TMovimentoRazao& m, const TItem&) {
                            return CortaHistoricoRazao(m.hist, hist.w);
                          });
  historico->AutoStretch = true;
  if (corrente)
    campo(QStringLiteral("dbSaldo"), saldo, TTextAlign::Right,
          [](const TMovimentoRazao&, const TItem& it) {
            return it.mostraSaldo ? FormataValorRazao(it.saldo) : QString();
          });

  TRChildBand* rodape = r.AddChild(item, QStringLiteral("GrpCodFooter"));
  rodape->Height = 2 * lh;
  rodape->BeforePrint = [tipo](TRBand&, bool& imprime) { imprime = tipo(tiRodape); };
  rodape->AfterPrint = [this, tipo](TRBand&, bool) {
    if (tipo(tiRodape)) blocoAberto = false;
  };
  auto total = [this, rodape](const QString& nome, const TCol& col, bool debitos) {
    auto* l = Rotulo(rodape, nome, {}, col.x, 1, col.w, TTextAlign::Right);
    l->OnPrint = [this, debitos](TRTextItem&, QString& t) {
      t = FormataValorRazao(debitos ? plano[atual].totDeb : plano[atual].totCre);
    };
  };
  if (!corrente) {
    Rotulo(rodape, QStringLiteral("lnDebito"), QString(16, QLatin1Char('-')), debito.x, 0, debito.w,
           TTextAlign::Right);
    Rotulo(rodape, QStringLiteral("lnCredito"), QString(16, QLatin1Char('-')), credito.x, 0,
           credito.w, TTextAlign::Right);
    total(QStringLiteral("dbTotDeb"), debito, true);
    total(QStringLiteral("dbTotCre"), credito, false);
    // The balance ends before the debit totals, whatever the counter-account's width.
    Rotulo(rodape, QStringLiteral("lbSalAtu"), QStringLiteral("SALDO ATUAL:"), 0, 1, 12);
    auto* atual_ = Rotulo(rodape, QStringLiteral("dbSalAtu"), {}, 13, 1, debito.x - 14,
                          TTextAlign::Right);
    atual_->OnPrint = [this](TRTextItem&, QString& t) { t = FormataValorRazao(plano[atual].saldo); };
  } else {
    Rotulo(rodape, QStringLiteral("lbTotDeb"), QStringLiteral("TOTAL DEBITO:"), 0, 1, 14);
    total(QStringLiteral("dbTotDeb"), TCol{14, 18}, true);
    Rotulo(rodape, QStringLiteral("lbTotCre"), QStringLiteral("TOTAL CREDITO:"), 34, 1, 15);
    total(QStringLiteral("dbTotCre"), TCol{49, 18}, false);
    Rotulo(rodape, QStringLiteral("lbSalAtu"), QStringLiteral("SALDO ATUAL:"), saldo.x - 13, 1, 13);
    auto* atual_ = Rotulo(rodape, QStringLiteral("dbSalAtu"), {}, saldo.x, 1, saldo.w,
                          TTextAlign::Right);
    atual_->OnPrint = [this](TRTextItem&, QString& t) { t = FormataValorRazao(plano[atual].saldo); };
  }

  TRChildBand* espaco = r.AddChild(item, QStringLiteral("ChildBandespaco"));
  espaco->Height = lh;
  espaco->BeforePrint = [tipo](TRBand&, bool& imprime) { imprime = tipo(tiEspaco); };

  // Each run starts afresh: plan, totals, balances and sheet numbers.
  r.BeforePrint = [this](TReport&) {
    MontaPlano();
    ProximoBloco();
    atual = 0;
    iniciado = false;
    blocoAberto = false;
  };
  r.OnNeedData = [this](TReport& rel, bool& mais) {
    if (plano.empty()) {
      // Nothing of the range prints: the run is cancelled through the engine.
      platform::ui::MessageBox(QStringLiteral("Relatório sem movimento."),
                               QStringLiteral("Informação !"),
                               platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
      rel.Cancel();
      mais = true;  // the engine checks the cancel before the record
      return;
    }
    if (iniciado) ++atual;
    iniciado = true;
    if (atual >= plano.size()) {
      const size_t feitos = atual;
      // Pages that go to the file as they end need no row behind them again in this run.
      if (ProximoBloco() && rel.OnPageDone && leitura) Solta(feitos);
    }
    mais = atual < plano.size();
    if (!mais) atual = plano.size() - 1;
  };
  r.AfterPrint = [this](TReport& rel) {
    if (!rel.PageSet() || rel.PageSet()->Cancelled()) return;
    ultimaFolha = o.ultimaPagina + rel.PageSet()->PageCount();
    if (o.gravaContador) GravaContadorLivro(rel, QStringLiteral("RAZAO_PAG"), ultimaFolha);
  };
}

TfrmLivroRazao::TfrmLivroRazao(const TOpcoesRazao& opcoes, std::vector<TMovimentoRazao> linhas)
    : d_(std::make_unique<TDados>(opcoes)) {
  d_->linhas = std::move(linhas);
  d_->Constroi();
}

TfrmLivroRazao::TfrmLivroRazao(const TOpcoesRazao& opcoes, TLeituraRazaoPtr leitura)
    : d_(std::make_unique<TDados>(opcoes)) {
  d_->leitura = std::move(leitura);
  d_->Tem(0);  // the first rows, so that the headers have a row to show
  d_->Constroi();
}

TfrmLivroRazao::~TfrmLivroRazao() = default;

TReport& TfrmLivroRazao::Relatorio() {
  return d_->r;
}

QString TfrmLivroRazao::Titulo() const {
  return d_->o.titulo;
}

void TfrmLivroRazao::DefineCabecalho(const QString& empresa, const QString& documentos) {
  d_->empresa = empresa;
  d_->documentos = documentos;
}

int TfrmLivroRazao::UltimaFolha() const {
  return d_->ultimaFolha;
}

size_t TfrmLivroRazao::LinhasLidas() const {
  return d_->soltas + d_->linhas.size();
}

std::unique_ptr<TfrmLivroRazao> CriaLivroRazao(const TOpcoesRazao& opcoes) {
  TLeituraRazaoPtr leitura = AbreLeituraRazao(opcoes);
  if (!leitura) return nullptr;
  return std::make_unique<TfrmLivroRazao>(opcoes, std::move(leitura));
}
