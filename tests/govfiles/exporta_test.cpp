// The balance export read back, and the company import against dBASE III files written by
// Debian's python3-dbf.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <tuple>

#include <unistd.h>

#include "platform/ui/scoped_responder.h"
#include "uikit/kitlists.h"
#include "uikit/kitmaskedits.h"

#include "core/empresaativa.h"
#include "journal/saldos.h"
#include "govfiles/exporta_saldos.h"
#include "govfiles/importa_empresas.h"
#include "govfiles/importa_lancamentos.h"
#include "tests/common/captura.h"
#include "tests/journal/livro_teste.h"

namespace {

using namespace livro;

class ExportaTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    ASSERT_NO_FATAL_FAILURE(DefineTiposDosGrupos());
  }
  void Saldo(const QString& conta, const QString& mes, double deb, double cred) {
    TZrTable t;
    ASSERT_TRUE(AbreSaldos(t, kEmpresa, kAno));
    t.Append();
    t.FieldByName("CONTAS")->SetAsString(conta);
    t.FieldByName("MES")->SetAsString(mes);
    t.FieldByName("TIPO")->SetAsString("1");
    t.FieldByName("DEBITO")->SetAsFloat(deb);
    t.FieldByName("CREDITO")->SetAsFloat(cred);
    t.Post();
  }
  QStringList Le(const QString& caminho) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  TOpcoesExportacao Opcoes() {
    TOpcoesExportacao o;
    o.empresa = kEmpresa;
    o.ano = kAno;
    o.colunas.fill(true);
    o.arquivo = QDir(d.geral).filePath("INTEGRA/EXP_0001_2025.TXT");
    return o;
  }
};

TEST_F(ExportaTeste, ColunasEEquacaoDoSaldo) {
  Saldo(kCaixa, "00", 500, 0);  // opening balance
  Saldo(kCaixa, "03", 200, 50);
  Saldo(kVendas, "03", 0, 150);
  Saldo(kAluguel, "02", 100, 0);
  Saldo(kAluguel, "03", 0, 100);  // -> movement whose sum is zero must still be exported
  TOpcoesExportacao o = Opcoes();
  o.mesIni = o.mesFim = 3;
  o.sinteticas = false;
  const QStringList arqs = ExportaSaldos(o);
  ASSERT_EQ(arqs.size(), 1);
  const QStringList linhas = Le(arqs[0]);
  ASSERT_GE(linhas.size(), 2);
  EXPECT_EQ(linhas[0], "Conta;Cod.reduzido;Descricao;Grau;Tipo;Saldo anterior;Debito;Credito;Saldo atual");
  QMap<QString, QStringList> porConta;
  for (int i = 1; i < linhas.size(); ++i) porConta[linhas[i].section(';', 0, 0)] = linhas[i].split(';');
  ASSERT_TRUE(porConta.contains(kCaixa));
  EXPECT_EQ(porConta[kCaixa], (QStringList{kCaixa, "", "CAIXA GERAL", "5", "A", "500,00",
                                           "200,00", "50,00", "650,00"}));
  // balance equation of every exported line: previous + sign * (debit - credit) = current
  TGruposConta grupos;
  CarregaGruposConta(kEmpresa, kAno, grupos);
  auto cent = [](QString s) { return s.remove(',').toLongLong(); };
  for (auto it = porConta.cbegin(); it != porConta.cend(); ++it) {
    const QStringList& c = it.value();
    EXPECT_EQ(cent(c[5]) + SinalConta(grupos, c[0]) * (cent(c[6]) - cent(c[7])), cent(c[8]))
        << c.join(';').toStdString();
  }
  // previous balance 100 (debit nature), credit 100: not all zero, so it is listed
  EXPECT_TRUE(porConta.contains(kAluguel));
  EXPECT_FALSE(porConta.contains(kBanco));  // no movement at all
  EXPECT_FALSE(porConta.contains("1000000000"));  // synthetic left out
}

TEST_F(ExportaTeste, SaldoAnteriorNegativoIgualAoDebitoNaoEhSemMovimento) {
  Saldo(kVendas, "02", 0, 100);  // revenue: balance -(-100) ... sign -1 gives 100 credit side
  Saldo(kVendas, "03", 100, 0);
  TOpcoesExportacao o = Opcoes();
  o.mesIni = o.mesFim = 3;
  const QStringList linhas = Le(ExportaSaldos(o)[0]);
  bool achou = false;
  for (const QString& l : linhas) achou = achou || l.startsWith(kVendas + ";");
  EXPECT_TRUE(achou);
}

