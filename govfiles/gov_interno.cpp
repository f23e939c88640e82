#include "govfiles/gov_interno.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"

namespace gov {

bool ExisteTabela(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                  const QString& ano, const QString& mes, bool geral) {
  tabela.Close();
  tabela.SetZRArquivo(arquivo);
  tabela.SetZREmpCodigo(empresa);
  tabela.SetZREmp_Ano(ano);
  tabela.SetZREmp_Mes(mes);
  tabela.SetZRisGeral(geral);
  tabela.SetZRFixaDBName(false);
  tabela.SetZRCriaIndice(true);
  try {
    tabela.MontaCaminho();
  } catch (const EInOutError&) {
    return false;
  }
  return ExisteTabela(tabela.TableFileName());
}

bool AbreSeExiste(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                  const QString& ano, const QString& mes, bool geral) {
  return ExisteTabela(tabela, arquivo, empresa, ano, mes, geral) && tabela.AbreTabela(Estruturas);
}

QString LimpaTexto(const QString& texto, unsigned limpeza) {
  auto tira = [limpeza](QChar c) {
    const char16_t u = c.unicode();
    if ((limpeza & lmQuebras) && (u == u'\r' || u == u'\n')) return true;
    if ((limpeza & lmControles) && (u < 32 || u == 127)) return true;
    return (limpeza & lmBarra) && u == u'|';
  };
  auto muda = [&](QChar c) { return tira(c) || ((limpeza & lmBarraEspaco) && c == u'|'); };
  // every field of every line passes here: most need nothing
  if (std::none_of(texto.begin(), texto.end(), muda) &&
      !((limpeza & lmBrancosFim) && texto.endsWith(QLatin1Char(' '))))
    return texto;
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto) {
    if (tira(c)) continue;
    r += (limpeza & lmBarraEspaco) && c == u'|' ? QChar(u' ') : c;
  }
  if (limpeza & lmBrancosFim)
    while (r.endsWith(QLatin1Char(' '))) r.chop(1);
  return r;
}

TEscolhaEmpresa CriaEscolhaEmpresa(QWidget* pai, const QString& rotuloSelecionar, int largura) {
  TEscolhaEmpresa e;
  e.Grupo = new QGroupBox(QStringLiteral("Empresa"), pai);
  auto* le = new QVBoxLayout(e.Grupo);
  auto* radios = new QHBoxLayout;
  e.rdEmpAt = new QRadioButton(QStringLiteral("&Empresa ativa"), e.Grupo);
  e.rdEmpAt->setObjectName(QStringLiteral("rdEmpAt"));
  e.rdSelEmp = new QRadioButton(rotuloSelecionar, e.Grupo);
  e.rdSelEmp->setObjectName(QStringLiteral("rdSelEmp"));
  radios->addWidget(e.rdEmpAt);
  radios->addWidget(e.rdSelEmp);
  radios->addStretch();
  le->addLayout(radios);
  e.cmbEmp = new QComboBox(e.Grupo);
  e.cmbEmp->setObjectName(QStringLiteral("cmbEmp"));
  e.cmbEmp->setMinimumWidth(largura);
  le->addWidget(e.cmbEmp);
  return e;
}

QComboBox* CriaListaMeses(QWidget* pai, const char* nome) {
  static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                      "Maio",    "Junho",     "Julho",    "Agosto",
                                      "Setembro", "Outubro",  "Novembro", "Dezembro"};
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  for (int m = 1; m <= 12; ++m)
    c->addItem(PreencheZeros(m, 2, true) + QStringLiteral(" - ") + QString::fromUtf8(meses[m - 1]));
  return c;
}

QString MostraEmpresas(const TEscolhaEmpresa& e, const QStringList& empresas) {
  e.cmbEmp->clear();
  e.cmbEmp->addItems(empresas);
  int ativa = -1;
  for (int i = 0; i < empresas.size() && !EmpresaAtual.isEmpty(); ++i)
    if (empresas[i].left(4) == EmpresaAtual) ativa = i;
  if (ativa >= 0) {
    e.cmbEmp->setCurrentIndex(ativa);
    e.rdEmpAt->setChecked(true);
    e.cmbEmp->setEnabled(false);
  } else {
    e.cmbEmp->setCurrentIndex(-1);
    e.rdSelEmp->setChecked(true);
    e.rdEmpAt->setEnabled(false);
    e.cmbEmp->setEnabled(true);
  }
  // The program's active company is not the window's to change: set by halves (the code
  // without its year, chart rules and caption) it would leave the program with a company
  // that is neither the old one nor the new.
  return e.cmbEmp->currentIndex() >= 0 ? e.cmbEmp->currentText().left(4) : QString();
}

void AlternaEscolhaEmpresa(const TEscolhaEmpresa& e) { e.cmbEmp->setEnabled(e.rdSelEmp->isChecked()); }

QStringList AnosDaEmpresa(const QString& empresa) {
  QStringList anos = ListaPastas(DiretorioDados + empresa, true).split(u',', Qt::SkipEmptyParts);
  anos.sort();
  return anos;
}

bool PreencheAnos(QComboBox* lista, const QString& empresa) {
  const QStringList anos = AnosDaEmpresa(empresa);
  lista->clear();
  if (anos.isEmpty()) return false;
  lista->addItems(anos);
  lista->setCurrentIndex(lista->count() - 1);
  return true;
}

}  // namespace gov
