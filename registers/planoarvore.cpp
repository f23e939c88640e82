#include "registers/planoarvore.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/zrtable.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

std::vector<TLinhaArvore> LinhasDasContas(TDataSet& contas, const QString& campoCodigo,
                                          const TContextoPlano& c,
                                          const std::function<void()>& progresso) {
  std::vector<TLinhaArvore> linhas;
  TField* codigo = contas.FieldByName(campoCodigo);
  TField* nome = contas.FieldByName(QStringLiteral("NOME"));
  TField* grau = contas.FieldByName(QStringLiteral("GRAU"));
  contas.DisableControls();
  for (contas.First(); !contas.Eof(); contas.Next()) {
    const QString cod = codigo->AsString().trimmed();
    linhas.push_back({std::max(c.GrauGravado(grau->AsString(), cod) - 1, 0),
                      c.Formata(cod) + QStringLiteral(" - ") + nome->AsString().trimmed()});
    if (progresso) progresso();
  }
  contas.EnableControls();
  return linhas;
}

bool GravaArvore(const QString& arquivo, const std::vector<TLinhaArvore>& linhas) {
  platform::os::TTreeSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray saida;
  for (const TLinhaArvore& l : linhas) {
    saida += QByteArray(l.nivel, '\t');
    saida += l.texto.toUtf8();
    saida += "\r\n";
  }
  if (f.write(saida) != saida.size()) return false;
  return platform::os::CommitWhole(f);
}

bool EscreveArvorePlano(const QString& arquivo, TZrTable& plano, const TContextoPlano& c,
                        const std::function<void()>& progresso) {
  std::vector<TLinhaArvore> linhas;
  {
    TPosicaoTabela volta(plano);
    plano.SetIndexName(QStringLiteral("CGPCA"));
    linhas = LinhasDasContas(plano, QStringLiteral("CODIGO"), c, progresso);
  }
  return GravaArvore(arquivo, linhas);
}

std::vector<TLinhaArvore> LeArvorePlano(const QString& arquivo) {
  std::vector<TLinhaArvore> linhas;
  QByteArray dados;
  if (!platform::os::ReadInTree(arquivo, dados)) return linhas;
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

void AvisaNoSemConta(QTreeWidget* arvore, QTreeWidgetItem* no, QTreeWidgetItem* volta) {
  {
    const QSignalBlocker calado(arvore);
    arvore->setCurrentItem(volta);
  }
  namespace ui = platform::ui;
  ui::MessageDlg(QStringLiteral("A conta %1 não existe mais no plano de contas. Atualize a "
                                "árvore (F5).")
                     .arg(no->text(0).section(QStringLiteral(" - "), 0, 0)),
                 QStringLiteral("Atenção!"), ui::mtWarning, ui::mbOK);
}
