#include "core/dmmain.h"

#include "core/zrtable.h"
#include "platform/db/field.h"

#include <QAction>

TdmMain* dmMain = nullptr;

namespace {

QAction* AcaoJanela(QObject* dono, const char* nome, const QString& caption, const QString& dica,
                    int imagem) {
  auto* a = new QAction(caption, dono);
  a->setObjectName(QString::fromLatin1(nome));
  a->setStatusTip(dica);
  a->setToolTip(dica);
  a->setProperty("Category", QStringLiteral("Janelas"));
  a->setProperty("ImageIndex", imagem);
  // Enabled by the main window while child windows are open.
  a->setEnabled(false);
  return a;
}

}  // namespace

TdmMain::TdmMain(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("dmMain"));
  actJanelasCascata = AcaoJanela(this, "actJanelasCascata", QStringLiteral("&Cascata"),
                                 QStringLiteral("Organiza em cascata as janelas abertas"), 65);
  actJanelasHor = AcaoJanela(this, "actJanelasHor", QStringLiteral("Org. &Horizontal"),
                             QStringLiteral("Organiza horizontalmente as janelas abertas"), 66);
  actJanelasVer = AcaoJanela(this, "actJanelasVer", QStringLiteral("Org. &Vertical"),
                             QStringLiteral("Organiza verticalmente as janelas abertas"), 66);
  actJanelasMini = AcaoJanela(this, "actJanelasMini", QStringLiteral("Minimi&zar todas"),
                              QStringLiteral("Minimiza todas as janelas abertas"), 69);
  WindowArrange1 =
      AcaoJanela(this, "WindowArrange1", QStringLiteral("Organizar janelas"), QString(), 23);

  tabEmpresa = std::make_unique<TZrTable>(this);
  tabEmpresa->SetZRArquivo(QStringLiteral("GECE"));
  tabEmpresa->SetZRisGeral(true);

  tabCfgPlano = std::make_unique<TZrTable>(this);
  tabCfgPlano->SetZRArquivo(QStringLiteral("CGCF"));
  tabCfgPlano->SetZRisGeral(false);

  tabCTAD = std::make_unique<TZrTable>(this);
  tabCTAD->SetZRisGeral(true);

  if (!dmMain) dmMain = this;
}

TdmMain::~TdmMain() {
  for (TZrTable* t : {tabEmpresa.get(), tabCfgPlano.get(), tabCTAD.get()})
    if (t && t->Active()) t->Close();
  if (dmMain == this) dmMain = nullptr;
}

// ---- TZrEmpresa ----------------------------------------------------------------------------

QString TZrEmpresa::FormataCNPJCPF(const QString& numero, bool comRotulo) {
  // No number, no picture: a header must not print "CPF: ..-" for a company without one.
  if (numero.trimmed().isEmpty()) return QString();
  const QString& n = numero;
  if (numero.trimmed().size() == 14) {
    const QString cnpj = n.mid(0, 2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') +
                         n.mid(5, 3) + QLatin1Char('/') + n.mid(8, 4) + QLatin1Char('-') +
                         n.mid(12, 2);
    return comRotulo ? QStringLiteral("CNPJ: ") + cnpj : cnpj;
  }
  const QString cpf = n.mid(0, 3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') +
                      n.mid(6, 3) + QLatin1Char('-') + n.mid(9, 2);
  return comRotulo ? QStringLiteral("CPF: ") + cpf : cpf;
}

QString TZrEmpresa::LinhaDocumentos(const QString& codigo, bool comCNPJ, bool comInscricao,
                                    bool comRotulos, const QString& resultado) const {
  TZrTable gece;
  gece.SetZRArquivo(QStringLiteral("GECE"));
  gece.SetZRisGeral(true);
  if (!gece.AbreTabela(Estruturas)) return resultado;
  QString linha = resultado;
  if (gece.LocalizaChave({codigo})) {
    QString cnpj, inscricao;
    if (comCNPJ)
      cnpj = FormataCNPJCPF(gece.FieldByName(QStringLiteral("NUM_DOC"))->AsString(), comRotulos);
    if (comInscricao) {
      inscricao = gece.FieldByName(QStringLiteral("INSC_EST"))->AsString();
      if (inscricao.trimmed().isEmpty()) inscricao = QStringLiteral("ISENTA");
      if (comRotulos) inscricao = QStringLiteral("INSC. EST.: ") + inscricao;
    }
    linha = (cnpj + QLatin1Char(' ') + inscricao).trimmed();
  }
  gece.Close();
  return linha;
}
