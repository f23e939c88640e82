#include "core/relatorios.h"

#include "core/excecoes.h"

#include "platform/print/printers.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "reporting/previewprovider.h"
#include "reporting/printdlg.h"

QStringList NomesImpressoras;
QStringList TabelaFontesImpressoras;
bool ImprimeCondensado = false;
bool AutoVisualizarRelatorios = true;
QWidget* JanelaRelatorios = nullptr;
std::function<int()> ContaImpressoras = [] { return int(PrinterNames().size()); };

namespace {

// Pass 1: the draft fonts; a name can be both 12 and 17.
bool PassoRascunho(const QStringList& fontes, QString& f12, QString& f17) {
  for (const QString& f : fontes) {
    if (!f.toUpper().contains(QLatin1String("DRAFT"))) continue;
    if (f.contains(QLatin1String("12"))) f12 = f;
    if (f.contains(QLatin1String("17"))) f17 = f;
    if (!f12.isEmpty() && !f17.isEmpty()) return true;
  }
  return false;
}

// Pass 2: the first 17 font, and the last 12 font of the same family (the text before "17").
bool PassoFamilia(const QStringList& fontes, QString& f12, QString& f17) {
  f12.clear();
  f17.clear();
  QString prefixo;
  for (const QString& f : fontes) {
    const qsizetype p = f.indexOf(QLatin1String("17"));
    if (p >= 0) {
      f17 = f;
      prefixo = f.left(p);
      break;
    }
  }
  if (!prefixo.isEmpty())
    for (const QString& f : fontes)
      if (f.contains(prefixo) && f.contains(QLatin1String("12"))) f12 = f;
  return !f12.isEmpty() && !f17.isEmpty();
}

// Pass 3: any 12 and any 17 font.
void PassoQualquer(const QStringList& fontes, QString& f12, QString& f17) {
  f12.clear();
  f17.clear();
  for (const QString& f : fontes) {
    if (f.contains(QLatin1String("12"))) f12 = f;
    if (f.contains(QLatin1String("17"))) f17 = f;
    if (!f12.isEmpty() && !f17.isEmpty()) return;
  }
}

}  // namespace

QString EntradaFontesImpressora(int indice, const QString& nomeImpressora,
                                const QStringList& fontes) {
  const QString cabeca = QString::number(indice) + QChar(10);
  // Laser printers' resident fonts do not serve the quick mode.
  if (nomeImpressora.toUpper().contains(QLatin1String("LASER"))) return cabeca;
  QString f12, f17;
  if (!PassoRascunho(fontes, f12, f17) && !PassoFamilia(fontes, f12, f17))
    PassoQualquer(fontes, f12, f17);
  if (f12.isEmpty() && f17.isEmpty()) return cabeca;
  return cabeca + f12 + QChar(8) + f17;
}

void CarregaFontesImpressoras() {
  NomesImpressoras.clear();
  TabelaFontesImpressoras.clear();
  const QStringList nomes = PrinterNames();
  for (int i = 0; i < nomes.size(); ++i) {
    NomesImpressoras << nomes.at(i);
    try {
      QStringList fontes;
      ListaFontesImpressora(i, fontes);
      TabelaFontesImpressoras << EntradaFontesImpressora(i, nomes.at(i), fontes);
    } catch (...) {
      // A printer whose fonts cannot be read gets an entry without fonts.
      TabelaFontesImpressoras << QString::number(i) + QChar(10);
    }
  }
}

void ProcessaPreview(TReport& relatorio) {
  ProcessaPreview(JanelaRelatorios, relatorio, AutoVisualizarRelatorios);
}

void ProcessaPreviewCondensado(TReport& relatorio) {
  struct TLimpa {
    ~TLimpa() { ImprimeCondensado = false; }
  } limpa;
  ImprimeCondensado = true;
  ProcessaPreview(relatorio);
}

namespace {

void Visualiza(TReport& relatorio) {
  // An error handled before the preview opened is not this preview's: only one raised while
  // it shows keeps its data open (nothing here closes them).
  ErroOcorrido = false;
  PreviewCondensado = ImprimeCondensado;
  PreviewNomesImpressoras = &NomesImpressoras;
  PreviewFontesImpressoras = &TabelaFontesImpressoras;
  PreviewReport(relatorio);
}

// False, the user told, when no printer is installed.
bool HaImpressora() {
  if (ContaImpressoras && ContaImpressoras() > 0) return true;
  platform::ui::MessageBox(
      QStringLiteral("Não há impressora instalada !\rÉ necessário instalar pelo menos um driver "
                     "de impressora."),
      QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  return false;
}

}  // namespace

void ProcessaPreview(QWidget* dono, TReport& relatorio, bool autoVisualizar) {
  // The flag belongs to this one call, whatever happens in it: a report refused for want of a
  // printer must not leave the next one (after a printer was installed) condensed.
  struct TLimpaCondensado {
    ~TLimpaCondensado() { ImprimeCondensado = false; }
  } limpa;
  if (!HaImpressora()) return;
  // Default paper, top margin 10 mm, bottom 15 mm (the engine counts 0.1 mm).
  relatorio.Page.Paper = TPaperSize::Default;
  relatorio.Page.TopMargin = 100;
  relatorio.Page.BottomMargin = 150;
  if (autoVisualizar) {
    Visualiza(relatorio);
    return;
  }
  int resposta = TfrmZRPrintdlg::mrCancelar;
  {
    TfrmZRPrintdlg dialogo(dono, &TabelaFontesImpressoras, &NomesImpressoras, false,
                           ImprimeCondensado, 0, int(relatorio.Page.Paper), DefaultPrinterIndex(),
                           1, false, &relatorio, nullptr);
    resposta = platform::ui::ExecDialog(dialogo);
  }
  if (resposta == TfrmZRPrintdlg::mrVisualizar) Visualiza(relatorio);
}

void ImprimePaginas(QWidget* dono, TPageSet& paginas) {
  if (!HaImpressora()) return;
  TfrmZRPrintdlg dialogo(dono, &TabelaFontesImpressoras, &NomesImpressoras, true, false, 0,
                         int(paginas.Setup.Paper), DefaultPrinterIndex(), 1, false, nullptr,
                         &paginas);
  platform::ui::ExecDialog(dialogo);
}
