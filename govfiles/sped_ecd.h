// The SPED ECD file: the checks before a generation, the chart settings every writer needs,
// and the generation driver that runs the record writers in their fixed order into one
// TEscritaSped. The dialog (sped_ecd_form.h) only gathers the choices and shows the outcome.
#pragma once

#include <QString>
#include <functional>

namespace sped {

struct TContextoSped;

// Registers the menu command "Integrações" > "SPED".
void RegistraComandosSpedEcd();

// The four steps of the progress page: block 0, block I, block J, block 9.
enum class TEstadoEtapa { Vazia, Trabalhando, Concluida, Falhou };
using TAvisoEtapa = std::function<void(int etapa, TEstadoEtapa estado)>;

// A refusal before anything is written: the message and caption of its box, whether it is an
// error (else a warning) and the control that should take the focus.
struct TRecusaSped {
  enum Campo { Nenhum, MesInicial, NumeroLivro };
  QString Mensagem, Titulo;
  bool Erro = false;
  Campo Foco = Nenhum;
  bool Vazia() const { return Mensagem.isEmpty(); }
};

// The table file of the company (and year) exists; nothing is created.
bool ExisteTabelaSped(const QString& arquivo, const QString& empresa, const QString& ano);

// Period, chart, balance table, book number and the signatories of block J, in this order.
TRecusaSped ValidaGeracaoSped(const TContextoSped& ctx);

// Reads the chosen year's CGCF (never created): zero flags, digits per level, group kinds;
// and which closings the file reports (the annual one when the period ends with it).
// Raises EGeracaoSped when CGCF is missing or empty.
void CarregaConfiguracaoSped(TContextoSped& ctx);

// Writes the file under `arquivo`: true on success. On failure `erro` holds the reason (may be
// empty) and no file is left under `arquivo` (an earlier file of that name stays as it was).
// A file with no balance line (I155) is a failure, and so is one whose signatories are
// missing (refused before the file is opened). What the file lacks (accounts without a
// referential account) is left in ctx.Avisos for the user.
bool GeraArquivoSped(TContextoSped& ctx, const QString& arquivo, QString& erro,
                     const TAvisoEtapa& etapas = {});

}  // namespace sped

// Registers the SPED and FCONT commands of the menu "Integrações".
void RegistraComandosSped();
