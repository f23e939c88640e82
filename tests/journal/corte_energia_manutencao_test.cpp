// A power cut at any write of a whole-file run: a carry-over into the next year, a restore of
// the company's year from its backup, a month's renumbering. Each run once in a forked station
// with every change recorded (disco_gravado.h), the disk rebuilt at cut points drawn from a
// seed keeping none, all or a seeded part of what was not synced, and the tree opened by a
// station of another boot, which then posts: the run is there whole or not at all (whole when
// it was reported ended), the station was told when it found the run under way, nothing of
// the run is left in the tree, every table is whole for the tests' own dBASE reader and the
// year's balances are those its entries make, before and after that post. On the local path
// and on the network path; at drawn cuts, and after every sync keeping only what was synced.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdlib>
#include <random>

#include "core/recuperacao.h"
#include "journal/renumera.h"
#include "journal/reprocessa.h"
#include "journal/transferencia.h"
#include "maintenance/backup.h"
#include "maintenance/reindexa.h"
#include "maintenance/restore.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/swaprecovery.h"
#include "registers/copiaplano.h"
#include "registers/empresas.h"
#include "tests/common/outra_estacao.h"
#include "tests/journal/corte_energia.h"
#include "tests/journal/disco_gravado.h"
#include "tests/journal/disco_gravado_dbf.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

const QString kAnoSeguinte = QStringLiteral("2026");
const QString kOutra = QStringLiteral("0002");

constexpr int kCortesManutencao = estacao::Rodadas(15, 2);
constexpr bool kFixosManutencao = !estacao::kSanitizado;

std::string PastaDoAnoDe(const QString& ano) {
  return (DiretorioDados + kEmpresa + u'/' + ano + u'/').toStdString();
}

std::set<std::string> MesesDoAno() {
  std::set<std::string> meses{"00"};
  for (int m = 1; m <= 12; ++m) meses.insert(TextoMes(m).toStdString());
  return meses;
}

// The balance rows of a year as the tests' own reader finds them, one text a row.
std::vector<std::string> SaldosLidos(const QString& ano, const std::set<std::string>& meses) {
  std::vector<std::string> r;
  for (const auto& [chave, valor] : dbflido::SaldosDaTabela(PastaDoAnoDe(ano), meses))
    r.push_back(std::get<0>(chave) + ' ' + std::get<1>(chave) + ' ' + std::get<2>(chave) + ' ' +
                std::to_string(valor.first) + ' ' + std::to_string(valor.second));
  return r;
}

std::vector<std::string> ChavesDoMes(int mes) {
  std::vector<std::string> r;
  for (const QString& c : ChavesLancamentos(mes)) r.push_back(c.toStdString());
  return r;
}

// Every live row of a month's table, fields joined, sorted.
std::vector<std::string> LinhasDaTabelaDoMes(const QString& arquivo, int mes) {
  TZrTable t;
  if (!AbreArquivoMes(t, arquivo, kEmpresa, kAno, mes)) return {};
  return estacao::LinhasVivas(t);
}

QString CampoDaEmpresa(const char* campo) {
  TZrTable t;
  if (!AbreArquivo(t, "GECE", {}, {}, {}, true, false, true) || !t.LocalizaChave({kEmpresa}))
    return QStringLiteral("?");
  return T(t, campo);
}

bool TerminouAntes(const std::vector<disco::TEvento>& eventos, size_t corte) {
  for (size_t i = 0; i < corte && i < eventos.size(); ++i)
    if (eventos[i].tipo == disco::TTipo::Marca && eventos[i].bytes == "S") return true;
  return false;
}

