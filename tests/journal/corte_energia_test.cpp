// A power cut at any write of a station: single posts, a month's first post (its tables made),
// a document of several lines, a batch of documents and a month's closing, each run once in a
// forked station with every change it makes to the tree recorded (disco_gravado.h), then the
// disk rebuilt at cut
// points drawn from a seed, keeping none, all or a seeded part of what was not synced, and
// the year opened by another station in another boot: every table of the year opens with a
// header count that agrees with its file, every entry reported saved is there as saved, no
// entry appears that was not under way, and every balance, document total, movement row and
// split row follows from the entries; a month is closed exactly when its closing's entries are
// there. Every table of the tree is whole for a reader of the test's own (disco_gravado_dbf.h),
// and the balances that reader finds are those it recomputes from the entries; the same after
// that station posts once. On the local path, on the network path and in a folder set to sync
// in place; and, on the first two, cut after every sync keeping only what was synced.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "journal/documentos.h"
#include "core/situacaomes.h"
#include "journal/reprocessa.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncscope.h"
#include "tests/journal/corte_energia.h"
#include "tests/journal/disco_gravado.h"
#include "tests/journal/disco_gravado_dbf.h"
#include "tests/journal/encerramento_teste.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

QString PastaDoAno() {
  return DiretorioDados + kEmpresa + u'/' + kAno + u'/';
}

const QString kPares[][2] = {{kCaixa, kVendas},      {kBanco, kVendas},  {kAluguel, kCaixa},
                             {kClientes, kFornecedores}, {kImobilizado, kBanco}};

// Marks of the station: "B <month> <entry>" an operation under way on that entry (empty: a new
// one; "*": any number of new ones), "S <month> <entry> <fields>" the entry reported saved as
// it is (no fields: deleted).
void Sob(int mes, const QString& lanc) {
  disco::Marca(QStringLiteral("B %1 %2").arg(mes).arg(lanc).toStdString());
}
void Salvo(int mes, const QString& lanc) {
  QString chave;
  for (const TLancamento& l : LeLancamentos(mes))
    if (l.LANC == lanc) chave = ChaveLancamento(l);
  disco::Marca(QStringLiteral("S %1 %2 %3").arg(mes).arg(lanc, chave).toStdString());
}
void SalvosTodos(int mes) {
  for (const TLancamento& l : LeLancamentos(mes)) Salvo(mes, l.LANC);
}

TGravacaoLancamento NovoEm(int mes, const QString& doc, std::mt19937& rng, bool dobrada = false) {
  const auto& par = kPares[rng() % 5];
  TGravacaoLancamento g;
  g.Lancamento.DOC = doc;
  g.Lancamento.DATA = QDate(2025, mes, 1 + int(rng() % 28));
  g.Lancamento.DEB = par[0];
  g.Lancamento.CRED = dobrada ? QString() : par[1];
  g.Lancamento.VALOR = 1 + double(rng() % 100000) / 100.0;
  g.Lancamento.CODHIST = "00001";
  g.PartidaDobrada = dobrada;
  return g;
}

void Novo(TMesLancamentos& m, int mes, const QString& doc, std::mt19937& rng, bool dobrada = false) {
  Sob(mes, {});
  const TResultadoGravacao r = GravaLancamento(m, NovoEm(mes, doc, rng, dobrada));
  Salvo(mes, r.Lanc);
}

// The stations. Each marks first every entry on disk as saved.

void Postagens(const TContextoMes& c) {
  SalvosTodos(3);
  TMesLancamentos mes(c);
  std::mt19937 rng(11);
  for (int i = 0; i < 5; ++i) {
    const int tipo = int(rng() % 10);
    const auto existentes = LeLancamentos(3);
    if (tipo < 2 && !existentes.empty()) {
      const TLancamento antes = existentes[rng() % existentes.size()];
      TGravacaoLancamento g;
      g.Lancamento = antes;
      g.Lancamento.VALOR = 1 + double(rng() % 100000) / 100.0;
      g.Anterior = antes;
      Sob(3, antes.LANC);
      GravaLancamento(mes, g);
      Salvo(3, antes.LANC);
    } else if (tipo == 2 && !existentes.empty()) {
      const QString lanc = existentes[rng() % existentes.size()].LANC;
      Sob(3, lanc);
      ExcluiLancamento(mes, lanc);
      Salvo(3, lanc);
    } else {
      Novo(mes, 3, QString("%1").arg(100 + rng() % 3, 5, 10, QChar('0')), rng);
    }
  }
}

