// The record writers of the balances, entries, statements and closing of the SPED ECD file
// that the generation driver (sped_ecd.cpp) calls in this order after the chart block:
//   GeraSaldosI150, GeraLancamentosI200, GeraSaldosI350, GeraRegistroI990,
//   GeraRegistroJ001, GeraDemonstracoesJ005, GeraRegistroJ900, GeraSignatariosJ930,
//   GeraRegistroJ990
// then the driver writes block 9 (9001 included) itself.
//
// They are implemented in sped_saldos.cpp (I150..I990) and sped_demonstracoes.cpp (J...).
// Until then sped_blocos_stub.cpp holds empty definitions; whoever implements them deletes
// that file. Each writer writes and counts through ctx.Escrita->Linha, reads its choices and
// the loaded chart settings from ctx, opens tables only with sped::AbreSeExiste /
// sped::AbreObrigatoria (never creating one) and fails the generation by raising
// EGeracaoSped. J900's QTD_LIN (field 6) is written as "0": the writer puts the file's line
// total there when concluding.
#pragma once

namespace sped {

struct TContextoSped;

void GeraSaldosI150(TContextoSped& ctx);       // I150, I155 for MesInicial..MesFinal
void GeraLancamentosI200(TContextoSped& ctx);  // I200, I250 (ctx.OpcaoLancamentos)
void GeraSaldosI350(TContextoSped& ctx);       // fills ctx.Encerramentos; I350, I355
void GeraRegistroI990(TContextoSped& ctx);
void GeraRegistroJ001(TContextoSped& ctx);
void GeraDemonstracoesJ005(TContextoSped& ctx);  // J005, J100, J150
void GeraRegistroJ900(TContextoSped& ctx);
// Raises EGeracaoSped, writing nothing, when a signatory is missing (ConfereSignatariosJ930).
void GeraSignatariosJ930(TContextoSped& ctx);
void GeraRegistroJ990(TContextoSped& ctx);

}  // namespace sped
