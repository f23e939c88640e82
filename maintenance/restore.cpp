#include "maintenance/restore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "maintenance/backup.h"
#include "core/posse.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"

namespace fs = std::filesystem;

namespace {

const QString kPrefixoPreparo = QStringLiteral("_RESTAURA_");

QString NomeDados() {
  const QString n = QDir(DiretorioDados).dirName();
  return n.isEmpty() ? QStringLiteral("CONTABIL") : n;
}

std::string Nativo(const QString& s) { return QFile::encodeName(s).toStdString(); }

// Months of monthly files ("CGLA03.DBF") among names.
std::set<int> MesesPresentes(const QStringList& nomes) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z]{4}(\\d\\d)\\.DBF$"),
                                     QRegularExpression::CaseInsensitiveOption);
  std::set<int> meses;
  for (const QString& n : nomes) {
    const auto m = re.match(n);
    if (m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 12)
      meses.insert(m.captured(1).toInt());
  }
  return meses;
}

// The months-limited warning of a company archive: the range its comment records, or live
// monthly files of months the archive lacks.
QString AvisoMeses(const TAnaliseCopia& a, const std::vector<const TEntradaCopia*>& restaurar) {
  if (a.tipo != TTipoArquivoCopia::Empresa || a.ano.isEmpty()) return {};
  QStringList nomes;
  for (const auto* e : restaurar)
    if (e->nivelAno) nomes << e->arquivo;
  const std::set<int> naCopia = MesesPresentes(nomes);
  int ini = 1, fim = 12;
  bool limitada = MesesDoComentario(a.comentario, ini, fim) && (ini > 1 || fim < 12);
  if (!limitada && !naCopia.empty()) {
    const QDir pastaAno(DiretorioDados + a.empresa + u'/' + a.ano);
    for (int mes : MesesPresentes(pastaAno.entryList(QDir::Files)))
      limitada = limitada || !naCopia.count(mes);
  }
  if (!limitada) return {};
  return QStringLiteral(
             "Esta cópia da empresa contém apenas parte dos meses de %1. Os saldos e o plano de "
             "contas restaurados agora diferem dos lançamentos dos demais meses: reprocesse o "
             "ano de %1 antes de emitir relatórios.")
      .arg(a.ano);
}

// Whether another station has the table open: it cannot be had exclusively. A damaged
// table (the reason for many restores) is not in use.
bool TabelaEmUso(const QString& pasta, const QString& arquivo) {
  TZrTable t;
  t.SetDatabaseName(pasta);
  t.SetTableName(arquivo);
  t.SetExclusive(true);
  try {
    t.Open();
    t.Close();
  } catch (const dbe::EDbeError& e) {
    return e.kind() == dbe::TDbeErrorKind::TableBusy || e.kind() == dbe::TDbeErrorKind::NeedExclusive;
  } catch (const std::exception&) {
  }
  return false;
}

// The folder where a run journals its swap is written in its staging folder before the swap
// starts, so that the next restore finds the journal of a run that died.
const QString kArquivoDiario = QStringLiteral("DIARIO");

// The deepest folder above every target (relative to the data tree's root).
QString PastaComum(const std::vector<const TEntradaCopia*>& restaurar) {
  QStringList comum;
  bool primeira = true;
  for (const TEntradaCopia* e : restaurar) {
    const QString pasta = QFileInfo(e->destino).path();
    const QStringList partes =
        pasta == QLatin1String(".") ? QStringList() : pasta.split(u'/', Qt::SkipEmptyParts);
    if (primeira) {
      comum = partes;
      primeira = false;
      continue;
    }
    int n = 0;
    while (n < comum.size() && n < partes.size() && comum[n] == partes[n]) ++n;
    comum = comum.mid(0, n);
  }
  return comum.join(u'/');
}

// An abandoned staging folder: its swap, if one began, is finished (the journal tells); files
// put aside by a run without a journal go back where nothing took their place. Only then is
// the folder removed.
void RecuperaPreparo(const QString& pasta) {
  QFile diario(QDir(pasta).filePath(kArquivoDiario));
  if (diario.open(QIODevice::ReadOnly)) {
    const QString onde = QString::fromUtf8(diario.readAll()).trimmed();
    diario.close();
    const QString comum = QDir::cleanPath(DiretorioGeral + onde);
    if (dbe::HasSwapJournal(comum)) {
      try {
        dbe::RecoverSwap(comum);
      } catch (const dbe::EFolderHeld& e) {
        throw std::runtime_error(
            ("Uma restauração anterior foi interrompida e não pôde ser concluída agora. " +
             MensagemEmUso(e))
                .toStdString());
      }
    }
  }
  const QString antigos = QDir(pasta).filePath(QStringLiteral("antigos"));
  QDirIterator it(antigos, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString velho = it.next();
    const QString vivo = DiretorioGeral + QDir(antigos).relativeFilePath(velho);
    if (QFileInfo::exists(vivo)) continue;
    QDir().mkpath(QFileInfo(vivo).path());
    if (!QFile::rename(velho, vivo))
      throw std::runtime_error(("Uma restauração anterior deixou " + velho +
                                " fora do lugar e ele não pôde voltar para " + vivo)
                                   .toStdString());
  }
  QDir(pasta).removeRecursively();
}

}  // namespace

