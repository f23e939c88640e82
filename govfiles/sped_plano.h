// The chart block of the SPED ECD and FCONT files: one I050 per account of the chosen year's
// chart, followed, for accounts that are not synthetic, by I051 (referential account) and
// I052 (aggregation code).
#pragma once

#include <QString>

namespace sped {

struct TContextoSped;
struct TContaSped;

// The problem of an account that cannot go into the file, or empty when it can: group kind
// none of "1".."5", empty TIPO or NOME, or a code that is no level of the chart.
QString ProblemaContaSped(const TContextoSped& ctx, const TContaSped& conta);

// The block. Needs ctx's group kinds, digits per level and zero flags (CarregaConfiguracaoSped).
// A faulty account fails the generation (EGeracaoSped "Problemas no plano de contas. conta:"
// + code) before any line of it is written; so does, in FCONT mode, a "no" to the question
// about accounts without a referential account.
void GeraPlanoContasI050(TContextoSped& ctx);

}  // namespace sped
