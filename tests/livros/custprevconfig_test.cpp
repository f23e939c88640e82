#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/empresaativa.h"
#include "livros/custprevconfig.h"
#include "livros/diario.h"
#include "tests/livros/falha_teste.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using platform::ui::mrOk;
using platform::ui::ScopedResponder;

namespace {

class CustPrevConfig : public TRelatorioTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    RegistraPaginaDiario();
    d.Empresa("0002", "SEGUNDA EMPRESA SA", livro::kAno);
    d.ConfigPlano("0002", livro::kAno, "9.99.999", {1, 2, 3});
    TZrTable pc;
    ASSERT_TRUE(AbreArquivo(pc, "CGPC", "0002", livro::kAno, {}, false, false, true));
    for (const char* c : {"100000", "101001", "200000"}) {
      pc.Append();
      pc.FieldByName("CODIGO")->SetAsString(c);
      pc.FieldByName("NOME")->SetAsString("CONTA");
      pc.Post();
    }
  }
  std::unique_ptr<TfrmCustPrevConfig> Abre(int pagina = pgDiario) {
    std::unique_ptr<TfrmCustPrevConfig> dlg(TfrmCustPrevConfig::Cria(nullptr));
    if (dlg) dlg->MostraPagina(pagina, "LIVRO DIÁRIO", 330, 343, 1030);
    return dlg;
  }
  static TPaginaDiario& Diario(TfrmCustPrevConfig& dlg) {
    return *static_cast<TPaginaDiario*>(dlg.PaginaNumero(pgDiario));
  }
};

TEST(ContadorLivro, QuatroDigitosOuAsteriscos) {
  const std::pair<int, const char*> casos[] = {
      {0, "0000"}, {7, "0007"}, {126, "0126"}, {9999, "9999"}, {10000, "****"}, {123456, "****"}};
  for (const auto& [n, texto] : casos) EXPECT_EQ(TextoContadorLivro(n), texto) << n;
}

// Only digits make a sheet number, any count of them; "****" (a counter past 9999), blanks
// and letters are none.
TEST(FolhaDoLivro, SoDigitosSaoNumeroDeFolha) {
  const std::pair<const char*, int> numeros[] = {
      {"0120", 120}, {"9999", 9999}, {"10000", 10000}, {" 0007 ", 7}, {"0", 0}};
  for (const auto& [texto, n] : numeros) {
    ASSERT_TRUE(FolhaDoLivro(texto).has_value()) << texto;
    EXPECT_EQ(*FolhaDoLivro(texto), n) << texto;
  }
  for (const char* texto : {"12a", "", "    ", "****", "-5", "+5", "1 2", "1,5", "9999999999"})
    EXPECT_FALSE(FolhaDoLivro(texto).has_value()) << texto;
}

TEST_F(CustPrevConfig, EmpresaAtivaAbreComOsValoresDaEmpresaEOContadorDoLivro) {
  GravaCampoEmpresa("DIARIO_PAG", "0123");
  GravaCampoEmpresa("DIARIO_LVR", "0003");
  auto dlg = Abre();
  ASSERT_TRUE(dlg);
  TPaginaDiario& p = Diario(*dlg);
  EXPECT_EQ(dlg->PaginaAtual(), &p);
  EXPECT_EQ(dlg->lblTitRel()->text(), "LIVRO DIÁRIO");
  EXPECT_TRUE(p.rdgEmpAti->isChecked());
  EXPECT_FALSE(p.cmbEmp->isEnabled());
  EXPECT_EQ(EmpresaRel, "0001");
  EXPECT_EQ(AnoRel, "2025");
  EXPECT_EQ(NomeEmpresaRel, "EMPRESA TESTE LTDA");
  EXPECT_EQ(MascaraRel, livro::kMascara);
  EXPECT_EQ(NumGrausRel, 5);
  EXPECT_EQ(p.LDedtPag->Text(), "0123");
  EXPECT_EQ(NumeroLivroDiario, "3");
  EXPECT_EQ(dlg->PrimeiraConta(), "1000000000");
  EXPECT_EQ(dlg->UltimaConta(), "5000000000");
  // the company list lists each company once, however often the button is clicked
  for (int i = 0; i < 3; ++i) p.rdgEmpAti->click();
  EXPECT_EQ(p.cmbEmp->count(), 2);
  EXPECT_EQ(p.cmbEmp->itemText(1), "0002 - SEGUNDA EMPRESA SA");
}

