#include "lalur/comandos.h"

#include "lalur/livro.h"
#include "lalur/processamento.h"

void RegistraComandosLalur() {
  RegistraComandosProcessamentoLalur();  // also the closing cancellation's LALUR deletion
  RegistraComandosRegistrosLalur();
}
