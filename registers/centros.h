// Cost centres of a company and year (CGCC) and the shares of analytic accounts in them
// (CGRC): the list lines of the shares dialog, the rule that one account's shares add up to at
// most 100%, reading and writing the shares, and the rules that keep a centre in use.
//
// CGCC: CODIGO C4 (four digits), NOME C30; tags CGCCA CODIGO, CGCCB NOME.
// CGRC: COD_CUSTO C4, CONTA C19, PERC N; tags CGRCA COD_CUSTO+CONTA, CGRCB CONTA+COD_CUSTO.
//
// Percentages are added in hundredths of a percent, so that 33,33 + 33,33 + 33,34 is exactly
// 100 and never a little more.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TZrTable;
struct TContextoPlano;

// ---- list lines ----
// Shortest decimal text of a stored percentage, with a decimal comma ("50", "33,33").
QString TextoPercentual(double perc);
// A typed percentage with two decimals ("50,00"); empty stays empty.
QString TextoPercentualDigitado(const QString& digitado);
// A percentage text of digits with a comma or a point; 0 when it is anything else (a sign,
// an exponent, no number).
double LePercentual(const QString& texto);
qint64 Centesimos(double perc);
// "1.1.1.01.00001 - CAIXA - 50%" and "0001 - ADMINISTRACAO - 50%".
QString LinhaAssociacao(const QString& codigoFormatado, const QString& nome,
                        const QString& percTexto);
// The code (text before the first space, dots removed) and percentage of a line.
struct TLinhaAssociacao {
  QString codigo;
  double perc = 0;
};
TLinhaAssociacao LeLinhaAssociacao(const QString& linha);

// ---- the 100 percent rule ----
// The running sum of the lines' percentages in list order plus the new one, in hundredths,
// the first time it exceeds 100%; nothing when it never does.
std::optional<qint64> ExcedeCem(const QStringList& linhas, double novo);
// The message for a sum that exceeds 100%.
QString MensagemExcedeCem(qint64 centesimos);
// The shares of the account in CGRC in centres other than the given one, in hundredths.
qint64 ParticipacaoOutrosCentros(TZrTable& cgrc, const QString& conta, const QString& centro);

// ---- reading and writing ----
// Lines of a centre's accounts (CGRCA order), names from the chart (none when missing).
QStringList LinhasDoCentro(TZrTable& cgrc, TZrTable& plano, const TContextoPlano& c,
                           const QString& centro);
// Lines of an account's centres (CGRCB order), names from CGCC.
QStringList LinhasDaConta(TZrTable& cgrc, TZrTable& cgcc, const QString& conta);
// Writes the lines for the centre (porCentro) or the account they were loaded for: each pair
// is updated or appended; pairs not in the list stay as they are.
void GravaLinhas(TZrTable& cgrc, const QString& dono, bool porCentro, const QStringList& linhas);
// Deletes the pair's row; false when there is none.
bool ExcluiAssociacao(TZrTable& cgrc, const QString& centro, const QString& conta);

// Empty when the centre may be deleted; else why not (entries in a month's cost-centre file,
// or account shares).
QString MotivoNaoExcluirCentro(const TContextoPlano& c, const QString& centro);