// Every page's buttons carry the hints of the dialog, short and long alike.
TEST_F(CustPrevConfig, BotoesDeCadaPaginaComSuasDicas) {
  auto dlg = Abre();
  ASSERT_TRUE(dlg);
  int paginas = 0;
  for (int i = 0; i < 8; ++i) {
    TPaginaRelatorio* p = dlg->PaginaNumero(i);
    if (!p) continue;
    ++paginas;
    EXPECT_EQ(p->bbtnOK->toolTip(), "Emitir Relatório.") << i;
    EXPECT_EQ(p->bbtnOK->statusTip(), "Emitir Relatório.") << i;
    EXPECT_EQ(p->bbtnCancelar->toolTip(), "Fechar tela de configurações.") << i;
    EXPECT_EQ(p->bbtnCancelar->statusTip(), "Fechar tela de configurações.") << i;
  }
  EXPECT_GT(paginas, 0);
}

TEST_F(CustPrevConfig, DiarioPagVazioAbreComDois) {
  auto dlg = Abre();
  EXPECT_EQ(Diario(*dlg).LDedtPag->Text(), "2");
  EXPECT_EQ(NumeroLivroDiario, "1");
}

TEST_F(CustPrevConfig, SemEmpresaAtivaNadaSaiAteEscolherUma) {
  LimpaEmpresaAtiva();
  auto dlg = Abre();
  ASSERT_TRUE(dlg);
  TPaginaDiario& p = Diario(*dlg);
  EXPECT_FALSE(p.rdgEmpAti->isEnabled());
  EXPECT_TRUE(p.rdgSelectEmp->isChecked());
  EXPECT_TRUE(p.cmbEmp->isEnabled());
  EXPECT_FALSE(p.LDDataIni->isEnabled());
  EXPECT_FALSE(p.LDgpbPag->isEnabled());
  EXPECT_EQ(EmpresaRel, "");
  // the year test comes first, with nothing between the parentheses
  p.LDDataIni->SetDate(QDate(2025, 1, 1));
  p.LDDataFim->SetDate(QDate(2025, 1, 31));
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithCaption("Atenção!").WithText("Data deve estar no mesmo ano da empresa ().");
  p.Ok();
}

TEST_F(CustPrevConfig, CadaEmpresaUsaEGravaOsSeusContadores) {
  GravaCampoEmpresa("DIARIO_PAG", "0050");
  GravaCampoEmpresa("DIARIO_PAG", "0700", "0002");
  GravaCampoEmpresa("DIARIO_LVR", "0009", "0002");
  auto dlg = Abre();
  TPaginaDiario& p = Diario(*dlg);
  p.rdgSelectEmp->click();
  EXPECT_FALSE(p.LDgpbPag->isEnabled());
  EXPECT_EQ(p.LDedtPag->Text(), "");
  p.cmbEmp->setCurrentIndex(1);
  EXPECT_EQ(EmpresaRel, "0002");
  EXPECT_EQ(NomeEmpresaRel, "SEGUNDA EMPRESA SA");
  EXPECT_EQ(p.LDedtPag->Text(), "0700");
  EXPECT_EQ(NumeroLivroDiario, "0009");
  EXPECT_TRUE(p.LDgpbPag->isEnabled());
  // the stored mask "9.99.999" becomes an edit mask like the active company's
  EXPECT_EQ(MascaraRel, "9\\.99\\.999;0;_");
  EXPECT_EQ(NumGrausRel, 3);
  EXPECT_EQ(dlg->PrimeiraConta(), "100000");
  // the book counter of an export goes to the chosen company's row only
  TReport r;
  r.Prepare(TReportOutput::Export, "Filtro PDF");
  GravaContadorLivro(r, "DIARIO_PAG", 705);
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG", "0002"), "0705");
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG", "0001"), "0050");
  // "Empresa ativa" again: the active company in every variable, its counters reloaded
  p.rdgEmpAti->click();
  EXPECT_EQ(EmpresaRel, "0001");
  EXPECT_EQ(NomeEmpresaRel, "EMPRESA TESTE LTDA");
  EXPECT_EQ(MascaraRel, livro::kMascara);
  EXPECT_EQ(p.cmbEmp->currentIndex(), -1);
  EXPECT_EQ(p.LDedtPag->Text(), "0050");
  EXPECT_EQ(dlg->PrimeiraConta(), "1000000000");
}

TEST_F(CustPrevConfig, ContadorSoAvancaQuandoOLivroSaiDoPrograma) {
  GravaCampoEmpresa("DIARIO_PAG", "0010");
  auto dlg = Abre();
  TReport r;
  r.Prepare(TReportOutput::Screen);
  GravaContadorLivro(r, "DIARIO_PAG", 99);
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010");
  r.Prepare(TReportOutput::Printer);
  GravaContadorLivro(r, "DIARIO_PAG", 12);
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0012");
}

