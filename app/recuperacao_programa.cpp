#include "app/recuperacao_programa.h"

#include "assets/recuperacao.h"
#include "journal/reprocessa.h"
#include "lalur/recuperacao.h"

void InstalaRecuperacoes() {
  InstalaRecuperacaoOperacoes();
  InstalaRecuperacaoAtivo();
  InstalaRecuperacaoLalur();
}
