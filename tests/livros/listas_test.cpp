// The list options dialog: the cost-centre list with and without its accounts, the chart list
// and its sheet numbering in both modes (the journal's last sheet written back only when the
// sheets leave the program), the checks of the OK and hostile codes.
#include "livros/listas_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/empresaativa.h"
#include "journal/encerramento_form.h"
#include "journal/lancamentos_con.h"
#include "platform/ui/scoped_responder.h"
#include "registers/centros_form.h"
#include "registers/plano_form.h"
#include "registers/planorel.h"
#include "tests/common/qstring_printer.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

void ListasFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

const TEmpresaLista kEmpresaLista{livro::kEmpresa, livro::kAno, "EMPRESA TESTE LTDA", livro::kMascara};

class Listas : public TRelatorioTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    Rateio(livro::kCaixa, {{"0001", 60}, {"0002", 40}});
    Rateio(livro::kBanco, {{"0001", 100}});
    Rateio(livro::kAluguel, {{"0003", 33.33}});
    TZrTable cc;
    ASSERT_TRUE(AbreArquivo(cc, "CGCC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cc.Append();
    cc.FieldByName("CODIGO")->SetAsString("0009");
    cc.FieldByName("NOME")->SetAsString("ALMOXARIFADO");
    cc.Post();
  }
  std::unique_ptr<TfrmCentroCustoCfg> Centros() {
    auto d = std::make_unique<TfrmCentroCustoCfg>(0);
    d->centros = kEmpresaLista;
    d->edtIni->SetText("0001");
    d->edtFim->SetText("0009");
    return d;
  }
  std::unique_ptr<TfrmCentroCustoCfg> Plano() {
    auto d = std::make_unique<TfrmCentroCustoCfg>(1);
    d->plano = kEmpresaLista;
    d->PreparaContas(livro::kMascara, "1000000000", "5000000000");
    d->FormShow();
    return d;
  }
  static std::string Linha(const QString& texto, const QString& comeco) {
    for (const QString& l : texto.split('\n'))
      if (l.trimmed().startsWith(comeco)) return l.simplified().toStdString();
    return {};
  }
  static QString Folha() { return CampoEmpresa("DIARIO_PAG"); }
};

TEST_F(Listas, CostCentresWithTheirAccounts) {
  auto d = Centros();
  d->ckbMasterDetail->setChecked(true);
  d->bbtnOKClick();
  EXPECT_TRUE(d->bbtnOK->isEnabled());
  const QString t = TextoDoRelatorio();
  EXPECT_TRUE(t.contains("RELATORIO CADASTRAL DE CENTRO DE CUSTOS")) << t.toStdString();
  EXPECT_TRUE(t.contains("PAGINA: 0001"));
  EXPECT_EQ(Linha(t, "EMPRESA:"), "EMPRESA: 0001 - EMPRESA TESTE LTDA");
  EXPECT_EQ(Linha(t, "CONTA"), "CONTA DESCRIÇÃO PERCENTUAL");
  EXPECT_EQ(Linha(t, "0001"), "0001 CENTRO 0001");
  EXPECT_EQ(Linha(t, "1.1.01.01.0001"), "1.1.01.01.0001 CAIXA GERAL 60%");
  EXPECT_EQ(Linha(t, "1.1.01.02.0001"), "1.1.01.02.0001 BANCO A 100%");
  EXPECT_EQ(Linha(t, "4.1.01.01.0001"), "4.1.01.01.0001 ALUGUEL 33,33%");
  const QString s = t.simplified();
  EXPECT_LT(s.indexOf("0001 CENTRO 0001"), s.indexOf("CAIXA GERAL 60%"));
  EXPECT_LT(s.indexOf("0002 CENTRO 0002"), s.indexOf("CAIXA GERAL 40%"));
  EXPECT_GE(s.indexOf("0002 CENTRO 0002"), 0);
  EXPECT_FALSE(t.contains("ALMOXARIFADO"));  // no accounts: not listed with them
}