TEST_F(CustPrevConfig, CamposDePaginaPreenchidosComZeros) {
  auto dlg = Abre();
  TMaskEdit* e = Diario(*dlg).LDedtPag;
  const std::pair<const char*, const char*> casos[] = {{"7", "0007"}, {"", ""}, {"  ", "  "},
                                                       {"123", "0123"}};
  for (const auto& [entrada, saida] : casos) {
    e->SetText(entrada);
    e->OnExit();
    EXPECT_EQ(e->Text(), saida) << entrada;
  }
}

// The four digits GECE keeps hold no sheet after 9999: the "****" of a counter that ran past
// it is refused saying what to type; the page field takes the next sheets whole, never cut
// to four digits.
TEST(LimiteFolhas, OContadorEsgotadoDizOQueDigitar) {
  for (const char* texto : {"", "0120", "9999", "10000", " 0007 ", "12a"})
    EXPECT_EQ(RecusaLimiteFolhas(QString::fromLatin1(texto)), "") << texto;
  const QString recusa = RecusaLimiteFolhas(QStringLiteral(" **** "));
  EXPECT_TRUE(recusa.contains("passou da folha 9999")) << recusa.toStdString();
  EXPECT_TRUE(recusa.contains("número da última folha impressa")) << recusa.toStdString();
}

TEST_F(CustPrevConfig, FolhaAlemDe9999EVistaInteiraEOContadorEsgotadoDizOQueFazer) {
  auto dlg = Abre();
  TPaginaDiario& p = Diario(*dlg);
  p.LDDataIni->SetDate(QDate(2025, 1, 1));
  p.LDDataFim->SetDate(QDate(2025, 1, 31));
  // typed as a user does: five digits stay five, before and after leaving the field
  p.LDedtPag->SetText({});
  p.LDedtPag->setFocus();
  QTest::keyClicks(p.LDedtPag, "10000");
  EXPECT_EQ(p.LDedtPag->Text(), "10000");
  p.LDedtPag->OnExit();
  EXPECT_EQ(p.LDedtPag->Text(), "10000");
  p.LDedtPag->SetText("****");
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithCaption("Atenção!").WithTextContaining("número da última folha impressa");
  p.Ok();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "");
}

TEST_F(CustPrevConfig, ContasDoIntervaloComparadasComoTextoDeDezenoveDigitos) {
  auto dlg = Abre();
  TPaginaDiario& p = Diario(*dlg);
  TMaskEdit ini, fim;
  struct Caso {
    const char* ini;
    const char* fim;
    const char* mensagem;  // null: accepted
  };
  const Caso casos[] = {
      {"", "5000000000", "Informe corretamente a conta inicial e final para a impressão do "
                         "relatório."},
      // 19 digits: as 64-bit integers the first overflows and would pass
      {"9999999999999999999", "1000000000000000000", "Conta inicial está maior que conta final."},
      // Typed short, a code is the chart's (zeros on the right): 2000000000 after 1000000000.
      {"2", "10", "Conta inicial está maior que conta final."},
      {"1", "5", nullptr},
      {"11", "5", nullptr},
      {"19", "5", "Conta inicial digitada não existe no plano de contas, verifique-a!"},
      {"1000000000", "9999999999999999999",
       "Conta final digitada não existe no plano de contas, verifique-a!"},
      {"1000000000", "5000000000", nullptr},
  };
  for (const Caso& c : casos) {
    ini.SetText(c.ini);
    fim.SetText(c.fim);
    ScopedResponder r(Falha);
    if (c.mensagem) r.Expect(mrOk).WithCaption("Atenção!").WithText(c.mensagem);
    EXPECT_EQ(dlg->ValidaEmpresaContas(p, &ini, &fim), c.mensagem != nullptr) << c.ini;
  }
  // no company chosen: the company check comes first
  p.rdgSelectEmp->click();
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithText("Selecione uma empresa antes de visualizar o relatorio.");
  EXPECT_TRUE(dlg->ValidaEmpresaContas(p, &ini, &fim));
}

TEST_F(CustPrevConfig, PaginaSemFabricaNaoAbre) {
  EXPECT_TRUE(ExistePaginaRelatorio(pgDiario));
  auto dlg = Abre();
  // pages of other libraries may or may not be there; an index no library uses never is
  EXPECT_EQ(dlg->PaginaNumero(42), nullptr);
  EXPECT_FALSE(ExistePaginaRelatorio(42));
}

}  // namespace
