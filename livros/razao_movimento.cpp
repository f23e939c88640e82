#include "livros/razao_movimento.h"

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

// ---- the movement -------------------------------------------------------------------------

int ModoEncerramentoRazao(int encerramento) {
  switch (encerramento) {
    case 0:
      return msEncerramentosAnteriores;
    case 2:
      return msSemMensal;
    default:
      return msSemAnual;
  }
}

QString FiltroEncerramentoRazao(int encerramento) {
  switch (encerramento) {
    case 0:
      return QStringLiteral("M.DOC <> '99998' AND M.DOC <> '99999'");
    case 2:
      return QStringLiteral("M.DOC <> '99998'");
    default:
      return QStringLiteral("M.DOC <> '99999'");
  }
}

namespace {

struct TMesRazao {
  int ano = 0, mes = 0;
};

// Called with each month kept, its file still open; false stops the listing.
using TMesAberto = std::function<bool(const TMesRazao&, TZrTable&)>;

// The months of the range whose movement file has rows (the files are created when missing).
// False when comMes stopped it.
bool MesesDoRazao(const TOpcoesRazao& o, std::vector<TMesRazao>& meses,
                  const TMesAberto& comMes = {}) {
  meses.clear();
  const QString pasta = DiretorioDados + o.empresa + QLatin1Char('/');
  const int anoIni = o.dataIni.year(), anoFim = o.dataFim.year();
  for (int ano = anoIni; ano <= anoFim; ++ano) {
    const int mesIni = ano == anoIni ? o.dataIni.month() : 1;
    const int mesFim = ano == anoFim ? o.dataFim.month() : 12;
    for (int mes = mesIni; mes <= mesFim; ++mes) {
      TZrTable movimento;
      if (!AbreMovimentoMes(movimento, o.empresa, QString::number(ano), mes)) continue;
      movimento.First();
      const bool temLinhas = !movimento.Eof();
      const QString arquivo =
          QString::number(ano) + QStringLiteral("/CGMM") + TextoMes(mes) + QStringLiteral(".DBF");
      if (!temLinhas || !ExisteTabela(pasta + arquivo)) continue;
      meses.push_back({ano, mes});
      if (comMes && !comMes(meses.back(), movimento)) return false;
    }
  }
  return true;
}

std::vector<TMesRazao> MesesDoRazao(const TOpcoesRazao& o) {
  std::vector<TMesRazao> meses;
  MesesDoRazao(o, meses);
  return meses;
}

}  // namespace

QStringList SqlRazao(const TOpcoesRazao& o) {
  QStringList sql;
  for (const TMesRazao& m : MesesDoRazao(o)) {
    const QString arquivo =
        QString::number(m.ano) + QStringLiteral("/CGMM") + TextoMes(m.mes) + QStringLiteral(".DBF");
    // UNION ALL: two equal sides of different entries must both print.
    if (!sql.isEmpty()) sql << QStringLiteral(" UNION ALL ");
    sql << QStringLiteral(
               "SELECT P.CODIGO, P.NOME, M.DATA, P.ACESSO, P.AUXILIAR, EXTRACT(YEAR FROM M.DATA) "
               "ANO, EXTRACT(MONTH FROM M.DATA) MES, EXTRACT(DAY FROM M.DATA) DIA, M.LANC, "
               "M.CONTRAP, M.DOC, M.VALOR, M.DC, M.HIST FROM \"") +
               QString::number(m.ano) + QStringLiteral("/CGPC.DBF\" P, \"") + arquivo +
               QStringLiteral("\" M WHERE P.CODIGO BETWEEN :sContaIni AND :sContaFim "
                              "AND P.TIPO = 'A' AND P.CODIGO = M.CONTA AND ") +
               FiltroEncerramentoRazao(o.encerramento);
  }
  if (sql.isEmpty()) return sql;
  // The year comes first: the same month of two years must not merge, and December must
  // precede the next January.
  if (o.classificacao == crMensal)
    sql << QStringLiteral("ORDER BY ANO, MES, CODIGO, DIA, LANC, DC");
  else
    sql << QStringLiteral("ORDER BY CODIGO, DATA, LANC, DC");
  return sql;
}

