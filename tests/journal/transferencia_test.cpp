// Carrying a closed year into the next: opening balances by the chosen closing, the next
// year's posted months kept, assets carried by their latest balance, the company advanced,
// and a cancelled run leaving the next year as it was.
#include <gtest/gtest.h>

#include <QTest>

#include <QListWidget>
#include <QRadioButton>
#include <cerrno>
#include <csignal>

#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/swaprecovery.h"
#include "tests/common/outra_estacao.h"
#include "tests/common/posse_estacao.h"
#include "tests/journal/estacao_morta.h"
#include "tests/platform/dbe/otherstation.h"

#include "journal/transferencia.h"
#include "journal/transferencia_form.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"
#include "livro_teste.h"

namespace {

using livro::C;
using livro::T;
const QString kProximo = "2026";

// (account, month, kind) -> (debit, credit) in cents, zero rows left out.
using TSaldos = std::map<std::tuple<QString, QString, QString>, std::pair<qint64, qint64>>;

TSaldos TransferenciaLeSaldos(const QString& ano, const QString& mes) {
  TSaldos s;
  TZrTable t;
  if (AbreSaldos(t, livro::kEmpresa, ano))
    for (t.First(); !t.Eof(); t.Next())
      if (T(t, CGSC::MES) == mes)
        s[{T(t, CGSC::CONTAS), T(t, CGSC::MES), T(t, CGSC::TIPO)}] = {C(t, CGSC::DEBITO),
                                                                      C(t, CGSC::CREDITO)};
  std::erase_if(s, [](const auto& p) { return p.second == std::pair<qint64, qint64>{}; });
  return s;
}

class Transferencia : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    Grupos(livro::kAno);
    Livros("0002");
    // 2025: opening, March's movement, December's annual closing (sales and rent into result)
    Saldo(livro::kAno, livro::kCaixa, "00", "1", 100000);
    Saldo(livro::kAno, livro::kFornecedores, "00", "1", 100000);
    Saldo(livro::kAno, livro::kCaixa, "03", "1", 30000, 10000);
    Saldo(livro::kAno, livro::kVendas, "03", "1", 0, 30000);
    Saldo(livro::kAno, livro::kAluguel, "03", "1", 10000, 0);
    Saldo(livro::kAno, livro::kVendas, "12", "3", 30000, 0);
    Saldo(livro::kAno, livro::kAluguel, "12", "3", 0, 10000);
    Saldo(livro::kAno, livro::kResultado, "12", "3", 0, 20000);
  }
  void Grupos(const QString& ano) { livro::DefineTiposDosGrupos(ano); }
  void Livros(const QString& diario) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", {}, {}, {}, true, false, true));
    ASSERT_TRUE(t.LocalizaChave({livro::kEmpresa}));
    t.Edit();
    t.FieldByName("DIARIO_LVR")->SetAsString(diario);
    t.FieldByName("DIARIO_PAG")->SetAsString("0150");
    t.Post();
  }
  void Saldo(const QString& ano, const QString& conta, const QString& mes, const QString& tipo,
             qint64 debito, qint64 credito = 0) {
    TZrTable t;
    ASSERT_TRUE(AbreSaldos(t, livro::kEmpresa, ano));
    const TContextoMes c = Contexto();
    for (const QString& s : ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos)) {
      if (debito) SomaSaldoLinha(t, CGSC::DEBITO, s, mes, tipo, debito);
      if (credito) SomaSaldoLinha(t, CGSC::CREDITO, s, mes, tipo, credito);
    }
  }
  // The opening rows of the account and its superiors.
  void Abertura(TSaldos& s, const QString& conta, qint64 valor) {
    const TContextoMes c = Contexto();
    for (const QString& a : ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos))
      s[{a, "00", "1"}].first += valor;
  }
  QString Gece(const char* campo) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", {}, {}, {}, true, false, true));
    EXPECT_TRUE(t.LocalizaChave({livro::kEmpresa}));
    return T(t, campo);
  }
};