// A run of the scenario: the station's run, what the next station first opens (its repair),
// what it then finds of the books the run changes, and the notice of a run it found under way.
struct TManutencao {
  const char* nome;
  std::function<void()> executa;
  std::function<void()> abre;
  std::function<estacao::TFoto()> foto;
  QString aviso;
  // The words by which the next station says it finished the run rather than undid it.
  QString feita = QStringLiteral("concluída");
  std::set<int> fixos;  // draws played past the first ones: where faults showed
  // What else the next station must find, given the photograph (whole or not) and the notice.
  std::function<void(bool inteira, const QString& dito)> confere;
  // What a whole run must have made, checked once.
  std::function<void()> confereInteira;
  // The run made again after the next post: it takes up whatever the cut left.
  std::function<void()> depois;
};

class CorteDeEnergiaEmManutencao : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    InstalaAvisoTrocas();
    DefineTiposDosGrupos(kAno);
    DefineRacc("S");
    Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
    Rateio(kVendas, {{"0003", 100}});
    std::mt19937 rng(29);
    for (int mes : {1, 3}) {
      auto m = AbreMes(mes);
      for (int i = 0; i < (mes == 3 ? 6 : 2); ++i) GravaLancamento(*m, NovoEm(mes, rng));
    }
  }
  void TearDown() override {
    dbe::SetSwapRecoveredHandler(nullptr);
    dbe::opmark::SetHandler(anterior_);
    RenumeracaoAntesDeRenomear = nullptr;
  }

  static TGravacaoLancamento NovoEm(int mes, std::mt19937& rng) {
    static const QString pares[][2] = {{kCaixa, kVendas},
                                       {kBanco, kVendas},
                                       {kAluguel, kCaixa},
                                       {kClientes, kFornecedores},
                                       {kImobilizado, kBanco}};
    const auto& par = pares[rng() % 5];
    TGravacaoLancamento g;
    g.Lancamento.DOC = QString("%1").arg(100 + rng() % 3, 5, 10, QChar('0'));
    g.Lancamento.DATA = QDate(2025, mes, 1 + int(rng() % 28));
    g.Lancamento.DEB = par[0];
    g.Lancamento.CRED = par[1];
    g.Lancamento.VALOR = 1 + double(rng() % 100000) / 100.0;
    g.Lancamento.CODHIST = "00001";
    return g;
  }

  QString Guarda() const { return QFileInfo(d.geral).dir().filePath(QStringLiteral("inodes")); }

  // The scenario's run whole, in a station of its own, photographed; the tree put back.
  estacao::TFoto FotoDaRunInteira(const TManutencao& m, const disco::TArvore& antes) {
    bool ok = false;
    estacao::Roda(m.executa, -1, ok);
    EXPECT_TRUE(ok) << "the whole run failed";
    m.abre();
    const estacao::TFoto foto = m.foto();
    if (m.confereInteira) m.confereInteira();
    disco::Reconstroi(d.geral, Guarda(), antes);
    return foto;
  }

  void Corta(const TManutencao& m, disco::TModo modo = disco::TModo::Sorteados) {
    ASSERT_TRUE(QDir().mkpath(Guarda()));
    const disco::TArvore arvore = disco::Fotografa(d.geral, Guarda());
    m.abre();
    const estacao::TFoto antes = m.foto();
    const estacao::TFoto inteira = FotoDaRunInteira(m, arvore);
    ASSERT_NE(antes, inteira) << "the run changes nothing";
    int achadas = 0;
    const int jogados = disco::CortaEmPontos(
        {m.nome, kCortesManutencao, kFixosManutencao ? m.fixos : std::set<int>{}, modo}, d.geral,
        Guarda(), arvore,
        [&] {
          m.executa();
          disco::Marca("S");
        },
        [&](const std::vector<disco::TEvento>& eventos, size_t corte, bool& avisou) {
          const int falhas = disco::FalhasDoTeste();
          estacao::TAvisos avisos;
          try {
            m.abre();  // the first open repairs what the cut left
          } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot open: " << e.what();
            return false;
          }
          const estacao::TFoto agora = m.foto();
          const bool terminou = TerminouAntes(eventos, corte);
          // A swap journal whose words never reached the disk is told in general words.
          const QString geral = "Uma operação de outra estação que substituía arquivos na pasta ";
          const QString dito = estacao::AvisoDaRodada(
              avisos, !avisos.textos.isEmpty() && avisos.textos[0].startsWith(geral) ? geral : m.aviso);
          avisou = !dito.isEmpty();
          if (terminou) {
            EXPECT_TRUE(agora == inteira) << "a run reported ended, not whole:\n"
                                          << estacao::Diferencas(agora, inteira);
          } else if (avisou && !dito.contains(m.feita)) {
            EXPECT_TRUE(agora == antes) << "told as undone, not as before: " << dito.toStdString()
                                        << "\n" << estacao::Diferencas(agora, antes);
          } else {
            EXPECT_TRUE(agora == inteira || agora == antes)
                << "neither whole nor as before (" << dito.toStdString()
                << ")\nagainst a whole run:\n" << estacao::Diferencas(agora, inteira)
                << "against the state before:\n" << estacao::Diferencas(agora, antes);
          }
          if (m.confere) m.confere(agora == inteira, dito);
          const auto restos = [&](const char* quando) {
            const QStringList r = estacoes::Restos(d.geral);
            EXPECT_TRUE(r.isEmpty()) << quando << ", left of the run: " << r.join(u' ').toStdString();
          };
          restos("after the recovery");
          ExpectInteiroParaOutroLeitor("after the recovery");
          PostaDepois();
          ExpectInteiroParaOutroLeitor("after the next post");
          if (m.depois) {
            try {
              m.depois();
            } catch (const std::exception& e) {
              ADD_FAILURE() << "the next run: " << e.what();
            }
            ExpectInteiroParaOutroLeitor("after the next run");
          }
          restos("at the end");
          return disco::FalhasDoTeste() == falhas;
        },
        &achadas);
    if (modo == disco::TModo::Sorteados) {
      EXPECT_GE(jogados, disco::kPoliticasPorCorte * kCortesManutencao);
    }
    // Some cut fell in the middle of the run, and the next station said so.
    if (!estacao::kSanitizado) {
      EXPECT_GT(achadas, 0);
    }
  }

  void ExpectInteiroParaOutroLeitor(const char* quando) {
    disco::ExpectInteiroParaOutroLeitor(d.geral, PastaDoAnoDe(kAno), quando);
  }

  // The station that recovered posts once in March: its entry is there and the month agrees
  // with its entries.
  void PostaDepois() {
    SCOPED_TRACE("the next post");
    try {
      auto m = AbreMes(3);
      std::mt19937 rng(31);
      const TResultadoGravacao r = GravaLancamento(*m, NovoEm(3, rng));
      bool achado = false;
      for (const TLancamento& l : LeLancamentos(3)) achado = achado || l.LANC == r.Lanc;
      EXPECT_TRUE(achado) << "entry " << r.Lanc.toStdString();
      ExpectDerivadosRecalculados(*m);
      EXPECT_EQ(LeRateio(3), RecalculaRateio(*m));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "cannot post: " << e.what();
    }
  }

  // The next year configured as this one, with a stale opening row the carry-over replaces.
  void AnoSeguinte() {
    d.ConfigPlano(kEmpresa, kAnoSeguinte, kMascara, {1, 1, 2, 2, 4});
    TZrTable t;
    ASSERT_TRUE(AbreSaldos(t, kEmpresa, kAnoSeguinte));
    const TContextoMes c = Contexto();
    for (const QString& s : ContaESuperiores(kBanco, c.ZerosDireita, c.ZeroEGrau, c.Digitos))
      SomaSaldoLinha(t, CGSC::DEBITO, s, "00", "1", 99900);
  }

  TManutencao Transferencia() {
    TManutencao m;
    m.nome = "a carry-over";
    // 66, 140: the words of the copies kept, their removal lost, the journals' removal kept: told
    // as undone, a year carried.
    m.fixos = {66, 140};
    m.executa = [] {
      QString erro;
      if (!TransfereSaldos(kEmpresa, kAno, msSemAnual, erro))
        throw std::runtime_error(erro.toStdString());
    };
    m.abre = [this] {
      TZrTable t;  // the next year's first open
      if (!AbreArquivo(t, "CGCF", kEmpresa, kAnoSeguinte, {}, false, false, true))
        throw std::runtime_error("the next year's chart configuration does not open");
      AbreMes(3);
    };
    // The next year's opening rows and this year's entries: the company's year below.
    m.foto = [] {
      return estacao::TFoto{{"opening of 2026", SaldosLidos(kAnoSeguinte, {"00"})},
                            {"entries of March", ChavesDoMes(3)},
                            {"entries of January", ChavesDoMes(1)}};
    };
    // Every account's balance of the year the opening row of the next, by the tests' own
    // reader (the sign is the account's nature: the size is compared).
    m.confereInteira = [] {
      std::set<std::string> meses;
      for (int mes = 1; mes <= 12; ++mes) meses.insert(TextoMes(mes).toStdString());
      std::map<std::string, int64_t> esperado, achado;
      for (const auto& [chave, v] :
           dbflido::SaldosDosLancamentos(PastaDoAnoDe(kAno), meses, {1, 1, 2, 2, 4}))
        esperado[std::get<1>(chave)] += v.first - v.second;
      std::erase_if(esperado, [](const auto& p) { return p.second == 0; });
      for (auto& [conta, valor] : esperado) valor = std::abs(valor);
      for (const auto& [chave, v] : dbflido::SaldosDaTabela(PastaDoAnoDe(kAnoSeguinte), {"00"}))
        achado[std::get<1>(chave) + (std::get<2>(chave) == "1" ? "" : " kind " + std::get<2>(chave))] =
            std::abs(v.first - v.second);
      EXPECT_FALSE(esperado.empty());
      EXPECT_EQ(achado, esperado) << "the opening of 2026 against the balances of 2025";
    };
    m.aviso = "A Transferência de Saldos para o exercício 2026 de outra estação na empresa "
              "0001, exercício 2025, foi interrompida antes de terminar.";
    // The company goes to the next year only once that year is whole, and told of a run
    // undone, stays in this one.
    m.confere = [](bool inteira, const QString& dito) {
      const QString ano = CampoDaEmpresa("ANOCTB");
      EXPECT_TRUE(ano == kAno || (ano == kAnoSeguinte && inteira)) << ano.toStdString();
      if (dito.contains(QStringLiteral("a empresa passou ao exercício 2026"))) {
        EXPECT_EQ(ano, kAnoSeguinte);
      }
      if (!dito.isEmpty() && !dito.contains(QStringLiteral("concluída"))) {
        EXPECT_EQ(ano, kAno);
        EXPECT_TRUE(dito.contains("A empresa continua no exercício 2025")) << dito.toStdString();
      }
    };
    return m;
  }

  TManutencao Restauracao() {
    const QString zip = QFileInfo(d.geral).dir().filePath(QStringLiteral("CTBEMP-0001-2025.ZIP"));
    if (GravaCopia(zip, ConteudoCopiaEmpresa(kEmpresa, kAno, 1, 12, Estruturas), {}) <= 0)
      ADD_FAILURE() << "no backup made";
    // After the backup: March posted on, May's tables made, which the archive lacks.
    std::mt19937 rng(37);
    for (int mes : {3, 5}) {
      auto m = AbreMes(mes);
      GravaLancamento(*m, NovoEm(mes, rng));
    }
    TManutencao m;
    m.nome = "a restore";
    m.executa = [zip] {
      const TAnaliseCopia a = AnalisaCopia(zip);
      if (!a.erro.isEmpty()) throw std::runtime_error(a.erro.toStdString());
      RestauraCopia(
          zip, a, {}, [](const QString&) { return true; }, {}, 1,
          [](const QStringList&) { return true; });
    };
    m.abre = [] {
      RecuperaPreparosAbandonados();  // the next start's sweep, then the year's first open
      TZrTable t;
      if (!AbreSaldos(t, kEmpresa, kAno)) throw std::runtime_error("the balances do not open");
    };
    m.foto = [] {
      QStringList tabelas =
          QDir(QString::fromStdString(PastaDoAnoDe(kAno))).entryList({"*.DBF"}, QDir::Files);
      tabelas.sort();
      std::vector<std::string> nomes;
      for (const QString& t : tabelas) nomes.push_back(t.toStdString());
      return estacao::TFoto{{"tables of the year", nomes},
                            {"balances", SaldosLidos(kAno, MesesDoAno())},
                            {"entries of January", ChavesDoMes(1)},
                            {"entries of March", ChavesDoMes(3)},
                            {"entries of May", ChavesDoMes(5)}};
    };
    m.aviso = "A restauração de uma cópia de segurança de outra estação na empresa 0001, "
              "exercício 2025, foi interrompida antes de terminar.";
    // The tables a whole restore replaced are kept for the user, and none is left under the
    // name the swap puts them aside with.
    QStringList doAno =
        QDir(QString::fromStdString(PastaDoAnoDe(kAno))).entryList({"*.DBF"}, QDir::Files);
    m.confere = [this, doAno](bool inteira, const QString&) {
      QStringList deixadas, guardadas;
      for (QDirIterator it(d.geral, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
           it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".troca-ant"))) deixadas << f;
        if (f.contains(QLatin1String("/ANTERIORES_RESTAURACAO/")) &&
            f.contains(u'/' + kEmpresa + u'/' + kAno + u'/'))
          guardadas << it.fileName();
      }
      EXPECT_TRUE(deixadas.isEmpty()) << "left aside: " << deixadas.join(u' ').toStdString();
      if (!inteira) return;
      for (const QString& t : doAno)
        EXPECT_TRUE(guardadas.contains(t))
            << t.toStdString() << " replaced and not kept in ANTERIORES_RESTAURACAO";
    };
    m.depois = m.executa;
    return m;
  }

  TManutencao Renumeracao() {
    TManutencao m;
    m.nome = "a renumbering";
    m.executa = [] { RenumeraMes({kEmpresa, kAno, 3, TOrdemRenumeracao::Data, 101}); };
    m.abre = [this] { AbreMes(3); };
    m.foto = [] {
      return estacao::TFoto{{"CGLA03", LinhasDaTabelaDoMes("CGLA", 3)},
                            {"CGLC03", LinhasDaTabelaDoMes("CGLC", 3)},
                            {"CGMM03", LinhasDaTabelaDoMes("CGMM", 3)}};
    };
    m.aviso = "A renumeração dos lançamentos de Março de outra estação na empresa 0001, "
              "exercício 2025, foi interrompida antes de terminar.";
    return m;
  }

  // March's tables rebuilt (packed, their indexes made again): the same rows either way.
  TManutencao Reorganizacao() {
    InstalaRecuperacaoReorganizacao();  // as the program does at its start
    TManutencao m;
    m.nome = "a reorganisation";
    m.executa = [] {
      TReorganizador r(Estruturas);
      TResultadoReorganizacao res;
      r.Executa(trMensais, kEmpresa, {kAno}, {3}, res);
      if (!res.naoRefeitas.isEmpty())
        throw std::runtime_error(res.naoRefeitas.join(u' ').toStdString());
    };
    {
      // A deleted entry, which the rebuild packs away.
      auto mes = AbreMes(3);
      ExcluiLancamento(*mes, LeLancamentos(3).front().LANC);
    }
    m.abre = [this] { AbreMes(3); };
    m.foto = [] {
      const std::string cgla = PastaDoAnoDe(kAno) + "CGLA03.DBF";
      return estacao::TFoto{{"CGLA03", LinhasDaTabelaDoMes("CGLA", 3)},
                            {"CGMM03", LinhasDaTabelaDoMes("CGMM", 3)},
                            {"deleted in CGLA03", {std::to_string(dbflido::Le(cgla).apagados)}}};
    };
    m.aviso = "A reorganização do arquivo ";
    // Each table's rebuild is finished by the next station: the run's tables before it are
    // rebuilt, those after it as they were, the same rows either way.
    m.feita = QStringLiteral("foram refeitos por esta estação");
    return m;
  }

  // Another company with a year of its own, deleted: its register row and its folder go
  // together or stay together.
  TManutencao ExclusaoDeEmpresa() {
    InstalaRecuperacaoExclusaoEmpresa();  // as the program does at its start
    d.Empresa(kOutra, "OUTRA LTDA", kAno);
    d.ConfigPlano(kOutra, kAno, kMascara, {1, 1, 2, 2, 4});
    TManutencao m;
    m.nome = "a company deletion";
    m.executa = [] {
      TZrTable t;
      if (!AbreArquivo(t, "GECE", {}, {}, {}, true, false, true) || !t.Locate("CODIGO", kOutra, {}))
        throw std::runtime_error("no company to delete");
      // Removed in the tree (the recycle bin lies out of it, where no cut is recorded).
      const TExclusaoEmpresa r = ExcluiEmpresa(
          t, DiretorioGeral, DiretorioDados, [](const QString& p) { return QDir(p).removeRecursively(); });
      if (r.resultado != TResultadoExclusao::Excluida)
        throw std::runtime_error(r.mensagem.toStdString());
    };
    m.abre = [] {
      TZrTable t;  // the register, which the next start opens first
      if (!AbreArquivo(t, "GECE", {}, {}, {}, true, false, true))
        throw std::runtime_error("the register does not open");
    };
    m.foto = [] {
      const bool pasta = QFileInfo(DiretorioDados + kOutra).isDir();
      return estacao::TFoto{{"companies", {CodigosDasEmpresas()}},
                            {"folder of 0002", {pasta ? "there" : "gone"}}};
    };
    m.aviso = "A exclusão da empresa 0002 de outra estação foi interrompida antes de terminar.";
    return m;
  }

  static std::string CodigosDasEmpresas() {
    TZrTable t;
    std::string r;
    if (AbreArquivo(t, "GECE", {}, {}, {}, true, false, true))
      for (t.First(); !t.Eof(); t.Next())
        if (!t.IsDeleted()) r += T(t, "CODIGO").toStdString() + ' ';
    return r;
  }

  // This year's chart copied into a year that has none yet: by default the company's next
  // year; into another company with no folder, the run's swap only removes files.
  TManutencao CopiaDoPlano(const QString& empresa = kEmpresa, const QString& ano = kAnoSeguinte) {
    TManutencao m;
    m.nome = empresa == kEmpresa ? "a chart copy" : "a chart copy into a new company";
    m.executa = [empresa, ano] {
      TOpcoesCopiaPlano o;
      o.empOrigem = kEmpresa;
      o.anoOrigem = kAno;
      o.empDestino = empresa;
      o.anoDestino = ano;
      o.contaInicial = "1000000000";
      o.contaFinal = "9999999999";
      o.grupos = true;
      TCopiaPlano copia;
      QString erro;
      if (!copia.Executa(o, erro)) throw std::runtime_error(erro.toStdString());
    };
    m.abre = [this, empresa, ano] {
      TZrTable t;  // the destination year's first open, then this year's month
      if (QFileInfo(DiretorioDados + empresa + u'/' + ano).isDir() &&
          !AbreArquivo(t, "CGCF", empresa, ano, {}, false, false, true))
        throw std::runtime_error("the destination's chart configuration does not open");
      AbreMes(3);
    };
    m.foto = [empresa, ano] {
      estacao::TFoto f;
      for (const char* tabela : {"CGPC", "CGCF"}) {
        TZrTable t;
        const QString arquivo =
            DiretorioDados + empresa + u'/' + ano + u'/' + tabela + QStringLiteral(".DBF");
        f[std::string(tabela) + " of the destination"] =
            QFileInfo::exists(arquivo) &&
                    AbreArquivo(t, tabela, empresa, ano, {}, false, false, true)
                ? estacao::LinhasVivas(t)
                : std::vector<std::string>{};
      }
      return f;
    };
    m.aviso = QStringLiteral("A cópia do plano de contas de outra estação na empresa %1, "
                             "exercício %2, foi interrompida antes de terminar.")
                  .arg(empresa, ano);
    // A copy told as finished by the next station is there whole: told so over a copy undone,
    // the user would not run it again.
    m.confere = [feita = m.feita](bool inteira, const QString& dito) {
      if (dito.contains(feita)) {
        EXPECT_TRUE(inteira) << "told as finished, not whole: " << dito.toStdString();
      }
    };
    return m;
  }

  dbe::opmark::THandler anterior_ = nullptr;
};