namespace {

// Reduced code of every account of the chart of a year ("  ACESSO.AUXILIAR").
std::map<QString, QString> ReduzidosDoPlano(const QString& empresa, const QString& ano) {
  std::map<QString, QString> r;
  TZrTable plano;
  if (!AbreArquivo(plano, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true)) return r;
  for (plano.First(); !plano.Eof(); plano.Next())
    r[Campo(plano, "CODIGO")] =
        QStringLiteral("  ") + Campo(plano, "ACESSO") + QLatin1Char('.') + Campo(plano, "AUXILIAR");
  return r;
}

// ---- the rows read straight from the files ----
//
// A ledger of a year is hundreds of thousands of rows: the statement of SqlRazao spent most of
// the time before the first page in the join, the sort and a value object per column. The files
// are read here record by record with the statement's own rules (texts lose their trailing
// blanks and all blanks is null, a date that is not eight digits is null, a null DOC fails the
// closing filter) and sorted by the statement's keys.

// A text field of the record: its place, or none when the file has no such character field.
struct TTextoBruto {
  int offset = -1, width = 0;
};

TTextoBruto TextoDe(const dbfengine::TXdDBFFieldDefs& defs, const char* nome) {
  const dbfengine::TXdDBFFieldDef* d = defs.Find(QString::fromLatin1(nome));
  if (!d || d->field_type != 'C') return {};
  return {d->Offset(), d->Width()};
}

// The bytes without trailing blanks and zeros; empty for a null.
std::string_view Bytes(const uint8_t* image, const TTextoBruto& c) {
  const char* p = reinterpret_cast<const char*>(image + c.offset);
  int n = c.width;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  return {p, size_t(n)};
}

bool Ascii(std::string_view b) {
  for (char ch : b)
    if (uchar(ch) >= 0x80) return false;
  return true;
}

QString Texto(std::string_view b, const dbfengine::TDbfRecordContext& rc) {
  if (Ascii(b)) return QString::fromLatin1(b.data(), qsizetype(b.size()));
  return rc.oem ? dbfengine::OemToQString(b, rc.oemPage) : dbfengine::AnsiToQString(b);
}

// The bytes the statement compares: UTF-8 of the text.
QByteArray Chave(std::string_view b, const dbfengine::TDbfRecordContext& rc) {
  if (Ascii(b)) return QByteArray(b.data(), qsizetype(b.size()));
  return Texto(b, rc).toUtf8();
}

// An analytic account of the range in the chart of a year.
struct TContaRazao {
  QByteArray codigo;  // as the statement compares it
  QString codigoTexto, nome, acesso, auxiliar;
};

// The analytic accounts of the range by code; false when the chart cannot be read this way.
bool ContasDoRazao(const TOpcoesRazao& o, int ano,
                   std::unordered_map<std::string, std::vector<TContaRazao>>& contas) {
  TZrTable plano;
  if (!AbreArquivo(plano, QStringLiteral("CGPC"), o.empresa, QString::number(ano), {}, false,
                   false, true))
    return false;
  const auto& defs = plano.DBFFieldDefs();
  const TTextoBruto codigo = TextoDe(defs, "CODIGO"), nome = TextoDe(defs, "NOME"),
                    acesso = TextoDe(defs, "ACESSO"), auxiliar = TextoDe(defs, "AUXILIAR"),
                    tipo = TextoDe(defs, "TIPO");
  for (const TTextoBruto& c : {codigo, nome, acesso, auxiliar, tipo})
    if (c.offset < 0) return false;
  const auto& rc = plano.RecordContext();
  // A range bound never given compares as null: no account is in it.
  if (o.contaIni.isNull() || o.contaFim.isNull()) return true;
  const QByteArray ini = o.contaIni.toUtf8(), fim = o.contaFim.toUtf8();
  dbfengine::TXdDbfRecordReader leitor(plano);
  leitor.First();
  while (leitor.Next()) {
    if (leitor.Deleted()) continue;
    const uint8_t* img = leitor.Image();
    if (Bytes(img, tipo) != "A") continue;
    const std::string_view cod = Bytes(img, codigo);
    if (cod.empty()) continue;
    const QByteArray chave = Chave(cod, rc);
    if (chave < ini || fim < chave) continue;
    TContaRazao c;
    c.codigo = chave;
    c.codigoTexto = Texto(cod, rc).trimmed();
    c.nome = Texto(Bytes(img, nome), rc).trimmed();
    c.acesso = Texto(Bytes(img, acesso), rc).trimmed();
    c.auxiliar = Texto(Bytes(img, auxiliar), rc).trimmed();
    contas[std::string(cod)].push_back(std::move(c));
  }
  return true;
}

// The date of a D field, invalid for the statement's nulls.
QDate Data(const uint8_t* p) {
  for (int k = 0; k < 8; ++k)
    if (p[k] < '0' || p[k] > '9') return {};
  auto num = [p](int de, int n) {
    int v = 0;
    for (int k = de; k < de + n; ++k) v = v * 10 + (p[k] - '0');
    return v;
  };
  return QDate(num(0, 4), num(4, 2), num(6, 2));
}

// A number field as the statement reads it (blanks are null, counted as zero); false for
// anything but a plain number.
bool Numero(const uint8_t* p, int n, double& valor) {
  static const double kPot[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  int64_t mantissa = 0;
  int escala = 0;
  if (dbfengine::ParsePlainNumber(p, n, mantissa, escala)) {
    valor = double(mantissa) / kPot[escala];
    return true;
  }
  for (int i = 0; i < n; ++i)
    if (p[i] != ' ' && p[i] != 0) return false;
  valor = 0;  // all blank
  return true;
}

// FiltroEncerramentoRazao on a row's DOC: a null DOC fails the comparison as in the statement.
bool PassaEncerramento(int encerramento, std::string_view doc) {
  if (doc.empty()) return false;
  if (encerramento != 2 && doc == "99999") return false;
  return encerramento == 1 || doc != "99998";
}

// A row and the keys it is sorted by.
struct TChaveRazao {
  const QByteArray* codigo = nullptr;
  int ano = 0, mes = 0, dia = 0;  // 0 for a null date (nulls sort first)
  QByteArray lanc, dc;
};

// The rows of a month file kept as their records, in an order of their own: texts are made only
// when the rows are asked for (MontaLinhas), so that the first page makes just its own.
struct TMesLido {
  std::vector<uint8_t> registros;  // the records that give rows, one after another
  size_t tamanho = 0;              // bytes a record
  dbfengine::TDbfRecordContext rc;
  TTextoBruto lanc, contrap, doc, dc, hist;
  int data = 0;  // offset of DATA
  struct TItem {
    size_t registro = 0;
    const TContaRazao* conta = nullptr;
    qint64 valor = 0;  // cents
  };
  std::vector<TItem> itens;  // a row each, in the order they are made
  size_t feitos = 0;         // itens already made into rows
};

// Calls f(image, the row's accounts) for each live row of mov whose account is one of contas and
// whose document passes the closing filter: both passes over a month pick the same rows. Stops
// with false when f does.
template <class F>
bool LinhasDoRazao(TZrTable& mov, const TTextoBruto& conta, const TTextoBruto& doc,
                   int encerramento,
                   const std::unordered_map<std::string, std::vector<TContaRazao>>& contas, F&& f) {
  dbfengine::TXdDbfRecordReader leitor(mov);
  leitor.First();
  std::string codigo;
  while (leitor.Next()) {
    if (leitor.Deleted()) continue;
    const uint8_t* img = leitor.Image();
    codigo.assign(Bytes(img, conta));
    const auto it = contas.find(codigo);
    if (it == contas.end()) continue;
    if (!PassaEncerramento(encerramento, Bytes(img, doc))) continue;
    if (!f(img, it->second)) return false;
  }
  return true;
}

// Reads the rows of mov, month m's open file, into mes (items in file order) and their keys
// into chaves, one each.
bool LeMes(const TOpcoesRazao& o, TZrTable& mov,
           const std::unordered_map<std::string, std::vector<TContaRazao>>& contas, TMesLido& mes,
           std::vector<TChaveRazao>& chaves) {
  const auto& defs = mov.DBFFieldDefs();
  const TTextoBruto conta = TextoDe(defs, "CONTA");
  mes.lanc = TextoDe(defs, "LANC");
  mes.contrap = TextoDe(defs, "CONTRAP");
  mes.doc = TextoDe(defs, "DOC");
  mes.dc = TextoDe(defs, "DC");
  mes.hist = TextoDe(defs, "HIST");
  for (const TTextoBruto& c : {conta, mes.lanc, mes.contrap, mes.doc, mes.dc, mes.hist})
    if (c.offset < 0) return false;
  const dbfengine::TXdDBFFieldDef* data = defs.Find(QStringLiteral("DATA"));
  const dbfengine::TXdDBFFieldDef* valor = defs.Find(QStringLiteral("VALOR"));
  if (!data || data->field_type != 'D' || data->Width() != 8 || !valor ||
      valor->field_type != 'N' || mov.RecordLength() <= 0)
    return false;
  mes.data = data->Offset();
  mes.rc = mov.RecordContext();
  mes.tamanho = size_t(mov.RecordLength());
  const auto& rc = mes.rc;
  const auto lerLinha = [&](const uint8_t* img, const std::vector<TContaRazao>& daLinha) {
    const QDate quando = Data(img + mes.data);
    const std::string_view l = Bytes(img, mes.lanc), lado = Bytes(img, mes.dc);
    double bruto = 0;
    if (!Numero(img + valor->Offset(), valor->Width(), bruto)) return false;
    const size_t registro = mes.registros.size() / mes.tamanho;
    mes.registros.insert(mes.registros.end(), img, img + mes.tamanho);
    const QByteArray chaveLanc = Chave(l, rc), chaveDc = Chave(lado, rc);
    for (const TContaRazao& c : daLinha) {
      mes.itens.push_back({registro, &c, Centavos(bruto)});
      TChaveRazao k;
      k.codigo = &c.codigo;
      if (quando.isValid()) {
        k.ano = quando.year();
        k.mes = quando.month();
        k.dia = quando.day();
      }
      k.lanc = chaveLanc;
      k.dc = chaveDc;
      chaves.push_back(std::move(k));
    }
    return true;
  };
  return LinhasDoRazao(mov, conta, mes.doc, o.encerramento, contas, lerLinha);
}

bool LeMes(const TOpcoesRazao& o, const TMesRazao& m,
           const std::unordered_map<std::string, std::vector<TContaRazao>>& contas, TMesLido& mes,
           std::vector<TChaveRazao>& chaves) {
  TZrTable mov;
  return AbreMovimentoMes(mov, o.empresa, QString::number(m.ano), m.mes) &&
         LeMes(o, mov, contas, mes, chaves);
}

// mes with its items in the statement's order of a monthly ledger.
void OrdenaMes(TMesLido& mes, const std::vector<TChaveRazao>& chaves);

// Makes the rows of items [mes.feitos, ate) and appends them.
void MontaLinhas(TMesLido& mes, size_t ate, std::vector<TMovimentoRazao>& linhas) {
  const auto& rc = mes.rc;
  for (; mes.feitos < ate; ++mes.feitos) {
    const TMesLido::TItem& i = mes.itens[mes.feitos];
    const uint8_t* img = mes.registros.data() + i.registro * mes.tamanho;
    TMovimentoRazao r;
    r.data = Data(img + mes.data);
    r.lanc = Texto(Bytes(img, mes.lanc), rc).trimmed();
    r.contrap = Texto(Bytes(img, mes.contrap), rc).trimmed();
    r.doc = Texto(Bytes(img, mes.doc), rc).trimmed();
    r.hist = Texto(Bytes(img, mes.hist), rc).trimmed();
    r.valor = i.valor;
    r.debito = Texto(Bytes(img, mes.dc), rc).trimmed() != QLatin1String(CGMM::LadoCredito);
    r.conta = i.conta->codigoTexto;
    r.nome = i.conta->nome;
    r.acesso = i.conta->acesso;
    r.auxiliar = i.conta->auxiliar;
    linhas.push_back(std::move(r));
  }
}

bool LeMesDireto(const TOpcoesRazao& o, const TMesRazao& m,
                 const std::unordered_map<std::string, std::vector<TContaRazao>>& contas,
                 std::vector<TMovimentoRazao>& linhas, std::vector<TChaveRazao>& chaves) {
  TMesLido mes;
  if (!LeMes(o, m, contas, mes, chaves)) return false;
  linhas.reserve(linhas.size() + mes.itens.size());
  MontaLinhas(mes, mes.itens.size(), linhas);
  return true;
}

// The statement's order of rows with these keys (stable: equal keys keep the files' order).
std::vector<size_t> OrdemRazao(bool mensal, const std::vector<TChaveRazao>& chaves) {
  std::vector<size_t> ordem(chaves.size());
  for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  std::stable_sort(ordem.begin(), ordem.end(), [&chaves, mensal](size_t a, size_t b) {
    const TChaveRazao &x = chaves[a], &y = chaves[b];
    if (mensal) {
      if (x.ano != y.ano) return x.ano < y.ano;
      if (x.mes != y.mes) return x.mes < y.mes;
      if (*x.codigo != *y.codigo) return *x.codigo < *y.codigo;
    } else {
      if (*x.codigo != *y.codigo) return *x.codigo < *y.codigo;
      if (x.ano != y.ano) return x.ano < y.ano;
      if (x.mes != y.mes) return x.mes < y.mes;
    }
    if (x.dia != y.dia) return x.dia < y.dia;
    if (x.lanc != y.lanc) return x.lanc < y.lanc;
    return x.dc < y.dc;
  });
  return ordem;
}

void OrdenaMes(TMesLido& mes, const std::vector<TChaveRazao>& chaves) {
  std::vector<TMesLido::TItem> ordenados;
  ordenados.reserve(mes.itens.size());
  for (size_t i : OrdemRazao(true, chaves)) ordenados.push_back(mes.itens[i]);
  mes.itens = std::move(ordenados);
}

// Moves lidas into linhas in the statement's order.
void Ordena(bool mensal, std::vector<TMovimentoRazao>& lidas, const std::vector<TChaveRazao>& chaves,
            std::vector<TMovimentoRazao>& linhas) {
  const std::vector<size_t> ordem = OrdemRazao(mensal, chaves);
  linhas.reserve(linhas.size() + lidas.size());
  for (size_t i : ordem) linhas.push_back(std::move(lidas[i]));
}

using TContasDoAno = std::unordered_map<std::string, std::vector<TContaRazao>>;

// The rows of the months in the statement's order; false when a file cannot be read this way.
bool LeDireto(const TOpcoesRazao& o, const std::vector<TMesRazao>& meses,
              std::vector<TMovimentoRazao>& linhas) {
  std::map<int, TContasDoAno> contas;  // by year
  std::vector<TMovimentoRazao> lidas;
  std::vector<TChaveRazao> chaves;
  for (const TMesRazao& m : meses) {
    auto [it, novo] = contas.try_emplace(m.ano);
    if (novo && !ContasDoRazao(o, m.ano, it->second)) return false;
    if (!LeMesDireto(o, m, it->second, lidas, chaves)) return false;
  }
  Ordena(o.classificacao == crMensal, lidas, chaves, linhas);
  return true;
}

// The counter-account's reduced code of each row that has one (codigoReduzido).
void PreencheReduzidos(const TOpcoesRazao& o, std::map<int, std::map<QString, QString>>& reduzidos,
                       std::vector<TMovimentoRazao>& linhas, size_t de) {
  if (!o.codigoReduzido) return;
  for (size_t i = de; i < linhas.size(); ++i) {
    TMovimentoRazao& m = linhas[i];
    if (m.contrap.isEmpty()) continue;
    const int ano = m.data.year();
    if (!reduzidos.count(ano)) reduzidos[ano] = ReduzidosDoPlano(o.empresa, QString::number(ano));
    const auto& plano = reduzidos[ano];
    if (auto it = plano.find(m.contrap); it != plano.end()) m.contrapReduzida = it->second;
  }
}

// The rows through SqlRazao's statement.
void LeSql(const TOpcoesRazao& o, std::vector<TMovimentoRazao>& linhas) {
  const QStringList sql = SqlRazao(o);
  if (sql.join(QString()).trimmed().isEmpty()) return;
  dbe::TQuery q;
  q.SetDatabaseName(DiretorioDados + o.empresa + QLatin1Char('/'));
  q.SetSQL(sql);
  q.ParamByName(QStringLiteral("sContaIni")).SetAsString(o.contaIni);
  q.ParamByName(QStringLiteral("sContaFim")).SetAsString(o.contaFim);
  q.Open();
  // The fields once: a ledger of a year is hundreds of thousands of rows.
  auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
  TField *codigo = campo("CODIGO"), *nome = campo("NOME"), *acesso = campo("ACESSO"),
         *auxiliar = campo("AUXILIAR"), *data = campo("DATA"), *lanc = campo("LANC"),
         *contrap = campo("CONTRAP"), *doc = campo("DOC"), *hist = campo("HIST"),
         *valor = campo("VALOR"), *dc = campo("DC");
  linhas.reserve(size_t(std::max(0, q.RecordCount())));
  for (q.First(); !q.Eof(); q.Next()) {
    TMovimentoRazao m;
    m.conta = codigo->AsString().trimmed();
    m.nome = nome->AsString().trimmed();
    m.acesso = acesso->AsString().trimmed();
    m.auxiliar = auxiliar->AsString().trimmed();
    m.data = data->AsDate();
    m.lanc = lanc->AsString().trimmed();
    m.contrap = contrap->AsString().trimmed();
    m.doc = doc->AsString().trimmed();
    m.hist = hist->AsString().trimmed();
    m.valor = Centavos(valor->AsFloat());
    m.debito = dc->AsString().trimmed() != QLatin1String(CGMM::LadoCredito);
    linhas.push_back(std::move(m));
  }
}

}  // namespace

bool LeMovimentoRazao(const TOpcoesRazao& o, std::vector<TMovimentoRazao>& linhas) {
  linhas.clear();
  const std::vector<TMesRazao> meses = MesesDoRazao(o);
  if (meses.empty()) return false;
  if (!LeDireto(o, meses, linhas)) {
    // Files of another layout: the statement reads them.
    linhas.clear();
    LeSql(o, linhas);
  }
  std::map<int, std::map<QString, QString>> reduzidos;  // by year
  PreencheReduzidos(o, reduzidos, linhas, 0);
  return !linhas.empty();
}

// ---- the rows read as the run asks ----
//
// In the monthly classification the statement's order starts with the year and month: when
// every row of a month file is dated in that month, the months can be read and sorted one at
// a time, and the first page needs only the first. A first quick pass over the files counts
// the rows, checks their dates and gathers the counter-accounts the column is sized by.

struct TLeituraRazao {
  TOpcoesRazao o;
  std::vector<TMesRazao> meses;
  size_t proximoMes = 0;
  bool porMes = false;  // a month at a time; otherwise prontas holds every row
  std::vector<TMovimentoRazao> prontas;
  std::map<int, TContasDoAno> contas;                    // by year
  std::map<int, std::map<QString, QString>> reduzidos;  // by year
  std::vector<TMovimentoRazao> amostras;  // a row per counter-account and year, for the width
  size_t linhas = 0;
  TMesLido atual;  // the month being given, sorted, its rows made a batch at a time

