#include "journal/cancelaenc.h"
#include "lalur/exclusao.h"
#include "lalur/processamento.h"

void RegistraComandosProcessamentoLalur() {
  ExcluiLalurEncerramento = [](const TPedidoLalur& p, QString& mensagem) {
    const std::vector<TEncerramentoLalur>* nenhuma = nullptr;
    return ExcluiLalur(p.Empresa, p.Ano, nenhuma, p.Data, true, p.Pergunta, mensagem, p.Dono);
  };
}
