#pragma once
// The journal's rows read a month at a time, as the run reaches each month: the first page
// waits for its own month's statement only. The rows, their order and their fields are those
// one statement over the UNION ALL of the months, ORDER BY MES first, would answer.

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/db/rowcursor.h"

namespace dbe {
class TQuery;
}

class TMovimentoDiario : public TRowIdDataSet {
 public:
  // Sets q (closed) up for part n, 0-based: folder, statement, parameters.
  using TPreparaParte = std::function<void(int n, dbe::TQuery& q)>;

  TMovimentoDiario();
  ~TMovimentoDiario() override;
  TMovimentoDiario(const TMovimentoDiario&) = delete;
  TMovimentoDiario& operator=(const TMovimentoDiario&) = delete;

  // While closed: the parts, read in order from the next Open. Open reads them until a row
  // comes; the others as the cursor passes their start (Last and RecordCount read them all).
  void DefinePartes(int partes, TPreparaParte prepara);
  int PartesLidas() const { return lidas_; }
  // Forward only, for a run that writes its pages as it goes: as a part is read, the rows the
  // cursor has left are let go, so that the rows held are a month's. First reads the parts
  // again; the rows let go cannot be gone back to.
  void SoltaLidas(bool solta) { solta_ = solta; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return aberto_; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalLast() override;
  void InternalPost() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  bool GetCanModify() const override { return false; }
  int GetRecordCount() override;
  QVariant GetFieldData(const TField& field) override;
  void SetFieldData(TField& field, const QVariant& value) override;
  int RowCount() const override { return linhas_; }
  qint64 RowIdAt(int index) const override { return qint64(index) + 1; }

 private:
  struct Buffer;
  struct TColuna {
    QString nome;
    TFieldType tipo = ftUnknown;
    int tamanho = 0, precisao = 0;
  };
  bool LeParte();  // false when every part was read
  void LeTudo();
  void LePrimeira();  // from the first part until a row comes
  void InternalFirst() override;

  TPreparaParte prepara_;
  int partes_ = 0;
  int lidas_ = 0;
  std::vector<TColuna> colunas_;
  bool colunasComLinhas_ = false;  // a computed column's type comes from its first value
  std::vector<QVariant> valores_;  // row after row, colunas_.size() values each
  int largura_ = 0;                 // values a row
  int linhas_ = 0;
  int soltas_ = 0;  // rows let go, the first ones: valores_ starts at row soltas_
  bool solta_ = false;
  bool aberto_ = false;
};