void PrimeiroDoMes(const TContextoMes&) {
  SalvosTodos(3);
  std::mt19937 rng(13);
  Sob(5, {});
  TMesLancamentos mes(TContextoMes::DaEmpresa(kEmpresa, kAno, 5));  // its tables made here
  const TResultadoGravacao r = GravaLancamento(mes, NovoEm(5, "00300", rng));
  Salvo(5, r.Lanc);
  Novo(mes, 5, "00300", rng);
}

void Documento(const TContextoMes& c) {
  SalvosTodos(3);
  TMesLancamentos mes(c);
  std::mt19937 rng(17);
  for (int i = 0; i < 3; ++i) Novo(mes, 3, "00400", rng, true);
}

// Each document with its tables opened for it, when porDocumento: closed between them, they
// leave their end marks written after their last sync.
void LoteNoMes(const TContextoMes& c, int mes, bool porDocumento = false) {
  SalvosTodos(mes);
  std::mt19937 rng(19);
  Sob(mes, "*");
  {
    dbe::TBatchScope lote;
    auto cgla = std::make_unique<TZrTable>();
    if (!AbreLancamentosMes(*cgla, kEmpresa, kAno, mes)) throw std::runtime_error("no CGLA");
    int n = ProximoLancamento(PastaDoAno(), TextoMes(mes)).toInt();
    auto documentos = std::make_unique<TDocumentosMes>(kEmpresa, kAno, TextoMes(mes), c.Digitos,
                                                       cgla.get());
    for (int d = 0; d < 3; ++d) {
      if (porDocumento && d > 0) {
        documentos.reset();
        cgla = std::make_unique<TZrTable>();
        if (!AbreLancamentosMes(*cgla, kEmpresa, kAno, mes)) throw std::runtime_error("no CGLA");
        documentos = std::make_unique<TDocumentosMes>(kEmpresa, kAno, TextoMes(mes), c.Digitos,
                                                      cgla.get());
      }
      const QString doc = QString("%1").arg(700 + d, 5, 10, QChar('0'));
      for (int e = 0; e < 3; ++e) {
        TLancamento l = NovoEm(mes, doc, rng).Lancamento;
        l.LANC = QString("%1").arg(n++, 5, 10, QChar('0'));
        AcrescentaSemPostar(*cgla, l);
      }
      documentos->Atualiza(doc, mdPosta);
    }
    documentos.reset();
    lote.End();
  }
  SalvosTodos(mes);
}

void Lote(const TContextoMes& c) {
  LoteNoMes(c, 3);
}

// The batch's holds let go every few steps, as a longer batch's are by time: a period ends
// between the documents, and the next begins over what the last one left.
void LoteEmFatias(const TContextoMes& c) {
  dbe::SetHoldSliceSteps(4);
  Lote(c);
}

// The closing's parameters, as the closing tests make them.
struct TParametrosDeTeste : TEncerramentoTeste {
  using TEncerramentoTeste::Parametros;
};

// March's closing generated: its entries are new ones under way until it has ended.
void Encerramento(const TContextoMes&) {
  SalvosTodos(3);
  Sob(3, "*");
  {
    TEncerramento e(TParametrosDeTeste::Parametros(3, false));  // holds the month's tables
    if (!e.VerificaGeracao().isEmpty()) throw std::runtime_error("the closing's verification");
    e.Gera();
  }
  SalvosTodos(3);
}

// In a month with no balance rows yet, each document's tables opened for it: each appends to
// the balances, and the next period begins over the end mark the last close wrote.
void LoteEmFatiasNoMesNovo(const TContextoMes& c) {
  SalvosTodos(3);
  { TMesLancamentos novo(TContextoMes::DaEmpresa(kEmpresa, kAno, 6)); }  // its tables made
  dbe::SetHoldSliceSteps(4);
  LoteNoMes(c, 6, true);
}

void EncerramentoEmFatias(const TContextoMes& c) {
  dbe::SetHoldSliceSteps(4);
  Encerramento(c);
}

// The month is closed exactly when the closing's entries are there.
void FechamentoInteiroOuNenhum() {
  bool fechado = false;
  for (const TEncerramentoFeito& e : EncerramentosFeitos(kEmpresa, kAno))
    fechado = fechado || (e.Mes == 3 && !e.Anual);
  int linhas = 0;
  for (const TLancamento& l : LeLancamentos(3)) linhas += l.DOC == kDocMensal;
  EXPECT_EQ(fechado, linhas > 0) << linhas << " closing entries; the month "
                                 << (fechado ? "closed" : "open");
}

