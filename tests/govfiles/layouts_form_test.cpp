// The import layouts driven through their windows: fixed and delimited layouts typed in the
// field grid, the document number refused on OK, and the stored layout read back and used
// by the text import.
#include "govfiles/layouts_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <map>

#include "govfiles/importa_lancamentos.h"
#include "govfiles/layouts_importacao.h"
#include "importa_teste.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/livro_teste.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kitmemds.h"

namespace {

using namespace livro;
using namespace platform::ui;

const QString kAvisoNumDoc =
    QStringLiteral("o Nº de documento deve estar no intervalo de 99001 a 99949 !");

void FalhaLayoutsForm(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

void MostraLayoutsForm(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
}

void DigitaLayoutsForm(QLineEdit* e, const QString& texto) {
  e->setFocus();
  QCoreApplication::processEvents();
  e->selectAll();
  QTest::keyClicks(e, texto);
}

// The grid on row n (1 to 9), moved with the arrows as the user does.
void LinhaLayoutsForm(TfrmIntegracaoConfigCad& cad, TKitMemoryData& m, int n) {
  cad.grid->setFocus();
  QCoreApplication::processEvents();
  while (m.RecNo() < n) QTest::keyClick(cad.grid, Qt::Key_Down);
  while (m.RecNo() > n) QTest::keyClick(cad.grid, Qt::Key_Up);
  ASSERT_EQ(m.RecNo(), n);
}

void NumeroLayoutsForm(QSpinBox* s, int v) {
  s->setFocus();
  QCoreApplication::processEvents();
  s->selectAll();
  QTest::keyClicks(s, QString::number(v));
}

// Row n made active (Space in the grid) with its start and, for fixed layouts, its length.
void CampoLayoutsForm(TfrmIntegracaoConfigCad& cad, TKitMemoryData& m, int n, int inicio,
                      int tamanho = 0) {
  LinhaLayoutsForm(cad, m, n);
  ASSERT_FALSE(cad.DBCBAtiva->isChecked());
  QTest::keyClick(cad.grid, Qt::Key_Space);
  ASSERT_TRUE(cad.DBCBAtiva->isChecked());
  ASSERT_TRUE(cad.inicio->isEnabled());
  NumeroLayoutsForm(cad.inicio, inicio);
  if (cad.tamanho->isVisible()) NumeroLayoutsForm(cad.tamanho, tamanho);
}

QString CampoCGCIForm(const TLayoutImportacao& l, TCampoLayout c) {
  return l.Codigo(c);
}

// The layout's position code of every field: the ones given, the others empty.
void ExpectCamposLayoutsForm(const TLayoutImportacao& l,
                             const std::map<TCampoLayout, QString>& esperados) {
  for (int c = 0; c < clQuantidade; ++c) {
    const auto it = esperados.find(TCampoLayout(c));
    EXPECT_EQ(CampoCGCIForm(l, TCampoLayout(c)), it == esperados.end() ? QString() : it->second)
        << NomeCampoLayout(TCampoLayout(c)).toStdString();
  }
}

class LayoutsFormTeste : public TLivroTeste {
 protected:
  QString ArquivoTexto(const QStringList& linhas, const QString& nome) {
    const QString caminho = QDir(d.dados).filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : linhas) f.write(l.toLatin1() + "\r\n");
    return caminho;
  }
  void Importa(const QString& arquivo, const TLayoutImportacao& l) {
    const TParametrosImportacao p = ParametrosImportacaoMarco(arquivo, l);
    const TLeituraImportacao r = LeArquivoImportacao(p, {});
    ASSERT_TRUE(r.Valida()) << r.problemas.join("\n").toStdString();
    GravaImportacao(p, r, TDocumentoExistente::Mantem);
  }
  // Inserts the fixed layout "01" (account codes in 1-10 and 11-20, value 21-32 right
  // aligned without a point, date 33-38 dd/mm/aa, supplier 39-58) through the dialog.
  void DigitaFixo(TfrmIntegracaoConfigCon& w, TfrmIntegracaoConfigCad& cad) {
    TKitMemoryData& m = *w.MemoryData;
    DigitaLayoutsForm(cad.dbedtCodigo, "1");
    DigitaLayoutsForm(cad.dbedtNome, "fixo");
    EXPECT_EQ(cad.dbedtCodigo->Text(), "01");
    CampoLayoutsForm(cad, m, 3, 1, 10);
    CampoLayoutsForm(cad, m, 4, 11, 10);
    CampoLayoutsForm(cad, m, 7, 21, 12);
    EXPECT_TRUE(cad.decimal->isEnabled());
    EXPECT_TRUE(cad.decimal->isChecked());
    EXPECT_TRUE(cad.rbDireita->isChecked());
    cad.decimal->click();
    CampoLayoutsForm(cad, m, 8, 33, 6);
    EXPECT_TRUE(cad.data->isEnabled());
    EXPECT_FALSE(cad.decimal->isEnabled());
    CampoLayoutsForm(cad, m, 1, 39, 20);
  }
};

TEST_F(LayoutsFormTeste, FixoEDelimitadoIncluidosAlteradosExcluidosEImportados) {
  TfrmIntegracaoConfigCon w;
  MostraLayoutsForm(w);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Configurações de Integração"));
  EXPECT_FALSE(w.mnuProcurar->isVisible());
  EXPECT_FALSE(w.mnuRelatorio->isEnabled());
  EXPECT_FALSE(w.PageControl->isTabVisible(w.PageControl->indexOf(w.shtRelatorio)));
  TKitMemoryData& m = *w.MemoryData;

  ScopedResponder answers(FalhaLayoutsForm);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIntegracaoConfigCad&>(dlg);
    MostraLayoutsForm(cad);
    EXPECT_EQ(cad.stbPainel0->text(), "Modo : Inclusão");
    // a new layout: nine inactive rows, value and date preset
    EXPECT_EQ(m.RecordCount(), 9);
    for (int c = 0; c < clQuantidade; ++c) {
      m.SetRecNo(c + 1);
      const TPropriedadeCampo p = w.LinhaAtual();
      EXPECT_EQ(p, CampoInativo(TCampoLayout(c))) << c;
      EXPECT_EQ(m.FieldByName("nome")->AsString(), NomeCampoLayout(TCampoLayout(c)));
    }
    m.First();
    EXPECT_FALSE(cad.inicio->isEnabled());
    EXPECT_EQ(cad.cbtipo->currentText(), "TAMANHO FIXO");
    EXPECT_FALSE(cad.dbseparador->isEnabled());
    DigitaFixo(w, cad);

    // the number was never entered: OK refuses and points at it
    answers.Expect(mrOk).WithCaption("Atenção!").WithText(kAvisoNumDoc);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbNUMDOC);
    EXPECT_EQ(w.tab->State(), dsInsert);
    QTest::keyClicks(cad.dbNUMDOC, "9a9-002");  // digits only
    EXPECT_EQ(cad.dbNUMDOC->Text(), "99002");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);

    // the next new layout: the grid starts afresh
    EXPECT_EQ(w.tab->State(), dsInsert);
    m.SetRecNo(3);
    EXPECT_FALSE(w.LinhaAtual().Habilitado);
    DigitaLayoutsForm(cad.dbedtCodigo, "02");
    DigitaLayoutsForm(cad.dbedtNome, "delim");
    cad.cbtipo->setCurrentIndex(1);
    emit cad.cbtipo->activated(1);
    EXPECT_EQ(cad.dbseparador->Text(), ",");
    EXPECT_TRUE(cad.dbseparador->isEnabled());
    EXPECT_EQ(cad.lblInicio->text(), "O&rdem: ");
    EXPECT_FALSE(cad.tamanho->isVisible());
    DigitaLayoutsForm(cad.dbseparador, ";");
    CampoLayoutsForm(cad, m, 3, 1);
    EXPECT_TRUE(cad.delimitador->isEnabled());
    EXPECT_FALSE(cad.alinhamento->isEnabled());
    CampoLayoutsForm(cad, m, 4, 2);
    CampoLayoutsForm(cad, m, 7, 3);
    CampoLayoutsForm(cad, m, 8, 4);
    cad.rbDataLonga->click();
    CampoLayoutsForm(cad, m, 9, 5);
    CampoLayoutsForm(cad, m, 5, 6);
    // leaving a number out of range keeps the user in it
    DigitaLayoutsForm(cad.dbNUMDOC, "123");
    answers.Expect(mrOk).WithCaption("Atenção!").WithText(kAvisoNumDoc);
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cad.dbNUMDOC);
    cad.dbNUMDOC->selectAll();
    QTest::keyClicks(cad.dbNUMDOC, "99001");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();

  TLayoutImportacao fixo, delim;
  ASSERT_TRUE(LeLayoutPorNome("FIXO", fixo));
  ASSERT_TRUE(LeLayoutPorNome("DELIM", delim));
  EXPECT_EQ(fixo.CODIGO, "01");
  EXPECT_EQ(fixo.TIPO, "1");
  EXPECT_EQ(fixo.SEPARADOR.trimmed(), "");
  EXPECT_EQ(fixo.NUMDOC, "99002");
  ExpectCamposLayoutsForm(fixo, {{clContaDebito, "001010 E"},
                                 {clContaCredito, "011010 E"},
                                 {clValor, "021012 DN"},
                                 {clData, "033006 D1"},
                                 {clNomeFornecedor, "039020 E"}});
  EXPECT_EQ(delim.CODIGO, "02");
  EXPECT_EQ(delim.TIPO, "2");
  EXPECT_EQ(delim.SEPARADOR, ";");
  EXPECT_EQ(delim.NUMDOC, "99001");
  ExpectCamposLayoutsForm(delim, {{clContaDebito, "001000"},
                                  {clContaCredito, "002000"},
                                  {clValor, "003000  S"},
                                  {clData, "004002  2"},
                                  {clComplemento, "005000"},
                                  {clCodigoHistorico, "006000"}});

  // editing: the grid shows the stored codes; a number out of range typed and confirmed at
  // once with OK is refused, and OK with nothing touched rewrites the same codes
  ASSERT_TRUE(w.tab->LocalizaChave({"01"}));
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIntegracaoConfigCad&>(dlg);
    MostraLayoutsForm(cad);
    EXPECT_EQ(cad.stbPainel0->text(), "Modo : Alteração");
    EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
    EXPECT_EQ(cad.cbtipo->currentText(), "TAMANHO FIXO");
    LinhaLayoutsForm(cad, m, 7);
    EXPECT_TRUE(cad.DBCBAtiva->isChecked());
    EXPECT_EQ(cad.inicio->value(), 21);
    EXPECT_EQ(cad.tamanho->value(), 12);
    EXPECT_FALSE(cad.decimal->isChecked());
    DigitaLayoutsForm(cad.dbNUMDOC, "99950");
    answers.Expect(mrOk).WithCaption("Atenção!").WithText(kAvisoNumDoc);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_TRUE(cad.isVisible());
    cad.reject();
    return cad.result();
  });
  w.mnuAlterar->trigger();
  ASSERT_TRUE(LeLayoutPorNome("FIXO", fixo));
  EXPECT_EQ(fixo.NUMDOC, "99002");

  ASSERT_TRUE(w.tab->LocalizaChave({"02"}));
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIntegracaoConfigCad&>(dlg);
    MostraLayoutsForm(cad);
    EXPECT_EQ(cad.cbtipo->currentText(), "DELIMITADO");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  TLayoutImportacao delim2;
  ASSERT_TRUE(LeLayoutPorNome("DELIM", delim2));
  EXPECT_EQ(delim2.Campos, delim.Campos);

  // both stored layouts read a file through the text import
  Importa(ArquivoTexto({"11010100013101010001000000150075150325FORNECEDOR X"}, "fixo.txt"),
          fixo);
  Importa(ArquivoTexto({"1101020001;3101010001;1.234,56;16/03/2025;Venda;00001"}, "delim.txt"),
          delim2);
  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 2u);
  EXPECT_EQ(lancs[0].DOC, "99002");
  EXPECT_EQ(lancs[0].DEB, kCaixa);
  EXPECT_EQ(Centavos(lancs[0].VALOR), 150075);
  EXPECT_EQ(lancs[0].DATA, QDate(2025, 3, 15));
  EXPECT_EQ(lancs[1].DOC, "99001");
  EXPECT_EQ(lancs[1].DEB, kBanco);
  EXPECT_EQ(Centavos(lancs[1].VALOR), 123456);
  EXPECT_EQ(lancs[1].HIST, "Venda");
  EXPECT_EQ(lancs[1].CODHIST, "00001");

  // deleting asks only for confirmation
  ASSERT_TRUE(w.tab->LocalizaChave({"01"}));
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_FALSE(LeLayoutPorNome("FIXO", fixo));
  EXPECT_TRUE(LeLayoutPorNome("DELIM", delim));
}