TEST_F(ExportaTeste, UmArquivoPorMesComESemExtensao) {
  Saldo(kCaixa, "04", 10, 0);
  TOpcoesExportacao o = Opcoes();
  o.mesIni = 3;
  o.mesFim = 5;
  auto nomes = [](const QStringList& l) {
    QStringList r;
    for (const QString& a : l) r << QFileInfo(a).fileName();
    return r;
  };
  EXPECT_EQ(nomes(ExportaSaldos(o)),
            (QStringList{"EXP_0001_2025_03.TXT", "EXP_0001_2025_04.TXT", "EXP_0001_2025_05.TXT"}));
  o.arquivo = QDir(d.geral).filePath("INTEGRA/SAIDA");
  EXPECT_EQ(nomes(ExportaSaldos(o)), (QStringList{"SAIDA_03", "SAIDA_04", "SAIDA_05"}));
  // a name whose extension text also occurs inside keeps it there
  o.arquivo = QDir(d.geral).filePath("INTEGRA/TXT.TXT");
  EXPECT_EQ(nomes(ExportaSaldos(o)), (QStringList{"TXT_03.TXT", "TXT_04.TXT", "TXT_05.TXT"}));
  o.acumulado = true;
  o.arquivo = QDir(d.geral).filePath("INTEGRA/ACUM.TXT");
  EXPECT_EQ(nomes(ExportaSaldos(o)), (QStringList{"ACUM.TXT"}));
}

TEST_F(ExportaTeste, FormatoTextoLarguraFixa) {
  EXPECT_EQ(ValorExportacao(-1234.56, true), "-000000000001234,56");
  EXPECT_EQ(ValorExportacao(-1234.56, false), "-1234,56");
  EXPECT_EQ(ValorExportacao(0.1 + 0.2, false), "0,30");
  Saldo(kCaixa, "03", 1, 0);
  TOpcoesExportacao o = Opcoes();
  o.mesIni = o.mesFim = 3;
  o.texto = true;
  const QStringList linhas = Le(ExportaSaldos(o)[0]);
  for (const QString& l : linhas) EXPECT_EQ(l.size(), 20 + 13 + 31 + 5 + 5 + 4 * 20) << l.toStdString();
}

// The bytes as another program reads them: Windows-1252, CR LF, and in "&Texto" every column
// at its byte offset even after an accented name.
TEST_F(ExportaTeste, Windows1252ComCrLfEColunasPorBytes) {
  {
    TZrTable pc;
    ASSERT_TRUE(AbreArquivo(pc, "CGPC", kEmpresa, kAno, {}, false, false, true));
    ASSERT_TRUE(pc.LocalizaChave({kCaixa}));
    pc.Edit();
    pc.FieldByName("NOME")->SetAsString(QStringLiteral("CAIXA SÃO JOÃO Ç"));
    pc.Post();
  }
  Saldo(kCaixa, "03", 1234.5, 0);
  TOpcoesExportacao o = Opcoes();
  o.mesIni = o.mesFim = 3;
  for (bool texto : {true, false}) {
    o.texto = texto;
    int chamadas = 0;
    const QString arquivo = ExportaSaldos(o, [&](const QString&, int, int) { ++chamadas; })[0];
    EXPECT_GT(chamadas, 0);
    QProcess p;
    p.start("/usr/bin/python3", {"-c", R"(
import sys
dados = open(sys.argv[1], 'rb').read()
assert dados.endswith(b'\r\n'), 'sem CR LF no fim'
assert dados.count(b'\n') == dados.count(b'\r\n'), 'LF sem CR'
linhas = dados.split(b'\r\n')[:-1]
texto = sys.argv[2] == '1'
for l in linhas:
    if texto:
        assert len(l) == 154, len(l)
caixa = [l for l in linhas if l.startswith(sys.argv[3].encode())][0]
if texto:
    nome = caixa[33:64].decode('cp1252').rstrip()
    sdatu = caixa[134:154].decode('cp1252').strip()
else:
    campos = caixa.decode('cp1252').split(';')
    nome, sdatu = campos[2], campos[8]
print(nome + '|' + sdatu)
)", arquivo, texto ? "1" : "0", kCaixa});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              texto ? QStringLiteral("CAIXA SÃO JOÃO Ç|000000000001234,50")
                    : QStringLiteral("CAIXA SÃO JOÃO Ç|1234,50"));
  }
}

