#include "maintenance/catalogo.h"

bool TabelaDaRaiz(const QString& codigo, const aStru& estruturas) {
  if (codigo.startsWith(QLatin1String("GE"), Qt::CaseInsensitive)) return true;
  for (const arqstr& e : estruturas)
    if (e.file_name.compare(codigo, Qt::CaseInsensitive) == 0) return e.Origem == u'G';
  return false;
}

QStringList CodigosNivel(int nivel, const aStru& estruturas, int raiz, QStringList* descricoes) {
  QStringList codigos, descr, r;
  FiltraEstruturas(nivel, estruturas, codigos, 0, descr);
  for (int i = 0; i < codigos.size(); ++i) {
    const bool daRaiz = TabelaDaRaiz(codigos[i], estruturas);
    if ((raiz == 1 && !daRaiz) || (raiz == 2 && daRaiz)) continue;
    r << codigos[i];
    if (descricoes) *descricoes << descr.value(i).trimmed();
  }
  return r;
}
