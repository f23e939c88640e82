#include "livros/razao_movimento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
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
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/dbfrecordreader.h"
#include "dbfengine/dbfutil.h"
#include "journal/saldos.h"
#include "journal/tabelas.h"
#include "livros/campos_interno.h"
#include "livros/razao_arquivo.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/report/ritems.h"
#include "platform/ui/message_service.h"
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

QString MascaraRazao(const TOpcoesRazao& o) {
  return o.mascara.isEmpty() ? QString() : MascaraDoPlano(o.mascara, false);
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

// The months of the range whose movement file has rows (the files are created when missing).
std::vector<TMesRazao> MesesDoRazao(const TOpcoesRazao& o) {
  std::vector<TMesRazao> meses;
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
      if (temLinhas && ExisteTabela(pasta + arquivo)) meses.push_back({ano, mes});
    }
  }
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
               QStringLiteral(
                   "\" M WHERE P.CODIGO BETWEEN :sContaIni AND :sContaFim "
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
  int ordem = 0;  // place of its code among the year's accounts, equal codes alike
};

// The analytic accounts of the range by code; false when the chart cannot be read this way.
bool ContasDoRazao(const TOpcoesRazao& o, int ano,
                   std::unordered_map<std::string, std::vector<TContaRazao>>& contas) {
  TZrTable plano;
  if (!AbreArquivo(plano, QStringLiteral("CGPC"), o.empresa, QString::number(ano), {}, false, false,
                   true))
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
  std::vector<TContaRazao*> todas;
  for (auto& mesmoCodigo : contas)
    for (TContaRazao& c : mesmoCodigo.second) todas.push_back(&c);
  std::sort(todas.begin(), todas.end(),
            [](const TContaRazao* a, const TContaRazao* b) { return a->codigo < b->codigo; });
  for (size_t i = 0; i < todas.size(); ++i)
    todas[i]->ordem =
        i > 0 && todas[i - 1]->codigo == todas[i]->codigo ? todas[i - 1]->ordem : int(i);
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

// Where a month file's fields are in its records.
struct TCamposMes {
  TTextoBruto conta, lanc, contrap, doc, dc, hist;
  int data = 0;  // offset of DATA
  int valor = 0, larguraValor = 0;
  size_t tamanho = 0;  // bytes a record
  int cabecalho = 0;   // bytes before the first record
  dbfengine::TDbfRecordContext rc;
};

// The fields of mov, an open month file; false when it is not laid out as the ledger reads it.
bool CamposDe(TZrTable& mov, TCamposMes& c) {
  const auto& defs = mov.DBFFieldDefs();
  c.conta = TextoDe(defs, "CONTA");
  c.lanc = TextoDe(defs, "LANC");
  c.contrap = TextoDe(defs, "CONTRAP");
  c.doc = TextoDe(defs, "DOC");
  c.dc = TextoDe(defs, "DC");
  c.hist = TextoDe(defs, "HIST");
  for (const TTextoBruto& t : {c.conta, c.lanc, c.contrap, c.doc, c.dc, c.hist})
    if (t.offset < 0) return false;
  const dbfengine::TXdDBFFieldDef* data = defs.Find(QStringLiteral("DATA"));
  const dbfengine::TXdDBFFieldDef* valor = defs.Find(QStringLiteral("VALOR"));
  if (!data || data->field_type != 'D' || data->Width() != 8 || !valor ||
      valor->field_type != 'N' || mov.RecordLength() <= 0)
    return false;
  c.data = data->Offset();
  c.valor = valor->Offset();
  c.larguraValor = valor->Width();
  c.tamanho = size_t(mov.RecordLength());
  c.cabecalho = mov.HeaderLength();
  c.rc = mov.RecordContext();
  return true;
}

// Calls comRegistro(image) with each record of mov, open, in file order (the deleted ones
// too): straight from its file when its header is the table's, else through the table's
// reader. cabecalho gets the file's bytes before its records when they are read straight.
// False when a read fails or comRegistro answers false.
template <typename F>
bool ParaCadaRegistro(TZrTable& mov, const TCamposMes& c, QByteArray* cabecalho, F&& comRegistro) {
  TArquivoRazao f;
  if (!mov.Crypt.Active() && f.Abre(mov.TableFileName()) && f.Cabecalho().size() == c.cabecalho &&
      f.Tamanho() == c.tamanho) {
    if (cabecalho) *cabecalho = f.Cabecalho();
    std::vector<uint8_t> fatia;
    return f.Percorre(fatia, comRegistro);
  }
  dbfengine::TXdDbfRecordReader leitor(mov);
  leitor.First();
  while (leitor.Next())
    if (!comRegistro(leitor.Image())) return false;
  return true;
}

// Where a row's fields are in the bytes kept for it: the fields it prints one after another,
// then the history's length (two bytes) and the history without its trailing blanks.
struct TLinhaGuardada {
  TTextoBruto lanc, contrap, doc, dc;
  int data = 0;
  int historico = 0;  // offset of the length
  size_t fixo = 0;    // bytes before the history's
};

TLinhaGuardada LinhaGuardada(const TCamposMes& c) {
  TLinhaGuardada g;
  int x = 0;
  auto poe = [&x](int largura) {
    const int onde = x;
    x += largura;
    return onde;
  };
  g.lanc = {poe(c.lanc.width), c.lanc.width};
  g.data = poe(8);
  g.contrap = {poe(c.contrap.width), c.contrap.width};
  g.doc = {poe(c.doc.width), c.doc.width};
  g.dc = {poe(c.dc.width), c.dc.width};
  g.historico = poe(2);
  g.fixo = size_t(x);
  return g;
}

// The bytes kept for a month's rows, in blocks that never move: a month is thousands of
// records of a few hundred bytes, mostly blank history, and memory the process has not yet
// written costs it far more than the copy.
class TBytesLinhas {
 public:
  uint8_t* Reserva(size_t n) {
    if (livre_ < n) {
      // Blocks below the size malloc maps apart, which it takes from memory freed before.
      const size_t tamanho = std::max<size_t>(60 * 1024, n);
      blocos_.emplace_back(new uint8_t[tamanho]);
      topo_ = blocos_.back().get();
      livre_ = tamanho;
    }
    uint8_t* p = topo_;
    topo_ += n;
    livre_ -= n;
    return p;
  }

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocos_;
  uint8_t* topo_ = nullptr;
  size_t livre_ = 0;
};

// Keeps the fields of record img (laid out as c) that its row prints, laid out as g.
const uint8_t* Guarda(TBytesLinhas& bytes, const TLinhaGuardada& g, const TCamposMes& c,
                      const uint8_t* img) {
  const std::string_view historico = Bytes(img, c.hist);
  uint8_t* p = bytes.Reserva(g.fixo + historico.size());
  std::memcpy(p + g.lanc.offset, img + c.lanc.offset, size_t(c.lanc.width));
  std::memcpy(p + g.data, img + c.data, 8);
  std::memcpy(p + g.contrap.offset, img + c.contrap.offset, size_t(c.contrap.width));
  std::memcpy(p + g.doc.offset, img + c.doc.offset, size_t(c.doc.width));
  std::memcpy(p + g.dc.offset, img + c.dc.offset, size_t(c.dc.width));
  p[g.historico] = uint8_t(historico.size() & 0xFF);
  p[g.historico + 1] = uint8_t(historico.size() >> 8);
  std::memcpy(p + g.fixo, historico.data(), historico.size());
  return p;
}

std::string_view Historico(const uint8_t* p, const TLinhaGuardada& g) {
  const size_t n = size_t(p[g.historico]) | size_t(p[g.historico + 1]) << 8;
  return {reinterpret_cast<const char*>(p + g.fixo), n};
}

// The rows of a month file kept as the bytes they print, in an order of their own: texts are
// made only when the rows are asked for (MontaLinhas), so that the first page makes just its
// own.
struct TMesLido {
  TCamposMes campos;
  TLinhaGuardada linha;
  TBytesLinhas bytes;
  struct TItem {
    const uint8_t* linha = nullptr;  // in bytes
    const TContaRazao* conta = nullptr;
    qint64 valor = 0;  // cents
    int anoMes = 0;    // year * 100 + month of its date, 0 for a null one
  };
  std::vector<TItem> itens;  // a row each, in the order they are made
  size_t feitos = 0;         // itens already made into rows
  // Items before it are in the statement's order: all, unless AgrupaMes left runs to sort.
  size_t ordenados = SIZE_MAX;
};

using TContasDoAno = std::unordered_map<std::string, std::vector<TContaRazao>>;

// Reads the rows of mov, a month's open file, into mes: items in file order. cabecalho, when
// given, gets the file's bytes before its records if they were read straight from it.
bool LeMes(const TOpcoesRazao& o, TZrTable& mov, const TContasDoAno& contas, TMesLido& mes,
           QByteArray* cabecalho = nullptr) {
  if (!CamposDe(mov, mes.campos)) return false;
  const TCamposMes& c = mes.campos;
  mes.linha = LinhaGuardada(c);
  std::string codigo;
  return ParaCadaRegistro(mov, c, cabecalho, [&](const uint8_t* img) {
    if (dbfengine::RecordDeleted(img)) return true;
    codigo.assign(Bytes(img, c.conta));
    const auto it = contas.find(codigo);
    if (it == contas.end()) return true;
    if (!PassaEncerramento(o.encerramento, Bytes(img, c.doc))) return true;
    const QDate quando = Data(img + c.data);
    double bruto = 0;
    if (!Numero(img + c.valor, c.larguraValor, bruto)) return false;
    const int anoMes = quando.isValid() ? quando.year() * 100 + quando.month() : 0;
    const uint8_t* linha = Guarda(mes.bytes, mes.linha, c, img);
    for (const TContaRazao& conta : it->second)
      mes.itens.push_back({linha, &conta, Centavos(bruto), anoMes});
    return true;
  });
}

// The keys of an item of mes.
TChaveRazao ChaveDe(const TMesLido& mes, const TMesLido::TItem& i) {
  const TLinhaGuardada& g = mes.linha;
  const auto& rc = mes.campos.rc;
  TChaveRazao k;
  k.codigo = &i.conta->codigo;
  if (const QDate quando = Data(i.linha + g.data); quando.isValid()) {
    k.ano = quando.year();
    k.mes = quando.month();
    k.dia = quando.day();
  }
  k.lanc = Chave(Bytes(i.linha, g.lanc), rc);
  k.dc = Chave(Bytes(i.linha, g.dc), rc);
  return k;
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

// Puts mes's items in runs of one month and one account code, the runs in the statement's
// order of a monthly ledger; a run is sorted on the rest of the keys when its rows are made
// (OrdenaCorrida), so that the first page sorts its accounts' rows, not the month's.
void AgrupaMes(TMesLido& mes) {
  std::stable_sort(mes.itens.begin(), mes.itens.end(),
                   [](const TMesLido::TItem& a, const TMesLido::TItem& b) {
                     if (a.anoMes != b.anoMes) return a.anoMes < b.anoMes;
                     return a.conta->ordem < b.conta->ordem;
                   });
  mes.ordenados = 0;
}

// Sorts the run that starts at mes.ordenados.
void OrdenaCorrida(TMesLido& mes) {
  auto& itens = mes.itens;
  const size_t de = mes.ordenados;
  size_t ate = de + 1;
  while (ate < itens.size() && itens[ate].anoMes == itens[de].anoMes &&
         itens[ate].conta->ordem == itens[de].conta->ordem)
    ++ate;
  if (ate - de > 1) {
    std::vector<TChaveRazao> chaves;
    chaves.reserve(ate - de);
    for (size_t k = de; k < ate; ++k) chaves.push_back(ChaveDe(mes, itens[k]));
    std::vector<TMesLido::TItem> corrida;
    corrida.reserve(ate - de);
    for (size_t i : OrdemRazao(true, chaves)) corrida.push_back(itens[de + i]);
    std::copy(corrida.begin(), corrida.end(), itens.begin() + ptrdiff_t(de));
  }
  mes.ordenados = ate;
}

// The row of item i of mes.
TMovimentoRazao LinhaDe(const TMesLido& mes, const TMesLido::TItem& i) {
  const TLinhaGuardada& g = mes.linha;
  const auto& rc = mes.campos.rc;
  const uint8_t* img = i.linha;
  TMovimentoRazao r;
  r.data = Data(img + g.data);
  r.lanc = Texto(Bytes(img, g.lanc), rc).trimmed();
  r.contrap = Texto(Bytes(img, g.contrap), rc).trimmed();
  r.doc = Texto(Bytes(img, g.doc), rc).trimmed();
  r.hist = Texto(Historico(img, g), rc).trimmed();
  r.valor = i.valor;
  r.debito = Texto(Bytes(img, g.dc), rc).trimmed() != QLatin1String(CGMM::LadoCredito);
  r.conta = i.conta->codigoTexto;
  r.nome = i.conta->nome;
  r.acesso = i.conta->acesso;
  r.auxiliar = i.conta->auxiliar;
  return r;
}

// Makes the rows of items [mes.feitos, ate) and appends them.
void MontaLinhas(TMesLido& mes, size_t ate, std::vector<TMovimentoRazao>& linhas) {
  while (mes.ordenados < ate) OrdenaCorrida(mes);
  for (; mes.feitos < ate; ++mes.feitos) linhas.push_back(LinhaDe(mes, mes.itens[mes.feitos]));
}

bool LeMesDireto(const TOpcoesRazao& o, const TMesRazao& m, const TContasDoAno& contas,
                 std::vector<TMovimentoRazao>& linhas, std::vector<TChaveRazao>& chaves) {
  TZrTable mov;
  TMesLido mes;
  if (!AbreMovimentoMes(mov, o.empresa, QString::number(m.ano), m.mes) ||
      !LeMes(o, mov, contas, mes))
    return false;
  chaves.reserve(chaves.size() + mes.itens.size());
  for (const TMesLido::TItem& i : mes.itens) chaves.push_back(ChaveDe(mes, i));
  linhas.reserve(linhas.size() + mes.itens.size());
  MontaLinhas(mes, mes.itens.size(), linhas);
  return true;
}

// Moves lidas into linhas in the statement's order.
void Ordena(bool mensal, std::vector<TMovimentoRazao>& lidas,
            const std::vector<TChaveRazao>& chaves, std::vector<TMovimentoRazao>& linhas) {
  const std::vector<size_t> ordem = OrdemRazao(mensal, chaves);
  linhas.reserve(linhas.size() + lidas.size());
  for (size_t i : ordem) linhas.push_back(std::move(lidas[i]));
}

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
// a time, and the first page needs only the first. A first quick pass over the files checks
// their dates and, when a counter-account could print wider than the column's least width,
// gathers the counter-accounts the column is sized by.

struct TLeituraRazao {
  TOpcoesRazao o;
  std::vector<TMesRazao> meses;
  size_t proximoMes = 0;
  bool porMes = false;  // a month at a time; otherwise prontas holds every row
  std::vector<TMovimentoRazao> prontas;
  std::map<int, TContasDoAno> contas;                   // by year
  std::map<int, std::map<QString, QString>> reduzidos;  // by year
  std::vector<TMovimentoRazao> amostras;  // a row per counter-account and year, for the width
  TMesLido atual;  // the month being given, its runs sorted as its rows are made a batch at a time
  // By account: every month's rows kept as bytes and put in the statement's order, each row
  // made when the run asks for it.
  bool porConta = false;
  std::vector<TMesLido> lidos;                        // by month
  std::vector<std::pair<uint32_t, uint32_t>> ordem;  // month and item of each row, in order
  size_t dados = 0;                                   // rows of ordem given

  // Reads the next month into atual; false when none is left or it cannot be read.
  bool LeProximoMes();
  // Appends the next rows in order; false when all were given.
  bool Proximo(std::vector<TMovimentoRazao>& destino);
};

namespace {

// The widest counter-account a row of a month file of the year can print: its CONTRAP (of
// largura bytes, a character each) through the mask, or its reduced code from the chart.
int LarguraMaximaContrap(TLeituraRazao& l, int ano, int largura) {
  const QString mascara = MascaraRazao(l.o);
  int maxima = mascara.isEmpty()
                   ? largura
                   : int(ApplyEditMask(mascara, QString(largura, QLatin1Char('0'))).size());
  if (l.o.codigoReduzido) {
    auto [it, novo] = l.reduzidos.try_emplace(ano);
    if (novo) it->second = ReduzidosDoPlano(l.o.empresa, QString::number(ano));
    for (const auto& [codigo, reduzido] : it->second)
      maxima = std::max(maxima, int(reduzido.size()));
  }
  return maxima;
}

// Whether the D field at p holds a date of month mes of year ano.
bool DataDoMes(const uint8_t* p, int ano, int mes) {
  // Most are: the year and month as the file's, a day every month has.
  const char esperado[6] = {char('0' + ano / 1000 % 10), char('0' + ano / 100 % 10),
                            char('0' + ano / 10 % 10),   char('0' + ano % 10),
                            char('0' + mes / 10),        char('0' + mes % 10)};
  if (ano >= 1 && ano <= 9999 && std::memcmp(p, esperado, 6) == 0 && p[6] >= '0' && p[6] <= '2' &&
      p[7] >= '0' && p[7] <= '9' && (p[6] != '0' || p[7] != '0') && (p[6] != '2' || p[7] <= '8'))
    return true;
  const QDate d = Data(p);
  return d.isValid() && d.year() == ano && d.month() == mes;
}

// The first pass over the months of the range: dates checked, and counter-accounts gathered
// where the width needs them. False when a file cannot be read this way, when a row of a month
// file is dated in another month, or when a later file could hold a wider counter-account than
// the first one, whose rows were not gathered.
//
// The first month that has rows is opened as the program opens it and read whole, its rows
// kept for the first page. A later file laid out as that one is read straight from the disk:
// it is opened as the program opens it when the book reaches it, not before the first page.
bool Examina(TLeituraRazao& l) {
  l.meses.clear();
  bool amostra = false;
  std::set<std::pair<int, std::string>> vistas;
  std::pair<int, std::string> vista;
  QByteArray referencia;       // the first month file's bytes before its records
  TCamposMes campos;           // its fields
  std::vector<uint8_t> fatia;  // every later file is read through it
  std::string codigo;
  const QString pasta = DiretorioDados + l.o.empresa + QLatin1Char('/');
  const int anoIni = l.o.dataIni.year(), anoFim = l.o.dataFim.year();
  for (int ano = anoIni; ano <= anoFim; ++ano) {
    const int mesIni = ano == anoIni ? l.o.dataIni.month() : 1;
    const int mesFim = ano == anoFim ? l.o.dataFim.month() : 12;
    for (int mes = mesIni; mes <= mesFim; ++mes) {
      const QString arquivo =
          QString::number(ano) + QStringLiteral("/CGMM") + TextoMes(mes) + QStringLiteral(".DBF");
      const TContasDoAno* contas = nullptr;
      // The month has rows: kept, with its year's accounts; false when it cannot be read so.
      auto mantem = [&](int largura) {
        l.meses.push_back({ano, mes});
        auto [it, novo] = l.contas.try_emplace(ano);
        if (novo && !ContasDoRazao(l.o, ano, it->second)) return false;
        contas = &it->second;
        const bool larga = LarguraMaximaContrap(l, ano, largura) > kLarguraMinimaContrapRazao;
        if (l.meses.size() == 1)
          amostra = larga;
        else if (larga && !amostra)
          return false;
        return true;
      };
      // The counter-account of a row, once a year.
      auto junta = [&](const QDate& quando, std::string_view contrap,
                       const dbfengine::TDbfRecordContext& rc) {
        vista.first = quando.year();
        vista.second.assign(contrap);
        if (vistas.count(vista)) return;  // no node made for a pair already seen
        vistas.insert(vista);
        TMovimentoRazao a;
        a.data = quando;
        a.contrap = Texto(contrap, rc).trimmed();
        l.amostras.push_back(std::move(a));
      };
      // A live record of a later month: false when it is a row dated in another month.
      auto examina = [&](const uint8_t* img, const TCamposMes& c) {
        const bool doMes = DataDoMes(img + c.data, ano, mes);
        // A row of its own month is looked at only for the width.
        if (doMes && !amostra) return true;
        codigo.assign(Bytes(img, c.conta));
        if (!contas->count(codigo)) return true;
        if (!PassaEncerramento(l.o.encerramento, Bytes(img, c.doc))) return true;
        if (!doMes) return false;
        junta(Data(img + c.data), Bytes(img, c.contrap), c.rc);
        return true;
      };

      if (!referencia.isEmpty()) {
        TArquivoRazao f;
        if (f.Abre(pasta + arquivo) && MesmoLeiauteRazao(f.Cabecalho(), referencia)) {
          bool mantido = false;
          const bool lido = f.Percorre(fatia, [&](const uint8_t* img) {
            if (dbfengine::RecordDeleted(img)) return true;
            if (!mantido && !mantem(campos.contrap.width)) return false;
            mantido = true;
            return examina(img, campos);
          });
          if (!lido) return false;
          continue;
        }
      }

      TZrTable mov;
      if (!AbreMovimentoMes(mov, l.o.empresa, QString::number(ano), mes)) continue;
      mov.First();
      if (mov.Eof() || !ExisteTabela(pasta + arquivo)) continue;
      TCamposMes c;
      if (!CamposDe(mov, c) || !mantem(c.contrap.width)) return false;
      if (l.meses.size() > 1) {
        dbfengine::TXdDbfRecordReader leitor(mov);
        leitor.First();
        while (leitor.Next())
          if (!leitor.Deleted() && !examina(leitor.Image(), c)) return false;
        continue;
      }
      // The first month's rows while its file is open: the first page reads no file again.
      TMesLido lido;
      if (!LeMes(l.o, mov, *contas, lido, &referencia)) return false;
      campos = lido.campos;
      for (const TMesLido::TItem& i : lido.itens) {
        if (i.anoMes != ano * 100 + mes) return false;
        if (!amostra) continue;
        junta(Data(i.linha + lido.linha.data), Bytes(i.linha, lido.linha.contrap), campos.rc);
      }
      AgrupaMes(lido);
      l.atual = std::move(lido);
      l.proximoMes = 1;
    }
  }
  return true;
}

}  // namespace

bool TLeituraRazao::LeProximoMes() {
  if (proximoMes >= meses.size()) return false;
  const TMesRazao& m = meses[proximoMes++];
  TZrTable mov;
  TMesLido lido;
  if (!AbreMovimentoMes(mov, o.empresa, QString::number(m.ano), m.mes) ||
      !LeMes(o, mov, contas[m.ano], lido))
    return false;
  AgrupaMes(lido);
  atual = std::move(lido);
  return true;
}

bool TLeituraRazao::Proximo(std::vector<TMovimentoRazao>& destino) {
  // A batch is a few pages' worth: the first page makes its own rows, not the month's.
  constexpr size_t kLote = 256;
  if (porConta) {
    if (dados >= ordem.size()) return false;
    const size_t de = destino.size();
    for (const size_t ate = std::min(ordem.size(), dados + kLote); dados < ate; ++dados) {
      const TMesLido& mes = lidos[ordem[dados].first];
      destino.push_back(LinhaDe(mes, mes.itens[ordem[dados].second]));
    }
    PreencheReduzidos(o, reduzidos, destino, de);
    return true;
  }
  if (!porMes) {
    if (prontas.empty()) return false;
    const size_t de = destino.size();
    for (TMovimentoRazao& m : prontas) destino.push_back(std::move(m));
    prontas.clear();
    prontas.shrink_to_fit();
    return destino.size() > de;
  }
  while (atual.feitos >= atual.itens.size()) {
    if (proximoMes >= meses.size()) return false;
    // The file was read a moment ago: failing now, the run stops rather than print a ledger
    // without the month.
    if (!LeProximoMes())
      throw std::runtime_error("CGMM" + TextoMes(meses[proximoMes - 1].mes).toStdString());
  }
  const size_t de = destino.size();
  MontaLinhas(atual, std::min(atual.itens.size(), atual.feitos + kLote), destino);
  PreencheReduzidos(o, reduzidos, destino, de);
  return true;
}

namespace {

// By account: every month's rows read as the bytes they print and sorted by the statement's
// keys, the counter-accounts gathered for the column's width. False when a file cannot be read
// this way.
bool LePorConta(TLeituraRazao& l) {
  std::vector<TChaveRazao> chaves;
  std::vector<std::pair<uint32_t, uint32_t>> onde;
  for (const TMesRazao& m : MesesDoRazao(l.o)) {
    auto [it, novo] = l.contas.try_emplace(m.ano);
    if (novo && !ContasDoRazao(l.o, m.ano, it->second)) return false;
    TZrTable mov;
    TMesLido mes;
    if (!AbreMovimentoMes(mov, l.o.empresa, QString::number(m.ano), m.mes) ||
        !LeMes(l.o, mov, it->second, mes))
      return false;
    for (size_t i = 0; i < mes.itens.size(); ++i) {
      chaves.push_back(ChaveDe(mes, mes.itens[i]));
      onde.emplace_back(uint32_t(l.lidos.size()), uint32_t(i));
    }
    l.lidos.push_back(std::move(mes));
  }
  l.ordem.reserve(onde.size());
  for (size_t i : OrdemRazao(false, chaves)) l.ordem.push_back(onde[i]);
  // A row per counter-account and year: the column is as wide as the widest of them.
  std::set<std::pair<int, std::string>> vistas;
  for (const TMesLido& mes : l.lidos)
    for (const TMesLido::TItem& i : mes.itens) {
      const QDate quando = Data(i.linha + mes.linha.data);
      const std::string_view contrap = Bytes(i.linha, mes.linha.contrap);
      if (!vistas.emplace(quando.year(), std::string(contrap)).second) continue;
      TMovimentoRazao a;
      a.data = quando;
      a.contrap = Texto(contrap, mes.campos.rc).trimmed();
      l.amostras.push_back(std::move(a));
    }
  return true;
}

}  // namespace

TLeituraRazaoPtr AbreLeituraRazao(const TOpcoesRazao& opcoes) {
  TLeituraRazaoPtr l(new TLeituraRazao);
  l->o = opcoes;
  if (opcoes.classificacao != crMensal) {
    l->porConta = LePorConta(*l);
    if (l->porConta) {
      if (l->ordem.empty()) return nullptr;
      PreencheReduzidos(l->o, l->reduzidos, l->amostras, 0);
      return l;
    }
    // Files of another layout: the statement reads them whole.
    l->lidos.clear();
    l->ordem.clear();
    l->contas.clear();
    l->amostras.clear();
    if (!LeMovimentoRazao(opcoes, l->prontas)) return nullptr;
    return l;
  }
  // The months are listed and examined in one pass, the first with rows read whole. Only the
  // monthly classification is read a month at a time.
  l->porMes = opcoes.classificacao == crMensal && Examina(*l);
  // The first month that has rows: none, and the range has no movement. A month that cannot
  // be read this way (nor the first, refused while open) leaves it to the whole reading.
  while (l->porMes && l->atual.itens.empty() && l->proximoMes < l->meses.size())
    l->porMes = l->LeProximoMes();
  if (l->porMes) {
    if (l->atual.itens.empty()) return nullptr;
    PreencheReduzidos(l->o, l->reduzidos, l->amostras, 0);
    return l;
  }
  l->contas.clear();
  l->amostras.clear();
  l->atual = {};
  if (!LeMovimentoRazao(opcoes, l->prontas)) return nullptr;
  return l;
}

bool ProximasLinhasRazao(TLeituraRazao& leitura, std::vector<TMovimentoRazao>& destino) {
  return leitura.Proximo(destino);
}

const std::vector<TMovimentoRazao>* AmostrasRazao(const TLeituraRazao& leitura) {
  return leitura.porMes || leitura.porConta ? &leitura.amostras : nullptr;
}

void TLeituraRazaoApaga::operator()(TLeituraRazao* l) const {
  delete l;
}