// A ";" or a quote inside a name keeps the delimited line at its nine columns for a CSV reader.
TEST_F(ExportaTeste, PontoEVirgulaNoNomeNaoParteALinha) {
  {
    TZrTable pc;
    ASSERT_TRUE(AbreArquivo(pc, "CGPC", kEmpresa, kAno, {}, false, false, true));
    ASSERT_TRUE(pc.LocalizaChave({kCaixa}));
    pc.Edit();
    pc.FieldByName("NOME")->SetAsString(QStringLiteral("CAIXA; FILIAL \"SÃO\""));
    pc.Post();
  }
  Saldo(kCaixa, "03", 10, 0);
  TOpcoesExportacao o = Opcoes();
  o.mesIni = o.mesFim = 3;
  const QString arquivo = ExportaSaldos(o)[0];
  QProcess p;
  p.start("/usr/bin/python3", {"-c", R"(
import csv, sys
linhas = list(csv.reader(open(sys.argv[1], encoding='cp1252', newline=''), delimiter=';'))
assert all(len(l) == 9 for l in linhas), [l for l in linhas if len(l) != 9]
print([l for l in linhas if l[0] == sys.argv[2]][0][2])
)",
                               arquivo, kCaixa});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QStringLiteral("CAIXA; FILIAL \"SÃO\""));
}

// The default export file lies in the shared tree: another member's link at its folder or at
// its name never carries the export into a file outside the tree.
TEST_F(ExportaTeste, UmLinkPlantadoNaoLevaAExportacaoParaForaDaArvore) {
  Saldo(kCaixa, "03", 10, 0);
  QTemporaryDir fora;
  const QString alheio = fora.filePath(".bashrc");
  {
    QFile f(alheio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("original\n");
  }
  ASSERT_TRUE(QDir().mkpath(fora.filePath("pasta")));
  auto intacto = [&] {
    QFile f(alheio);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "original\n");
    EXPECT_EQ(QDir(fora.filePath("pasta")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
  };
  TOpcoesExportacao o = Opcoes();
  o.mesIni = o.mesFim = 3;
  const QString integra = QDir(d.geral).filePath("INTEGRA");
  // A link at the folder: refused, with the message of a folder that cannot be made.
  ASSERT_EQ(::symlink(QFile::encodeName(fora.filePath("pasta")).constData(),
                      QFile::encodeName(integra).constData()), 0);
  try {
    ExportaSaldos(o);
    ADD_FAILURE() << "exported through a link";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), "Erro ao criar o diretório: " + integra);
  }
  intacto();
  // A link at the file's name: the link itself is replaced by the export.
  ASSERT_TRUE(QFile::remove(integra));
  ASSERT_TRUE(QDir().mkpath(integra));
  ASSERT_EQ(::symlink(QFile::encodeName(alheio).constData(), QFile::encodeName(o.arquivo).constData()), 0);
  const QString arquivo = ExportaSaldos(o)[0];
  EXPECT_FALSE(QFileInfo(arquivo).isSymLink());
  EXPECT_TRUE(Le(arquivo).join('\n').contains(kCaixa));
  intacto();
}

