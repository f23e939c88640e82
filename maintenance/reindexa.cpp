#include "maintenance/reindexa.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <exception>
#include <stdexcept>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/posse.h"
#include "core/recuperacao.h"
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
  const QString mdx = QFileInfo(arquivoDbf).completeBaseName() + QStringLiteral(".MDX");
  for (const auto& e : platform::os::EntriesInTree(pasta))
    if (!e.IsFolder() && e.name.compare(mdx, Qt::CaseInsensitive) == 0)
      platform::os::UnlinkInTree(QDir(pasta).filePath(e.name));
}

// Whether the index was made: a regular file at its name, never a link.
bool IndiceFeito(const QString& indice) {
  struct stat st {};
  return platform::os::StatInTree(indice, st) && S_ISREG(st.st_mode);
}

// The copies of the table a rebuild makes beside it ("_X", then "_tmp_X", with their index,
// memo and batch journal), which a run cut short leaves behind.
void ApagaTemporarios(const QString& pasta, const QString& arquivoDbf) {
  const QString base = QFileInfo(arquivoDbf).completeBaseName().toUpper();
  const QString copia = u'_' + base + u'.', tmp = QStringLiteral("_TMP_") + base + u'.';
  for (const QString& n : platform::os::NamesInTree(pasta)) {
    const QString nome = n.toUpper();
    if (nome.startsWith(copia) || nome.startsWith(tmp))
      platform::os::UnlinkInTree(QDir(pasta).filePath(n));
  }
}

// The words of the rebuild of one table: its file and its code (the month follows the code).
QString PalavrasReorganizacao(const QString& empresa, const QString& ano, const QString& arquivo,
                              const QString& codigo) {
  return PalavrasTroca(QStringLiteral("REORGANIZACAO"), empresa, ano,
                       QFileInfo(arquivo).completeBaseName().toUpper() + u' ' + codigo);
}

// A table whose rebuild a dead station left cut short (the index removed, the copies made
// beside it, the swap put right when its folder was taken up) is rebuilt whole: the run is
// finished for it, and the user told which run and what this station did.
bool RecuperaReorganizacao(const QString& pasta, const QStringList& nomes) {
  bool tudo = true;
  for (const QString& palavras : PalavrasOperacao(nomes, QStringLiteral("REORGANIZACAO"))) {
    const QStringList w = palavras.split(u' ', Qt::SkipEmptyParts);
    const QString texto = TextoExecucaoInterrompida(palavras);
    if (w.size() != 5 || texto.isEmpty() || !w[3].startsWith(w[4])) {
      qWarning("unknown reorganisation left under way in %s: %s", qUtf8Printable(pasta),
               qUtf8Printable(palavras));
      continue;
    }
    const QString empresa = w[1] == QLatin1String("-") ? QString() : w[1];
    const QString ano = w[2] == QLatin1String("-") ? QString() : w[2];
    const QString codigo = w[4];
    TZrTable tab;
    tab.SetZRArquivo(codigo);
    tab.SetZRisGeral(empresa.isEmpty() && TabelaDaRaiz(codigo, Estruturas));
    tab.SetZREmpCodigo(empresa);
    tab.SetZREmp_Ano(ano);
    tab.SetZREmp_Mes(w[3].mid(codigo.size()));
    try {
      tab.MontaCaminho();
    } catch (const std::exception&) {
    }
    // Only a table of the record's own folder: words naming another were planted.
    if (!tab.LocalizaEstrutura(Estruturas) || !MesmaPasta(tab.DatabaseName(), pasta)) {
      qWarning("reorganisation left under way in %s names another folder's table: %s",
               qUtf8Printable(pasta), qUtf8Printable(palavras));
      continue;
    }
    const QString arquivo = tab.TableName();
    try {
      ApagaTemporarios(pasta, arquivo);
      if (ExisteTabela(QDir(pasta).filePath(arquivo))) {
        tab.Reindexa();
        tab.Close();
        if (!IndiceFeito(tab.IndexFileName()))
          throw std::runtime_error("o índice não pôde ser criado");
      }
      AvisaRecuperacao(texto + QStringLiteral("\rOs índices de %1 foram refeitos por esta "
                                              "estação. Os arquivos que ela não chegou a "
                                              "reorganizar continuam como estavam.")
                                   .arg(arquivo),
                       false);
    } catch (const std::exception& e) {
      tab.Close();
      AvisaRecuperacao(texto + QStringLiteral("\rNão foi possível refazer os índices de %1 agora "
                                              "(%2): execute a Reorganização deste arquivo "
                                              "novamente antes de continuar.")
                                   .arg(arquivo, MensagemParaUsuario(e)),
                       true);
      tudo = false;  // the record stays: the next open tries again
    }
  }
  return tudo;
}

}  // namespace

void InstalaRecuperacaoReorganizacao() {
  RegistraParteRecuperacao(&RecuperaReorganizacao);
}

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
    // A link at a year's name is no year of the company.
    struct stat st {};
    if (tipo == trMensais &&
        !(platform::os::StatInTree(DiretorioDados + empresa + u'/' + ano, st) &&
          S_ISDIR(st.st_mode)))
      continue;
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
    if (!ExisteTabela(QDir(pasta).filePath(nome))) {
      // A folder this user may not read hides its tables: said, never passed over.
      RecusaSemAcesso(QDir(pasta).filePath(nome), false);
      return false;
    }
    if (AoIniciarTabela) AoIniciarTabela(nome);
    // The index goes only under the folder's hold: a station using the table would be left
    // without it.
    dbe::TFolderHold posse;
    posse.Take({pasta}, 0, dbe::TOwnTables::Refuse);
    // A kill from here on leaves the table without its index: the words let the next station
    // finish it and say so; the rebuild's swap carries them too.
    const QString palavras = PalavrasReorganizacao(empresa, ano, nome, codigo);
    const TExecucaoEmCurso execucao(palavras);
    const TExecucaoRegistrada registrada(QFileInfo(tab.TableFileName()).absolutePath(), palavras);
    // A table that cannot be read keeps its index: nothing of it is touched.
    tab.ExaminaAntesDeAbrir(true);
    ApagaIndices(pasta, nome);
    if (!tab.LocalizaEstrutura(estruturas_)) throw std::runtime_error("sem estrutura no catálogo");
    tab.Reindexa();
    tab.Close();
    if (!IndiceFeito(tab.IndexFileName())) throw std::runtime_error("o índice não pôde ser criado");
    ++resultado.refeitas;
    return true;
  } catch (const std::exception& e) {
    AnotaNaoRefeita(resultado, QStringLiteral("%1 em %2").arg(nome, Local(empresa, ano)), e);
  }
  return false;
}

void AnotaNaoRefeita(TResultadoReorganizacao& resultado, const QString& onde,
                     const std::exception& e) {
  // The engine's own words go to the log; the list says in Portuguese which file and why.
  const QString texto = MensagemParaUsuario(e);
  resultado.naoRefeitas << (onde.isEmpty() ? texto : onde + QStringLiteral(": ") + texto);
  if (ExplicaErro(e).Recusa) resultado.emUso = true;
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
