#include "maintenance/reindexa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/funcoes.h"
#include "core/posse.h"
#include "core/zrtable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"

namespace {

QString Local(const QString& empresa, const QString& ano) {
  if (empresa.isEmpty()) return QStringLiteral("pasta de dados");
  return ano.isEmpty() ? empresa : empresa + u'/' + ano;
}

// Every index file of the table's data file, in any case.
void ApagaIndices(const QString& pasta, const QString& arquivoDbf) {
  const QString base = QFileInfo(arquivoDbf).completeBaseName();
  for (const QString& mdx : QDir(pasta).entryList({base + QStringLiteral(".MDX")}, QDir::Files))
    platform::os::UnlinkInTree(QDir(pasta).filePath(mdx));
}

}  // namespace

QChar DecideZerosDireita(int soma, const QStringList& codigos) {
  if (soma <= 0 || codigos.isEmpty()) return {};
  bool algumZero = false;
  for (const QString& c : codigos) {
    if (c.size() != soma) return u'N';
    algumZero = algumZero || c.endsWith(u'0');
  }
  return algumZero ? QChar(u'S') : QChar();
}

void TReorganizador::Executa(TTipoReorganizacao tipo, const QString& empresa,
                             const QStringList& anos, const QList<int>& meses,
                             TResultadoReorganizacao& resultado) {
  QStringList codigos, descricoes;
  FiltraEstruturas(int(tipo), estruturas_, codigos, 0, descricoes);
  const QStringList passosAno = tipo >= trAnuais ? anos : QStringList{QString()};
  QStringList passosMes{QString()};
  if (tipo == trMensais) {
    passosMes.clear();
    for (int m : meses) passosMes << PreencheZeros(m, 2, true);
  }
  dbe::TBatchScope lote;
  for (const QString& ano : passosAno) {
    if (tipo == trMensais && !QDir(DiretorioDados + empresa + u'/' + ano).exists()) continue;
    for (const QString& mes : passosMes)
      for (const QString& codigo : codigos) {
        const bool refeita = RefazTabela(codigo, tipo == trGeral ? QString() : empresa, ano, mes,
                                         resultado);
        if (refeita && codigo == QLatin1String("CGCF")) ConfereZeros(empresa, ano);
        if (Cancelado && Cancelado()) {
          resultado.cancelado = true;
          return;
        }
      }
  }
}

bool TReorganizador::RefazTabela(const QString& codigo, const QString& empresa, const QString& ano,
                                 const QString& mes, TResultadoReorganizacao& resultado) {
  TZrTable tab;
  tab.SetZRArquivo(codigo);
  tab.SetZRisGeral(empresa.isEmpty() && TabelaDaRaiz(codigo, estruturas_));
  tab.SetZREmpCodigo(empresa);
  tab.SetZREmp_Ano(ano);
  tab.SetZREmp_Mes(mes);
  QString nome = codigo + mes + QStringLiteral(".DBF");
  try {
    tab.MontaCaminho();
    nome = tab.TableName();
    const QString pasta = tab.DatabaseName();
    if (!ExisteTabela(QDir(pasta).filePath(nome))) return false;
    if (AoIniciarTabela) AoIniciarTabela(nome);
    // The index goes only under the folder's hold: a station using the table would be left
    // without it.
    dbe::TFolderHold posse;
    try {
      posse.Take({pasta}, 0, dbe::TOwnTables::Refuse);
    } catch (const dbe::EFolderHeld& e) {
      throw std::runtime_error(MensagemEmUso(e).toStdString());
    }
    ApagaIndices(pasta, nome);
    if (!tab.LocalizaEstrutura(estruturas_)) throw std::runtime_error("sem estrutura no catálogo");
    tab.Reindexa();
    tab.Close();
    if (!QFileInfo::exists(tab.IndexFileName()))
      throw std::runtime_error("o índice não pôde ser criado");
    ++resultado.refeitas;
    return true;
  } catch (const std::exception& e) {
    resultado.naoRefeitas << QStringLiteral("%1 em %2: %3")
                                 .arg(nome, Local(empresa, ano), QString::fromUtf8(e.what()));
  }
  return false;
}

void TReorganizador::ConfereZeros(const QString& empresa, const QString& ano) {
  TZrTable cgcf, cgpc;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
      cgcf.IsEmpty())
    return;
  int soma = 0;
  for (int g = 1; g <= 15; ++g)
    soma += cgcf.FieldByName(QStringLiteral("DIG_G%1").arg(g))->AsString().trimmed().toInt();
  QStringList codigos;
  if (AbreArquivo(cgpc, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true))
    for (cgpc.First(); !cgpc.Eof(); cgpc.Next()) {
      const QString c = cgpc.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
      if (!c.isEmpty()) codigos << c;
    }
  cgpc.Close();
  const QChar novo = DecideZerosDireita(soma, codigos);
  const QString atual = cgcf.FieldByName(QStringLiteral("ZEROSDIR"))->AsString().trimmed();
  if (novo.isNull() || atual == QString(novo)) return;
  if (ConfirmaZeros && !ConfirmaZeros(empresa, ano, atual, QString(novo))) return;
  cgcf.Edit();
  cgcf.FieldByName(QStringLiteral("ZEROSDIR"))->SetAsString(QString(novo));
  cgcf.Post();
  cgcf.Close();
}