// The dialog as the user drives it: columns ticked with the mouse, "&OK", the progress label
// and bar, then the closing message.
TEST_F(ExportaTeste, DialogoMostraAContaExportadaEOProgresso) {
  Saldo(kCaixa, "01", 10, 0);
  const QString empresa = EmpresaAtual, ano = AnoAtual;
  EmpresaAtual = kEmpresa;
  AnoAtual = kAno;
  {
    TfrmExportaSaldoMov f;
    f.show();
    QTest::mouseClick(f.chkColunas[ceConta], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(f.chkColunas[ceSdAtual], Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.bbtnOk->isEnabled());
    EXPECT_FALSE(f.lblMsg->isVisible());
    platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    r.Expect(platform::ui::mrOk).WithCaption("Exportação concluída");
    QTest::mouseClick(f.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_TRUE(f.lblMsg->text().startsWith("Exportando conta ")) << f.lblMsg->text().toStdString();
    EXPECT_EQ(f.ProgressBar->value(), f.ProgressBar->maximum());
    EXPECT_GT(f.ProgressBar->maximum(), 1);
    if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
      QDir().mkpath(pasta);
      f.grab().save(QDir(pasta).filePath("exporta_saldos.png"));
    }
  }
  EmpresaAtual = empresa;
  AnoAtual = ano;
}

// ---- company import ----

class EmpresasDOSTeste : public ::testing::Test {
 protected:
  void SetUp() override { ORB_REQUER_CATALOGO(d); }
  // Runs python3-dbf; the script gets the folder as sys.argv[1].
  void Python(const QString& script, const QString& pasta) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, pasta});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  // A drive folder under the data folder whose payroll file (CODIGO of the width given) holds
  // the records: code, name, code, name...
  QString DriveFolha(const QString& nome, int largura, const QStringList& registros) {
    const QString raiz = QDir(d.dados).filePath(nome);
    QDir().mkpath(raiz + "/PELMARO/FOLHA");
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", R"(
import dbf, sys
t = dbf.Table(sys.argv[1] + '/PELMARO/FOLHA/KQVB.DBF',
  'CODIGO C(%s); NOME C(40); TIPO_DOC N(1,0)' % sys.argv[2], dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
for i in range(3, len(sys.argv), 2):
    t.append((sys.argv[i], sys.argv[i + 1], 1))
t.close()
)", raiz, QString::number(largura)} + registros);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return raiz;
  }
  // GECE's companies as "code name".
  static QStringList EmpresasGECE() {
    QStringList v;
    TZrTable gece;
    EXPECT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
    for (gece.First(); !gece.Eof(); gece.Next())
      v << gece.FieldByName("CODIGO")->AsString().trimmed() + " " +
               gece.FieldByName("NOME")->AsString().trimmed();
    return v;
  }
  TDadosTemp d;
};