TEST_F(Transferencia, EncerramentoConsolidadoComMesesPostadosNoAnoSeguinte) {
  // the next year: same chart configuration, January posted, a stale opening row
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  Saldo(kProximo, livro::kCaixa, "01", "1", 5000, 0);
  Saldo(kProximo, livro::kBanco, "00", "1", 99900);
  const TSaldos janeiro = TransferenciaLeSaldos(kProximo, "01");

  EXPECT_TRUE(ExisteEncerramentoDezembro(livro::kEmpresa, livro::kAno, msSemMensal));
  EXPECT_FALSE(ExisteEncerramentoDezembro(livro::kEmpresa, livro::kAno, msSemAnual));
  QString erro;
  ASSERT_TRUE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro)) << erro.toStdString();

  TSaldos esperado;
  Abertura(esperado, livro::kCaixa, 120000);        // 1000 + 300 - 100
  Abertura(esperado, livro::kFornecedores, 100000);  // credit nature, positive
  esperado[{livro::kResultado, "00", "1"}] = {-20000, 0};  // debit nature, credited 200
  EXPECT_EQ(TransferenciaLeSaldos(kProximo, "00"), esperado);
  EXPECT_EQ(TransferenciaLeSaldos(kProximo, "01"), janeiro);

  EXPECT_EQ(Gece("ANOCTB"), kProximo);
  EXPECT_EQ(Gece("DIARIO_LVR"), "0003");
  EXPECT_EQ(Gece("RAZAO_LVR"), "0001");
  EXPECT_EQ(Gece("DIARIO_PAG"), "0001");
  TZrTable plano;
  ASSERT_TRUE(AbreArquivo(plano, "CGPC", livro::kEmpresa, kProximo, {}, false, false, true));
  EXPECT_EQ(plano.RecordCount(), 25);
  for (const char* t : {"LAPL", "LALI", "LALB", "CGCF"})
    EXPECT_TRUE(QFile::exists(d.dados + "/0001/2026/" + t + ".DBF")) << t;
}

TEST_F(Transferencia, EncerramentoMensalSemDezembroLevaReceitasEDespesas) {
  EXPECT_TRUE(AvisoSemEncerramento(livro::kAno, msSemAnual).contains("mensal"));
  QString erro;
  ASSERT_TRUE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemAnual, erro)) << erro.toStdString();
  TSaldos esperado;
  Abertura(esperado, livro::kCaixa, 120000);
  Abertura(esperado, livro::kFornecedores, 100000);
  Abertura(esperado, livro::kVendas, 30000);
  Abertura(esperado, livro::kAluguel, 10000);
  EXPECT_EQ(TransferenciaLeSaldos(kProximo, "00"), esperado);
}

