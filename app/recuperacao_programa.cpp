#include "app/recuperacao_programa.h"

#include "assets/recuperacao.h"
#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "lalur/recuperacao.h"

void InstalaRecuperacoes() {
  InstalaAvisoTrocas();
  InstalaRecuperacaoOperacoes();
  InstalaRecuperacaoAtivo();
  InstalaRecuperacaoLalur();
}
