#include "app/recuperacao_programa.h"

#include "assets/recuperacao.h"
#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "lalur/recuperacao.h"
#include "maintenance/reindexa.h"
#include "registers/empresas.h"

void InstalaRecuperacoes() {
  InstalaAvisoTrocas();
  InstalaRecuperacaoOperacoes();
  InstalaRecuperacaoAtivo();
  InstalaRecuperacaoLalur();
  InstalaRecuperacaoReorganizacao();
  InstalaRecuperacaoExclusaoEmpresa();
}