TEST_F(Transferencia, BensPeloUltimoSaldo) {
  auto bem = [](TZrTable& t, const QString& numero, double qt) {
    t.Append();
    t.FieldByName("CONTA")->SetAsString(livro::kImobilizado);
    t.FieldByName("NUMEROBEM")->SetAsString(numero);
    t.FieldByName("DATAAQUIS")->SetAsDate(QDate(2020, 1, 10));
    t.FieldByName("DESCRICAO")->SetAsString("BEM " + numero);
    t.FieldByName("QTINICIAL")->SetAsFloat(qt);
    t.FieldByName("VRBALANCO")->SetAsFloat(qt * 100);
    t.Post();
  };
  auto saldo = [](TZrTable& t, const QString& numero, const QDate& data, double ind, double vr) {
    t.Append();
    t.FieldByName("CONTA")->SetAsString(livro::kImobilizado);
    t.FieldByName("NUMEROBEM")->SetAsString(numero);
    t.FieldByName("DATAAQUIS")->SetAsDate(QDate(2020, 1, 10));
    t.FieldByName("DATA")->SetAsDate(data);
    t.FieldByName("CORINDSLD")->SetAsFloat(ind);
    t.FieldByName("CORVRSLD")->SetAsFloat(vr);
    t.FieldByName("BENSSLD")->SetAsFloat(1);
    t.Post();
  };
  {
    TZrTable ac, as;
    ASSERT_TRUE(AbreArquivo(ac, "CGAC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ASSERT_TRUE(AbreArquivo(as, "CGAS", livro::kEmpresa, livro::kAno, {}, false, false, true));
    bem(ac, "1", 1);  // written off: nothing left in index units
    saldo(as, "1", QDate(2025, 3, 31), 10, 500);
    saldo(as, "1", QDate(2025, 6, 30), 0, 0);
    bem(ac, "2", 2);  // carried by its latest row
    saldo(as, "2", QDate(2025, 12, 31), 7, 700);
    saldo(as, "2", QDate(2025, 3, 31), 9, 900);
    bem(ac, "3", 3);  // no balance row: its own opening values
  }
  QString erro;
  ASSERT_TRUE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro)) << erro.toStdString();
  TZrTable ac;
  ASSERT_TRUE(AbreArquivo(ac, "CGAC", livro::kEmpresa, kProximo, {}, false, false, true));
  std::map<QString, std::pair<qint64, QDate>> bens;
  for (ac.First(); !ac.Eof(); ac.Next())
    bens[T(ac, "NUMEROBEM")] = {C(ac, "VRBALANCO"), ac.FieldByName("DATABAL")->AsDate()};
  const std::map<QString, std::pair<qint64, QDate>> esperado = {
      {"2", {70000, QDate(2025, 12, 31)}}, {"3", {30000, QDate()}}};
  EXPECT_EQ(bens, esperado);
}

TEST_F(Transferencia, CanceladaDeixaOAnoSeguinteComoEstava) {
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  Saldo(kProximo, livro::kBanco, "00", "1", 99900);
  Saldo(kProximo, livro::kCaixa, "01", "1", 5000, 0);
  {
    TZrTable ac;
    ASSERT_TRUE(AbreArquivo(ac, "CGAC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ac.Append();
    ac.FieldByName("CONTA")->SetAsString(livro::kImobilizado);
    ac.FieldByName("NUMEROBEM")->SetAsString("9");
    ac.Post();
  }
  const TSaldos abertura = TransferenciaLeSaldos(kProximo, "00"),
                janeiro = TransferenciaLeSaldos(kProximo, "01");
  TTransferenciaSaldos t;
  bool nosBens = false;
  t.Passo = [&](const QString& p) { nosBens = nosBens || p.contains("bens"); };
  t.Cancelada = [&] { return nosBens; };
  QString erro;
  EXPECT_FALSE(t.Executa(TOpcoesTransferencia::Iniciais(livro::kEmpresa, livro::kAno, msSemMensal), erro));
  EXPECT_TRUE(erro.contains("como estavam")) << erro.toStdString();
  EXPECT_EQ(TransferenciaLeSaldos(kProximo, "00"), abertura);
  EXPECT_EQ(TransferenciaLeSaldos(kProximo, "01"), janeiro);
  EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  EXPECT_FALSE(QFile::exists(d.dados + "/0001/2026/CGPC.DBF"));
  EXPECT_FALSE(QFile::exists(d.dados + "/0001/2026/LAPL.DBF"));
}

// The company register's next sync fails once: the batch's last sync, after every step.
int transferenciaFalhasGece = 0;
int TransferenciaSyncGeceFalha(int fd) {
  const QString nome = QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(fd));
  if (!nome.endsWith("GECE.DBF") || transferenciaFalhasGece == 0) return 0;
  --transferenciaFalhasGece;
  errno = EIO;
  return -1;
}

TEST_F(Transferencia, UltimoSyncQueFalhaDeixaAEmpresaEOAnoComoEstavam) {
  const QString livroAntes = Gece("DIARIO_LVR"), paginaAntes = Gece("DIARIO_PAG");
  transferenciaFalhasGece = 1;
  const dbe::TSyncFunction anterior = dbe::SetSyncFunction(&TransferenciaSyncGeceFalha);
  QString erro;
  const bool ok = TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro);
  dbe::SetSyncFunction(anterior);
  EXPECT_FALSE(ok);
  EXPECT_EQ(transferenciaFalhasGece, 0) << "the register was never synced";
  EXPECT_TRUE(erro.contains("como estavam")) << erro.toStdString();
  EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  EXPECT_EQ(Gece("DIARIO_LVR"), livroAntes);
  EXPECT_EQ(Gece("DIARIO_PAG"), paginaAntes);
  EXPECT_TRUE(TransferenciaLeSaldos(kProximo, "00").empty());
}

