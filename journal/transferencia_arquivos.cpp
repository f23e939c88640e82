#include "journal/transferencia_arquivos.h"

#include <QDir>
#include <cerrno>
#include <stdexcept>

#include "core/arquivoslivros.h"
#include "core/funcoes.h"
#include "journal/documentos.h"
#include "core/zrtable.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"

QString PastaAnoEmpresa(const QString& empresa, const QString& ano) {
  return DiretorioDados + empresa + QLatin1Char('/') + ano + QLatin1Char('/');
}

bool ExisteTabelaAno(const QString& arquivo, const QString& empresa, const QString& ano) {
  return ExisteTabela(QDir(PastaAnoEmpresa(empresa, ano)).filePath(arquivo + QStringLiteral(".DBF")));
}

void AbreTabelaAno(TZrTable& t, const QString& arquivo, const QString& empresa,
                   const QString& ano, const QString& mes) {
  if (!AbreArquivo(t, arquivo, empresa, ano, mes, false, false, true))
    throw std::runtime_error(
        QStringLiteral("não foi possível abrir a tabela %1 da empresa %2 em %3")
            .arg(arquivo + mes, empresa, ano)
            .toStdString());
}

bool AbreTabelaAnoExistente(TZrTable& t, const QString& arquivo, const QString& empresa,
                            const QString& ano, const QString& mes) {
  if (!ExisteTabelaAno(arquivo + mes, empresa, ano)) return false;
  AbreTabelaAno(t, arquivo, empresa, ano, mes);
  return true;
}

void ApagaTabelaAno(const QString& arquivo, const QString& empresa, const QString& ano) {
  QStringList arquivos;
  // A year folder not there holds none of them; one that cannot be read is no table gone.
  if (!ArquivosDaTabela(PastaAnoEmpresa(empresa, ano), arquivo, arquivos) && errno != ENOENT)
    throw std::runtime_error(QStringLiteral("não foi possível ler a pasta %1")
                                 .arg(PastaAnoEmpresa(empresa, ano))
                                 .toStdString());
  for (const QString& f : arquivos)
    if (!platform::os::UnlinkInTree(f))
      throw std::runtime_error(
          QStringLiteral("não foi possível apagar o arquivo %1").arg(f).toStdString());
}

void EsvaziaTabela(TZrTable& t) {
  t.Close();
  t.EmptyTable();
  t.Open();
}

void CopiaCamposPorNome(const TDataSet& origem, TDataSet& destino) {
  for (TField* f : destino.Fields())
    if (const TField* o = origem.FindField(f->FieldName())) f->SetAsVariant(o->AsVariant());
}

bool AcrescentaOuAtualiza(TZrTable& origem, TZrTable& destino, const std::function<bool()>& parar) {
  const QStringList chave = CamposDoIndice(destino).split(QLatin1Char(',')).mid(1);
  for (origem.First(); !origem.Eof(); origem.Next()) {
    QStringList valores;
    for (const QString& c : chave)
      valores << (origem.FindField(c) ? origem.FieldByName(c)->AsString() : QString());
    if (!chave.isEmpty() && destino.LocalizaChave(valores))
      destino.Edit();
    else
      destino.Append();
    CopiaCamposPorNome(origem, destino);
    destino.Post();
    if (parar && parar()) return false;
  }
  return true;
}

QString MotivoFalhaTabela(const std::exception& e) {
  return MotivoFalhaEscrita(e);
}

void ApagaMesesSaldos(TZrTable& cgsc, const std::set<QString>& meses) {
  const QString tag = cgsc.IndexName();
  cgsc.SetIndexName(QString::fromLatin1(CGSC::TagMesTipo));
  for (const QString& mm : meses) {
    LocalizaProximo(cgsc, {mm});
    while (!cgsc.Eof() && cgsc.FieldByName(CGSC::MES)->AsString().trimmed() == mm) cgsc.Delete();
  }
  cgsc.SetIndexName(tag);
}