TEST_F(CorteDeEnergiaEmManutencao, ACarryOverCutAtAnyWriteIsWholeOrUndone) {
  ASSERT_NO_FATAL_FAILURE(AnoSeguinte());
  Corta(Transferencia());
}

TEST_F(CorteDeEnergiaEmManutencao, ARestoreCutAtAnyWriteLeavesTheArchivesYearOrTheOldOne) {
  Corta(Restauracao());
}

TEST_F(CorteDeEnergiaEmManutencao, ARenumberingCutAtAnyWriteLeavesAllNumbersNewOrAllOld) {
  Corta(Renumeracao());
}

// The disk as every sync of the run left it, and nothing written since. Suites of their own:
// every state of a run is tried, and CI runs a suite in one process.
class CorteSincronizadoEmManutencao : public CorteDeEnergiaEmManutencao {};

TEST_F(CorteSincronizadoEmManutencao, ACarryOverCutAfterAnySyncIsWholeOrUndone) {
  ASSERT_NO_FATAL_FAILURE(AnoSeguinte());
  Corta(Transferencia(), disco::TModo::Sincronizados);
}

// The next year's folder made by the run itself.
TEST_F(CorteSincronizadoEmManutencao, ACarryOverIntoANewYearCutAfterAnySyncIsWholeOrUndone) {
  Corta(Transferencia(), disco::TModo::Sincronizados);
}