// Another station with the next year's chart configuration open: the transfer would delete
// it under that station, whose next post would be lost. It is refused, naming the file.
TEST_F(Transferencia, OutraEstacaoComOAnoSeguinteAbertoRecusaENadaMuda) {
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  const QString pasta = d.dados + "/0001/2026";
  const posse_teste::TConteudo antes = posse_teste::ConteudoPasta(pasta);
  {
    dbe::TOtherStation outra(pasta, "CGCF.DBF");
    ASSERT_TRUE(outra.Ok());
    QString erro;
    EXPECT_FALSE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro));
    EXPECT_TRUE(erro.contains("em uso em outra estação") && erro.contains("CGCF.DBF"))
        << erro.toStdString();
    EXPECT_EQ(posse_teste::ConteudoPasta(pasta), antes);
    EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
    EXPECT_TRUE(outra.Leave());
  }
  QString erro;
  EXPECT_TRUE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro))
      << erro.toStdString();
  EXPECT_EQ(Gece("ANOCTB"), kProximo);
}

// Another window of this program with a table of the next year open: its handle would
// outlive the file replaced under it. Refused, naming the file; once it is closed, the run goes.
TEST_F(Transferencia, OutraJanelaComOAnoSeguinteAbertoRecusa) {
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  const QString pasta = d.dados + "/0001/2026";
  const posse_teste::TConteudo antes = posse_teste::ConteudoPasta(pasta);
  {
    TZrTable janela;
    ASSERT_TRUE(AbreArquivo(janela, "CGCF", livro::kEmpresa, kProximo, {}, false, false, true));
    QString erro;
    EXPECT_FALSE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro));
    EXPECT_TRUE(erro.contains("abertos em outra janela") && erro.contains("CGCF.DBF"))
        << erro.toStdString();
    EXPECT_EQ(posse_teste::ConteudoPasta(pasta), antes);
    EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  }
  QString erro;
  EXPECT_TRUE(TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro))
      << erro.toStdString();
}