struct TCenario {
  const char* nome;
  void (*estacao)(const TContextoMes&);
  std::vector<int> meses;
  std::set<int> fixos;  // draws played past the first ones: where faults showed
  void (*confere)() = nullptr;  // what else the recovered tree must hold
};

// The sanitizer build at a fifth of the cut points, each played one way
// (corte_energia.h), without the fixed ones.
constexpr int kCortes = estacao::Rodadas(10, 2);
constexpr bool kComFixos = !estacao::kSanitizado;

class CorteDeEnergia : public TEncerramentoTeste {
 protected:
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    Rateio(kAluguel, {{"0001", 60}, {"0002", 40}});
    Rateio(kCaixa, {{"0001", 33.33}, {"0002", 33.33}, {"0003", 33.34}});
    DefineRacc("S");
    auto mes = AbreMes(3);
    std::mt19937 rng(7);
    for (int i = 0; i < 4; ++i) GravaLancamento(*mes, NovoEm(3, "00100", rng));
  }
  void TearDown() override {
    dbe::opmark::SetHandler(anterior_);
    TEncerramentoTeste::TearDown();
  }

  // The station runs once, recorded, then cut at cortes points (corte_energia.h).
  void Corta(const TCenario& cenario, const disco::TArvore& antes, int cortes, disco::TModo modo) {
    const TContextoMes contexto = Contexto();
    disco::CortaEmPontos({cenario.nome, cortes, kComFixos ? cenario.fixos : std::set<int>{}, modo},
                         d.geral, Guarda(), antes, [&] { cenario.estacao(contexto); },
                         [&](const std::vector<disco::TEvento>& eventos, size_t corte,
                             bool& avisou) { return Recupera(eventos, corte, cenario, avisou); });
  }

  // The next station, in another boot. Answers false on a disagreement (reported); avisou
  // when it told of an operation cut short.
  bool Recupera(const std::vector<disco::TEvento>& eventos, size_t corte,
                const TCenario& cenario, bool& avisou) {
    const std::vector<int>& meses = cenario.meses;
    estacao::TAvisos avisos;
    const int antes = disco::FalhasDoTeste();
    // What the station had reported saved before the cut, and what was under way.
    std::map<std::pair<int, QString>, QString> salvos;
    std::pair<int, QString> sob{0, QStringLiteral("-")};
    // The marks before the station's first write tell what the disk held before it: a cut
    // among them leaves the disk as it was, all of it saved.
    size_t lidas = 0;
    while (lidas < eventos.size() && eventos[lidas].tipo == disco::TTipo::Marca) ++lidas;
    for (size_t i = 0; i < std::max(corte, lidas); ++i) {
      if (eventos[i].tipo != disco::TTipo::Marca) continue;
      const QString m = QString::fromStdString(eventos[i].bytes);
      const QStringList p = m.split(u' ');
      if (p[0] == u'B') {
        sob = {p[1].toInt(), p.value(2)};
      } else {
        salvos[{p[1].toInt(), p[2]}] = m.section(u' ', 3);
        sob = {0, QStringLiteral("-")};
      }
    }
    for (int mes : meses) {
      SCOPED_TRACE(testing::Message() << "month " << mes);
      std::unique_ptr<TMesLancamentos> m;
      try {
        m = AbreMes(Contexto(mes));  // the first open repairs what the cut left
      } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot open the month: " << e.what();
        continue;
      }
      ExpectDerivadosRecalculados(*m);
      EXPECT_EQ(LeRateio(mes), RecalculaRateio(*m));
      EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, mes));
      std::map<QString, QString> noDisco;
      for (const TLancamento& l : LeLancamentos(mes)) noDisco[l.LANC] = ChaveLancamento(l);
      int novos = 0;
      for (const auto& [lanc, chave] : noDisco)
        if (!salvos.count({mes, lanc})) ++novos;
      for (const auto& [chave, campos] : salvos) {
        if (chave.first != mes || chave == sob) continue;
        const QString achado = noDisco.count(chave.second) ? noDisco[chave.second] : QString();
        EXPECT_EQ(achado.toStdString(), campos.toStdString())
            << "entry " << chave.second.toStdString() << " reported saved";
      }
      if (sob.first == mes && sob.second == u'*') continue;
      EXPECT_LE(novos, sob.first == mes && sob.second.isEmpty() ? 1 : 0)
          << "entries that no station was saving";
    }
    if (cenario.confere) cenario.confere();
    ExpectInteiroParaOutroLeitor("after the recovery");
    PostaDepois();
    ExpectInteiroParaOutroLeitor("after the next post");
    // Every table of the year opens, and its header counts the records its file holds.
    for (const QFileInfo& f : QDir(PastaDoAno()).entryInfoList({"*.DBF"}, QDir::Files)) {
      SCOPED_TRACE(f.fileName().toStdString());
      try {
        dbe::TTable t;
        t.SetDatabaseName(f.absolutePath());
        t.SetTableName(f.fileName());
        t.Open();
        t.Close();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot open: " << e.what();
        continue;
      }
      QFile a(f.filePath());
      const QByteArray h = a.open(QIODevice::ReadOnly) ? a.read(12) : QByteArray();
      if (h.size() != 12) {
        ADD_FAILURE() << "cannot read its header";
        continue;
      }
      const auto u = [&](int at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(h[at + i]);
        return int64_t(v);
      };
      EXPECT_EQ(u(4, 4), (a.size() - u(8, 2)) / u(10, 2)) << "header count against the file";
    }
    avisou = !avisos.textos.isEmpty();
    return disco::FalhasDoTeste() == antes;
  }

  void ExpectInteiroParaOutroLeitor(const char* quando) {
    disco::ExpectInteiroParaOutroLeitor(d.geral, PastaDoAno().toStdString(), quando);
  }

  // The station that recovered posts once (in April when March is closed): its entry is there
  // and its month agrees with its entries.
  void PostaDepois() {
    int mes = 3;
    for (const TEncerramentoFeito& e : EncerramentosFeitos(kEmpresa, kAno))
      if (e.Mes == 3 && !e.Anual) mes = 4;
    SCOPED_TRACE(testing::Message() << "the next post, month " << mes);
    try {
      auto m = AbreMes(Contexto(mes));
      std::mt19937 rng(23);
      const TResultadoGravacao r = GravaLancamento(*m, NovoEm(mes, "00900", rng));
      bool achado = false;
      for (const TLancamento& l : LeLancamentos(mes)) achado = achado || l.LANC == r.Lanc;
      EXPECT_TRUE(achado) << "entry " << r.Lanc.toStdString();
      ExpectDerivadosRecalculados(*m);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "cannot post: " << e.what();
    }
  }

  QString Guarda() const { return QFileInfo(d.geral).dir().filePath(QStringLiteral("inodes")); }

  // The scenarios of posts (a post's own scope) and of batches, each set a test of its own so
  // that they run side by side.
  enum class TGrupo { Postagens, Lotes };

  void TodosOsCenarios(int cortes, TGrupo grupo, disco::TModo modo = disco::TModo::Sorteados) {
    ASSERT_TRUE(QDir().mkpath(Guarda()));
    const disco::TArvore antes = disco::Fotografa(d.geral, Guarda());
    const std::vector<TCenario> postagens = {
        TCenario{"posts", &Postagens, {3}, {4}},
        TCenario{"first post of a month", &PrimeiroDoMes, {3, 5}, {1, 4, 8, 9, 11}},
        TCenario{"a document of three lines", &Documento, {3}, {10}}};
    std::vector<TCenario> lotes = {
        TCenario{"a batch of documents", &Lote, {3}, {}},
        TCenario{"a closing", &Encerramento, {3}, {}, &FechamentoInteiroOuNenhum}};
    if (modo == disco::TModo::Sincronizados) {
      lotes.push_back({"a batch of documents in slices", &LoteEmFatias, {3}, {}});
      lotes.push_back({"a batch in slices in a new month", &LoteEmFatiasNoMesNovo, {3, 6}, {}});
      lotes.push_back({"a closing in slices", &EncerramentoEmFatias, {3}, {},
                       &FechamentoInteiroOuNenhum});
    }
    for (const TCenario& c : grupo == TGrupo::Postagens ? postagens : lotes) {
      Corta(c, antes, cortes, modo);
      disco::Reconstroi(d.geral, Guarda(), antes);  // the next from the same books
      if (HasFatalFailure()) return;
    }
  }

  dbe::opmark::THandler anterior_ = nullptr;
};

