#include "core/estruturas.h"

#include "core/zrtable.h"

aStru Estruturas;
QString ArquivoEstruturaGeral;
QString ArquivoEstruturaSistema;
QString DiretorioDados;
QString DiretorioGeral;
std::vector<TRotinaReestruturaItem> RotinasReestrutura;
TAvisoCamposDescartados AvisoCamposDescartados;

void CarregaEstruturas() {}

void LeEstrutura(const QString&, bool& sucesso, QChar, aStru& entradas) {
  sucesso = false;
  entradas.clear();
}

TFieldType TipoCampoEstrutura(QChar tipo) {
  switch (tipo.unicode()) {
    case 'C':
      return ftString;
    case 'N':
      return ftFloat;
    case 'D':
      return ftDate;
    default:
      return ftUnknown;
  }
}

bool TipoCampoConfere(TFieldType, QChar) {
  return false;
}

bool ComparaContagemIndice(TZrTable&) {
  return true;
}

void FiltraEstruturas(int, const aStru&, QStringList& codigos, int, QStringList& descricoes) {
  codigos.clear();
  descricoes.clear();
}