  // Appends the next rows in order; false when all were given.
  bool Proximo(std::vector<TMovimentoRazao>& destino);
};

namespace {

// The first pass, over each month while the listing has it open: rows counted, dates checked,
// counter-accounts gathered. False when a file cannot be read this way.
bool Examina(TLeituraRazao& l) {
  bool noMes = true;
  std::set<std::pair<int, std::string>> vistas;
  std::pair<int, std::string> vista;
  const bool lido = MesesDoRazao(l.o, l.meses, [&](const TMesRazao& m, TZrTable& mov) {
    auto [it, novo] = l.contas.try_emplace(m.ano);
    if (novo && !ContasDoRazao(l.o, m.ano, it->second)) return false;
    const auto& defs = mov.DBFFieldDefs();
    const TTextoBruto conta = TextoDe(defs, "CONTA"), contrap = TextoDe(defs, "CONTRAP"),
                      doc = TextoDe(defs, "DOC");
    const dbfengine::TXdDBFFieldDef* data = defs.Find(QStringLiteral("DATA"));
    if (conta.offset < 0 || contrap.offset < 0 || doc.offset < 0 || !data ||
        data->field_type != 'D' || data->Width() != 8)
      return false;
    const auto& rc = mov.RecordContext();
    const auto examinaLinha = [&](const uint8_t* img, const std::vector<TContaRazao>& daLinha) {
      l.linhas += daLinha.size();
      const QDate quando = Data(img + data->Offset());
      if (!quando.isValid() || quando.year() != m.ano || quando.month() != m.mes) noMes = false;
      const std::string_view cp = Bytes(img, contrap);
      vista.first = quando.year();
      vista.second.assign(cp);
      if (vistas.count(vista)) return true;  // no node made for a pair already seen
      vistas.insert(vista);
      TMovimentoRazao a;
      a.data = quando;
      a.contrap = Texto(cp, rc).trimmed();
      l.amostras.push_back(std::move(a));
      return true;
    };
    LinhasDoRazao(mov, conta, doc, l.o.encerramento, it->second, examinaLinha);
    // The first month's rows while its file is open: the first page reads no file again.
    // Refused here, the month is read again at its turn, which stops the run as it did.
    if (l.meses.size() == 1 && noMes && l.o.classificacao == crMensal) {
      std::vector<TChaveRazao> chaves;
      TMesLido lido;
      if (LeMes(l.o, mov, it->second, lido, chaves)) {
        OrdenaMes(lido, chaves);
        l.atual = std::move(lido);
        l.proximoMes = 1;
      }
    }
    return true;
  });
  if (!lido) return false;
  PreencheReduzidos(l.o, l.reduzidos, l.amostras, 0);
  l.porMes = noMes && l.o.classificacao == crMensal;
  return true;
}

}  // namespace

bool TLeituraRazao::Proximo(std::vector<TMovimentoRazao>& destino) {
  if (!porMes) {
    if (prontas.empty()) return false;
    const size_t de = destino.size();
    for (TMovimentoRazao& m : prontas) destino.push_back(std::move(m));
    prontas.clear();
    prontas.shrink_to_fit();
    return destino.size() > de;
  }
  // A batch is a few pages' worth: the first page makes its own rows, not the month's.
  constexpr size_t kLote = 256;
  while (atual.feitos >= atual.itens.size()) {
    if (proximoMes >= meses.size()) return false;
    const TMesRazao& m = meses[proximoMes++];
    TMesLido lido;
    std::vector<TChaveRazao> chaves;
    // The file was read a moment ago: failing now, the run stops rather than print a ledger
    // without the month.
    if (!LeMes(o, m, contas[m.ano], lido, chaves))
      throw std::runtime_error("CGMM" + TextoMes(m.mes).toStdString());
    OrdenaMes(lido, chaves);
    atual = std::move(lido);
  }
  const size_t de = destino.size();
  MontaLinhas(atual, std::min(atual.itens.size(), atual.feitos + kLote), destino);
  PreencheReduzidos(o, reduzidos, destino, de);
  return true;
}

TLeituraRazaoPtr AbreLeituraRazao(const TOpcoesRazao& opcoes) {
  TLeituraRazaoPtr l(new TLeituraRazao);
  l->o = opcoes;
  // The months are listed and examined in one pass, each file opened once.
  if (!Examina(*l)) {
    l->porMes = false;
    l->contas.clear();
    l->amostras.clear();
    l->linhas = 0;
    if (!LeMovimentoRazao(opcoes, l->prontas)) return nullptr;
    l->linhas = l->prontas.size();
    return l;
  }
  if (l->linhas == 0) return nullptr;
  if (!l->porMes) {
    if (!LeMovimentoRazao(opcoes, l->prontas)) return nullptr;
    l->linhas = l->prontas.size();
  }
  return l;
}

size_t LinhasDaLeituraRazao(const TLeituraRazao& leitura) {
  return leitura.linhas;
}

bool ProximasLinhasRazao(TLeituraRazao& leitura, std::vector<TMovimentoRazao>& destino) {
  return leitura.Proximo(destino);
}

const std::vector<TMovimentoRazao>* AmostrasRazao(const TLeituraRazao& leitura) {
  return leitura.porMes ? &leitura.amostras : nullptr;
}

void TLeituraRazaoApaga::operator()(TLeituraRazao* l) const {
  delete l;
}
