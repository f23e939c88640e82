#include "sqlfixture.h"

#include <QDate>
#include <QDir>
#include <map>
#include <optional>
#include <tuple>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"
#include "platform/dbe/syncscope.h"

#include <gtest/gtest.h>

namespace dbe::sqltest {

void CreateTable(const QString& folder, const QString& file, const std::vector<TFieldSpec>& fields,
                 const std::vector<TTagSpec>& tags, const std::vector<QVariantList>& rows,
                 int level) {
  QDir().mkpath(folder);
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(file);
  t.SetTableLevel(level);
  auto& defs = t.DBFFieldDefs();
  defs.Clear();
  for (const auto& f : fields) defs.Add(f.name, f.type, f.len, f.dec);
  t.IndexDefs().Clear();
  for (const auto& [name, key] : tags) t.IndexDefs().Add(name, key);
  t.CreateTable();
  TBatchScope fill;  // the rows reach the disk once, at the end
  t.Open();
  for (const auto& row : rows) {
    t.Append();
    for (int i = 0; i < row.size() && i < int(fields.size()); ++i)
      if (row[i].isValid()) t.FieldByName(fields[size_t(i)].name)->SetValue(row[i]);
    t.Post();
  }
  t.Close();
}

const std::vector<TFieldSpec>& CtuaFields() {
  static const std::vector<TFieldSpec> f = {
      {"CODIGO", 'C', 3, 0}, {"NOME", 'C', 30, 0}, {"AUTORIZADO", 'C', 1, 0}};
  return f;
}

namespace {

const QVariant kNull;

QDate D(int y, int m, int d) {
  return QDate(y, m, d);
}

// ---- chart: digits per level 1, 1, 1, 2, 3 ----
struct TConta {
  const char* codigo;
  const char* acesso;
  const char* auxiliar;
  const char* nome;
  const char* tipo;
  const char* grau;
  const char* sped;
};

const TConta kPlano[] = {
    {"10000000", "001", "00000", "ATIVO", "S", "01", ""},
    {"11000000", "002", "00000", "ATIVO CIRCULANTE", "S", "02", ""},
    {"11100000", "003", "00000", "DISPONIVEL", "S", "03", ""},
    {"11101000", "004", "00000", "CAIXA E BANCOS", "S", "04", ""},
    {"11101001", "010", "00000", "CAIXA GERAL", "A", "05", "1.01.01.01.01"},
    {"11101002", "010", "00001", "BANCO DO BRASIL", "A", "05", "1.01.01.02.01"},
    {"20000000", "005", "00000", "PASSIVO", "S", "01", ""},
    {"21000000", "006", "00000", "PASSIVO CIRCULANTE", "S", "02", ""},
    {"21100000", "007", "00000", "OBRIGACOES", "S", "03", ""},
    {"21101000", "008", "00000", "OBRIGACOES DIVERSAS", "S", "04", ""},
    {"21101001", "020", "00000", "FORNECEDOR ALFA", "A", "05", "2.01.01.01.01"},
    {"21101002", "021", "00000", "LUCROS ACUMULADOS", "A", "05", ""},
    {"30000000", "030", "00000", "RECEITAS", "S", "01", ""},
    {"31000000", "031", "00000", "RECEITA OPERACIONAL", "S", "02", ""},
    {"31100000", "032", "00000", "VENDAS", "S", "03", ""},
    {"31101000", "033", "00000", "VENDAS DE MERCADORIAS", "S", "04", ""},
    {"31101001", "040", "00000", "VENDAS A VISTA", "A", "05", "3.01.01.01.01"},
    {"40000000", "041", "00000", "DESPESAS", "S", "01", ""},
    {"41000000", "042", "00000", "DESPESAS OPERACIONAIS", "S", "02", ""},
    {"41100000", "043", "00000", "ADMINISTRATIVAS", "S", "03", ""},
    {"41101000", "044", "00000", "DESPESAS GERAIS", "S", "04", ""},
    {"41101001", "050", "00000", "ALUGUEL", "A", "05", ""},
    {"41101002", "051", "00000", "SALARIOS", "A", "05", ""},
};

// The superior accounts of a code, deepest first (level widths 1, 1, 1, 2, 3).
QStringList Superiores(const QString& conta) {
  static const int kPrefix[] = {5, 3, 2, 1};
  QStringList out;
  for (int n : kPrefix) {
    const QString s = conta.left(n).leftJustified(8, '0');
    if (s != conta) out << s;
  }
  return out;
}

struct TLanc {
  const char* lanc;
  const char* doc;
  QDate data;
  const char* deb;
  const char* cred;
  double valor;
  const char* codhist;
  const char* hist;
};

const std::vector<TLanc>& Janeiro() {
  static const std::vector<TLanc> l = {
      {"00001", "00001", D(2008, 1, 5), "11101001", "31101001", 1000, "00001", "NF 10"},
      {"00002", "00001", D(2008, 1, 5), "11101002", "31101001", 500, "00001", "NF 11"},
      {"00003", "00002", D(2008, 1, 10), "41101001", "11101001", 300, "00002", "ALUGUEL JAN"},
      {"00004", "00002", D(2008, 1, 10), "41101002", "11101002", 200, "00003", "SALARIOS JAN"},
      {"00005", "00003", D(2008, 1, 20), "11101001", "", 150, "00001", "NF 13 DUPLA"},
      {"00006", "00003", D(2008, 1, 20), "", "31101001", 150, "00001", "NF 13 DUPLA"},
      {"00007", "99998", D(2008, 1, 31), "31101001", "21101002", 1650, "00004", "APURACAO"},
      {"00008", "99998", D(2008, 1, 31), "21101002", "41101001", 300, "00004", "APURACAO"},
      {"00009", "99998", D(2008, 1, 31), "21101002", "41101002", 200, "00004", "APURACAO"},
  };
  return l;
}

const std::vector<TLanc>& Fevereiro() {
  static const std::vector<TLanc> l = {
      {"00001", "00004", D(2008, 2, 3), "41101001", "21101001", 400, "00002", "ALUGUEL FEV"},
      {"00002", "00004", D(2008, 2, 3), "21101001", "11101002", 250, "00002", "PAGTO ALFA"},
      {"00003", "00005", D(2008, 2, 15), "11101002", "31101001", 800, "00001", "NF 12"},
      {"00004", "00006", D(2008, 2, 20), "41101002", "11101001", 350, "00003", "SALARIOS FEV"},
      {"00005", "99989", D(2008, 2, 28), "41101002", "11101001", 60, "00002", "DEPRECIACAO"},
      {"00006", "99989", D(2008, 2, 28), "41101001", "11101001", 40, "00002", "DEPRECIACAO"},
  };
  return l;
}

const std::vector<TLanc>& Dezembro2007() {
  static const std::vector<TLanc> l = {
      {"00001", "00010", D(2007, 12, 10), "11101001", "31101001", 700, "00001", "NF 9"},
      {"00002", "00011", D(2007, 12, 25), "41101001", "11101001", 100, "00002", "ALUGUEL DEZ"},
  };
  return l;
}

const std::vector<TFieldSpec> kCgpc = {
    {"CODIGO", 'C', 19, 0}, {"ACESSO", 'C', 3, 0}, {"AUXILIAR", 'C', 5, 0},   {"NOME", 'C', 30, 0},
    {"TIPO", 'C', 1, 0},    {"GRAU", 'C', 2, 0},   {"CONTA_SPED", 'C', 30, 0}};
const std::vector<TTagSpec> kCgpcTags = {
    {"CGPCA", "CODIGO"}, {"CGPCB", "NOME"}, {"CGPCC", "ACESSO+AUXILIAR"}};

const std::vector<TFieldSpec> kCgla = {
    {"LANC", 'C', 5, 0},    {"DOC", 'C', 5, 0},     {"DATA", 'D', 8, 0},    {"LANC_PAD", 'C', 5, 0},
    {"DEB", 'C', 19, 0},    {"CRED", 'C', 19, 0},   {"DEB_ACE", 'C', 3, 0}, {"DEB_AUX", 'C', 5, 0},
    {"CRE_ACE", 'C', 3, 0}, {"CRE_AUX", 'C', 5, 0}, {"VALOR", 'N', 15, 2},  {"CODHIST", 'C', 5, 0},
    {"HIST", 'C', 200, 0},  {"FLAG", 'C', 1, 0},    {"LANCRTB", 'C', 3, 0}};
const std::vector<TTagSpec> kCglaTags = {
    {"CGLAA", "LANC"}, {"CGLAB", "DOC+LANC"}, {"CGLAE", "DOC"}, {"CGLAH", "DEB"}};

const std::vector<TFieldSpec> kCgls = {{"CODIGO", 'C', 5, 0},      {"SOMAVALINF", 'N', 15, 2},
                                       {"SOMAVALCAL", 'N', 15, 2}, {"SOMAVALDEB", 'N', 15, 2},
                                       {"SOMAVALCRE", 'N', 15, 2}, {"PARTIDA", 'C', 1, 0}};

const std::vector<TFieldSpec> kCgmm = {
    {"LANC", 'C', 5, 0}, {"DATA", 'D', 8, 0},   {"CONTA", 'C', 19, 0}, {"CONTRAP", 'C', 19, 0},
    {"DOC", 'C', 5, 0},  {"HIST", 'C', 200, 0}, {"VALOR", 'N', 15, 2}, {"DC", 'C', 1, 0}};
const std::vector<TTagSpec> kCgmmTags = {{"CGMMD", "LANC+DC"}, {"CGMMF", "DOC"}};

const std::vector<TFieldSpec> kCgsc = {{"CONTAS", 'C', 19, 0},
                                       {"MES", 'C', 2, 0},
                                       {"TIPO", 'C', 1, 0},
                                       {"DEBITO", 'N', 15, 2},
                                       {"CREDITO", 'N', 15, 2}};
const std::vector<TTagSpec> kCgscTags = {{"CGSCA", "CONTAS+MES+TIPO"}, {"CGSCC", "MES+TIPO"}};

const std::vector<TFieldSpec> kCgcf = {
    {"CTAMASCARA", 'C', 30, 0}, {"NUM_GRAUS", 'N', 2, 0}, {"ZEROSDIR", 'C', 1, 0},
    {"ZEROEGRAU", 'C', 1, 0},   {"CODGRP1", 'C', 1, 0},   {"CODGRP2", 'C', 1, 0},
    {"CODGRP3", 'C', 1, 0},     {"CODGRP4", 'C', 1, 0},   {"DIG_G1", 'N', 2, 0},
    {"DIG_G2", 'N', 2, 0},      {"DIG_G3", 'N', 2, 0},    {"DIG_G4", 'N', 2, 0},
    {"DIG_G5", 'N', 2, 0}};

void Plano(const QString& folder, const char* nomeCaixa) {
  std::vector<QVariantList> rows;
  for (const auto& c : kPlano) {
    const QString nome = QString(c.codigo) == "11101001" ? QString(nomeCaixa) : QString(c.nome);
    rows.push_back({c.codigo, c.acesso, c.auxiliar, nome, c.tipo, c.grau, c.sped});
  }
  CreateTable(folder, "CGPC", kCgpc, kCgpcTags, rows);
  CreateTable(folder, "CGCF", kCgcf, {},
              {{"9.9.9.99.999", 5, "S", "S", "1", "2", "3", "4", 1, 1, 1, 2, 3}});
}

void Lancamentos(const QString& folder, const QString& mm, const std::vector<TLanc>& lancs) {
  std::vector<QVariantList> rows;
  std::vector<QVariantList> mov;
  for (const auto& l : lancs) {
    rows.push_back({l.lanc, l.doc, l.data, "00000", l.deb, l.cred, kNull, kNull, kNull, kNull,
                    l.valor, l.codhist, l.hist, kNull, kNull});
    mov.push_back({l.lanc, l.data, l.deb, l.cred, l.doc, l.hist, l.valor, "1"});
    mov.push_back({l.lanc, l.data, l.cred, l.deb, l.doc, l.hist, l.valor, "2"});
  }
  CreateTable(folder, "CGLA" + mm, kCgla, kCglaTags, rows);
  CreateTable(folder, "CGMM" + mm, kCgmm, kCgmmTags, mov);
}

// Document totals by the posting rule; SOMAVALINF is what the user typed (0 for the
// generated documents).
void Documentos(const QString& folder, const QString& mm, const std::vector<TLanc>& lancs) {
  std::vector<QString> order;
  std::map<QString, std::tuple<double, double, double>> sums;
  std::map<QString, bool> dupla;  // some entry has one side only
  for (const auto& l : lancs) {
    if (!sums.count(l.doc)) order.push_back(l.doc);
    auto& [cal, deb, cre] = sums[l.doc];
    cal += l.valor;
    if (*l.deb) deb += l.valor;
    if (*l.cred) cre += l.valor;
    if (!*l.deb || !*l.cred) dupla[l.doc] = true;
  }
  std::vector<QVariantList> rows;
  for (const auto& doc : order) {
    const auto& [cal, deb, cre] = sums[doc];
    const double inf = doc.startsWith("9") ? 0.0 : cal;
    rows.push_back({doc, inf, cal, deb, cre, dupla[doc] ? "D" : "S"});
  }
  CreateTable(folder, "CGLS" + mm, kCgls, {{"CGLSA", "CODIGO"}}, rows);
}

// Balance rows: (account, month, kind) -> debit, credit (unset: blank).
using TSaldos = std::map<std::tuple<QString, QString, QString>,
                         std::pair<std::optional<double>, std::optional<double>>>;

void Soma(TSaldos& s, const QString& conta, const QString& mes, const QString& tipo,
          std::optional<double> deb, std::optional<double> cred, bool superiores = true) {
  QStringList contas{conta};
  if (superiores) contas << Superiores(conta);
  for (const auto& c : contas) {
    auto& [d, cr] = s[{c, mes, tipo}];
    if (deb) d = d.value_or(0) + *deb;
    if (cred) cr = cr.value_or(0) + *cred;
  }
}

void Movimento(TSaldos& s, const QString& mes, const std::vector<TLanc>& lancs) {
  for (const auto& l : lancs) {
    const QString doc(l.doc);
    const QString tipo = doc == "99999" ? "3" : doc == "99998" ? "2" : "1";
    if (*l.deb) Soma(s, l.deb, mes, tipo, l.valor, std::nullopt);
    if (*l.cred) Soma(s, l.cred, mes, tipo, std::nullopt, l.valor);
  }
}

void GravaSaldos(const QString& folder, const TSaldos& s) {
  std::vector<QVariantList> rows;
  for (const auto& [key, v] : s) {
    const auto& [conta, mes, tipo] = key;
    rows.push_back({conta, mes, tipo, v.first ? QVariant(*v.first) : kNull,
                    v.second ? QVariant(*v.second) : kNull});
  }
  CreateTable(folder, "CGSC", kCgsc, kCgscTags, rows);
}

}  // namespace

TSqlFixture::TSqlFixture() {
  if (!dir_.isValid()) return;
  BuildRoot();
  BuildDados();
  BuildYear2007();
  BuildYear2008();
  BuildAssets();
  BuildLalur();
}

QString TSqlFixture::Root() const {
  return dir_.path();
}
QString TSqlFixture::Dados() const {
  return dir_.path() + "/DADOS";
}
QString TSqlFixture::Empresa() const {
  return Dados() + "/0001";
}
QString TSqlFixture::Ano(int year) const {
  return Empresa() + "/" + QString::number(year);
}

void TSqlFixture::BuildRoot() {
  const QString r = Root();
  CreateTable(r, "GECE",
              {{"CODIGO", 'C', 4, 0},
               {"NOME", 'C', 50, 0},
               {"ANOCTB", 'C', 4, 0},
               {"GRUPOLP", 'C', 4, 0},
               {"CODCENTRAL", 'C', 4, 0},
               {"TIPO_HIST", 'C', 1, 0},
               {"NUMREGORG", 'C', 15, 0},
               {"DIARIO_PAG", 'C', 4, 0},
               {"MOEDA", 'C', 3, 0}},
              {{"GECEA", "CODIGO"}, {"GECEB", "NOME"}},
              {{"0001", "ALFA COMERCIO LTDA", "2008", "0001", kNull, "1", "3520012345", "0010"},
               {"0002", "BETA FILIAL LTDA", "2008", "0001", "0001", "2", "3520099999"},
               {"0003", "GAMA SERVICOS", "2007", "0002", "0001", "0"}});
  CreateTable(r, "CTUS",
              {{"CODIGO", 'C', 3, 0},
               {"NOME", 'C', 30, 0},
               {"USUARIO", 'C', 60, 0},
               {"SENHA", 'C', 60, 0},
               {"CODPERFIL", 'C', 3, 0},
               {"AUDITORIA", 'C', 1, 0}},
              {{"CTUSA", "CODIGO"}, {"CTUSB", "NOME"}},
              {{"001", "JOAO DA SILVA", "JOAO", kNull, "001", "0"},
               {"002", "MARIA SOUZA", "MARIA", kNull, kNull, "0"},
               {"003", "JOSE PEREIRA", "JOSE", kNull, "001", "1"}});
  CreateTable(r, "CTPA", CtuaFields(), {{"CTPAA", "CODIGO+NOME"}},
              {{"001", "mnuArquivo", "S"},
               {"001", "mnuEmpresas", "S"},
               {"001", "mnuRelatorios", "S"},
               {"002", "mnuArquivo", "S"}});
  CreateTable(r, "CTUA", CtuaFields(), {{"CTUAA", "CODIGO+NOME"}},
              {{"001", "mnuArquivo", "S"},
               {"001", "mnuEmpresas", "S"},
               {"002", "mnuArquivo", "S"},
               {"002", "mnuLancamentos", "S"},
               {"003", "mnuArquivo", "S"}});
  // Audit rows are stored ten days before the event.
  CreateTable(r, "CTAD",
              {{"CODIGO", 'C', 3, 0},
               {"NOME", 'C', 150, 0},
               {"ESTACAO", 'C', 150, 0},
               {"DATA", 'D', 8, 0},
               {"HORA", 'C', 8, 0}},
              {{"CTADA", "CODIGO"}, {"CTADB", "DATA"}},
              {{"001", "Empresas", "A1B2", D(2008, 1, 5), "08:00:00"},
               {"001", "Livro Diário - 0001", "A1B2", D(2008, 2, 20), "09:30:00"},
               {"002", "Lançamentos", "C3D4", D(2008, 2, 20), "10:15:00"},
               {"003", "Balancete", kNull, D(2008, 3, 1), "11:00:00"},
               {kNull, "Login", kNull, D(2008, 3, 1), "07:00:00"},
               {"999", "Usuário excluído", kNull, D(2008, 3, 2), "12:00:00"}});
  // The structure catalogue is a table with its own extension.
  CreateTable(r, "GERAL.STR",
              {{"file_name", 'C', 4, 0},
               {"field_name", 'C', 10, 0},
               {"field_type", 'C', 1, 0},
               {"field_len", 'N', 3, 0},
               {"field_dec", 'N', 2, 0},
               {"titulo", 'C', 30, 0},
               {"field_rem", 'C', 60, 0},
               {"field_des", 'C', 100, 0}},
              {},
              {{"GECE", "CODIGO", "C", 4, 0, "Código"},
               {"GECE", "NOME", "C", 50, 0, "Nome"},
               {"GECE", "GECEA", "I", 0, 0, kNull, "G", "CODIGO"}});
}

void TSqlFixture::BuildDados() {
  const QString d = Dados();
  const std::vector<TFieldSpec> cghp = {
      {"CODIGO", 'C', 5, 0}, {"NOME", 'C', 50, 0}, {"TPCOMPL", 'C', 1, 0}, {"HISTDLPA", 'C', 3, 0}};
  const std::vector<TTagSpec> cghpTags = {{"CGHPA", "CODIGO"}, {"CGHPB", "NOME"}};
  // 00003 is missing from the general histories on purpose.
  CreateTable(d, "CGHP", cghp, cghpTags,
              {{"00001", "VENDA CONFORME", "2", kNull},
               {"00002", "PAGAMENTO DE", "2", "001"},
               {"00004", "ENCERRAMENTO DO MES", "3", "002"}});
  CreateTable(Empresa(), "CGHP", cghp, cghpTags,
              {{"00001", "VENDA EMPRESA", "2", "001"},
               {"00002", "PAGTO EMPRESA", "2", "001"},
               {"00003", "FOLHA", "2", "002"},
               {"00004", "ENCERRAMENTO", "3", "002"}});
  CreateTable(d, "CGHL",
              {{"CODIGO", 'C', 3, 0}, {"DESCRICAO", 'C', 50, 0}, {"CODGRUPO", 'C', 3, 0}},
              {{"CGHLA", "CODIGO"}},
              {{"001", "LUCRO DO EXERCICIO", "001"},
               {"002", "RESULTADO DO MES", "001"},
               {"003", "DIVIDENDOS", "002"}});
  CreateTable(d, "CGDL", {{"CODIGO", 'C', 3, 0}, {"DESCRICAO", 'C', 50, 0}}, {{"CGDLA", "CODIGO"}},
              {{"001", "LUCROS"}, {"002", "DISTRIBUICAO"}});
  CreateTable(d, "CGPG",
              {{"CODIGO", 'C', 3, 0},
               {"CONTA", 'C', 19, 0},
               {"NOME", 'C', 30, 0},
               {"TIPO", 'C', 1, 0},
               {"NECESSARIO", 'C', 1, 0},
               {"GRAU", 'C', 2, 0}},
              {{"CGPGA", "CODIGO+CONTA"}},
              {{"001", "1", "ATIVO", "S", "O", "01"},
               {"001", "2", "PASSIVO", "S", "O", "01"},
               {"001", "111", "DISPONIVEL", "S", "N", "03"},
               {"001", "11", "CIRCULANTE", "S", "O", "02"},
               {"002", "1", "ATIVO", "S", "O", "01"},
               {"002", "3", "RECEITAS", "S", "N", "01"}});
}

void TSqlFixture::BuildYear2007() {
  const QString a = Ano(2007);
  Plano(a, "CAIXA");
  Lancamentos(a, "12", Dezembro2007());
  TSaldos s;
  Soma(s, "11101001", "00", "1", 4000, std::nullopt);
  Movimento(s, "12", Dezembro2007());
  GravaSaldos(a, s);
}

void TSqlFixture::BuildYear2008() {
  const QString a = Ano(2008);
  Plano(a, "CAIXA GERAL");
  Lancamentos(a, "01", Janeiro());
  Lancamentos(a, "02", Fevereiro());
  Documentos(a, "01", Janeiro());
  Documentos(a, "02", Fevereiro());
  // The placeholder of a month without movement: one blank row.
  CreateTable(a, "CGMM00", kCgmm, kCgmmTags, {{}});

  TSaldos s;
  Soma(s, "11101001", "00", "1", 5000, std::nullopt);
  Soma(s, "11101002", "00", "1", 3000, std::nullopt);
  Soma(s, "21101001", "00", "1", 2000.5, std::nullopt);
  Soma(s, "21101002", "00", "1", 6000, std::nullopt);
  Soma(s, "31101001", "00", "1", -100, std::nullopt);
  Soma(s, "41101001", "00", "1", 0, std::nullopt, false);  // a zero opening row
  Movimento(s, "01", Janeiro());
  Movimento(s, "02", Fevereiro());
  GravaSaldos(a, s);

  CreateTable(a, "CGCC", {{"CODIGO", 'C', 4, 0}, {"NOME", 'C', 30, 0}},
              {{"CGCCA", "CODIGO"}, {"CGCCB", "NOME"}},
              {{"0001", "ADMINISTRACAO"}, {"0002", "COMERCIAL"}, {"0003", "PRODUCAO"}});
  CreateTable(
      a, "CGRC", {{"CONTA", 'C', 19, 0}, {"COD_CUSTO", 'C', 4, 0}, {"PERC", 'N', 6, 2}},
      {{"CGRCA", "CONTA+COD_CUSTO"}},
      {{"41101001", "0002", 40.0}, {"41101001", "0001", 60.0}, {"41101002", "0001", 100.0}});
  CreateTable(a, "CGLC01",
              {{"NUMLANC", 'C', 5, 0},
               {"CONTA", 'C', 19, 0},
               {"CENTCUSTO", 'C', 4, 0},
               {"VALDEB", 'N', 15, 2},
               {"VALCRE", 'N', 15, 2}},
              {{"CGLCA", "NUMLANC+CONTA+CENTCUSTO"}, {"CGLCB", "CENTCUSTO"}},
              {{"00003", "41101001", "0001", 180.0, 0.0},
               {"00003", "41101001", "0002", 120.0, 0.0},
               {"00004", "41101002", "0001", 200.0, 0.0},
               {"00008", "41101001", "0001", 0.0, 180.0},
               {"00008", "41101001", "0002", 0.0, 120.0}});
  CreateTable(a, "CGCX", {{"CONTA", 'C', 19, 0}}, {{"CGCXA", "CONTA"}}, {{"11101001"}});
  CreateTable(a, "CGDX", {{"CONTA", 'C', 19, 0}, {"LP", 'C', 1, 0}}, {{"CGDXA", "CONTA"}},
              {{"21101002", "L"}});
}

void TSqlFixture::BuildAssets() {
  const QString a = Ano(2008);
  CreateTable(a, "CGAC",
              {{"CONTA", 'C', 19, 0},      {"NUMEROBEM", 'C', 10, 0}, {"DATAAQUIS", 'D', 8, 0},
               {"BEMORIGEM", 'C', 29, 0},  {"NATUBEM", 'C', 1, 0},    {"DESCRICAO", 'C', 40, 0},
               {"NUMARQV", 'C', 12, 0},    {"TIPOBEM", 'C', 1, 0},    {"QTINICIAL", 'N', 10, 2},
               {"FORNECEDOR", 'C', 30, 0}, {"TPDOCAQUIS", 'C', 3, 0}, {"NOTAFISCAL", 'C', 9, 0},
               {"SERIEDOC", 'C', 5, 0},    {"VRAQUIS", 'N', 15, 2},   {"DATABAL", 'D', 8, 0},
               {"VRBALANCO", 'N', 15, 2},  {"VRIND", 'N', 15, 4},     {"QTIND", 'N', 15, 4},
               {"TAXADEP", 'N', 6, 2},     {"CTADEP", 'C', 19, 0},    {"CTADEPDESP", 'C', 19, 0},
               {"VRDEP", 'N', 15, 2},      {"QTINDDEP", 'N', 15, 4},  {"DATAINIDEP", 'D', 8, 0}},
              {{"CGACA", "CONTA+NUMEROBEM+DTOS(DATAAQUIS)"}},
              {{"12101001", "0010000001", D(2007, 3, 10), kNull, "0", "TORNO", kNull, "0", 1.0,
                "FORNECEDOR ALFA", "NF", "123", kNull, 12000.0},
               {"12101001", "0010000002", D(2008, 1, 15), kNull, "0", "FRESA", kNull, "0", 1.0,
                kNull, "NF", "456", kNull, 8000.0},
               {"12101002", "0020000001", D(2006, 5, 20), kNull, "0", "VEICULO", kNull, "0", 1.0,
                kNull, "NF", "789", kNull, 30000.0},
               {"12101003", "0030000001", D(2008, 2, 10), kNull, "0", "QUADRO", kNull, "1", 1.0,
                kNull, kNull, kNull, kNull, 500.0}});
  CreateTable(
      a, "CGAS",
      {{"CONTA", 'C', 19, 0},
       {"NUMEROBEM", 'C', 10, 0},
       {"DATAAQUIS", 'D', 8, 0},
       {"DATA", 'D', 8, 0},
       {"BXSEQ", 'C', 3, 0},
       {"DEPINDSOMA", 'N', 15, 4},
       {"DEPINDDIM", 'N', 15, 4},
       {"DEPINDSLD", 'N', 15, 4},
       {"BENSSLD", 'N', 10, 2},
       {"FLAG", 'C', 1, 0}},
      {{"CGASB", "CONTA+NUMEROBEM+DTOS(DATAAQUIS)+DTOS(DATA)+BXSEQ"}},
      {{"12101001", "0010000001", D(2007, 3, 10), D(2008, 1, 31), kNull, 10.0, 0.0, 10.0, 1.0, "1"},
       {"12101001", "0010000001", D(2007, 3, 10), D(2008, 2, 29), kNull, 10.0, 0.0, 20.0, 1.0, "1"},
       {"12101001", "0010000002", D(2008, 1, 15), D(2008, 2, 29), kNull, 5.0, 0.0, 5.0, 1.0, "1"},
       {"12101002", "0020000001", D(2006, 5, 20), D(2008, 1, 31), kNull, 20.0, 0.0, 200.0, 1.0,
        "1"},
       {"12101002", "0020000001", D(2006, 5, 20), D(2008, 2, 15), "001", 0.0, 30.0, 0.0, 0.0,
        "0"}});
}

void TSqlFixture::BuildLalur() {
  const QString a = Ano(2008);
  CreateTable(a, "LAPL",
              {{"CODIGO", 'C', 5, 0},
               {"NOME", 'C', 100, 0},
               {"DESCRICAO", 'C', 254, 0},
               {"DESATIVAR", 'D', 8, 0},
               {"CONTA", 'C', 19, 0},
               {"DELCSBCN", 'C', 1, 0}},
              {{"LAPLA", "CODIGO"}, {"LAPLB", "NOME"}},
              {{"11000", "LUCRO LIQUIDO"},
               {"20000", "ADICOES"},
               {"20100", "ADICOES DIVERSAS"},
               {"20101", "MULTAS"},
               {"30000", "EXCLUSOES"},
               {"30101", "DIVIDENDOS RECEBIDOS"},
               {"40000", "PREJUIZOS"}});
  CreateTable(a, "LALA",
              {{"CODIGO", 'C', 5, 0},
               {"CTALALUR", 'C', 5, 0},
               {"DATA", 'D', 8, 0},
               {"VALOR", 'N', 15, 2},
               {"HISTORICO", 'C', 100, 0}},
              {{"LALAA", "CODIGO"}, {"LALAB", "CTALALUR"}, {"LALAC", "DATA"}},
              {{"00001", "20101", D(2008, 1, 15), 500.0, "MULTA TRANSITO"},
               {"00002", "30101", D(2008, 2, 10), 1200.0, "DIVIDENDOS"},
               {"00003", "20101", D(2008, 3, 5), 300.0, "MULTA FISCAL"}});
  CreateTable(a, "LALI",
              {{"CODIGO", 'C', 5, 0},
               {"NOME", 'C', 100, 0},
               {"TIPOCONTA", 'C', 1, 0},
               {"DATA", 'D', 8, 0},
               {"AUTOMATICO", 'C', 1, 0},
               {"CTALALUR", 'C', 5, 0},
               {"PERUSOSLD", 'N', 6, 2}},
              {{"LALIA", "CODIGO"}, {"LALIB", "NOME"}},
              {{"00001", "PROVISAO", "D", D(2008, 1, 1), "N", "20101", 30.0},
               {"00002", "DEPRECIACAO ACELERADA", "C", D(2008, 1, 1), "N", "30101", 0.0},
               {"00003", "PREJUIZO 2007", "D", D(2007, 12, 31), "S", "40000", kNull},
               {"00004", "PREJUIZO JAN", "D", D(2008, 1, 31), "S", "40000", kNull},
               {"00005", "AJUSTE FEV", "C", D(2008, 2, 15), "S", "20101", -5.0}});
  CreateTable(
      a, "LALB",
      {{"CODIGO", 'C', 5, 0},
       {"DATA", 'D', 8, 0},
       {"SEQUENCIA", 'C', 2, 0},
       {"MESCORRECA", 'C', 2, 0},
       {"BASECOR", 'N', 15, 2},
       {"COEFICIENT", 'N', 15, 6},
       {"VRDEBITO", 'N', 15, 2},
       {"VRCREDITO", 'N', 15, 2},
       {"SALDO", 'N', 15, 2},
       {"HISTORICO", 'C', 100, 0},
       {"AUTOMATICO", 'C', 1, 0},
       {"AJUSTE", 'C', 1, 0}},
      {{"LALBA", "CODIGO+DTOS(DATA)+SEQUENCIA"}, {"LALBB", "CODIGO"}},
      {{"00001", D(2008, 1, 15), "00", kNull, kNull, kNull, 100.0, 0.0, 100.0, "CONSTITUICAO", "N",
        "N"},
       {"00001", D(2008, 2, 10), "00", kNull, kNull, kNull, 0.0, 30.0, 70.0, "REVERSAO", "S", "N"},
       {"00003", D(2008, 1, 31), "00", kNull, kNull, kNull, 0.0, 200.0, 800.0, "COMPENSACAO", "S",
        "N"},
       {"00004", D(2008, 3, 31), "00", kNull, kNull, kNull, 50.0, 0.0, 50.0, "PREJUIZO", "N",
        "N"}});
  const QDate enc(2008, 1, 31);
  CreateTable(a, "LALM",
              {{"TIPOLIVRO", 'C', 1, 0},
               {"DATAENC", 'D', 8, 0},
               {"DATA", 'D', 8, 0},
               {"CONTALALUR", 'C', 5, 0},
               {"SEQUENCIA", 'C', 2, 0},
               {"HISTORICO", 'C', 100, 0},
               {"SALDO", 'N', 15, 2},
               {"DEBITO", 'N', 15, 2},
               {"CREDITO", 'N', 15, 2},
               {"BASECOR", 'N', 15, 2},
               {"COEFICIENT", 'N', 15, 6},
               {"MESCOR", 'C', 2, 0}},
              {{"LALMA", "TIPOLIVRO+DTOS(DATAENC)+DTOS(DATA)+CONTALALUR+SEQUENCIA"},
               {"LALMB", "TIPOLIVRO+DTOS(DATAENC)+CONTALALUR+DTOS(DATA)+SEQUENCIA"}},
              {{"A", enc, enc, "11000", kNull, "LUCRO LIQUIDO", 1150.0},
               {"A", enc, D(2008, 1, 15), "20101", "00", "MULTA TRANSITO", 500.0},
               {"A", enc, D(2008, 1, 20), "20101", "01", "MULTA ESTACIONAMENTO", 200.0},
               {"A", enc, D(2008, 1, 25), "30101", "00", "DIVIDENDOS", 400.0},
               {"B", enc, D(2008, 1, 15), "00001", "00", "CONSTITUICAO", 100.0, 100.0, 0.0},
               {"A", D(2008, 2, 29), D(2008, 2, 10), "30101", "00", "DIVIDENDOS", 1200.0}});
}

// ---- running statements ----

QString PastaDe(const TSqlFixture& fx, TPasta pasta) {
  switch (pasta) {
    case TPasta::Root:
      return fx.Root();
    case TPasta::Dados:
      return fx.Dados();
    case TPasta::Empresa:
      return fx.Empresa();
    case TPasta::Ano2007:
      return fx.Ano(2007);
    case TPasta::Ano2008:
      return fx.Ano(2008);
  }
  return QString();
}

std::vector<std::string> Show(const QStringList& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.toStdString());
  return out;
}

