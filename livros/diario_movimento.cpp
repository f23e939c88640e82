#include "livros/diario_movimento.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/fielddefs.h"
#include "platform/dbe/query.h"

struct TMovimentoDiario::Buffer : TRowIdBuffer {
  int linha = -1;
};

TMovimentoDiario::TMovimentoDiario() {
  BookmarkSize = sizeof(qint64);
}

TMovimentoDiario::~TMovimentoDiario() {
  Close();
}

void TMovimentoDiario::DefinePartes(int partes, TPreparaParte prepara) {
  CheckInactive();
  partes_ = partes;
  prepara_ = std::move(prepara);
}

bool TMovimentoDiario::LeParte() {
  if (lidas_ >= partes_) return false;
  dbe::TQuery q;
  prepara_(lidas_, q);
  q.Open();
  ++lidas_;
  const TFields& campos = q.Fields();
  const int n = campos.Count();
  if (colunas_.empty() || (!colunasComLinhas_ && !q.Eof())) {
    colunas_.clear();
    for (int i = 0; i < n; ++i) {
      const TField* f = campos[i];
      const TFieldDef* d = q.FieldDefs().Find(f->FieldName());
      colunas_.push_back({f->FieldName(), f->DataType(), d ? d->Size() : f->Size(),
                          d ? d->Precision() : 0});
    }
    colunasComLinhas_ = !q.Eof();
  }
  largura_ = n;  // every month's statement names the same columns
  valores_.reserve(valores_.size() + size_t(q.RecordCount()) * size_t(n));
  for (q.First(); !q.Eof(); q.Next()) {
    for (int i = 0; i < n; ++i) valores_.push_back(campos[i]->Value());
    ++linhas_;
  }
  return true;
}

void TMovimentoDiario::LeTudo() {
  while (LeParte()) {
  }
}

void TMovimentoDiario::LePrimeira() {
  valores_.clear();
  linhas_ = 0;
  soltas_ = 0;
  largura_ = 0;
  colunas_.clear();
  colunasComLinhas_ = false;
  lidas_ = 0;
  while (linhas_ == 0 && LeParte()) {
  }
}

void TMovimentoDiario::InternalOpen() {
  LePrimeira();
  cursor_ = -1;
  aberto_ = true;
}

void TMovimentoDiario::InternalFirst() {
  if (soltas_ > 0) LePrimeira();  // the rows let go are read again
  TRowIdDataSet::InternalFirst();
}

void TMovimentoDiario::InternalClose() {
  aberto_ = false;
}

void TMovimentoDiario::InternalInitFieldDefs() {
  FieldDefs().Clear();
  for (const TColuna& c : colunas_)
    FieldDefs().Add(c.nome, c.tipo, c.tipo == ftString ? c.tamanho : 0)->SetPrecision(c.precisao);
}

TRecordBuffer TMovimentoDiario::AllocRecordBuffer() {
  return ToRecordBuffer(new Buffer);
}

void TMovimentoDiario::InternalInitRecord(TRecordBuffer buffer) {
  auto* b = static_cast<Buffer*>(AsRowIdBuffer(buffer));
  b->id = 0;
  b->flag = bfInserted;
  b->linha = -1;
}

TGetResult TMovimentoDiario::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  // Only appended to, and only when the cursor stands on the last row read: no row moves.
  if (mode == gmNext)
    while (cursor_ == RowCount() - 1) {
      // The rows before the cursor's are not gone back to by a forward-only run.
      if (solta_ && cursor_ > soltas_) {
        valores_.erase(valores_.begin(),
                       valores_.begin() + ptrdiff_t(cursor_ - soltas_) * ptrdiff_t(largura_));
        soltas_ = cursor_;
      }
      if (!LeParte()) break;
    }
  if (const TGetResult r = StepRowCursor(cursor_, RowCount(), mode); r != grOK) return r;
  if (cursor_ < soltas_) {
    cursor_ = soltas_;
    return grBOF;
  }
  auto* b = static_cast<Buffer*>(AsRowIdBuffer(buffer));
  b->id = RowIdAt(cursor_);
  b->flag = bfCurrent;
  b->linha = cursor_;
  return grOK;
}

void TMovimentoDiario::InternalLast() {
  LeTudo();
  TRowIdDataSet::InternalLast();
}

int TMovimentoDiario::GetRecordCount() {
  LeTudo();
  return TRowIdDataSet::GetRecordCount();
}

void TMovimentoDiario::InternalPost() {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

void TMovimentoDiario::InternalAddRecord(TRecordBuffer, bool) {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

void TMovimentoDiario::InternalDelete() {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

QVariant TMovimentoDiario::GetFieldData(const TField& field) {
  const auto* b = static_cast<const Buffer*>(AsRowIdBuffer(GetActiveRecordBuffer()));
  const int i = field.FieldNo() - 1;
  if (!b || b->linha < soltas_ || b->linha >= RowCount() || i < 0 || i >= largura_)
    return QVariant();
  return valores_[size_t(b->linha - soltas_) * size_t(largura_) + size_t(i)];
}

void TMovimentoDiario::SetFieldData(TField&, const QVariant&) {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}
