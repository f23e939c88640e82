// Internal to the FCONT file: its own record writers, called by GeraFcont in file order.
#pragma once

#include <vector>

#include "govfiles/fcont.h"

namespace sped {
struct TContextoSped;
struct TContaSped;
}

// The key accounts of CGCF of the company and year (empty when the table or row is missing).
TContasChaveFcont LeContasChaveFcont(const QString& empresa, const QString& ano);

namespace fcont_interno {

// FCONT's I051 of an account (the chart writer calls it in mode 1).
void GeraI051(sped::TContextoSped& ctx, const sped::TContaSped& conta);
// I150/I155 per closing period and I350/I355 per closing.
void GeraSaldosI150(sped::TContextoSped& ctx, const std::vector<TEncerramentoFcont>& encs);
void GeraSaldosI350(sped::TContextoSped& ctx, const std::vector<TEncerramentoFcont>& encs);
// M001, M020, M030, M990.
void GeraBlocoM(sped::TContextoSped& ctx, const TParametrosFcont& p,
                const std::vector<TEncerramentoFcont>& encs);

}  // namespace fcont_interno