TEST_F(EmpresasDOSTeste, FolhaEFiscalDeArquivosDoPythonDbf) {
  const QString raiz = QDir(d.dados).filePath("drive");
  QDir().mkpath(raiz + "/PELMARO/FOLHA");
  QDir().mkpath(raiz + "/PELMARO/FISCAL");
  Python(R"(
import dbf, sys, datetime
t = dbf.Table(sys.argv[1] + '/PELMARO/FOLHA/KQVB.DBF',
  'CODIGO C(4); NOME C(40); ANO C(4); ENDERECO C(40); NUMERO C(6); COMPLEM C(20); BAIRRO C(20); '
  'COD_MUN C(7); DISTRITO C(20); SUB_DIST C(20); CEP C(8); DDD_EMP C(4); TELEFONE C(10); '
  'E_MAIL C(40); NUM_DOC C(14); TIPO_DOC N(1,0); INSC_EST C(18); CNAEF C(7); SIMPLES C(1); OBS M',
  dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('1', 'PADARIA SÃO JOÃO', '2025', 'RUA A', '10', '', 'CENTRO', '3550308', '', '', '01001000', '011', '55551234', 'a@b', '12345678000199', 1, 'ISENTO', '1234567', 'n', 'memo'))
t.append(('12', 'JOSE DA SILVA', '2025', '', '', '', '', '', '', '', '', '', '', '', '12345678909', 2, '', '', 'S', ''))
t.append(('7', 'APAGADA', '2025', '', '', '', '', '', '', '', '', '', '', '', '', 1, '', '', '', ''))
dbf.delete(t[2])
t.close()
f = dbf.Table(sys.argv[1] + '/PELMARO/FISCAL/KQVA.DBF',
  'E_CODIGO C(4); E_EMPRESA C(40); E_ANO C(4); E_ENDER C(40); E_NUM C(6); E_COMPL C(20); '
  'E_BAIRRO C(20); E_DISTR C(20); E_SUBDIST C(20); E_CEP C(8); E_TEL C(14); E_MAIL C(40); '
  'E_CGC C(14); E_INSC C(18); E_INSMUNIC C(18); E_CAE C(7); E_ORGAO C(20); E_NJUNTA C(15); '
  'E_DJUNTA D; E_SIMPLES C(1)', dbf_type='db3', codepage='cp1252')
f.open(dbf.READ_WRITE)
f.append(('3', 'COMÉRCIO LTDA', '2025', 'AV B', '5', '', '', '', '', '', '0011987654', 'c@d', '11222333000181', '', '999', '4711', 'JUCESP', '123', datetime.date(2001,2,3), '1'))
f.close()
)",
         raiz);
  const auto folha = LeEmpresasDOS(raiz + "/PELMARO/FOLHA/KQVB.DBF", TProdutoDOS::Folha);
  ASSERT_EQ(folha.size(), 2u);  // the deleted record is not listed
  EXPECT_EQ(folha[0].codigo, "0001");
  EXPECT_EQ(folha[0].nome, QStringLiteral("PADARIA SÃO JOÃO"));
  EXPECT_EQ(folha[1].codigo, "0012");

  TZrTable gece;
  ASSERT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
  GravaEmpresaDOS(gece, folha[0], TProdutoDOS::Folha, folha[0].codigo);
  GravaEmpresaDOS(gece, folha[1], TProdutoDOS::Folha, folha[1].codigo);
  ASSERT_TRUE(gece.LocalizaChave({"0001"}));
  EXPECT_EQ(gece.FieldByName("TIPO_DOC")->AsString().trimmed(), "0");
  EXPECT_EQ(gece.FieldByName("SIMPLES")->AsString().trimmed(), "0");
  EXPECT_EQ(gece.FieldByName("NOME")->AsString().trimmed(), QStringLiteral("PADARIA SÃO JOÃO"));
  EXPECT_EQ(gece.FieldByName("DDD")->AsString().trimmed(), "011");
  ASSERT_TRUE(gece.LocalizaChave({"0012"}));
  // the payroll's 2 (C.P.F.) has no counterpart: the register's field stays empty
  EXPECT_EQ(gece.FieldByName("TIPO_DOC")->AsString().trimmed(), "");
  EXPECT_EQ(gece.FieldByName("SIMPLES")->AsString().trimmed(), "");

  const auto fiscal = LeEmpresasDOS(raiz + "/PELMARO/FISCAL/KQVA.DBF", TProdutoDOS::Fiscal);
  ASSERT_EQ(fiscal.size(), 1u);
  GravaEmpresaDOS(gece, fiscal[0], TProdutoDOS::Fiscal, "0003");
  ASSERT_TRUE(gece.LocalizaChave({"0003"}));
  EXPECT_EQ(gece.FieldByName("DDD")->AsString().trimmed(), "0011");
  EXPECT_EQ(gece.FieldByName("TELEFONE")->AsString().trimmed(), "987654");
  EXPECT_EQ(gece.FieldByName("TIPO_DOC")->AsString().trimmed(), "0");
  EXPECT_EQ(gece.FieldByName("DATAREGORG")->AsDate(), QDate(2001, 2, 3));
  EXPECT_EQ(gece.FieldByName("NOME")->AsString().trimmed(), QStringLiteral("COMÉRCIO LTDA"));

  // A copy cut inside its last record lists the complete ones and tells what is missing.
  const QString cortado = raiz + "/CORTADO.DBF";
  QFile origem(raiz + "/PELMARO/FOLHA/KQVB.DBF");
  ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
  QByteArray bytes = origem.readAll();
  const int cabecalho = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
  const int registro = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
  bytes.truncate(cabecalho + registro + 9);  // the first record and a piece of the second
  QFile destino(cortado);
  ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
  destino.write(bytes);
  destino.close();
  // its memo file goes with it
  for (const QString& memo : QDir(raiz + "/PELMARO/FOLHA").entryList({"*.dbt", "*.DBT"}))
    ASSERT_TRUE(QFile::copy(raiz + "/PELMARO/FOLHA/" + memo, raiz + "/CORTADO.dbt"));
  uint32_t faltantes = 0;
  const auto parte = LeEmpresasDOS(cortado, TProdutoDOS::Folha, &faltantes);
  ASSERT_EQ(parte.size(), 1u);
  EXPECT_EQ(parte[0].codigo, "0001");
  EXPECT_EQ(faltantes, 2u);
  EXPECT_EQ(AvisoArquivoDOSCortado(cortado, 2),
            "O arquivo " + cortado +
                " está incompleto: faltam 2 registro(s) que o seu cabeçalho anuncia.\rSomente as "
                "empresas completas do arquivo foram listadas.");

  // A field the import does not map (the notes memo) pointing past its memo file does not
  // stop the listing: only the mapped fields are read.
  const QString danificado = raiz + "/DANIFICADO.DBF";
  bytes = origem.seek(0) ? origem.readAll() : QByteArray();
  ASSERT_FALSE(bytes.isEmpty());
  bytes.replace(cabecalho + registro - 10, 10, "        99");  // OBS, the last field
  QFile outro(danificado);
  ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
  outro.write(bytes);
  outro.close();
  for (const QString& memo : QDir(raiz + "/PELMARO/FOLHA").entryList({"*.dbt", "*.DBT"}))
    ASSERT_TRUE(QFile::copy(raiz + "/PELMARO/FOLHA/" + memo, raiz + "/DANIFICADO.dbt"));
  const auto todas = LeEmpresasDOS(danificado, TProdutoDOS::Folha);
  ASSERT_EQ(todas.size(), 2u);
  EXPECT_EQ(todas[0].nome, QStringLiteral("PADARIA SÃO JOÃO"));
  EXPECT_FALSE(todas[0].campos.contains("OBS"));
}