TEST_F(CorteDeEnergia, APowerCutAtAnyWriteLosesNoSavedEntryAndLeavesMonthsThatAgree) {
  TodosOsCenarios(kCortes, TGrupo::Postagens);
}

class CorteDeEnergiaEmLote : public CorteDeEnergia {};

TEST_F(CorteDeEnergiaEmLote, APowerCutAtAnyWriteLosesNoSavedEntryAndLeavesMonthsThatAgree) {
  TodosOsCenarios(kCortes, TGrupo::Lotes);
}

// The disk as every sync of the run left it, and nothing written since.
class CorteDeEnergiaSincronizado : public CorteDeEnergia {};

TEST_F(CorteDeEnergiaSincronizado, ACutKeepingOnlyWhatWasSyncedLosesNoSavedEntry) {
  TodosOsCenarios(0, TGrupo::Postagens, disco::TModo::Sincronizados);
}

class CorteDeEnergiaSincronizadoEmLote : public CorteDeEnergia {};

TEST_F(CorteDeEnergiaSincronizadoEmLote, ACutKeepingOnlyWhatWasSyncedLosesNoSavedEntry) {
  TodosOsCenarios(0, TGrupo::Lotes, disco::TModo::Sincronizados);
}

// The network file system's path: each operation's end syncs its files in place.
class CorteDeEnergiaNaRede : public CorteDeEnergia {
 protected:
  void SetUp() override {
    qputenv("ORBALISTRA_REDE", "1");
    CorteDeEnergia::SetUp();
  }
  void TearDown() override {
    CorteDeEnergia::TearDown();
    qunsetenv("ORBALISTRA_REDE");
  }
};