QStringList Expand(const QStringList& sql, const TSqlFixture& fx) {
  QStringList out;
  for (QString line : sql) {
    line.replace("{ROOT}", fx.Root());
    line.replace("{DADOS}", fx.Dados());
    line.replace("{EMPRESA}", fx.Empresa());
    out << line;
  }
  return out;
}

namespace {

void SetParams(TQuery& q, const std::vector<TParamSpec>& params) {
  for (const auto& p : params) {
    TParam& param = q.ParamByName(p.name);
    switch (p.value.typeId()) {
      case QMetaType::Int:
        param.SetAsInteger(p.value.toInt());
        break;
      case QMetaType::Double:
        param.SetAsFloat(p.value.toDouble());
        break;
      case QMetaType::QDate:
        param.SetAsDate(p.value.toDate());
        break;
      default:
        param.SetAsString(p.value.toString());
        break;
    }
  }
}

// A value as the expectations write it: text without trailing blanks, integers plain,
// floats with two decimals, dates as yyyy-mm-dd, null as nothing.
QString Cell(const TField* f) {
  if (f->IsNull()) return QString();
  switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
      return QString::number(f->AsVariant().toLongLong());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return QString::number(f->AsFloat(), 'f', 2);
    case ftDate:
    case ftDateTime:
      return f->AsDateTime().date().toString("yyyy-MM-dd");
    case ftBoolean:
      return f->AsBoolean() ? "T" : "F";
    default: {
      QString s = f->AsString();
      while (s.endsWith(' ')) s.chop(1);
      return s;
    }
  }
}

