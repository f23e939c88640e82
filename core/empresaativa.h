// The active-company context: the company, fiscal year and chart configuration that almost
// every command works on, written in one place only, the main window's company selection
// (every value at once: a window that lists companies of its own, as the government-file
// windows do, keeps its choice to itself). An empty EmpresaAtual means
// no company is active; an empty MascaraConta with a company active means its chart is not
// configured. The selection dialog that sets it is janelas/empresaativa_form.h.
#pragma once

#include <QString>
#include <QStringList>

#include "core/contas.h"

class TDataSet;

// ---- Context values --------------------------------------------------------------------

extern QString EmpresaAtual;      // GECE.CODIGO
extern QString NomeEmpresaAtual;  // GECE.NOME
extern QString AnoAtual;          // GECE.ANOCTB, the company's current fiscal year
extern QString PlanoGeralAtual;   // CGCF.PLANOGERAL
extern QString NumGrausAtual;     // CGCF.NUM_GRAUS, as text
extern QString MascaraConta;      // edit mask derived from CGCF.CTAMASCARA
extern TDigitosGrau DigitosGrau;  // CGCF.DIG_G1..DIG_G15
extern bool ZerosDireita;         // CGCF.ZEROSDIR is not "N"
extern bool ZeroEGrau;            // CGCF.ZEROEGRAU is "S"
extern bool PontoNoGrau;          // CGCF.PTONOGRAU is not "N"

// The values with no company: texts empty, digits 0, ZerosDireita and PontoNoGrau True,
// ZeroEGrau False.
void LimpaEmpresaAtiva();

// Reads the company from GECE and its configuration from CGCF of its current fiscal year
// through the data module's tables, and sets every context value. False, with the context
// unchanged, when the company is not in the register. A company without a CGCF record gets
// empty configuration values (empty mask).
bool AtivaEmpresa(const QString& codigo);

// The edit mask used for a stored CTAMASCARA (each test on the stored value): "0" becomes
// "9" when there is no "9", "." becomes "\." when there is no "\", ";0;_" is appended when
// missing. A null mask gives an empty one.
QString MascaraDoPlano(const QString& ctaMascara, bool nulo);

// ---- Company list ------------------------------------------------------------------------

inline constexpr const char* kNenhumaEmpresa = "<NENHUMA EMPRESA>";

// One item of the company list: CODIGO + " - " + NOME, or for a company of a consolidation
// group CODIGO + " - " + the first 40 characters of NOME + " - Centralizada em -> " +
// CODCENTRAL. Its first four characters are the code.
QString TextoItemEmpresa(const QString& codigo, const QString& nome, const QString& codCentral);

// "<NENHUMA EMPRESA>" followed by one item per company of GECE in code order (opened through
// the data module's table, closed again).
QStringList ListaEmpresas();

// Caption of the main window for the context now set.
QString TituloJanelaPrincipal();
inline constexpr const char* kTituloPrincipal = "ORBALISTRA - Contabilidade";
