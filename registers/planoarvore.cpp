#include "registers/planoarvore.h"

#include <QFile>
#include <QSaveFile>
#include <QTreeWidget>

#include "core/zrtable.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

bool EscreveArvorePlano(const QString& arquivo, TZrTable& plano, const TContextoPlano& c,
                        const std::function<void()>& progresso) {
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly)) return false;
  TPosicaoTabela volta(plano);
  plano.DisableControls();
  plano.SetIndexName(QStringLiteral("CGPCA"));
  QByteArray saida;
  TField* codigo = plano.FieldByName(QStringLiteral("CODIGO"));
  TField* nome = plano.FieldByName(QStringLiteral("NOME"));
  TField* grau = plano.FieldByName(QStringLiteral("GRAU"));
  for (plano.First(); !plano.Eof(); plano.Next()) {
    const QString cod = codigo->AsString().trimmed();
    const int nivel = c.GrauGravado(grau->AsString(), cod);
    saida += QByteArray(std::max(nivel - 1, 0), '\t');
    saida += (c.Formata(cod) + QStringLiteral(" - ") + nome->AsString().trimmed()).toUtf8();
    saida += "\r\n";
    if (progresso) progresso();
  }
  plano.EnableControls();
  f.write(saida);
  return f.commit();
}

std::vector<TLinhaArvore> LeArvorePlano(const QString& arquivo) {
  std::vector<TLinhaArvore> linhas;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return linhas;
  const QByteArray dados = f.readAll();
  for (QByteArray linha : dados.split('\n')) {
    if (linha.endsWith('\r')) linha.chop(1);
    if (linha.isEmpty()) continue;
    int n = 0;
    while (n < linha.size() && linha.at(n) == '\t') ++n;
    linhas.push_back({n, QString::fromUtf8(linha.mid(n))});
  }
  return linhas;
}

void CarregaArvore(QTreeWidget* arvore, const std::vector<TLinhaArvore>& linhas) {
  arvore->setUpdatesEnabled(false);
  arvore->clear();
  // The last item of each depth: a new line hangs under the last one of the depth above.
  std::vector<QTreeWidgetItem*> pilha;
  QList<QTreeWidgetItem*> raizes;
  for (const TLinhaArvore& l : linhas) {
    const int nivel = std::min<int>(l.nivel, int(pilha.size()));
    pilha.resize(std::size_t(nivel));
    QTreeWidgetItem* item = nivel == 0 ? new QTreeWidgetItem : new QTreeWidgetItem(pilha.back());
    item->setText(0, l.texto);
    if (nivel == 0) raizes.append(item);
    pilha.push_back(item);
  }
  arvore->addTopLevelItems(raizes);
  arvore->setUpdatesEnabled(true);
}

QString CodigoDoNo(const QString& texto) {
  QString codigo = texto.section(QStringLiteral(" - "), 0, 0);
  codigo.remove(QLatin1Char('.'));
  return codigo.trimmed();
}
