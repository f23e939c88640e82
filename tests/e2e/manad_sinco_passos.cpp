#include "tests/e2e/manad_sinco_passos.h"

#include "govfiles/manad.h"
#include "tests/govfiles/verifica_manad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>

#include "core/zrtable.h"
#include "govfiles/manad_form.h"
#include "govfiles/sinco_form.h"
#include "registers/empresas_form.h"
#include "registers/pessoas.h"
#include "registers/socios_form.h"
#include "tests/e2e/escritorio.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace e2e {
namespace {

using namespace platform::ui;

const QString kManadEmpresa = QStringLiteral("0001");
const QString kManadCaixa = QStringLiteral("1110100001");
const QString kManadVendas = QStringLiteral("3110100001");
// The quarter's sales credited by hand: 4,350.50 + 5,120.00 + 6,010.00 + 2,500.00 typed and
// 310.00 cash sold in March's imported statement.
constexpr qint64 kManadVendasTrimestre = 435050 + 512000 + 601000 + 250000 + 31000;

// A field of the first GESR/CGSO row whose CODIGO is codigo, or "<none>".
QString ManadSincoCampo(const QString& arquivo, const QString& empresa, const QString& codigo,
                        const char* campo) {
  TZrTable t;
  if (!AbreArquivo(t, arquivo, empresa, "", "", empresa.isEmpty(), false, true)) return "<none>";
  t.SetIndexName("");
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("CODIGO")->AsString().trimmed() == codigo)
      return t.FieldByName(campo)->AsString().trimmed();
  return "<none>";
}

QStringList ManadSincoLinhas(const QString& arquivo) {
  QFile f(arquivo);
  QStringList r;
  if (!f.open(QIODevice::ReadOnly)) return r;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.trimmed().isEmpty()) r << QString::fromLatin1(l).remove(u'\r');
  return r;
}

struct TPessoaManad {
  QString codigo, nome, cpf, crc;
  bool socio, contador, resp;
};

// The people, typed one after the other in the register's edit dialog.
void ManadSincoPessoas(ScopedResponder& r) {
  const std::vector<TPessoaManad> pessoas = {
      {"1", "MARIA CONTADORA", "11144477735", "SP123456", false, true, false},
      {"2", "JOAO SOCIO", "52998224725", "", true, false, true}};
  Menu("mnuResp");
  QPointer<TfrmSocContRespCon> con = Janela<TfrmSocContRespCon>();
  ASSERT_TRUE(con);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmSocContRespCad&>(dlg);
    Ativa(cad);
    for (const TPessoaManad& p : pessoas) {
      Digita(cad.dbedtCodigo, p.codigo, cad.dbedtNome);
      Digita(cad.dbedtNome, p.nome);
      cad.chkSocio->setChecked(p.socio);
      if (p.contador) cad.chkContador->click();
      cad.chkResp->setChecked(p.resp);
      cad.dbcboTipoDoc->setFocus();
      cad.dbcboTipoDoc->setCurrentIndex(1);
      emit cad.dbcboTipoDoc->activated(1);
      Digita(cad.dbedtNumDoc, p.cpf, cad.dbedtEndereco);
      if (!p.crc.isEmpty()) Digita(cad.dbedtCRC, p.crc);
      Digita(cad.dbedtEndereco, "RUA DA CONSOLACAO");
      Digita(cad.dbedtCodMun, "3550308", cad.dbedtDDD);
      EXPECT_EQ(cad.lblCidade->text(), "SÃO PAULO - SP");
      Digita(cad.dbedtDDD, "11");
      Digita(cad.dbedtTelefone, "32145678");
      QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
      QCoreApplication::processEvents();
    }
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return dlg.result();
  });
  con->mnuIncluir->trigger();
  QCoreApplication::processEvents();
  Fecha(con);
  EXPECT_EQ(ManadSincoCampo("GESR", "", "0001", "CONTADOR"), "1");
  EXPECT_EQ(ManadSincoCampo("GESR", "", "0001", "COD_MUN"), "3550308");
  EXPECT_EQ(ManadSincoCampo("GESR", "", "0002", "SOCIO"), "1");
  EXPECT_EQ(ManadSincoCampo("GESR", "", "0002", "RESP"), "1");
  EXPECT_EQ(ManadSincoCampo("GESR", "", "0002", "NUM_DOC"), "52998224725");
}

