// The companion windows the chart browse opens, each built in its own unit.
#pragma once

#include <functional>

class QWidget;
class TfrmPlanoCECon;
struct TContextoPlano;

// The chart list options (the reporting installs them) for the browse's company and chart.
extern std::function<void(QWidget* dono, const TContextoPlano& c)> AbreListaPlanoContas;

// Cost-centre shares of the browse's current (analytic) account, modal.
void AbreAssociacoesConta(TfrmPlanoCECon* plano);
// The referential-chart association window, modal; the browse is refreshed afterwards.
void AbreAssociacaoSped(TfrmPlanoCECon* plano);
// The cash-book (dlpa false) or DLPA account list, non-modal, owned by the browse.
void AbreListaContas(TfrmPlanoCECon* plano, bool dlpa);
// The general listing and the auxiliary chart listing.
void AbreRelatorioGeral(TfrmPlanoCECon* plano);
void AbreRelatorioAuxiliar(TfrmPlanoCECon* plano);