TEST_F(Listas, CostCentresByNameWithoutAccounts) {
  auto d = Centros();
  d->cmbOrdem->setCurrentIndex(1);
  d->bbtnOKClick();
  const QString t = TextoDoRelatorio();
  EXPECT_FALSE(t.contains("PERCENTUAL"));
  EXPECT_FALSE(t.contains("CAIXA GERAL"));
  QStringList centros;
  for (const QString& l : t.split('\n'))
    if (QRegularExpression("^\\s*000\\d ").match(l).hasMatch()) centros << l.simplified();
  EXPECT_EQ(centros, QStringList({"0009 ALMOXARIFADO", "0001 CENTRO 0001", "0002 CENTRO 0002",
                                  "0003 CENTRO 0003"}));
}

TEST_F(Listas, ChecksOfTheCostCentreRange) {
  struct Caso {
    const char *ini, *fim, *mensagem;
  } casos[] = {
      {"0005", "0002", "Valor inicial esta maior que valor final."},
      {"", "0002", "Intervalo incorreto! Preencha corretamente."},
      {"0001", " ", "Intervalo incorreto! Preencha corretamente."},
  };
  for (const Caso& c : casos) {
    auto d = Centros();
    d->edtIni->SetText(c.ini);
    d->edtFim->SetText(c.fim);
    ScopedResponder r(ListasFalha);
    r.Expect(mrOk).WithText(c.mensagem).WithCaption("Atenção!").WithIcon(MsgIcon::Information);
    d->bbtnOKClick();
    EXPECT_EQ(Preview().previews, 0) << c.ini;
  }
  auto d = Centros();
  d->edtIni->SetText("12");
  d->edtIniExit(d->edtIni);
  EXPECT_EQ(d->edtIni->Text(), "0012");
}

TEST_F(Listas, ChartListLinesAndOptions) {
  auto d = Plano();
  d->ckbSPED->setChecked(true);
  d->edtDataRef->SetDate(QDate(2025, 12, 31));
  d->bbtnOKClick();
  const QString t = TextoDoRelatorio();
  EXPECT_TRUE(t.contains("PLANO DE CONTAS")) << t.toStdString();
  EXPECT_TRUE(t.contains("DATA: 31/12/2025"));
  EXPECT_TRUE(t.contains("CONTA SPED"));
  EXPECT_EQ(Linha(t, "EMPRESA:"), "EMPRESA: 0001 - EMPRESA TESTE LTDA");
  EXPECT_EQ(Linha(t, "1.1.01.01.0001"), "1.1.01.01.0001 5 A CAIXA GERAL");
  EXPECT_TRUE(t.contains("5.0.00.00.0000"));

  auto s = Plano();
  s->ckbCentroCusto->setChecked(true);
  s->bbtnOKClick();
  const QString c = TextoDoRelatorio();
  EXPECT_FALSE(c.contains("CONTA SPED"));
  EXPECT_TRUE(c.contains("CAIXA GERAL"));
  EXPECT_TRUE(c.contains("0002 CENTRO 0002"));
  EXPECT_FALSE(c.contains("FUNDO FIXO"));  // no cost centres
}

TEST_F(Listas, ChecksOfTheChart) {
  struct Caso {
    const char *data, *ini, *fim, *mensagem;
  } casos[] = {
      {"", "1000000000", "5000000000", "Data de referência não foi informada !"},
      {"31/12/2025", "", "5000000000", "Intervalo ioncorreto! Preencha as contas corretamente."},
      {"31/12/2025", "5000000000", "1000000000", "Valor inicial esta maior que valor final."},
  };
  for (const Caso& c : casos) {
    auto d = Plano();
    d->edtDataRef->SetText(c.data);
    d->edtCIni->SetText(c.ini);
    d->edtCFim->SetText(c.fim);
    ScopedResponder r(ListasFalha);
    r.Expect(mrOk).WithText(c.mensagem).WithCaption("Atenção!").WithIcon(MsgIcon::Information);
    d->bbtnOKClick();
  }
  EXPECT_EQ(Preview().previews, 0);
}

