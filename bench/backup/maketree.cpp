// A data tree of dBASE III tables shaped like a year of journal entries per company: the monthly
// entry files (dates, account codes, amounts, histories padded with blanks), their cost-centre
// and total files, the year's chart and balances, and the small root and system registers.
#include "maketree.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TCampo {
  const char* nome;
  char tipo;
  int largura;
  int decimais;
};

const std::vector<TCampo> kLanc = {{"EMPRESA", 'C', 4, 0}, {"DATA", 'D', 8, 0},
                                   {"LANC", 'C', 6, 0},    {"DOC", 'C', 10, 0},
                                   {"CONTA", 'C', 19, 0},  {"TIPO", 'C', 1, 0},
                                   {"VALOR", 'N', 16, 2},  {"HIST", 'C', 200, 0},
                                   {"CCUSTO", 'C', 6, 0}};
const std::vector<TCampo> kPlano = {{"CODIGO", 'C', 19, 0}, {"ACESSO", 'C', 3, 0},
                                    {"AUXILIAR", 'C', 5, 0}, {"NOME", 'C', 30, 0},
                                    {"TIPO", 'C', 1, 0},     {"GRAU", 'C', 2, 0}};
const std::vector<TCampo> kSaldo = {{"CODIGO", 'C', 19, 0}, {"MES", 'C', 2, 0},
                                    {"DEBITO", 'N', 16, 2}, {"CREDITO", 'N', 16, 2},
                                    {"SALDO", 'N', 16, 2}};

const char* const kHistoricos[] = {
    "PAGAMENTO DE FORNECEDOR CONFORME NOTA FISCAL", "RECEBIMENTO DE CLIENTE REF. DUPLICATA",
    "DEPOSITO BANCARIO EM CONTA CORRENTE",          "TARIFA BANCARIA DO MES",
    "FOLHA DE PAGAMENTO DOS FUNCIONARIOS",          "PROVISAO DE FERIAS E 13O SALARIO",
    "VENDA DE MERCADORIAS A PRAZO",                 "COMPRA DE MATERIAL DE ESCRITORIO",
    "RECOLHIMENTO DE ICMS DO PERIODO",              "ALUGUEL DO IMOVEL DA SEDE",
};

class TGerador {
 public:
  explicit TGerador(uint32_t semente) : rnd_(semente) {}
  int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rnd_); }
  std::string Conta() {
    char b[20];
    std::snprintf(b, sizeof b, "%d%d%02d%02d%04d", Entre(1, 5), Entre(1, 3), Entre(1, 12),
                  Entre(1, 20), Entre(1, 400));
    return b;
  }
  std::string Historico() {
    std::string h = kHistoricos[Entre(0, 9)];
    h += " N. " + std::to_string(Entre(1000, 999999));
    if (Entre(0, 2) == 0) h += " - " + std::string(kHistoricos[Entre(0, 9)]);
    return h;
  }
  std::mt19937 rnd_;
};

std::string Ajusta(std::string s, const TCampo& c) {
  if (c.tipo == 'N') {
    if (int(s.size()) < c.largura) s.insert(0, size_t(c.largura) - s.size(), ' ');
  } else {
    s.resize(size_t(c.largura), ' ');
  }
  return s.substr(0, size_t(c.largura));
}

// Writes a dBASE III table of n records; linha gives each record's values.
void GravaTabela(const fs::path& arquivo, const std::vector<TCampo>& campos, int n,
                 const std::function<std::vector<std::string>(int)>& linha) {
  fs::create_directories(arquivo.parent_path());
  std::FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (!f) return;
  int tamanho = 1;
  for (const auto& c : campos) tamanho += c.largura;
  const int cabecalho = 32 + 32 * int(campos.size()) + 1;
  uint8_t h[32] = {0x03, 126, 12, 31};
  std::memcpy(h + 4, &n, 4);
  h[8] = uint8_t(cabecalho);
  h[9] = uint8_t(cabecalho >> 8);
  h[10] = uint8_t(tamanho);
  h[11] = uint8_t(tamanho >> 8);
  std::fwrite(h, 1, 32, f);
  for (const auto& c : campos) {
    uint8_t d[32] = {};
    std::strncpy(reinterpret_cast<char*>(d), c.nome, 10);
    d[11] = uint8_t(c.tipo);
    d[16] = uint8_t(c.largura);
    d[17] = uint8_t(c.decimais);
    std::fwrite(d, 1, 32, f);
  }
  std::fputc(0x0D, f);
  std::string reg;
  for (int i = 0; i < n; ++i) {
    const std::vector<std::string> v = linha(i);
    reg.assign(1, ' ');
    for (size_t k = 0; k < campos.size(); ++k) reg += Ajusta(v[k], campos[k]);
    std::fwrite(reg.data(), 1, reg.size(), f);
  }
  std::fputc(0x1A, f);
  std::fclose(f);
}

}  // namespace

