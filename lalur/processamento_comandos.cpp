#include <algorithm>

#include "journal/cancelaenc.h"
#include "lalur/exclusao.h"
#include "lalur/processamento.h"

void RegistraComandosProcessamentoLalur() {
  ExcluiLalurEncerramento = [](const TPedidoLalur& p, QString& mensagem) {
    const std::vector<TEncerramentoLalur> lista = ListaEncerramentosLalur(p.Empresa, p.Ano, true);
    // An annual closing dated as a monthly one makes no book of its own: nothing to remove,
    // and the monthly book of the same date stays.
    if (p.Anual && std::none_of(lista.begin(), lista.end(), [&](const TEncerramentoLalur& e) {
          return e.Anual && e.Data == p.Data;
        })) {
      mensagem.clear();
      return true;
    }
    return ExcluiLalur(p.Empresa, p.Ano, &lista, p.Data, true, p.Pergunta, mensagem, p.Dono);
  };
}