// Posting the table by any path refuses a number outside the range.
TEST_F(LayoutsFormTeste, TabelaRecusaNumeroForaDaFaixaAoGravar) {
  TfrmIntegracaoConfigCon w;
  ScopedResponder answers(FalhaLayoutsForm);
  w.tab->Insert();
  w.tab->FieldByName("CODIGO")->SetAsString("7");
  w.tab->FieldByName("NOME")->SetAsString("X");
  w.tab->FieldByName("TIPO")->SetAsString("1");
  w.tab->FieldByName("NUMDOC")->SetAsString("99000");
  answers.Expect(mrOk).WithCaption("Atenção!").WithText(kAvisoNumDoc);
  EXPECT_THROW(w.tab->Post(), EAbort);
  EXPECT_EQ(w.tab->State(), dsInsert);
  w.tab->FieldByName("NUMDOC")->SetAsString("99949");
  w.tab->Post();
  TLayoutImportacao l;
  ASSERT_TRUE(LeLayoutPorNome("X", l));
  EXPECT_EQ(l.CODIGO, "07");
  EXPECT_EQ(l.Codigo(clValor), "");
}

// With ORB_CAPTURA naming a folder, saves the edit dialog of a fixed layout there.
TEST_F(LayoutsFormTeste, CapturaJanelaDeEdicao) {
  TfrmIntegracaoConfigCon w;
  MostraLayoutsForm(w);
  ScopedResponder answers(FalhaLayoutsForm);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIntegracaoConfigCad&>(dlg);
    MostraLayoutsForm(cad);
    DigitaFixo(w, cad);
    LinhaLayoutsForm(cad, *w.MemoryData, 7);
    const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
    if (!pasta.isEmpty()) {
      QCoreApplication::processEvents();
      cad.grab().save(QDir(pasta).filePath("TfrmIntegracaoConfigCad.png"));
    }
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(NomesLayouts(), QStringList());
}

}  // namespace