// The company's dialog, opened for an edit from its register window, worked by corpo, which
// answers the dialog's result.
void NaEmpresa(ScopedResponder& r, const std::function<int(TfrmEmpresasCad&)>& corpo) {
  Menu("mnuGeralEmp");
  QPointer<TfrmEmpresasCon> con = Janela<TfrmEmpresasCon>();
  ASSERT_TRUE(con);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmEmpresasCad&>(dlg);
    Ativa(cad);
    return corpo(cad);
  });
  con->mnuAlterar->trigger();
  QCoreApplication::processEvents();
  Fecha(con);
}

// The partner joins the company on its "Sócios" page.
void ManadSincoSocio(ScopedResponder& r) {
  NaEmpresa(r, [&](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtSocios);
    QCoreApplication::processEvents();
    r.ExpectDialog([&](QDialog& d2) {
      auto& soc = dynamic_cast<TfrmEmpresaCadSoc&>(d2);
      Ativa(soc);
      Digita(soc.dbedtCodigo, "2", soc.cboQualificacao);
      EXPECT_EQ(soc.lblNomeSocio->text(), "JOAO SOCIO");
      soc.cboQualificacao->setCurrentIndex(soc.cboQualificacao->findText("05", Qt::MatchStartsWith) < 0
                                               ? 0
                                               : soc.cboQualificacao->findText("05", Qt::MatchStartsWith));
      soc.cboTipoResp->setCurrentIndex(1);
      if (soc.cboQualResp->count() > 0) soc.cboQualResp->setCurrentIndex(0);
      // the partner signs the SPED book as its administrator
      soc.cboQualSped->setCurrentIndex(soc.cboQualSped->findText("205", Qt::MatchStartsWith));
      QTest::mouseClick(soc.bbtnOk, Qt::LeftButton);
      QCoreApplication::processEvents();
      if (soc.isVisible()) {
        r.Expect(mrYes).WithText("Deseja cancelar operação ?");
        soc.reject();
      }
      return soc.result();
    });
    cad.pagSocios->bbtnInserirClick();
    QCoreApplication::processEvents();
    // The company dialog still counts as an insert series once the partner was stored.
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  EXPECT_EQ(ManadSincoCampo("CGSO", kManadEmpresa, "0002", "CODIGO"), "0002");
  EXPECT_EQ(ManadSincoCampo("CGSO", kManadEmpresa, "0002", "QUALSPED"), "205");
}

// The accountant is named on the company's "Complementos" page.
void ManadSincoContador(ScopedResponder& r) {
  NaEmpresa(r, [](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    QCoreApplication::processEvents();
    Digita(cad.dbedtContador, "1", cad.dbdtContDIni);
    EXPECT_EQ(cad.lblContador->text(), "- MARIA CONTADORA");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    QCoreApplication::processEvents();
    return cad.result();
  });
  EXPECT_EQ(ManadSincoCampo("GECE", "", kManadEmpresa, "CONTADOR"), "0001");
}

void ManadSincoManad(ScopedResponder& r, const QString& saida) {
  const QString arquivo = QDir(saida).filePath("adINSS-0001-2025.TXT");
  NoDialogo<TfrmArqDigINSS>(r, "mnuArqMagnticoINSS2005", [&](TfrmArqDigINSS& f) {
    EXPECT_EQ(f.cmbEmp->currentText().left(4), kManadEmpresa);
    EXPECT_EQ(f.CmbAnoEmp->currentText(), "2025");
    f.cmbMesInicial->setCurrentIndex(0);
    f.cmbMesFinal->setCurrentIndex(11);
    f.rbEncerramentoMensal->setChecked(true);
    f.cmbEdtCont->setText("0001");
    f.cmbEdtContExit();
    f.cmbEdtResp->setText("0002");
    f.cmbEdtRespExit();
    EXPECT_EQ(f.lblNomeCont->text(), "MARIA CONTADORA");
    EXPECT_EQ(f.lblNomeResp->text(), "JOAO SOCIO");
    r.ExpectDialog([arquivo](QDialog& d) {
      auto* fd = qobject_cast<QFileDialog*>(&d);
      if (!fd) return int(QDialog::Rejected);
      fd->selectFile(arquivo);
      return int(QDialog::Accepted);
    });
    f.btnGerar->click();
    EXPECT_EQ(f.lblFinal->text(), "Geração do arquivo magnético federal concluída!");
    f.reject();
  });
  ASSERT_TRUE(QFileInfo::exists(arquivo));
  const QStringList l = ManadSincoLinhas(arquivo);
  ASSERT_FALSE(l.isEmpty());
  EXPECT_EQ(verifica_manad::Verifica(l), QStringList());
  {
    // The same year read by its annual closing: the result balances are the year's movement.
    TOpcoesManad o;
    o.Empresa = kManadEmpresa;
    o.Ano = "2025";
    o.Encerramento = manadsinco::TEncerramento::Anual;
    o.Contabilista = "0001";
    o.Responsavel = "0002";
    const QString anual = QDir(saida).filePath("adINSS-0001-2025-anual.TXT");
    TGeradorManad g(o, {});
    ASSERT_TRUE(g.Gera(anual));
    const QStringList la = ManadSincoLinhas(anual);
    EXPECT_EQ(verifica_manad::Verifica(la), QStringList());
    EXPECT_FALSE(la.filter(QRegularExpression("^I250\\|")).isEmpty());
  }
  EXPECT_TRUE(l[0].startsWith("0000|PADARIA BOM GRAO LTDA|11222333000181|")) << l[0].toStdString();
  EXPECT_TRUE(l[0].contains("|01012025|31122025|")) << l[0].toStdString();
  // Block 0 names the accountant (0050) and the technical responsible (0100) registered.
  EXPECT_EQ(l.filter(QRegularExpression("^0050\\|MARIA CONTADORA\\|\\|11144477735\\|SP123456\\|")).size(), 1);
  EXPECT_EQ(l.filter(QRegularExpression("^0100\\|JOAO SOCIO\\|")).size(), 1);
  // The closing counts: 9900 per type, the block totals and 9999 are the lines present.
  std::map<QString, int> tipos, registrados;
  int bloco0 = 0, blocoI = 0, bloco9 = 0;
  for (const QString& x : l) {
    const QString t = x.section(u'|', 0, 0);
    ++tipos[t];
    bloco0 += t.startsWith(u'0');
    blocoI += t.startsWith(u'I');
    bloco9 += t.startsWith(u'9');
    if (t == "9900") registrados[x.section(u'|', 1, 1)] = x.section(u'|', 2, 2).toInt();
  }
  EXPECT_EQ(registrados.size(), tipos.size());
  for (const auto& [t, n] : tipos) EXPECT_EQ(registrados[t], n) << t.toStdString();
  for (const QString& x : l) {
    const QString t = x.section(u'|', 0, 0);
    const int n = x.section(u'|', 1, 1).toInt();
    const std::map<QString, qint64> esperado = {
        {"0990", bloco0}, {"I990", blocoI}, {"9990", bloco9}, {"9999", l.size()}};
    if (esperado.count(t)) {
      EXPECT_EQ(n, esperado.at(t)) << x.toStdString();
    }
  }
  EXPECT_TRUE(l.back().startsWith("9999|"));
  // By hand: the quarter's sales (I200 credits, closings aside) and the cash balance at the
  // end of March, 8,750.60 debit (I150).
  qint64 vendas = 0;
  QString caixaMarco;
  for (const QString& x : l) {
    QStringList f = x.split(u'|');
    if (f[0] == "I200" && f.size() == 11 && f[2] == kManadVendas && f[6] == "C" && f[9] == "N")
      vendas += f[5].remove(u',').toLongLong();
    if (f[0] == "I150" && f.size() == 9 && f[1] == kManadCaixa && f[2] == "032025")
      caixaMarco = f[7] + "|" + f[8];
  }
  EXPECT_EQ(vendas, kManadVendasTrimestre);
  EXPECT_EQ(caixaMarco, "8750,60|D");
}

void ManadSincoSinco(ScopedResponder& r, const QString& saida) {
  const QString trabalho = QDir(saida).filePath("sinco_trabalho");
  const QString destino = QDir(saida).filePath("sinco");
  QDir().mkpath(trabalho);
  QDir().mkpath(destino);
  // The work files go to the folder of TEMP, as on the office's station.
  const QByteArray tempAntes = qgetenv("TEMP");
  const bool tinhaTemp = qEnvironmentVariableIsSet("TEMP");
  qputenv("TEMP", trabalho.toLocal8Bit());
  NoDialogo<TfrmArqMagFer>(r, "mnuArqMagnticoINSS", [&](TfrmArqMagFer& f) {
    EXPECT_EQ(f.Modo(), TModoSinco::AMI);
    EXPECT_EQ(f.cmbEmp->currentText().left(4), kManadEmpresa);
    f.cmbMesInicial->setCurrentIndex(0);
    f.cmbMesFinal->setCurrentIndex(11);
    f.rbEncerramentoMensal->setChecked(true);
    f.cmbMidia->setCurrentIndex(2);
    f.cmbEdtSoc->setText("2");
    f.cmbEdtSocExit();
    f.cmbEdtResp->setText("2");
    f.cmbEdtRespExit();
    EXPECT_EQ(f.lblNomeSoc->text(), "JOAO SOCIO");
    EXPECT_EQ(f.lblNomeResp->text(), "JOAO SOCIO");
    // The control report goes to print preview; the files are what is checked here.
    f.chkRelAcomp->setChecked(false);
    f.chkRelAcompClick();
    r.ExpectDialog([destino](QDialog& d) {
      auto* fd = qobject_cast<QFileDialog*>(&d);
      if (!fd) return int(QDialog::Rejected);
      fd->setDirectory(destino);
      fd->selectFile(destino);
      return int(QDialog::Accepted);
    });
    f.btnGerar->click();
    EXPECT_EQ(f.lblFinal->text(), "Geração do arquivo magnético federal concluída!");
    f.reject();
  });
  if (tinhaTemp) qputenv("TEMP", tempAntes);
  else qunsetenv("TEMP");
  EXPECT_TRUE(QFileInfo::exists(QDir(destino).filePath("AMI_0001_01_2025.ZIP")))
      << QDir(destino).entryList().join(' ').toStdString();
  const QDir t(trabalho);
  const QStringList sm = ManadSincoLinhas(t.filePath("SM0001_01.TXT")),
                    lc = ManadSincoLinhas(t.filePath("LC0001_01.TXT")),
                    cb = ManadSincoLinhas(t.filePath("CB0001_2025.TXT")),
                    pc = ManadSincoLinhas(t.filePath("PC0001_01.TXT"));
  ASSERT_FALSE(sm.isEmpty());
  ASSERT_FALSE(lc.isEmpty());
  ASSERT_FALSE(pc.isEmpty());
  EXPECT_FALSE(cb.isEmpty()) << "the furniture bought in January";
  // By hand: the quarter's sales credited in LC (closings aside), debits equal credits in
  // each month, and the cash account's March movement in SM: 6,010.00 typed and 310.00
  // imported in, the 2,200.00 payroll and 89.90 imported out, 8,750.60 left.
  qint64 vendas = 0;
  std::map<QString, qint64> saldoMes;
  for (const QString& l : lc) {
    ASSERT_EQ(l.size(), 284) << l.toStdString();
    const qint64 v = l.mid(92, 17).toLongLong();
    saldoMes[l.mid(2, 2)] += l[109] == u'D' ? v : -v;
    const QString doc = l.mid(110, 5);
    if (l.mid(8, 28).trimmed() == kManadVendas && l[109] == u'C' && doc != "99998" && doc != "99999")
      vendas += v;
  }
  EXPECT_EQ(vendas, kManadVendasTrimestre);
  for (const auto& [mes, s] : saldoMes) EXPECT_EQ(s, 0) << "mes " << mes.toStdString();
  bool achou = false;
  for (const QString& l : sm)
    if (l.mid(8, 28).trimmed() == kManadCaixa && l.mid(2, 2) == "03") {
      EXPECT_EQ(l.mid(54, 17).toLongLong(), 601000 + 31000) << l.toStdString();
      EXPECT_EQ(l.mid(71, 17).toLongLong(), 220000 + 8990) << l.toStdString();
      EXPECT_EQ(l.mid(88, 17).toLongLong(), 875060) << l.toStdString();
      EXPECT_EQ(l[105], u'D');
      achou = true;
    }
  EXPECT_TRUE(achou);
  for (const QString& l : pc) EXPECT_EQ(l.size(), 110) << l.toStdString();
}

}  // namespace

void RegistraSignatarios() {
  ScopedResponder r(FalhaCaixa);
  ManadSincoPessoas(r);
  if (::testing::Test::HasFatalFailure()) return;
  ManadSincoSocio(r);
  if (::testing::Test::HasFatalFailure()) return;
  ManadSincoContador(r);
}

void GeraManadESinco(const QString& saida) {
  ScopedResponder r(FalhaCaixa);
  ManadSincoManad(r, saida);
  ManadSincoSinco(r, saida);
}

}  // namespace e2e
