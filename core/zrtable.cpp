#include "core/zrtable.h"

TZrTable::TZrTable(QObject* owner) : owner_(owner) {}

TZrTable::~TZrTable() {
  try {
    Close();
  } catch (...) {
  }
}

void TZrTable::SetZRArquivo(const QString& codigo) {
  zrArquivo_ = codigo.toUpper();
}

void TZrTable::MontaCaminho() {}

bool TZrTable::AbreTabela(const aStru&) {
  return Active();
}

bool TZrTable::LocalizaChave(const QStringList&) {
  return false;
}

bool TZrTable::LocalizaEstrutura(const aStru&) {
  return false;
}
bool TZrTable::VerificaEstrutura() {
  return true;
}
bool TZrTable::VerificaIndice() {
  return true;
}
bool TZrTable::CriaTabela() {
  return true;
}
bool TZrTable::DesmarcaMDX() {
  return false;
}
bool TZrTable::ReestruturaTabela(const QString&, const QString&) {
  return true;
}
void TZrTable::Reindexa() {}

void TZrTable::DoAfterPost() {
  dbe::TTable::DoAfterPost();
}

QString TZrTable::NomeNoDisco(const QString&, const QString& nome) {
  return nome;
}
QString TZrTable::NomeArquivoRegra() const {
  return QString();
}
void TZrTable::MantemRegistroMaisCompleto() {}

void LocalizaProximo(dbe::TTable&, const QStringList&) {}
QString CamposDoIndice(dbe::TTable&) {
  return QString();
}
bool AbreArquivo(TZrTable& tabela, const QString&, const QString&, const QString&, const QString&,
                 bool, bool, bool) {
  return tabela.Active();
}
void FechaTabelas(QObject*) {}