// Killed at each step, the next open finds the next year as before (the company in its old
// year) or, killed once the next year is whole, as after: never a year half carried.
TEST_F(Transferencia, MortaEmCadaPassoDeixaOAnoSeguinteAntesOuDepois) {
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  Saldo(kProximo, livro::kBanco, "00", "1", 99900);
  Saldo(kProximo, livro::kCaixa, "01", "1", 5000, 0);
  const QString pasta = d.dados + "/0001/2026";
  const posse_teste::TConteudo antes = posse_teste::ConteudoPasta(pasta);
  TOpcoesTransferencia o =
      TOpcoesTransferencia::Iniciais(livro::kEmpresa, livro::kAno, msSemMensal);
  o.Itens[itPlano] = TEstadoItem::Transferir;
  posse_teste::TConteudo depois;
  for (const char* onde : {"Transferindo CGCF", "Transferindo CGPC", "Transferindo saldos",
                           "Transferindo CGCC", "Transferindo LALI", "Atualizando o ano"}) {
    const pid_t pid = fork();
    if (pid == 0) {
      TTransferenciaSaldos t;
      const QString marca = QString::fromUtf8(onde);
      t.Passo = [marca](const QString& texto) {
        if (texto.startsWith(marca)) raise(SIGKILL);
      };
      QString erro;
      t.Executa(o, erro);
      _exit(0);
    }
    ASSERT_EQ(posse_teste::FimDe(pid), 100 + SIGKILL) << onde;
    {
      TZrTable t;  // the next open
      ASSERT_TRUE(AbreSaldos(t, livro::kEmpresa, kProximo)) << onde;
    }
    EXPECT_FALSE(dbe::HasSwapJournal(pasta)) << onde;
    EXPECT_EQ(Gece("ANOCTB"), livro::kAno) << onde;
    if (QString(onde).startsWith("Atualizando")) {
      depois = posse_teste::ConteudoPasta(pasta);
      EXPECT_NE(depois, antes);
    } else {
      EXPECT_EQ(posse_teste::ConteudoPasta(pasta), antes) << onde;
    }
  }
  // The run again, whole, from the year as it was: it leaves the year the last kill left.
  for (const QString& f : QDir(pasta).entryList(QDir::Files))
    QFile::remove(QDir(pasta).filePath(f));
  for (const auto& [nome, bytes] : antes) {
    QFile arq(QDir(pasta).filePath(nome));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write(bytes);
  }
  TTransferenciaSaldos t;
  QString erro;
  ASSERT_TRUE(t.Executa(o, erro)) << erro.toStdString();
  EXPECT_EQ(posse_teste::ConteudoPasta(pasta), depois);
  EXPECT_EQ(Gece("ANOCTB"), kProximo);
}

// Killed after its copies were dropped, the company not yet in the next year: the next
// station finds the year whole, moves the company to it (its books once) and says so.
TEST_F(Transferencia, MortaDepoisDaTrocaEConcluidaEAvisadaNaAberturaSeguinte) {
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  const QString pasta = d.dados + "/0001/2026";
  const TOpcoesTransferencia o =
      TOpcoesTransferencia::Iniciais(livro::kEmpresa, livro::kAno, msSemMensal);
  estacao::TMortaAvisada morta;
  const pid_t pid = fork();
  if (pid == 0) {
    TTransferenciaSaldos t;
    t.Passo = [](const QString& texto) {
      if (texto.startsWith("Atualizando o ano")) raise(SIGKILL);
    };
    QString erro;
    t.Executa(o, erro);
    _exit(0);
  }
  ASSERT_EQ(posse_teste::FimDe(pid), 100 + SIGKILL);
  const posse_teste::TConteudo carregado = posse_teste::ConteudoPasta(pasta);
  estacao::TAvisos avisos;
  {
    TZrTable t;  // the next station's first open of the year
    ASSERT_TRUE(AbreSaldos(t, livro::kEmpresa, kProximo));
  }
  ASSERT_EQ(avisos.textos.size(), 1) << avisos.textos.join('\n').toStdString();
  EXPECT_TRUE(avisos.textos[0].startsWith(
      "A Transferência de Saldos para o exercício 2026 de outra estação na empresa 0001, "
      "exercício 2025, foi interrompida antes de terminar."))
      << avisos.textos[0].toStdString();
  EXPECT_TRUE(avisos.textos[0].contains("foi concluída por esta estação e a empresa passou ao "
                                        "exercício 2026"))
      << avisos.textos[0].toStdString();
  EXPECT_EQ(Gece("ANOCTB"), kProximo);
  EXPECT_EQ(Gece("DIARIO_LVR"), "0003");
  EXPECT_EQ(Gece("DIARIO_PAG"), "0001");
  EXPECT_EQ(posse_teste::ConteudoPasta(pasta), carregado) << "the year carried is kept";
  EXPECT_TRUE(estacoes::Restos(d.dados).isEmpty())
      << estacoes::Restos(d.dados).join(u' ').toStdString();
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden).filter(".orbalistra-ano"),
            QStringList());
  // Told once: the next open finds nothing more.
  avisos.textos.clear();
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCF", livro::kEmpresa, kProximo, {}, false, false, true));
  }
  EXPECT_TRUE(avisos.textos.isEmpty()) << avisos.textos.join('\n').toStdString();
}

