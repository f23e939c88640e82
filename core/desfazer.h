// Undoing the steps of a write that belongs together (a document with its totals, balances
// and movement; a closing; an import). Each step that has been done registers how to take it
// back; when the whole does not reach Confirma, the registered undos run in reverse order.
//
//   TDesfazer desfazer;
//   EscrevePasso1(); desfazer.Registra([&] { DesfazPasso1(); });
//   EscrevePasso2(); desfazer.Registra(...);
//   desfazer.Confirma();          // all steps done: nothing is undone
//
// Undos that change balances apply the opposite change under the row's lock, from the value
// on disk, so what other stations wrote meanwhile stays.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class TDesfazer {
 public:
  TDesfazer() = default;
  // Undoes what was registered unless Confirma ran; never raises.
  ~TDesfazer();
  TDesfazer(const TDesfazer&) = delete;
  TDesfazer& operator=(const TDesfazer&) = delete;

  void Registra(std::function<void()> desfaz) { passos_.push_back(std::move(desfaz)); }
  // The whole is done: nothing will be undone.
  void Confirma() { passos_.clear(); }
  // Runs every registered undo, newest first, and forgets them. Answers whether all ran; the
  // message of the first that failed goes to falha (may be null). The later ones still run.
  bool Desfaz(QString* falha = nullptr);

 private:
  std::vector<std::function<void()>> passos_;
};