TEST_F(CorteDeEnergiaNaRede, APowerCutAtAnyWriteLosesNoSavedEntryAndLeavesMonthsThatAgree) {
  TodosOsCenarios(kCortes, TGrupo::Postagens);
}

class CorteDeEnergiaNaRedeEmLote : public CorteDeEnergiaNaRede {};

TEST_F(CorteDeEnergiaNaRedeEmLote, APowerCutAtAnyWriteLosesNoSavedEntryAndLeavesMonthsThatAgree) {
  TodosOsCenarios(std::max(2, kCortes * 3 / 5), TGrupo::Lotes);
}

class CorteDeEnergiaNaRedeSincronizado : public CorteDeEnergiaNaRede {};

TEST_F(CorteDeEnergiaNaRedeSincronizado, ACutKeepingOnlyWhatWasSyncedLosesNoSavedEntry) {
  TodosOsCenarios(0, TGrupo::Postagens, disco::TModo::Sincronizados);
}

class CorteDeEnergiaNaRedeSincronizadoEmLote : public CorteDeEnergiaNaRede {};

TEST_F(CorteDeEnergiaNaRedeSincronizadoEmLote, ACutKeepingOnlyWhatWasSyncedLosesNoSavedEntry) {
  TodosOsCenarios(0, TGrupo::Lotes, disco::TModo::Sincronizados);
}

// A data folder whose office setting has every station sync each operation's files in place,
// whatever file system it sees (a server writing the folder on its own disk).
class CorteDeEnergiaNaPastaDireta : public CorteDeEnergia {
 protected:
  CorteDeEnergiaNaPastaDireta() {
    // Before any open: a station reads the setting at its first open of the folder.
    QFile f(QDir(d.dados).filePath(QLatin1String(dbe::kWritePathFile)));
    if (!f.open(QIODevice::WriteOnly) || f.write(dbe::kWritePathInPlace) < 0 || !f.flush())
      ADD_FAILURE() << "cannot write the folder's setting";
  }
  void SetUp() override {
    CorteDeEnergia::SetUp();
    ASSERT_EQ(dbe::redolog::ReadWritePath(d.dados), dbe::TWritePath::InPlace);
  }
};

TEST_F(CorteDeEnergiaNaPastaDireta, APowerCutAtAnyWriteLosesNoSavedEntryAndLeavesMonthsThatAgree) {
  TodosOsCenarios(std::max(2, kCortes * 3 / 5), TGrupo::Postagens);
}

class CorteDeEnergiaNaPastaDiretaEmLote : public CorteDeEnergiaNaPastaDireta {};

TEST_F(CorteDeEnergiaNaPastaDiretaEmLote,
       APowerCutAtAnyWriteLosesNoSavedEntryAndLeavesMonthsThatAgree) {
  TodosOsCenarios(std::max(2, kCortes * 3 / 5), TGrupo::Lotes);
}

}  // namespace