// Killed at changes drawn from seeds, the next station's first open of a table of the next
// year succeeds, finds the year as before the run (told which run was undone) or as after
// it, and nothing of the run is left in the tree.
TEST_F(Transferencia, MortaEmMomentosSorteadosEAvisadaNaAberturaSeguinte) {
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  Saldo(kProximo, livro::kBanco, "00", "1", 99900);
  Saldo(kProximo, livro::kCaixa, "01", "1", 5000, 0);
  const QString pasta = QDir(d.dados + "/0001/2026").absolutePath();
  const posse_teste::TConteudo antes = posse_teste::ConteudoPasta(pasta);
  const QString livroAntes = Gece("DIARIO_LVR"), paginaAntes = Gece("DIARIO_PAG");
  TOpcoesTransferencia o =
      TOpcoesTransferencia::Iniciais(livro::kEmpresa, livro::kAno, msSemMensal);
  o.Itens[itPlano] = TEstadoItem::Transferir;
  estacao::TMortaAvisada morta;
  posse_teste::TConteudo depois;
  const QString aviso = "A Transferência de Saldos para o exercício 2026 de outra estação na "
                        "empresa 0001, exercício 2025, foi interrompida antes de terminar.";
  const auto prepara = [&] {
    if (!posse_teste::VoltaConteudo(pasta, antes)) return;
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
    ASSERT_TRUE(gece.LocalizaChave({livro::kEmpresa}));
    gece.Edit();
    gece.FieldByName("ANOCTB")->SetAsString(livro::kAno);
    gece.FieldByName("DIARIO_LVR")->SetAsString(livroAntes);
    gece.FieldByName("DIARIO_PAG")->SetAsString(paginaAntes);
    gece.Post();
  };
  const auto operacao = [&] {
    TTransferenciaSaldos t;
    QString erro;
    if (!t.Executa(o, erro)) throw std::runtime_error(erro.toStdString());
  };
  estacao::RodadasDeMorte(
      estacao::Rodadas(22, 4), pasta, prepara, operacao, [&](int rodada, bool& interrompida) {
        estacao::TAvisos avisos;
        {
          TZrTable t;  // the next station's first open of the year
          ASSERT_NO_THROW(ASSERT_TRUE(AbreArquivo(t, "CGCF", livro::kEmpresa, kProximo, {},
                                                  false, false, true)));
          EXPECT_FALSE(t.IsEmpty());
        }
        const posse_teste::TConteudo agora = posse_teste::ConteudoPasta(pasta);
        if (rodada < 0) depois = agora;
        const QString dito = estacao::AvisoDaRodada(avisos, aviso, d.dados);
        interrompida = !dito.isEmpty();
        if (interrompida && dito.contains("concluída por esta estação")) {
          EXPECT_EQ(agora, depois) << "told as finished, the year is not carried";
          EXPECT_EQ(Gece("ANOCTB"), kProximo);
        } else if (interrompida) {
          EXPECT_TRUE(dito.contains("A empresa continua no exercício 2025"))
              << dito.toStdString();
          EXPECT_EQ(agora, antes) << "told as undone, the year is not as it was";
          EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
        } else {
          EXPECT_TRUE(agora == antes || agora == depois) << "a year half carried, untold";
        }
      });
}