TAnaliseCopia AnalisaCopia(const QString& arquivo) {
  TAnaliseCopia a;
  std::vector<manut::TInfoEntrada> nomes;
  std::string comentario;
  try {
    nomes = manut::DiretorioZip(Nativo(arquivo), &comentario);
  } catch (const std::exception& e) {
    a.erro = QString::fromUtf8(e.what());
    return a;
  }
  a.comentario = QString::fromStdString(comentario);
  std::set<QString> destinos;
  for (size_t i = 0; i < nomes.size(); ++i) {
    TEntradaCopia e;
    e.indice = int(i);
    e.nome = QString::fromStdString(nomes[i].nome);
    e.dataHora = nomes[i].dataHora;
    e.tamanho = nomes[i].tamanho;
    e.comprimido = nomes[i].comprimido;
    TTipoArquivoCopia tipo;
    QString empresa, ano, motivo;
    if (!ClassificaEntrada(e.nome, NomeDados(), tipo, empresa, ano, e, motivo)) {
      a.erro = motivo;
      break;
    }
    const bool outroTipo = a.tipo != TTipoArquivoCopia::Nenhum && a.tipo != tipo;
    const bool outraEmpresa = tipo == TTipoArquivoCopia::Empresa && !a.empresa.isEmpty() &&
                              (a.empresa != empresa || (!ano.isEmpty() && !a.ano.isEmpty() && a.ano != ano));
    if (outroTipo || outraEmpresa) {
      a.erro = QStringLiteral("a cópia mistura pastas de tipos ou empresas diferentes: ") + e.nome;
      break;
    }
    a.tipo = tipo;
    if (tipo == TTipoArquivoCopia::Empresa) {
      a.empresa = empresa;
      if (!ano.isEmpty()) a.ano = ano;
    }
    a.entradas.push_back(e);
  }
  if (a.erro.isEmpty() && a.entradas.empty()) a.erro = QStringLiteral("a cópia está vazia");
  if (a.erro.isEmpty() && a.tipo == TTipoArquivoCopia::Empresa) ApontaEmpresa(a, a.empresa);
  for (const auto& e : a.entradas)
    if (a.erro.isEmpty() && !destinos.insert(e.destino.toUpper()).second)
      a.erro = QStringLiteral("arquivo repetido na cópia: ") + e.nome;
  if (!a.erro.isEmpty()) {
    a.entradas.clear();
    a.tipo = TTipoArquivoCopia::Nenhum;
  }
  return a;
}

void ApontaEmpresa(TAnaliseCopia& analise, const QString& empresa) {
  if (analise.tipo != TTipoArquivoCopia::Empresa || !CodigoEmpresaCopia(empresa)) return;
  for (auto& e : analise.entradas) ApontaEntrada(e, NomeDados(), empresa, analise.ano);
  analise.empresa = empresa;
}

QStringList PastasPreparoAbandonadas() {
  QStringList r;
  for (const QString& p : QDir(DiretorioGeral).entryList({kPrefixoPreparo + u'*'}, QDir::Dirs)) {
    const pid_t pid = pid_t(p.mid(kPrefixoPreparo.size()).toLongLong());
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) r << DiretorioGeral + p;
  }
  return r;
}

