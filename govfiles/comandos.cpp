#include "govfiles/comandos.h"

#include "govfiles/fcont.h"
#include "govfiles/importa_lancamentos.h"
#include "govfiles/manad.h"
#include "govfiles/sped_ecd.h"

void RegistraComandosIntegracoes() {
  RegistraComandosSped();
  RegistraComandosFcont();
  RegistraComandosManadSinco();
  RegistraComandosIntercambio();
}