int64_t FazArvore(const std::string& raiz, int megabytes) {
  const fs::path root = fs::path(raiz) / "ORBALISTRA";
  const fs::path dados = root / "CONTABIL";
  TGerador g(12345);
  constexpr int kEmpresas = 4, kAnos = 3;
  // Bytes of one monthly entry record; the entry files carry about 80 % of the tree.
  const int64_t alvo = int64_t(megabytes) << 20;
  const int porMes = int(alvo * 8 / 10 / (kEmpresas * kAnos * 12) / 270);
  for (const char* t : {"GECE", "CTUS", "CTAD", "GESR"})
    GravaTabela(root / (std::string(t) + ".DBF"), kPlano, 500,
                [&](int) { return std::vector<std::string>{g.Conta(), "001", "", g.Historico().substr(0, 30), "A", "05"}; });
  for (const char* t : {"CGHP", "CGLP", "CGPG"})
    GravaTabela(dados / (std::string(t) + ".DBF"), kPlano, 2000,
                [&](int) { return std::vector<std::string>{g.Conta(), "001", "", g.Historico().substr(0, 30), "A", "05"}; });
  for (int e = 1; e <= kEmpresas; ++e) {
    char emp[8];
    std::snprintf(emp, sizeof emp, "%04d", e);
    GravaTabela(dados / emp / "CGSO.DBF", kPlano, 50,
                [&](int) { return std::vector<std::string>{g.Conta(), "", "", "SOCIO", "A", "01"}; });
    for (int a = 0; a < kAnos; ++a) {
      const std::string ano = std::to_string(2010 + a);
      const fs::path pasta = dados / emp / ano;
      GravaTabela(pasta / "CGPC.DBF", kPlano, 3000, [&](int) {
        return std::vector<std::string>{g.Conta(), std::to_string(g.Entre(1, 999)), "", g.Historico().substr(0, 30), "A", "05"};
      });
      GravaTabela(pasta / "CGSC.DBF", kSaldo, 3000 * 12, [&](int i) {
        return std::vector<std::string>{g.Conta(), std::to_string(i % 12 + 1), std::to_string(g.Entre(0, 9999999)) + ".00",
                                        std::to_string(g.Entre(0, 9999999)) + ".00", std::to_string(g.Entre(0, 9999999)) + ".00"};
      });
      for (int m = 1; m <= 12; ++m) {
        char mm[4];
        std::snprintf(mm, sizeof mm, "%02d", m);
        auto lanc = [&](int i) {
          char data[12];
          std::snprintf(data, sizeof data, "%s%s%02d", ano.c_str(), mm, g.Entre(1, 28));
          return std::vector<std::string>{emp, data, std::to_string(i / 2 + 1), std::to_string(g.Entre(1, 99999)),
                                          g.Conta(), i % 2 ? "C" : "D",
                                          std::to_string(g.Entre(1, 9999999)) + "." + std::to_string(g.Entre(10, 99)),
                                          g.Historico(), g.Entre(0, 3) ? "" : "000101"};
        };
        GravaTabela(pasta / (std::string("CGLA") + mm + ".DBF"), kLanc, porMes, lanc);
        GravaTabela(pasta / (std::string("CGLC") + mm + ".DBF"), kLanc, porMes / 8, lanc);
        GravaTabela(pasta / (std::string("CGLS") + mm + ".DBF"), kSaldo, porMes / 10, [&](int) {
          return std::vector<std::string>{std::to_string(g.Entre(1, 99999)), mm, "1.00", "1.00", "0.00"};
        });
        GravaTabela(pasta / (std::string("CGMM") + mm + ".DBF"), kSaldo, 2000, [&](int) {
          return std::vector<std::string>{g.Conta(), mm, std::to_string(g.Entre(0, 99999)) + ".00", "0.00", "0.00"};
        });
      }
    }
  }
  int64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) total += int64_t(e.file_size());
  return total;
}