// The search over several drives, the drive question and the code-conflict loop: the file is
// on two of three drives; the second is chosen; its company 0001 already exists, the code typed
// first exists too, the second is free.
TEST_F(EmpresasDOSTeste, DoisDrivesECodigoQueJaExiste) {
  const QString semArquivo = QDir(d.dados).filePath("c"), a = QDir(d.dados).filePath("d"),
                b = QDir(d.dados).filePath("e");
  for (const QString& r : {semArquivo, a + "/PELMARO/FOLHA", b + "/PELMARO/FOLHA"}) QDir().mkpath(r);
  const char* script = R"(
import dbf, sys
t = dbf.Table(sys.argv[1] + '/PELMARO/FOLHA/KQVB.DBF', 'CODIGO C(4); NOME C(40); TIPO_DOC N(1,0)',
  dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
for i, c in enumerate(sys.argv[2].split(',')):
    t.append((c, 'EMPRESA ' + c + ' DO DRIVE ' + sys.argv[3], 1))
t.close()
)";
  for (const auto& [raiz, codigos, nome] :
       {std::tuple{a, QString("5"), QString("D")}, std::tuple{b, QString("1,12"), QString("E")}}) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, raiz, codigos, nome});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
    for (const auto& [codigo, nome] : {std::pair{"0001", "JA CADASTRADA"}, std::pair{"0002", "OUTRA"}}) {
      gece.Append();
      gece.FieldByName("CODIGO")->SetAsString(codigo);
      gece.FieldByName("NOME")->SetAsString(nome);
      gece.Post();
    }
  }
  const auto antes = VolumesImportacaoDOS;
  VolumesImportacaoDOS = [&] { return QStringList{semArquivo, a, b}; };
  namespace ui = platform::ui;
  {
    ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TfrmImportacaoDOS dlg(TProdutoDOS::Folha);
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    r.ExpectDialog([&](QDialog& x) {
      auto& e = dynamic_cast<TfrmEscolhaDriveDOS&>(x);
      EXPECT_EQ(e.windowTitle(), QStringLiteral("Escolha o drive que contém a Folha"));
      EXPECT_EQ(e.lblPrompt->text(), "Drive do sistema");
      QStringList itens;
      for (int i = 0; i < e.cmbItens->count(); ++i) itens << e.cmbItens->itemText(i);
      EXPECT_EQ(itens, (QStringList{a, b}));
      EXPECT_EQ(e.cmbItens->currentIndex(), 0);
      e.cmbItens->setCurrentIndex(1);
      if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
        QDir().mkpath(pasta);
        e.grab().save(QDir(pasta).filePath("importa_dos_drive.png"));
      }
      e.btnOK->click();
      return e.result();
    });
    dlg.FormActivate();
    ASSERT_EQ(dlg.KitCheckListBox->count(), 2);
    EXPECT_EQ(dlg.KitCheckListBox->ItemText(0), "0001 - EMPRESA 1 DO DRIVE E");
    for (int i = 0; i < 2; ++i) dlg.KitCheckListBox->SetChecked(i, true);
    // The new code is typed into the four-digit masked edit: letters do not get in.
    auto novoCodigo = [&](const char* existe, const char* teclas, const char* texto) {
      r.ExpectDialog([=](QDialog& x) {
        auto& m = dynamic_cast<TfrmMudaCodigoEmp&>(x);
        EXPECT_TRUE(m.msg->wordWrap());
        EXPECT_EQ(m.msg->text(), QStringLiteral("A empresa %1 já existe!\nDigite um novo código "
                                                "para importar esta empresa:")
                                     .arg(existe));
        EXPECT_EQ(m.edit->EditMask(), "9999;1; ");
        m.show();
        m.edit->setFocus();
        QTest::keyClicks(m.edit, teclas);
        EXPECT_EQ(m.edit->Text().trimmed(), texto);
        if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
          QDir().mkpath(pasta);
          m.grab().save(
              QDir(pasta).filePath(QStringLiteral("importa_dos_codigo_%1.png").arg(existe)));
        }
        QTest::keyClick(m.edit, Qt::Key_Return);
        return m.result();
      });
    };
    novoCodigo("0001", "x2", "2");
    novoCodigo("0002", "5a0", "50");
    dlg.bbtnOKClick();
    EXPECT_EQ(r.Pending(), 0);
  }
  {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
    ASSERT_TRUE(gece.LocalizaChave({"0001"}));
    EXPECT_EQ(gece.FieldByName("NOME")->AsString().trimmed(), "JA CADASTRADA");
    ASSERT_TRUE(gece.LocalizaChave({"0050"}));
    EXPECT_EQ(gece.FieldByName("NOME")->AsString().trimmed(), "EMPRESA 1 DO DRIVE E");
    ASSERT_TRUE(gece.LocalizaChave({"0012"}));
  }
  // "Cancelar" on the drive question closes the dialog with nothing listed.
  {
    ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TfrmImportacaoDOS dlg(TProdutoDOS::Folha);
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    r.ExpectDialog([](QDialog& x) {
      dynamic_cast<TfrmEscolhaDriveDOS&>(x).btnCancelar->click();
      return x.result();
    });
    dlg.FormActivate();
    EXPECT_EQ(dlg.KitCheckListBox->count(), 0);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  VolumesImportacaoDOS = antes;
}