TEST_F(CorteSincronizadoEmManutencao, ARestoreCutAfterAnySyncLeavesTheArchivesYearOrTheOldOne) {
  Corta(Restauracao(), disco::TModo::Sincronizados);
}

TEST_F(CorteSincronizadoEmManutencao, ARenumberingCutAfterAnySyncLeavesAllNumbersNewOrAllOld) {
  Corta(Renumeracao(), disco::TModo::Sincronizados);
}

class CorteSincronizadoNaReorganizacao : public CorteDeEnergiaEmManutencao {};

TEST_F(CorteSincronizadoNaReorganizacao, AReorganisationCutAfterAnySyncLeavesTheSameRows) {
  Corta(Reorganizacao(), disco::TModo::Sincronizados);
}

class CorteSincronizadoEmCadastros : public CorteDeEnergiaEmManutencao {};

TEST_F(CorteSincronizadoEmCadastros, ACompanyDeletionCutAfterAnySyncLeavesRowAndFolderTogether) {
  Corta(ExclusaoDeEmpresa(), disco::TModo::Sincronizados);
}

TEST_F(CorteSincronizadoEmCadastros, AChartCopyCutAfterAnySyncIsWholeOrUndone) {
  Corta(CopiaDoPlano(), disco::TModo::Sincronizados);
}