// "Informada" numbers the sheets from the number typed and leaves the journal alone;
// "Sequência diário" continues the journal and writes its last sheet back only when the
// sheets leave the program (an export of the run, or of the preview's pages).
TEST_F(Listas, SheetNumberingModes) {
  GravaCampoEmpresa("DIARIO_PAG", "0120");
  struct Caso {
    bool sequencia;
    const char* numero;
    bool exporta, exportaPaginas;
    const char* folha;
    const char* diario;
  } casos[] = {
      {false, "0001", false, false, "FOLHA: 0001", "0120"},
      {false, "0007", true, false, "FOLHA: 0007", "0120"},
      {true, nullptr, false, false, "FOLHA: 0121", "0120"},  // a screen preview alone
      {true, nullptr, true, false, "FOLHA: 0121", "0121"},
      {true, nullptr, false, true, "FOLHA: 0122", "0122"},
  };
  for (const Caso& c : casos) {
    auto d = Plano();
    Preview().exporta = c.exporta;
    Preview().exportaPaginas = c.exportaPaginas;
    if (c.sequencia) {
      d->PLrdgSeq->setChecked(true);
      d->PLrdgSeqClick();
    } else {
      d->PLrdgInformada->setChecked(true);
      d->PLrdgInformadaClick();
      d->edtNum->SetText(c.numero);
    }
    d->bbtnOKClick();
    const QString t = TextoDoRelatorio();
    EXPECT_TRUE(t.contains(c.folha)) << c.folha << "\n" << t.toStdString();
    EXPECT_EQ(Folha(), c.diario) << c.folha;
  }
}

TEST_F(Listas, NumberFieldFollowsTheMode) {
  GravaCampoEmpresa("DIARIO_PAG", "0120");
  auto d = Plano();
  EXPECT_EQ(d->edtNum->Text(), "0001");
  d->PLrdgSeqClick();
  EXPECT_EQ(d->edtNum->Text(), "0120");
  d->PLrdgInformadaClick();
  EXPECT_EQ(d->edtNum->Text(), "0001");
  d->edtNum->SetText("7");
  d->edtNumExit();
  EXPECT_EQ(d->edtNum->Text(), "0007");
  EXPECT_EQ(d->OpcoesPlano().Numero, 7);
}

TEST_F(Listas, ClosingWizardListsTheActiveCompany) {
  TfrmCentroCustoCfg d(1);
  d.plano = {"0002", "2024", "OUTRA", livro::kMascara};
  d.lblPlanoTag = 1;
  d.FormShow();
  EXPECT_EQ(EmpresaPlanoRel, livro::kEmpresa);
  EXPECT_EQ(AnoPlanoRel, livro::kAno);
  EXPECT_EQ(NomeEmpresaPlanoRel, "EMPRESA TESTE LTDA");
  d.lblPlanoTag = 0;
  d.FormShow();
  EXPECT_EQ(EmpresaPlanoRel, "0002");
}

// The wiring: the closing wizard's chart page opens the chart list of the active company, the
// journal browse gets its listing; the wizard's other pages go on to what was there before.
TEST_F(Listas, CommandsInstallTheirHooks) {
  const auto wizard = GeraRelatorioEncerramento;
  const auto listagem = AbreListagemLancamentos;
  int outras = 0;
  GeraRelatorioEncerramento = [&](int, QWidget*) { ++outras; };
  AbreListagemLancamentos = nullptr;
  RegistraComandosListas();
  EXPECT_TRUE(bool(AbreListagemLancamentos));
  {
    ScopedResponder r(ListasFalha);
    r.ExpectDialog([](QDialog& d) {
      auto& cfg = dynamic_cast<TfrmCentroCustoCfg&>(d);
      EXPECT_EQ(cfg.Tag, 1);
      EXPECT_EQ(cfg.lblPlanoTag, 1);
      EXPECT_EQ(cfg.edtCIni->Text().remove('.'), "1000000000");
      EXPECT_EQ(cfg.edtCFim->Text().remove('.'), "5000000000");
      return int(QDialog::Rejected);
    });
    GeraRelatorioEncerramento(8, nullptr);
  }
  GeraRelatorioEncerramento(3, nullptr);
  EXPECT_EQ(outras, 1);
  GeraRelatorioEncerramento = wizard;
  AbreListagemLancamentos = listagem;
}

