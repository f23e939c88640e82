// A DBF reader of the power-cut tests' own, sharing no code with the engine: what any dBASE
// reader needs of a table to read it whole, checked from the published layout.
//
//   offset  size  field
//   0       1     version (level 7: 0x04, 0x8C with memo; earlier levels 0x03, 0x83, 0x8B, 0xF5)
//   4       4     record count, little-endian
//   8       2     header length (descriptors and their terminator 0x0D included)
//   10      2     record length (the flag byte and every field)
//   32 / 68       field descriptors of 32 / 48 bytes (level 7): the name up to its first zero
//                 (11 / 32 bytes), the type letter, the width and the decimals after it
//   H             records: a flag (' ' live, '*' deleted), then each field as text; after the
//                 last record an end mark 0x1A may follow
//
// A table is whole when the descriptors are (named, of known letters, their widths filling the
// record), the header's count is the records the file holds, every flag is a blank or '*', and
// every live record's numbers and dates parse and its texts hold no zero byte.
#pragma once

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace dbflido {

struct TCampo {
  std::string nome;
  char tipo = 'C';
  int largura = 0;
  int decimais = 0;
  int deslocamento = 0;  // in the record (the flag is 0)
};

struct TTabela {
  std::string erro;  // empty: read whole
  std::vector<TCampo> campos;
  std::vector<std::string> vivos;  // live records, whole
  int apagados = 0;

  const TCampo* Campo(const std::string& nome) const {
    for (const TCampo& c : campos)
      if (c.nome == nome) return &c;
    return nullptr;
  }
  // A field of a live record, without its blanks at either end.
  std::string Texto(const std::string& registro, const std::string& nome) const {
    const TCampo* c = Campo(nome);
    if (!c) return {};
    std::string t = registro.substr(size_t(c->deslocamento), size_t(c->largura));
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
  }
};

inline uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint32_t Le16(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

// A number's text in cents, rounded half away from zero; nothing when it does not parse.
// Blank is zero.
inline std::optional<int64_t> Centavos(const std::string& texto) {
  size_t i = 0;
  while (i < texto.size() && texto[i] == ' ') ++i;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == '-' || texto[i] == '+')) negativo = texto[i++] == '-';
  int64_t inteiro = 0;
  int digitos = 0, fracao = 0;
  int64_t centavos = 0;
  bool ponto = false, meio = false;
  for (; i < texto.size() && texto[i] != ' '; ++i) {
    const char c = texto[i];
    if (c == '.' && !ponto) {
      ponto = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digitos;
    if (!ponto) {
      if (inteiro > INT64_MAX / 1000) return std::nullopt;
      inteiro = inteiro * 10 + (c - '0');
    } else if (fracao < 2) {
      centavos = centavos * 10 + (c - '0');
      ++fracao;
    } else if (fracao++ == 2) {
      meio = c >= '5';
    }
  }
  while (i < texto.size() && texto[i] == ' ') ++i;
  if (i != texto.size() || (digitos == 0 && texto.find_first_not_of(' ') != std::string::npos))
    return std::nullopt;
  while (fracao < 2) {
    centavos *= 10;
    ++fracao;
  }
  const int64_t v = inteiro * 100 + centavos + (meio ? 1 : 0);
  return negativo ? -v : v;
}

inline bool DataValida(const std::string& t) {
  if (t.find_first_not_of(' ') == std::string::npos) return true;
  if (t.size() != 8 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  const int a = std::stoi(t.substr(0, 4)), m = std::stoi(t.substr(4, 2)), d = std::stoi(t.substr(6));
  static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return a > 0 && m >= 1 && m <= 12 && d >= 1 && d <= dias[m - 1] &&
         (m != 2 || d < 29 || (a % 4 == 0 && (a % 100 != 0 || a % 400 == 0)));
}

inline TTabela Le(const std::string& caminho) {
  TTabela t;
  std::ifstream f(caminho, std::ios::binary);
  if (!f) {
    t.erro = "cannot be read";
    return t;
  }
  const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto falha = [&](const std::string& porque) {
    t.erro = porque;
    return t;
  };
  if (b.size() < 32) return falha("shorter than a header");
  const uint8_t versao = uint8_t(b[0]);
  static const std::set<uint8_t> versoes = {0x03, 0x04, 0x83, 0x8B, 0x8C, 0xF5};
  if (!versoes.count(versao)) return falha("version byte " + std::to_string(versao));
  const bool nivel7 = (versao & 0x07) == 0x04;
  const size_t contagem = Le32(b, 4), cabecalho = Le16(b, 8), registro = Le16(b, 10);
  const size_t tamanho = nivel7 ? 48 : 32, nomeMax = nivel7 ? 32 : 11;
  if (cabecalho > b.size()) return falha("header past the end of the file");
  if (registro < 1) return falha("record length 0");
  size_t at = nivel7 ? 68 : 32;
  int deslocamento = 1;
  for (;;) {
    if (at >= cabecalho) return falha("descriptors without their terminator");
    if (uint8_t(b[at]) == 0x0D) break;
    if (at + tamanho > cabecalho) return falha("a descriptor cut by the header's end");
    TCampo c;
    const std::string nome = b.substr(at, nomeMax);
    c.nome = nome.substr(0, nome.find('\0'));
    c.tipo = b[at + nomeMax];
    c.largura = uint8_t(b[at + nomeMax + 1]);
    c.decimais = uint8_t(b[at + nomeMax + 2]);
    if (c.nome.empty() || c.nome.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "abcdefghijklmnopqrstuvwxyz0123456789_") !=
                              std::string::npos)
      return falha("a descriptor's name is not whole");
    if (std::string("CNDLFMBGIO@+").find(c.tipo) == std::string::npos || c.largura == 0)
      return falha("field " + c.nome + " of no known type or width");
    if (c.tipo == 'D' && c.largura != 8) return falha("date field " + c.nome + " not 8 wide");
    c.deslocamento = deslocamento;
    deslocamento += c.largura;
    t.campos.push_back(c);
    at += tamanho;
  }
  if (t.campos.empty()) return falha("no field");
  if (size_t(deslocamento) != registro) return falha("fields that do not fill the record");
  const size_t dados = b.size() - cabecalho;
  const size_t noArquivo = dados / registro;
  const size_t resto = dados % registro;
  if (resto > 1 || (resto == 1 && uint8_t(b.back()) != 0x1A))
    return falha("a torn record at the end");
  if (noArquivo != contagem)
    return falha("header counts " + std::to_string(contagem) + " records, the file holds " +
                 std::to_string(noArquivo));
  for (size_t r = 0; r < noArquivo; ++r) {
    const std::string reg = b.substr(cabecalho + r * registro, registro);
    if (reg[0] == '*') {
      ++t.apagados;
      continue;
    }
    if (reg[0] != ' ')
      return falha("record " + std::to_string(r + 1) + " flagged " +
                   std::to_string(int(uint8_t(reg[0]))));
    for (const TCampo& c : t.campos) {
      const std::string v = reg.substr(size_t(c.deslocamento), size_t(c.largura));
      bool ok = true;
      if (c.tipo == 'N' || c.tipo == 'F')
        ok = Centavos(v).has_value();
      else if (c.tipo == 'D')
        ok = DataValida(v);
      else if (c.tipo == 'C')
        ok = v.find('\0') == std::string::npos;
      if (!ok)
        return falha("record " + std::to_string(r + 1) + ": field " + c.nome + " reads \"" + v +
                     "\"");
    }
    t.vivos.push_back(reg);
  }
  return t;
}

// Every table under raiz (any case of .dbf), by its path from raiz: what is wrong with each
// one that is not whole.
inline std::map<std::string, std::string> TabelasQuebradas(const std::string& raiz) {
  std::map<std::string, std::string> r;
  namespace fs = std::filesystem;
  for (const auto& e : fs::recursive_directory_iterator(raiz)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = char(std::toupper(uint8_t(c)));
    if (ext != ".DBF") continue;
    const TTabela t = Le(e.path().string());
    if (!t.erro.empty()) r[fs::relative(e.path(), raiz).string()] = t.erro;
  }
  return r;
}

// Balances of a year by (month, account, kind): (debit, credit) in cents, rows of zeros out.
using TSaldos = std::map<std::tuple<std::string, std::string, std::string>, std::pair<int64_t, int64_t>>;

// The balances the year's table holds (CGSC: CONTAS, MES, TIPO, DEBITO, CREDITO), of the
// months given.
inline TSaldos SaldosDaTabela(const std::string& pastaDoAno, const std::set<std::string>& meses) {
  TSaldos s;
  const TTabela t = Le(pastaDoAno + "/CGSC.DBF");
  for (const std::string& r : t.vivos) {
    const std::string mes = t.Texto(r, "MES");
    if (!meses.count(mes)) continue;
    auto& v = s[{mes, t.Texto(r, "CONTAS"), t.Texto(r, "TIPO")}];
    v.first += Centavos(t.Texto(r, "DEBITO")).value_or(0);
    v.second += Centavos(t.Texto(r, "CREDITO")).value_or(0);
  }
  std::erase_if(s, [](const auto& p) { return p.second == std::pair<int64_t, int64_t>{}; });
  return s;
}

// The balances the months' entries make (CGLAmm: DOC, DEB, CRED, VALOR): each side on its
// account and every superior account of a chart of the level widths given, zeros on the right;
// documents 99998 and 99999 are the monthly and annual closings' kinds 2 and 3, the rest 1.
inline TSaldos SaldosDosLancamentos(const std::string& pastaDoAno, const std::set<std::string>& meses,
                                    const std::vector<int>& niveis) {
  TSaldos s;
  for (const std::string& mes : meses) {
    const std::string arquivo = pastaDoAno + "/CGLA" + mes + ".DBF";
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0) continue;
    const TTabela t = Le(arquivo);
    for (const std::string& r : t.vivos) {
      const std::string doc = t.Texto(r, "DOC");
      const std::string tipo = doc == "99999" ? "3" : doc == "99998" ? "2" : "1";
      const int64_t valor = Centavos(t.Texto(r, "VALOR")).value_or(0);
      for (const bool debito : {true, false}) {
        const std::string conta = t.Texto(r, debito ? "DEB" : "CRED");
        if (conta.empty()) continue;
        std::set<std::string> superiores;
        size_t prefixo = 0;
        for (const int n : niveis) {
          prefixo += size_t(n);
          if (prefixo > conta.size()) break;
          const std::string p = conta.substr(0, prefixo);
          superiores.insert(p + std::string(conta.size() - prefixo, '0'));
          if (conta.find_first_not_of('0', prefixo) == std::string::npos) break;
        }
        for (const std::string& c : superiores)
          (debito ? s[{mes, c, tipo}].first : s[{mes, c, tipo}].second) += valor;
      }
    }
  }
  std::erase_if(s, [](const auto& p) { return p.second == std::pair<int64_t, int64_t>{}; });
  return s;
}

}  // namespace dbflido