// A swap of removals only: every destination file is new.
TEST_F(CorteSincronizadoEmCadastros, AChartCopyIntoANewCompanyCutAfterAnySyncIsToldAsItIs) {
  ASSERT_NO_FATAL_FAILURE(d.Empresa(kOutra, "OUTRA LTDA", kAno));
  Corta(CopiaDoPlano(kOutra, kAno), disco::TModo::Sincronizados);
}

// The network file system's path: each operation's end syncs its files in place.
class CorteDeEnergiaEmManutencaoNaRede : public CorteDeEnergiaEmManutencao {
 protected:
  void SetUp() override {
    qputenv("ORBALISTRA_REDE", "1");
    CorteDeEnergiaEmManutencao::SetUp();
  }
  void TearDown() override {
    CorteDeEnergiaEmManutencao::TearDown();
    qunsetenv("ORBALISTRA_REDE");
  }
};

TEST_F(CorteDeEnergiaEmManutencaoNaRede, ACarryOverCutAtAnyWriteIsWholeOrUndone) {
  ASSERT_NO_FATAL_FAILURE(AnoSeguinte());
  Corta(Transferencia());
}

TEST_F(CorteDeEnergiaEmManutencaoNaRede, ARestoreCutAtAnyWriteLeavesTheArchivesYearOrTheOldOne) {
  Corta(Restauracao());
}