// The browses' "&Relatório..." open the one options dialog: the cost centres with the table's
// first and last codes, the chart with its first and last accounts under the chart's mask.
TEST_F(Listas, BrowseButtonsOpenTheListOptions) {
  RegistraComandosListas();
  const QString fotos = qEnvironmentVariable("ORB_CAPTURA");
  auto foto = [&](QDialog& d, const char* nome) {
    if (fotos.isEmpty()) return;
    d.show();
    QApplication::processEvents();
    d.grab().save(QDir(fotos).filePath(nome));
  };
  ScopedResponder r(ListasFalha);
  {
    TFrmCentroCustoCon browse;
    ASSERT_TRUE(browse.tab->Active());
    EXPECT_EQ(browse.PageControl->indexOf(browse.shtRelatorio), -1);
    int abertos = 0;
    r.ExpectDialog([&](QDialog& d) {
      auto& cfg = dynamic_cast<TfrmCentroCustoCfg&>(d);
      ++abertos;
      EXPECT_EQ(cfg.Tag, 0);
      EXPECT_TRUE(cfg.pnlCC->isVisibleTo(&cfg));
      EXPECT_FALSE(cfg.pnlRel->isVisibleTo(&cfg));
      EXPECT_EQ(cfg.centros.Empresa, livro::kEmpresa);
      EXPECT_EQ(cfg.edtIni->Text(), "0001");
      EXPECT_EQ(cfg.edtFim->Text(), "0009");
      foto(d, "lista_centros_do_cadastro.png");
      return int(QDialog::Rejected);
    });
    browse.mnuRelatorio->trigger();
    EXPECT_EQ(abertos, 1);
  }
  {
    TfrmPlanoCECon browse;
    int abertos = 0;
    r.ExpectDialog([&](QDialog& d) {
      auto& cfg = dynamic_cast<TfrmCentroCustoCfg&>(d);
      ++abertos;
      EXPECT_EQ(cfg.Tag, 1);
      EXPECT_EQ(cfg.lblPlanoTag, 0);
      EXPECT_TRUE(cfg.PLrdgInformada->isChecked());
      EXPECT_EQ(cfg.edtCIni->Text().remove('.'), "1000000000");
      EXPECT_EQ(cfg.edtCFim->Text().remove('.'), "5000000000");
      EXPECT_EQ(cfg.plano.Empresa, livro::kEmpresa);
      EXPECT_EQ(cfg.plano.Mascara, livro::kMascara);
      foto(d, "lista_plano_do_cadastro.png");
      return int(QDialog::Rejected);
    });
    browse.mnuRelatorio->trigger();
    EXPECT_EQ(abertos, 1);
  }
}

// Typed codes are bound or compared, never written into a statement.
TEST_F(Listas, CodesWithAQuoteAreOnlyValues) {
  TOpcoesListaCentros o;
  o.CodIni = "0' OR '1'='1";
  o.CodFim = "0000";
  EXPECT_TRUE(ListagemCentrosCusto(kEmpresaLista, o)->linhas.empty());
  o.CodIni = "0001";
  o.CodFim = "0002\"";
  o.ComContas = true;
  EXPECT_EQ(ListagemCentrosCusto(kEmpresaLista, o)->linhas.size(), 2u);
  TOpcoesListaPlano p;
  p.ContaIni = "1101\"";
  p.ContaFim = "1101020001\" OR \"1\"=\"1";
  p.SomenteCentros = true;
  p.Data = QDate(2025, 1, 1);
  const auto l = ListagemPlano(kEmpresaLista, p);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->linhas.size(), 2u);  // the accounts with centres in that range of texts
  EXPECT_EQ(l->linhas[0].textos.value(0), "1.1.01.01.0001");
  EXPECT_EQ(l->linhas[1].textos.value(0), "1.1.01.02.0001");
}

TEST_F(Listas, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  auto c = Centros();
  c->resize(330, 184);
  c->show();
  QApplication::processEvents();
  c->grab().save(QDir(pasta).filePath("lista_centros.png"));
  auto p = Plano();
  p->resize(342, 285);
  p->show();
  QApplication::processEvents();
  p->grab().save(QDir(pasta).filePath("lista_plano.png"));
  c->ckbMasterDetail->setChecked(true);
  c->bbtnOKClick();
  QFile::remove(QDir(pasta).filePath("lista_centros.pdf"));
  QFile::copy(Preview().arquivo, QDir(pasta).filePath("lista_centros.pdf"));
}

}  // namespace
