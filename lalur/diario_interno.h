// Internal: the undo record of a LALUR write. Every row deleted is kept and appended again on
// undo; every row posted is deleted again by its physical number.
#pragma once

#include <QDate>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "core/desfazer.h"
#include "core/zrtable.h"

class TDiarioLalur {
 public:
  explicit TDiarioLalur(TDesfazer& desfazer) : desfazer_(desfazer) {}

  // Deletes the current row of t, remembering it. t must outlive the undo.
  void Exclui(TZrTable& t) {
    QVariantList valores;
    for (int i = 0; i < t.FieldCount(); ++i) valores << t.Fields()[i]->Value();
    t.Delete();
    TZrTable* tabela = &t;
    desfazer_.Registra([tabela, valores] {
      tabela->CancelRange();
      tabela->AppendRecord(valores);
    });
  }
  // Posts the row t is inserting and remembers it for the undo.
  void Posta(TZrTable& t) {
    t.Post();
    const int registro = t.RecNo();
    TZrTable* tabela = &t;
    desfazer_.Registra([tabela, registro] {
      tabela->CancelRange();
      tabela->SetIndexName(QString());
      tabela->SetRecNo(registro);
      if (!tabela->IsDeleted()) tabela->Delete();
    });
  }

 private:
  TDesfazer& desfazer_;  // borrowed
};

// Deletes every live row of t that seleciona accepts (walked in file order), through the
// journal. antes (may be empty) is called before each deletion.
template <typename Seleciona, typename Antes>
int ApagaLinhasLalur(TZrTable& t, Seleciona seleciona, TDiarioLalur& diario, Antes antes) {
  t.CancelRange();
  t.SetIndexName(QString());
  std::vector<int> registros;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsDeleted() && seleciona(static_cast<const TDataSet&>(t))) registros.push_back(t.RecNo());
  for (int r : registros) {
    t.SetRecNo(r);
    if (t.IsDeleted()) continue;
    antes();
    diario.Exclui(t);
  }
  return int(registros.size());
}

// Counts the live rows of t that seleciona accepts.
template <typename Seleciona>
int ContaLinhasLalur(TZrTable& t, Seleciona seleciona) {
  t.CancelRange();
  int n = 0;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsDeleted() && seleciona(static_cast<const TDataSet&>(t))) ++n;
  return n;
}

// Takes the LALUR of closing d and of every later closing out: their issued markers first (a
// removal cut short never leaves a closing counted as issued without its lines), then their
// lines; with lb and li (LALB, LALI), also the rows the system made from f on and every row
// dated after g. antes (may be empty) is called with the table's code before each deletion.
void ApagaLalurDesde(TZrTable& lm, TZrTable* lb, TZrTable* li, const QDate& d, const QDate& f,
                     const QDate& g, TDiarioLalur& diario,
                     const std::function<void(const char* tabela)>& antes);

// The words a processing or a removal of the LALUR leaves in the record of operations under
// way while it runs: "LALUR PROCESSAMENTO d" and "LALUR EXCLUSAO d f g" (ISO dates).
QString PalavrasProcessamentoLalur(const QDate& d);
QString PalavrasExclusaoLalur(const QDate& d, const QDate& f, const QDate& g);