// "1" and "0001" are one code once zero-filled: each line imports its own record, and a code
// the source gives to two companies is never taken without asking.
TEST_F(EmpresasDOSTeste, DoisRegistrosComOMesmoCodigoNaoSeConfundem) {
  const QString raiz = DriveFolha("f", 4, {"1", "PRIMEIRA", "0001", "SEGUNDA", "9", "NONA"});
  const auto antes = VolumesImportacaoDOS;
  VolumesImportacaoDOS = [&] { return QStringList{raiz}; };
  namespace ui = platform::ui;
  const struct {
    const char* marcada;   // the line ticked
    const char* digitado;  // the code typed for it; null: Cancela
    const char* importada;
  } casos[] = {
      {"SEGUNDA", "7", "SEGUNDA"},
      {"PRIMEIRA", "1", "PRIMEIRA"},  // the same code typed again is the user's choice
      {"PRIMEIRA", nullptr, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.marcada);
    {
      TZrTable gece;
      ASSERT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
      for (gece.First(); !gece.Eof();) gece.Delete();
    }
    ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TfrmImportacaoDOS dlg(TProdutoDOS::Folha);
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.FormActivate();
    ASSERT_EQ(dlg.KitCheckListBox->count(), 3);
    for (int i = 0; i < 3; ++i)
      if (dlg.KitCheckListBox->ItemText(i).endsWith(c.marcada)) dlg.KitCheckListBox->SetChecked(i, true);
    const QString outra = QString(c.marcada) == "SEGUNDA" ? "\"1\" - PRIMEIRA" : "\"0001\" - SEGUNDA";
    r.ExpectDialog([&](QDialog& x) {
      auto& m = dynamic_cast<TfrmMudaCodigoEmp&>(x);
      EXPECT_TRUE(m.msg->text().startsWith("O código 0001 da empresa ")) << m.msg->text().toStdString();
      EXPECT_TRUE(m.msg->text().contains(QString(c.marcada))) << m.msg->text().toStdString();
      EXPECT_TRUE(m.msg->text().contains("é também o código de " + outra))
          << m.msg->text().toStdString();
      CapturaJanelaTeste(m, "importa_dos_codigo_repetido");
      if (!c.digitado) return int(QDialog::Rejected);
      m.edit->SetText(c.digitado);
      return int(QDialog::Accepted);
    });
    dlg.bbtnOKClick();
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(EmpresasGECE(), c.importada
                                  ? QStringList{CodigoEmpresaDOS(c.digitado) + " " + c.importada}
                                  : QStringList{});
  }
  VolumesImportacaoDOS = antes;
}

