// The import of a text file of entries into March of the test book.
#pragma once

#include "govfiles/importa_lancamentos.h"
#include "tests/journal/livro_teste.h"

// The file read with the layout into March, numbered from the first entry number proposed.
inline TParametrosImportacao ParametrosImportacaoMarco(const QString& arquivo,
                                                       const TLayoutImportacao& l) {
  TParametrosImportacao p;
  p.empresa = livro::kEmpresa;
  p.ano = livro::kAno;
  p.mes = 3;
  p.arquivo = arquivo;
  p.layout = l;
  p.lancInicial = PrimeiroLancamentoProposto(livro::kEmpresa, livro::kAno, 3);
  return p;
}
