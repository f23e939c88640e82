// What a station killed in the middle of an operation left in a year folder is put right by
// the subsystem whose tables they are. The record of operations under way
// (platform/dbe/opmark.h) goes to the handler the journal installs (InstalaRecuperacaoOperacoes),
// which calls the part every subsystem registered at start-up with the folder and the names
// the record holds: table files, and the operation's own words (dbe::NameOperation) that say
// what was running over which period.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace dbe {
struct TSwapRecovered;
}  // namespace dbe

// Puts right, or marks and tells, what is its own among nomes; answers false when it could
// not (the record is kept and the next open tries again). Tells the user itself.
using TParteRecuperacao = bool (*)(const QString& pasta, const QStringList& nomes);

// Once per part; a part registered again is ignored.
void RegistraParteRecuperacao(TParteRecuperacao parte);
std::vector<TParteRecuperacao> PartesRecuperacao();

// The words of the operations nomes holds whose first word is tipo, without their mark, in
// the order named.
QStringList PalavrasOperacao(const QStringList& nomes, const QString& tipo);

// The company and year of pasta when it is a year folder of this station's data tree
// (another station's tree, seen under a path this one does not know, is not).
bool EmpresaAnoDaPasta(const QString& pasta, QString& empresa, QString& ano);

// An operation of one kind that a dead station left under way in a company's year folder.
struct TOperacaoInterrompida {
  QString empresa, ano;
  QString palavras;  // its words, as named
  QStringList w;     // the same split at blanks (w[0] is the kind)
};
// Hands refaz every operation of the kind tipo that nomes holds, in the order named; refaz
// answers false when it could not put its operation right. True when every one was (or there
// was none); false too when pasta is not a year folder of this station's tree.
bool RefazOperacoes(const QString& pasta, const QStringList& nomes, const QString& tipo,
                    const std::function<bool(const TOperacaoInterrompida&)>& refaz);

// The words of a run (PalavrasTroca, its kind first) named in this station's record of
// operations under way in pasta while the object lives, synced when named and when they leave:
// a station killed meanwhile leaves them to the part that puts its run right (PalavrasOperacao).
// Raises EDbeError(WriteFailed) when the record cannot be written: the run must not start.
class TExecucaoRegistrada {
 public:
  TExecucaoRegistrada(const QString& pasta, const QString& palavras);
  ~TExecucaoRegistrada();
  TExecucaoRegistrada(const TExecucaoRegistrada&) = delete;
  TExecucaoRegistrada& operator=(const TExecucaoRegistrada&) = delete;

 private:
  QString pasta_, nome_;
};

// The user is told through the message service (a warning when something is left for them
// to run, otherwise information), and the error log gets the text; a program without windows
// has no one to show it to.
void AvisaRecuperacao(const QString& texto, bool pendente);

// A whole-file run (a carry-over, a restore, a renumbering, a chart copy, an index rebuild...)
// whose swap a station finished or undid after a kill (platform/dbe/swaprecovery.h), told to
// the user from the words the run gave its swap (PalavrasTroca, core/posse.h): the run, the
// company and year, and whether it was finished or undone. A swap without words (journalled
// by an earlier version) is told in general words.
QString TextoTrocaRecuperada(const dbe::TSwapRecovered& r);
// The first sentence of such a notice from a run's words (PalavrasTroca): "A reorganização do
// arquivo CGPC de outra estação na empresa 0001, exercício 2005, foi interrompida antes de
// terminar."; empty when the words name no run the program makes. For the runs whose record of
// operations under way (platform/dbe/opmark.h) carries the same words: their parts tell the
// whole run, and a swap of theirs recovered is not told apart.
QString TextoExecucaoInterrompida(const QString& palavras, bool* feminino = nullptr);
void AvisaTrocaRecuperada(const dbe::TSwapRecovered& r);
// Installs AvisaTrocaRecuperada as the engine's handler of recovered swaps.
void InstalaAvisoTrocas();

// While this thread puts right what a dead station left (inside the open of a table), the
// long runs it calls let no window event in: a click would start other work in the middle.
bool EmRecuperacao();
class TEmRecuperacao {
 public:
  TEmRecuperacao();
  ~TEmRecuperacao();
  TEmRecuperacao(const TEmRecuperacao&) = delete;
  TEmRecuperacao& operator=(const TEmRecuperacao&) = delete;

 private:
  bool antes_;
};
// QCoreApplication::processEvents, unless this thread is putting right what a station left.
void AtendeJanela();