QStringList ReadRows(TDataSet& ds, const QStringList& columns) {
  QStringList rows;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    QStringList cells;
    for (const auto& c : columns)  // "#n": the n-th column, for unnamed ones
      cells << Cell(c.startsWith('#') ? ds.Fields()[c.mid(1).toInt()] : ds.FieldByName(c));
    rows << cells.join('|');
  }
  return rows;
}

}  // namespace

QStringList RunSelect(const TSqlFixture& fx, const TSelectCase& c) {
  TQuery q;
  q.SetDatabaseName(PastaDe(fx, c.pasta));
  q.SetSQL(Expand(c.sql, fx));
  SetParams(q, c.params);
  q.Open();
  QStringList rows = ReadRows(q, c.columns);
  q.Close();
  return rows;
}

int RunExec(const TSqlFixture& fx, const TExecCase& c) {
  TQuery q;
  q.SetDatabaseName(PastaDe(fx, c.pasta));
  q.SetSQL(Expand(c.sql, fx));
  SetParams(q, c.params);
  q.ExecSQL();
  return q.RowsAffected();
}

QStringList ReadTable(const QString& folder, const QString& table, const QString& tag,
                      const QStringList& fields) {
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(table);
  t.SetSetDeleted(true);  // as the program reads its tables
  if (!tag.isEmpty()) t.SetIndexName(tag);
  t.Open();
  QStringList rows = ReadRows(t, fields);
  t.Close();
  return rows;
}

void CheckSelect(const TSelectCase& c) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  QStringList got = RunSelect(fx, c);
  QStringList want = c.rows;
  if (!c.ordered) {
    got.sort();
    want.sort();
  }
  EXPECT_EQ(Show(got), Show(want)) << Expand(c.sql, fx).join('\n').toStdString();
}

void CheckExec(const TExecCase& c) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  EXPECT_EQ(RunExec(fx, c), c.affected);
  const QString folder = PastaDe(fx, c.pasta);
  const QStringList byTag = ReadTable(folder, c.table, c.tag, c.fields);
  QStringList natural = ReadTable(folder, c.table, QString(), c.fields);
  natural.sort();
  QStringList sortedTag = byTag;
  sortedTag.sort();
  EXPECT_EQ(Show(sortedTag), Show(natural)) << "the tag must hold exactly the table's records";
  if (!c.after.isEmpty()) {
    EXPECT_EQ(Show(byTag), Show(c.after));
  }
  if (c.count >= 0) {
    EXPECT_EQ(byTag.size(), c.count);
  }
}

}  // namespace dbe::sqltest