TResultadoRestauracao RestauraCopia(const QString& arquivo, const TAnaliseCopia& analise,
                                    const std::vector<bool>& marcadas,
                                    const TPerguntaSubstitui& substitui,
                                    const manut::TProgressoZip& progresso, int threads) {
  if (!analise.erro.isEmpty() || analise.tipo == TTipoArquivoCopia::Nenhum)
    throw std::runtime_error(analise.erro.isEmpty() ? "Nenhuma cópia escolhida."
                                                    : analise.erro.toStdString());
  for (const QString& velha : PastasPreparoAbandonadas()) RecuperaPreparo(velha);

  // Each live folder is listed once, before anything moves; names match in any case (a
  // tree copied from a case-blind disk).
  std::map<QString, QStringList> listagens;
  auto vivos = [&](const QString& pastaRel) -> const QStringList& {
    auto it = listagens.find(pastaRel);
    if (it == listagens.end())
      it = listagens.emplace(pastaRel, QDir(DiretorioGeral + pastaRel).entryList(QDir::Files)).first;
    return it->second;
  };
  auto existe = [&](const TEntradaCopia& e) {
    return vivos(QFileInfo(e.destino).path()).contains(e.arquivo, Qt::CaseInsensitive);
  };

  TResultadoRestauracao r;
  std::map<int, const TEntradaCopia*> porIndice;  // archive index -> entry to restore
  std::vector<const TEntradaCopia*> restaurar;
  for (size_t i = 0; i < analise.entradas.size(); ++i) {
    if (!marcadas.empty() && (i >= marcadas.size() || !marcadas[i])) continue;
    const TEntradaCopia& e = analise.entradas[i];
    if (existe(e) && substitui &&
        !substitui(DiretorioGeral + e.destino)) {
      ++r.mantidos;
      continue;
    }
    porIndice[e.indice] = &e;
    restaurar.push_back(&e);
  }
  if (restaurar.empty()) return r;
  QStringList emUso;
  for (const TEntradaCopia* e : restaurar) {
    const QString pastaRel = QFileInfo(e->destino).path();
    if (!e->arquivo.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) continue;
    for (const QString& vivo : vivos(pastaRel))
      if (vivo.compare(e->arquivo, Qt::CaseInsensitive) == 0 &&
          TabelaEmUso(DiretorioGeral + pastaRel, vivo))
        emUso << e->destino;
  }
  if (!emUso.isEmpty())
    throw std::runtime_error(("arquivos em uso em outra estação: " + emUso.join(QStringLiteral(", ")) +
                              ". Feche o sistema nas outras estações e tente novamente")
                                 .toStdString());

  const QString preparo =
      DiretorioGeral + kPrefixoPreparo + QString::number(qint64(::getpid())) + u'/';
  QDir(preparo).removeRecursively();
  if (!QDir().mkpath(preparo + QStringLiteral("novos")) ||
      !QDir().mkpath(preparo + QStringLiteral("antigos")))
    throw std::runtime_error("Não foi possível criar a pasta de preparo em " +
                             Nativo(DiretorioGeral));
  const QString comumRel = PastaComum(restaurar);
  const QString comum = QDir::cleanPath(DiretorioGeral + comumRel);
  struct TLimpa {
    QString pasta, comum;
    // A swap whose undo failed needs the staged files: the next open or restore finishes it.
    ~TLimpa() {
      if (!dbe::HasSwapJournal(comum)) QDir(pasta).removeRecursively();
    }
  } limpa{preparo, comum};

  // Folders of the staged files are made before the workers write into them.
  for (const TEntradaCopia* e : restaurar)
    fs::create_directories(fs::path(Nativo(preparo + "novos/" + e->destino)).parent_path());
  manut::LeZip(
      Nativo(arquivo),
      [&](int indice, const std::string&) {
        return Nativo(preparo + "novos/" + porIndice.at(indice)->destino);
      },
      [&](int indice) { return porIndice.count(indice) > 0; }, progresso, threads);

  // Swap: the live file (in any case) and the index of a restored table go aside first, all of
  // it one journalled swap under the hold of every folder it touches.
  dbe::TFileSwap troca(comum);
  std::set<QString> pastas{comum};
  std::set<QString> novos;  // upper-case targets restored by this run
  for (const TEntradaCopia* e : restaurar) novos.insert(e->destino.toUpper());
  for (const TEntradaCopia* e : restaurar) {
    const QString pastaRel = QFileInfo(e->destino).path();
    const QString prefixo = pastaRel == QLatin1String(".") ? QString() : pastaRel + u'/';
    const bool tabela = e->arquivo.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive);
    const QString indice = QFileInfo(e->arquivo).completeBaseName() + QStringLiteral(".MDX");
    pastas.insert(QDir::cleanPath(DiretorioGeral + prefixo));
    QDir().mkpath(DiretorioGeral + prefixo);
    QDir().mkpath(preparo + "antigos/" + prefixo);
    for (const QString& vivo : vivos(pastaRel)) {
      const bool mesmo = vivo.compare(e->arquivo, Qt::CaseInsensitive) == 0;
      const bool seuIndice = tabela && vivo.compare(indice, Qt::CaseInsensitive) == 0;
      // An index archived beside its table is restored too: it is put aside by its own entry.
      if (!mesmo && !(seuIndice && !novos.count((prefixo + vivo).toUpper()))) continue;
      if (vivo == e->arquivo) continue;  // replaced by the entry's own step below
      if (QFileInfo::exists(DiretorioGeral + prefixo + vivo))
        troca.Add(DiretorioGeral + prefixo + vivo, QString(), preparo + "antigos/" + prefixo + vivo);
    }
    troca.Add(DiretorioGeral + e->destino, preparo + "novos/" + e->destino,
              preparo + "antigos/" + e->destino);
    ++r.restaurados;
  }
  dbe::TFolderHold posse;
  try {
    posse.Take(QStringList(pastas.begin(), pastas.end()));
  } catch (const dbe::EFolderHeld& e) {
    throw std::runtime_error(MensagemEmUso(e).toStdString());
  }
  {
    QFile diario(preparo + kArquivoDiario);
    if (!diario.open(QIODevice::WriteOnly) || diario.write(comumRel.toUtf8()) < 0 ||
        !diario.flush())
      throw std::runtime_error("Não foi possível gravar na pasta de preparo em " +
                               Nativo(DiretorioGeral));
  }
  try {
    troca.Run();
  } catch (const std::exception& ex) {
    if (dbe::HasSwapJournal(comum))
      throw std::runtime_error(std::string("A troca dos arquivos falhou: ") + ex.what() +
                               ". Ela será concluída na próxima vez que a empresa for aberta.");
    throw std::runtime_error(std::string("A troca dos arquivos falhou e foi desfeita: ") +
                             ex.what());
  }
  r.avisoMeses = AvisoMeses(analise, restaurar);
  return r;
}