// Two source codes too long for a company code are two codes, each refused as it is: padded
// they both read "****" and were asked for as one code given to two companies.
TEST_F(EmpresasDOSTeste, CodigoQueNaoEDeEmpresaEPerguntadoComoLido) {
  const QString raiz = DriveFolha("g", 5, {"12345", "PRIMEIRA", "67890", "SEGUNDA"});
  const auto antes = VolumesImportacaoDOS;
  VolumesImportacaoDOS = [&] { return QStringList{raiz}; };
  namespace ui = platform::ui;
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmImportacaoDOS dlg(TProdutoDOS::Folha);
  dlg.setAttribute(Qt::WA_DeleteOnClose, false);
  dlg.FormActivate();
  QStringList linhas;
  for (int i = 0; i < dlg.KitCheckListBox->count(); ++i) linhas << dlg.KitCheckListBox->ItemText(i);
  EXPECT_EQ(linhas, (QStringList{"12345 - PRIMEIRA", "67890 - SEGUNDA"}));
  for (int i = 0; i < dlg.KitCheckListBox->count(); ++i)
    if (dlg.KitCheckListBox->ItemText(i).endsWith("PRIMEIRA")) dlg.KitCheckListBox->SetChecked(i, true);
  r.ExpectDialog([&](QDialog& x) {
    auto& m = dynamic_cast<TfrmMudaCodigoEmp&>(x);
    EXPECT_TRUE(m.msg->text().startsWith("O código 12345 não pode ser usado!"))
        << m.msg->text().toStdString();
    m.edit->SetText("8");
    return int(QDialog::Accepted);
  });
  dlg.bbtnOKClick();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(EmpresasGECE(), QStringList{"0008 PRIMEIRA"});
  VolumesImportacaoDOS = antes;
}

TEST(EmpresasDOS, CodigosZeroPreenchidosEZeroRecusado) {
  EXPECT_EQ(CodigoEmpresaDOS(" 12 "), "0012");
  EXPECT_EQ(CodigoEmpresaDOS("0012"), "0012");
  EXPECT_FALSE(CodigoEmpresaDOSValido("0000"));
  EXPECT_FALSE(CodigoEmpresaDOSValido(CodigoEmpresaDOS("")));
  EXPECT_TRUE(CodigoEmpresaDOSValido("0001"));
  EXPECT_FALSE(CodigoEmpresaDOSValido("12a4"));
  // a source code that is no company code stays as read, to be refused as it is
  EXPECT_EQ(CodigoEmpresaDOS("12345"), "12345");
  EXPECT_EQ(CodigoEmpresaDOS("-1"), "-1");
  EXPECT_FALSE(CodigoEmpresaDOSValido(CodigoEmpresaDOS("-1")));
}

// The new code is asked over the import dialog: Alt+G must not run the import again under it
// and Alt+C is the question's Cancela, not the import's Cancelar.
TEST(ImportaDOS, TheNewCodesLettersAreItsOwnOverTheImport) {
  QDialog dono;
  auto* gerar = new QPushButton(QStringLiteral("&Gerar"), &dono);
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), &dono);
  cancelar->move(0, 40);
  dono.show();
  TfrmMudaCodigoEmp m(QStringLiteral("A empresa 0001 já existe!"), &dono);
  m.show();
  QApplication::setActiveWindow(&m);
  m.edit->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(m.edit, Qt::Key_G, Qt::AltModifier);
  EXPECT_FALSE(gerar->isDown());
  QTest::keyClick(m.edit, Qt::Key_C, Qt::AltModifier);
  EXPECT_FALSE(cancelar->isDown());
  EXPECT_TRUE(m.btnCancela->isDown() || !m.isVisible());
}

}  // namespace
