// The books' test company (TLivroTeste: company 0001 of 2025, chart, histories) made the
// active company, with one printer, auto-preview on and a preview that writes the whole run to
// a PDF (read back with pdftotext). Movement rows are written straight into CGMMmm, as the
// books read them.
//
//   TRelatorioTeste::Movimento(1, "00001", 5, livro::kCaixa, livro::kVendas, 100.50, "NF 1");
//   Preview().exporta = true;   // the preview also exports: a real run with output Export
#pragma once

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/relatorios.h"
#include "journal/encerramento.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/pdffilter.h"
#include "reporting/previewprovider.h"
#include "tests/journal/livro_teste.h"

namespace relatorio {

// The preview of a run: once the run is over (the window is freed) the page set is written to
// a PDF; with exporta the report is run again for an export, as printing or exporting does.
class TPreviewTeste : public TRptPreviewInterface {
 public:
  QString arquivo;
  bool exporta = false;
  // as the real preview exports: the screen run's pages as they stand, then it tells the report
  bool exportaPaginas = false;
  int previews = 0;
  int paginas = 0;  // pages of the last preview
  // Run as the preview opens: what another station does while the report is shown.
  std::function<void()> enquantoAberta;

  QWidget* Show(TPageSet& set, TReport* r) override { return ShowModal(set, r); }
  QWidget* ShowModal(TPageSet& set, TReport* r) override {
    ++previews;
    if (enquantoAberta) enquantoAberta();
    return new TJanela(*this, set, r);
  }

 private:
  class TJanela : public QWidget {
   public:
    TJanela(TPreviewTeste& p, TPageSet& set, TReport* r) : p_(p), set_(set), r_(r) {}
    ~TJanela() override {
      p_.paginas = set_.PageCount();
      if (p_.exporta && r_) {
        TZRRptPDFFilter filtro(p_.arquivo);
        ExportPageSet(r_->Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName), filtro);
      } else {
        TZRRptPDFFilter filtro(p_.arquivo);
        ExportPageSet(set_, filtro);
        if (p_.exportaPaginas && r_ && r_->AfterOutput) r_->AfterOutput(*r_, TReportOutput::Export);
      }
    }

   private:
    TPreviewTeste& p_;
    TPageSet& set_;
    TReport* r_;
  };
};

inline QString TextoPdf(const QString& arquivo) {
  QProcess p;
  p.start("/usr/bin/pdftotext", {"-layout", arquivo, "-"});
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Letters spaced out in the layout may reach pdftotext with other gaps.
inline QRegularExpression Espacado(const QString& texto) {
  QStringList partes;
  for (const QString& palavra : texto.split(' ', Qt::SkipEmptyParts))
    partes << QRegularExpression::escape(palavra);
  return QRegularExpression(partes.join("\\s*"));
}

// The test preview in place of the real one, one printer and reports shown as they are run,
// from Instala until Restaura puts back what was there.
class TPreviewNoLugar {
 public:
  void Instala() {
    impressoras_ = ContaImpressoras;
    ContaImpressoras = [] { return 1; };
    auto_ = AutoVisualizarRelatorios;
    AutoVisualizarRelatorios = true;
    auto p = std::make_unique<TPreviewTeste>();
    p->arquivo = pasta_.filePath("relatorio.pdf");
    preview_ = p.get();
    anterior_ = RegisterPreviewInterface(std::move(p));
  }
  void Restaura() {
    if (preview_) RegisterPreviewInterface(std::move(anterior_));
    preview_ = nullptr;
    if (impressoras_) ContaImpressoras = impressoras_;
    AutoVisualizarRelatorios = auto_;
  }
  TPreviewTeste& Preview() { return *preview_; }

 private:
  QTemporaryDir pasta_;
  TPreviewTeste* preview_ = nullptr;
  std::unique_ptr<TRptPreviewInterface> anterior_;
  std::function<int()> impressoras_;
  bool auto_ = true;
};

}  // namespace relatorio

class TRelatorioTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    Prepara();
  }
  // What a report's test needs besides its tree: the active company and the test preview.
  void Prepara() {
    AtivaEmpresaDoLivro();
    noLugar_.Instala();
  }
  void TearDown() override {
    noLugar_.Restaura();
    EmpresaAtual.clear();
  }

  relatorio::TPreviewTeste& Preview() { return noLugar_.Preview(); }
  // Every one of the texts found in the report's text t.
  static void EsperaTextos(const QString& t, std::initializer_list<const char*> textos) {
    for (const char* texto : textos)
      EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << t.toStdString();
  }

  // Posts an entry of the month (document = entry number, day 10) through the entry posting.
  void Posta(int mes, const QString& lanc, const QString& deb, const QString& cred,
             qint64 centavos, const QString& codHist = {}) {
    auto m = AbreMes(mes);
    TGravacaoLancamento g = Novo(lanc, lanc, deb, cred, Reais(centavos));
    g.Lancamento.DATA = QDate(2025, mes, 10);
    g.Lancamento.CODHIST = codHist;
    GravaLancamento(*m, g);
  }
  // Closes the month on the 28th as the closing wizard does (the annual closing in December
  // when anual), the result going to the given accumulated profit and loss accounts.
  static void EncerraMes(int mes, bool anual, const QString& lucros, const QString& prejuizos) {
    TParametrosEncerramento p;
    p.Empresa = livro::kEmpresa;
    p.Ano = livro::kAno;
    p.Data = QDate(2025, mes, 28);
    p.Consolidado = anual;
    p.LucroAcumulado = lucros;
    p.PrejuizoAcumulado = prejuizos;
    p.Resultado = livro::kResultado;
    const TVerificacaoEncerramento v = VerificaEncerramento(p, {});
    ASSERT_TRUE(v.Ok()) << v.Mensagem.toStdString();
    TEncerramento e(p);
    ASSERT_EQ(e.VerificaGeracao(), "");
    e.Gera();
  }
  QString TextoDoRelatorio() { return relatorio::TextoPdf(Preview().arquivo); }

  // One entry in the month's movement file: its debit row ("1") and its credit row ("2").
  static void Movimento(int mes, const QString& lanc, int dia, const QString& deb,
                        const QString& cred, double valor, const QString& hist = {},
                        const QString& doc = "00001", const QString& empresa = livro::kEmpresa) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGMM", empresa, livro::kAno,
                            QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')), false, false,
                            true));
    for (const char* dc : {"1", "2"}) {
      const bool debito = QLatin1String(dc) == QLatin1String("1");
      t.Append();
      t.FieldByName("LANC")->SetAsString(lanc);
      t.FieldByName("DATA")->SetAsDate(QDate(2025, mes, dia));
      t.FieldByName("CONTA")->SetAsString(debito ? deb : cred);
      t.FieldByName("CONTRAP")->SetAsString(debito ? cred : deb);
      t.FieldByName("DOC")->SetAsString(doc);
      t.FieldByName("HIST")->SetAsString(hist);
      t.FieldByName("VALOR")->SetAsFloat(valor);
      t.FieldByName("DC")->SetAsString(dc);
      t.Post();
    }
  }

  // A field of the company's GECE row as it is on disk.
  static QString CampoEmpresa(const QString& campo, const QString& empresa = livro::kEmpresa) {
    TZrTable t;
    if (!AbreArquivo(t, "GECE", "", "", "", true, false, true)) return {};
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("CODIGO")->AsString().trimmed() == empresa)
        return t.FieldByName(campo)->AsString().trimmed();
    return {};
  }
  static void GravaCampoEmpresa(const QString& campo, const QString& valor,
                                const QString& empresa = livro::kEmpresa) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("CODIGO")->AsString().trimmed() == empresa) {
        t.Edit();
        t.FieldByName(campo)->SetAsString(valor);
        t.Post();
        return;
      }
    ADD_FAILURE() << "empresa " << empresa.toStdString() << " fora do GECE";
  }

 private:
  relatorio::TPreviewNoLugar noLugar_;
};
