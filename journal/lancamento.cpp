#include "journal/lancamento.h"

#include "core/campos.h"
#include "journal/tabelas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

void Grava(TDataSet& d, const char* nome, const QString& valor) {
  d.FieldByName(nome)->SetAsString(valor);
}

// The entry's text fields, each with its member, in the record's order: read and written alike.
struct TCampoTexto {
  const char* campo;
  QString TLancamento::*membro;
};
constexpr TCampoTexto kTextos[] = {
    {CGLA::LANC, &TLancamento::LANC},         {CGLA::DOC, &TLancamento::DOC},
    {CGLA::LANC_PAD, &TLancamento::LANC_PAD}, {CGLA::DEB, &TLancamento::DEB},
    {CGLA::CRED, &TLancamento::CRED},         {CGLA::DEB_ACE, &TLancamento::DEB_ACE},
    {CGLA::DEB_AUX, &TLancamento::DEB_AUX},   {CGLA::CRE_ACE, &TLancamento::CRE_ACE},
    {CGLA::CRE_AUX, &TLancamento::CRE_AUX},   {CGLA::CODHIST, &TLancamento::CODHIST},
    {CGLA::HIST, &TLancamento::HIST},         {CGLA::FLAG, &TLancamento::FLAG},
    {CGLA::LANCRTB, &TLancamento::LANCRTB},
};

}  // namespace

TLancamento TLancamento::DoRegistro(const TDataSet& dados) {
  TLancamento l;
  for (const TCampoTexto& c : kTextos) l.*c.membro = TextoCampo(dados, c.campo);
  const TField* data = dados.FieldByName(CGLA::DATA);
  l.DATA = data->IsNull() ? QDate() : data->AsDate();
  const TField* valor = dados.FieldByName(CGLA::VALOR);
  l.VALOR = valor->IsNull() ? 0.0 : valor->AsFloat();
  return l;
}

void TLancamento::GravaNoRegistro(TDataSet& dados) const {
  for (const TCampoTexto& c : kTextos) Grava(dados, c.campo, this->*c.membro);
  TField* data = dados.FieldByName(CGLA::DATA);
  if (DATA.isValid())
    data->SetAsDate(DATA);
  else
    data->Clear();
  dados.FieldByName(CGLA::VALOR)->SetAsFloat(VALOR);
}