TEST_F(Transferencia, RecusaAntesDeEscrever) {
  d.ConfigPlano(livro::kEmpresa, kProximo, "9\\.9\\.99\\.999999;0;_", {1, 1, 2, 6});
  TTransferenciaSaldos t;
  TOpcoesTransferencia o = TOpcoesTransferencia::Iniciais(livro::kEmpresa, livro::kAno, 0);
  EXPECT_EQ(t.Verifica(o), "Por favor indique o tipo de encerramento a incluir!");
  o.Modo = msSemMensal;
  QString erro;
  EXPECT_FALSE(t.Executa(o, erro));
  EXPECT_EQ(erro,
            "Configuração do Plano de Contas em 2026 esta diferente da configuração do ano "
            "atual, que é 2025. Transferência de Saldos não poderá ser efetuada.");
  EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  // a book numbered 9999 cannot take the next number in its four digits
  d.ConfigPlano(livro::kEmpresa, kProximo, livro::kMascara, {1, 1, 2, 2, 4});
  Livros("9999");
  EXPECT_FALSE(t.Executa(o, erro));
  EXPECT_TRUE(erro.startsWith("O número do livro Diário (9999) não pode passar")) << erro.toStdString();
  EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  EXPECT_EQ(Gece("DIARIO_LVR"), "9999");
}

TEST_F(Transferencia, JanelaAvisaSemEncerramentoDeDezembroEPergunta) {
  using namespace platform::ui;
  auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  auto* w = new TfrmTransferirSaldo(nullptr, livro::kEmpresa, "EMPRESA TESTE LTDA", livro::kAno);
  EXPECT_EQ(w->windowTitle(), "Tranferência de Saldos: 0001 - EMPRESA TESTE LTDA");
  // a look at the window: ORB_CAPTURA=<folder> under a display
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    w->show();
    QTest::qWait(300);
    w->grab().save(pasta + "/transferencia.png");
  }
  {
    ScopedResponder r(falha);
    r.Expect(mrOk).WithText("Por favor indique o tipo de encerramento a incluir!")
        .WithCaption("Informação !");
    r.Expect(mrOk).WithText("Arquivo de Saldos será transferido obrigatoriamente.");
    r.Expect(mrOk).WithText(
        "Arquivos do LALUR serão transferidos obrigatoriamente se os mesmos existirem.");
    r.Expect(mrOk).WithText(
        "Arquivos do L.A.L.U.R. serão transferidos obrigatoriamente se os mesmos existirem.");
    w->bbtnTransferirClick();
    w->VoltaItem(itSaldos);
    w->VoltaItem(itLalur);
    w->TransfereItem(itLalur);
  }
  w->rbMensal->setChecked(true);
  {
    ScopedResponder r(falha);
    r.Expect(mrNo).WithText(AvisoSemEncerramento(livro::kAno, msSemAnual)).WithDefault(mrNo);
    w->bbtnTransferirClick();
  }
  EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  w->rbConsolidado->setChecked(true);
  {
    ScopedResponder r(falha);
    r.Expect(mrOk).WithText("Transferência de Saldos finalizada com sucesso !");
    w->bbtnTransferirClick();
  }
  EXPECT_EQ(Gece("ANOCTB"), kProximo);
  delete w;
}

// Enter on an item always carried says so once: the Enter that opened the box goes no further
// (to a default button that would carry the item again, or start the transfer).
TEST_F(Transferencia, EnterNumItemObrigatorioAvisaUmaVez) {
  using namespace platform::ui;
  auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  auto* w = new TfrmTransferirSaldo(nullptr, livro::kEmpresa, "EMPRESA TESTE LTDA", livro::kAno);
  w->show();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
  for (QListWidget* lista : {w->ltvOrigem, w->ltvDestino}) {
    lista->setFocus(Qt::TabFocusReason);
    lista->setCurrentRow(itSaldos);
    QApplication::processEvents();
    ScopedResponder r(falha);
    r.Expect(mrOk).WithText("Arquivo de Saldos será transferido obrigatoriamente.");
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_TRUE(w->isVisible());
  }
  EXPECT_EQ(Gece("ANOCTB"), livro::kAno);
  delete w;
}

}  // namespace