TEST_F(CorteDeEnergiaEmManutencaoNaRede, ARenumberingCutAtAnyWriteLeavesAllNumbersNewOrAllOld) {
  Corta(Renumeracao());
}

class CorteSincronizadoEmManutencaoNaRede : public CorteDeEnergiaEmManutencaoNaRede {};

TEST_F(CorteSincronizadoEmManutencaoNaRede, ACarryOverIntoANewYearCutAfterAnySyncIsWholeOrUndone) {
  Corta(Transferencia(), disco::TModo::Sincronizados);
}

TEST_F(CorteSincronizadoEmManutencaoNaRede, ARestoreCutAfterAnySyncLeavesTheArchivesYearOrTheOldOne) {
  Corta(Restauracao(), disco::TModo::Sincronizados);
}

TEST_F(CorteSincronizadoEmManutencaoNaRede, ARenumberingCutAfterAnySyncLeavesAllNumbersNewOrAllOld) {
  Corta(Renumeracao(), disco::TModo::Sincronizados);
}

class CorteSincronizadoNaReorganizacaoNaRede : public CorteDeEnergiaEmManutencaoNaRede {};

TEST_F(CorteSincronizadoNaReorganizacaoNaRede, AReorganisationCutAfterAnySyncLeavesTheSameRows) {
  Corta(Reorganizacao(), disco::TModo::Sincronizados);
}

class CorteSincronizadoEmCadastrosNaRede : public CorteDeEnergiaEmManutencaoNaRede {};

TEST_F(CorteSincronizadoEmCadastrosNaRede, ACompanyDeletionCutAfterAnySyncLeavesRowAndFolderTogether) {
  Corta(ExclusaoDeEmpresa(), disco::TModo::Sincronizados);
}

TEST_F(CorteSincronizadoEmCadastrosNaRede, AChartCopyCutAfterAnySyncIsWholeOrUndone) {
  Corta(CopiaDoPlano(), disco::TModo::Sincronizados);
}

// A swap of removals only: every destination file is new.
TEST_F(CorteSincronizadoEmCadastrosNaRede, AChartCopyIntoANewCompanyCutAfterAnySyncIsToldAsItIs) {
  ASSERT_NO_FATAL_FAILURE(d.Empresa(kOutra, "OUTRA LTDA", kAno));
  Corta(CopiaDoPlano(kOutra, kAno), disco::TModo::Sincronizados);
}

}  // namespace
