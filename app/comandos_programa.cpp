#include "app/comandos_programa.h"

#include "assets/comandos.h"
#include "govfiles/comandos.h"
#include "journal/comandos.h"
#include "lalur/comandos.h"
#include "maintenance/comandos.h"
#include "maintenance/suporte_comandos.h"
#include "registers/comandos.h"
#include "livros/comandos.h"
#include "reporting/preview.h"

void RegistraComandosDoPrograma() {
  RegistraComandosCadastros();
  RegistraComandosLancamentos();
  RegistraComandosRelatorios();
  RegistraComandosAtivo();
  RegistraComandosLalur();
  RegistraComandosIntegracoes();
  RegistraComandosManutencao();
  RegistraComandosSuporte();
  TfrmZRPrintPreview::EmailComposer = AbreEmailComAnexo;
}
