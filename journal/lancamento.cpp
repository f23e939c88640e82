#include "journal/lancamento.h"

#include "core/campos.h"
#include "journal/tabelas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

void Grava(TDataSet& d, const char* nome, const QString& valor) {
  d.FieldByName(QString::fromLatin1(nome))->SetAsString(valor);
}

}  // namespace

TLancamento TLancamento::DoRegistro(const TDataSet& dados) {
  TLancamento l;
  l.LANC = TextoCampo(dados, CGLA::LANC);
  l.DOC = TextoCampo(dados, CGLA::DOC);
  const TField* data = dados.FieldByName(CGLA::DATA);
  l.DATA = data->IsNull() ? QDate() : data->AsDate();
  l.LANC_PAD = TextoCampo(dados, CGLA::LANC_PAD);
  l.DEB = TextoCampo(dados, CGLA::DEB);
  l.CRED = TextoCampo(dados, CGLA::CRED);
  l.DEB_ACE = TextoCampo(dados, CGLA::DEB_ACE);
  l.DEB_AUX = TextoCampo(dados, CGLA::DEB_AUX);
  l.CRE_ACE = TextoCampo(dados, CGLA::CRE_ACE);
  l.CRE_AUX = TextoCampo(dados, CGLA::CRE_AUX);
  const TField* valor = dados.FieldByName(CGLA::VALOR);
  l.VALOR = valor->IsNull() ? 0.0 : valor->AsFloat();
  l.CODHIST = TextoCampo(dados, CGLA::CODHIST);
  l.HIST = TextoCampo(dados, CGLA::HIST);
  l.FLAG = TextoCampo(dados, CGLA::FLAG);
  l.LANCRTB = TextoCampo(dados, CGLA::LANCRTB);
  return l;
}

void TLancamento::GravaNoRegistro(TDataSet& dados) const {
  Grava(dados, CGLA::LANC, LANC);
  Grava(dados, CGLA::DOC, DOC);
  TField* data = dados.FieldByName(CGLA::DATA);
  if (DATA.isValid())
    data->SetAsDate(DATA);
  else
    data->Clear();
  Grava(dados, CGLA::LANC_PAD, LANC_PAD);
  Grava(dados, CGLA::DEB, DEB);
  Grava(dados, CGLA::CRED, CRED);
  Grava(dados, CGLA::DEB_ACE, DEB_ACE);
  Grava(dados, CGLA::DEB_AUX, DEB_AUX);
  Grava(dados, CGLA::CRE_ACE, CRE_ACE);
  Grava(dados, CGLA::CRE_AUX, CRE_AUX);
  dados.FieldByName(CGLA::VALOR)->SetAsFloat(VALOR);
  Grava(dados, CGLA::CODHIST, CODHIST);
  Grava(dados, CGLA::HIST, HIST);
  Grava(dados, CGLA::FLAG, FLAG);
  Grava(dados, CGLA::LANCRTB, LANCRTB);
}
