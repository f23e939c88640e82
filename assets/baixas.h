// The work behind the write-off browse's commands (assets/baixas_con.h), callable without the
// window: a write-off's save and removal as one named operation each, their recovery after a
// station dies midway, and the recalculation of every write-off.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "assets/tabelas.h"

class TZrTable;

// Saves the write-off cgab holds in insert or edit (the form's record) and calculates it
// (balance row, journal lines, later rows brought up to date), as one operation named in the
// folder's record of operations under way (PalavrasBaixa): a station killed in the middle
// has the next one put the asset right (RecuperaBaixaInterrompida). Whole or undone: on a
// failure the row is taken back (original: the fields as on disk before an edit) and the
// error goes on.
void GravaBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab, const QString& contaDebitoVenda,
                        double indice, const QVariantList& original = {});
// Removes the write-off on the current row of cgab (balance row, journal lines, later rows
// brought up to date) and deletes the row itself, as one named operation as above: whole,
// or the write-off is calculated again as it was.
void ExcluiBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab);
// The words of a write-off's save (grava) or removal in the record of operations under way:
// "ATIVO BAIXA GRAVA|EXCLUI <conta> <numero> <aquisição> <data> <seq> <conta débito venda>",
// dates ISO, an empty word as "-".
QString PalavrasBaixa(bool grava, const TChaveBem& chave, const QDate& data, const QString& seq,
                      const QString& contaDebitoVenda);
// What the next station did with a write-off whose save or removal was cut short.
struct TBaixaRefeita {
  bool Cadastrada = false;  // the CGAB row is there: calculated again; else what was left went
  bool SemContaVenda = false;  // a sale whose debit account no line nor the words held
};
// Puts the asset of that write-off right: its CGAB row there, the write-off is calculated
// again as the form saves it (the sale's debit account from the words, else from its stored
// sale line); gone, its balance row and lines go and the asset's later rows are brought up
// to date. Raises when a table cannot be worked now.
TBaixaRefeita RecuperaBaixaInterrompida(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                                        const TChaveBem& chave, const QDate& data,
                                        const QString& seq, const QString& contaDebitoVenda);
// The month (1..12) of the first write-off of cgab that lies in a closed month, or 0.
int PrimeiroMesBaixaEncerrado(TZrTable& cgab, const QString& empresa, const QString& ano);
// Deletes every write-off balance row (FLAG other than "1") and calculates every write-off of
// cgab again, in its current order, in the engine's batch scope, holding the year's folder.
// pulso runs between write-offs (the window keeps itself alive there). Whole or undone: on a
// failure the tables are put back as they were (outras: the caller's other tables on the same
// files, closed and opened again with them) and std::runtime_error says why in Portuguese.
void RecalculaTodasBaixas(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                          const std::function<void(int feito, int total)>& pulso = {},
                          const std::vector<TZrTable*>& outras = {});
// The months of the lists whose asset document (99988 for meses88, 99989 for meses89) is in
// the month's journal and no longer agrees with the asset tables; empty when none.
QStringList MesesDocumentoDesatualizado(const QString& empresa, const QString& ano,
                                        const QStringList& meses88, const QStringList& meses89);
// Tells the user to post those months again (nothing when the list is empty).
void AvisaMesesDesatualizados(const QStringList& meses);
// The text of that warning.
QString TextoMesesDesatualizados(const QStringList& meses);
// The text the write-off range of the report compares: the account padded to the stored
// width, the number, the acquisition date and the month date as yyyymmdd.
QString ChaveFaixaBaixa(const QString& conta, const QString& numero, const QDate& aquisicao,
                        const QDate& mes);
