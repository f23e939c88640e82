#include "maintenance/backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "maintenance/catalogo.h"
#include "maintenance/nomescopia.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"

namespace {

// Stored folders are always those of the usual tree, whatever the station's folders are
// called: the restore knows an archive's kind by them.
QString PrefixoRaiz() { return QStringLiteral("ORBALISTRA/"); }
QString PrefixoDados() { return QStringLiteral("ORBALISTRA/CONTABIL/"); }

// The file of the folder with this name, in any case (trees copied from case-blind disks).
QString ArquivoNaPasta(const QString& pasta, const QString& nome) {
  return TabelaNoDisco(pasta + nome);
}

void Acrescenta(TConteudoCopia& c, const QString& arquivo, const QString& nomeGuardado) {
  c.entradas.push_back({QFile::encodeName(arquivo).toStdString(), nomeGuardado.toStdString()});
}

// A code the catalogue places elsewhere (a company table in the system list) is left out
// without a word when absent, as before; one it places here is named.
TConteudoCopia ConteudoPasta(const QString& pasta, const QString& prefixo,
                             const QStringList& codigos, const QString& rotulo,
                             const QStringList& esperados) {
  TConteudoCopia c;
  for (const QString& codigo : codigos) {
    const QString nome = codigo.trimmed().toUpper() + QStringLiteral(".DBF");
    const QString arquivo = ArquivoNaPasta(pasta, nome);
    if (arquivo.isEmpty() && (esperados.isEmpty() || esperados.contains(codigo.trimmed(), Qt::CaseInsensitive)))
      c.faltando << rotulo + nome;
    else if (arquivo.isEmpty())
      continue;
    else
      Acrescenta(c, arquivo, prefixo + QFileInfo(arquivo).fileName());
  }
  return c;
}

// A monthly file of a month outside the range: name ending in two month digits, ".DBF".
bool MesExcluido(const QString& nome, int mesIni, int mesFim) {
  static const QRegularExpression re(QStringLiteral("(\\d\\d)\\.DBF$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(nome);
  if (!m.hasMatch()) return false;
  const int mes = m.captured(1).toInt();
  return mes >= 1 && mes <= 12 && (mes < mesIni || mes > mesFim);
}

}  // namespace

QString NomeArquivoCopia(TTipoCopia tipo, const QDate& data, const QString& empresa,
                         const QString& ano) {
  switch (tipo) {
    case TTipoCopia::Geral: return QStringLiteral("CTBGER") + data.toString(u"ddMMyy") + ".ZIP";
    case TTipoCopia::Sistema: return QStringLiteral("CTBSIS") + data.toString(u"ddMMyy") + ".ZIP";
    case TTipoCopia::Empresa: break;
  }
  return QStringLiteral("CTBEMP-") + empresa + u'-' + ano + QStringLiteral(".ZIP");
}

TConteudoCopia ConteudoCopiaGeral(const QStringList& codigos, const aStru& estruturas) {
  TConteudoCopia c = ConteudoPasta(DiretorioGeral, PrefixoRaiz(), codigos, QString(),
                                   CodigosNivel(0, estruturas, 1));
  c.assunto = QStringLiteral("tabelas de uso geral");
  c.relista = [pasta = DiretorioGeral, codigos] {
    return ConteudoPasta(pasta, PrefixoRaiz(), codigos, QString(), {}).entradas;
  };
  return c;
}

TConteudoCopia ConteudoCopiaSistema(const QStringList& codigos, const aStru& estruturas) {
  TConteudoCopia c = ConteudoPasta(DiretorioDados, PrefixoDados(), codigos,
                                   QStringLiteral("CONTABIL/"), CodigosNivel(0, estruturas, 2));
  c.assunto = QStringLiteral("tabelas da contabilidade");
  c.relista = [pasta = DiretorioDados, codigos] {
    return ConteudoPasta(pasta, PrefixoDados(), codigos, QString(), {}).entradas;
  };
  return c;
}

QString ComentarioMeses(const QString& empresa, const QString& ano, int mesIni, int mesFim) {
  return QStringLiteral("Empresa %1, ano %2, meses %3 a %4")
      .arg(empresa, ano)
      .arg(mesIni, 2, 10, QLatin1Char('0'))
      .arg(mesFim, 2, 10, QLatin1Char('0'));
}

bool MesesDoComentario(const QString& comentario, int& mesIni, int& mesFim) {
  static const QRegularExpression re(QStringLiteral("meses (\\d\\d) a (\\d\\d)"));
  const auto m = re.match(comentario);
  if (!m.hasMatch()) return false;
  mesIni = m.captured(1).toInt();
  mesFim = m.captured(2).toInt();
  return true;
}

namespace {

// The company folder's tables and kept copies and the year folder's tables, without the
// monthly files of months outside [mesIni, mesFim]; names found go into presentes, in capitals
// ("0001/X.DBF", "0001/2005/X.DBF").
void ArquivosEmpresa(const QString& pastaDados, const QString& empresa, const QString& ano,
                     int mesIni, int mesFim, TConteudoCopia& c, std::set<QString>& presentes) {
  const QString pastaEmp = pastaDados + empresa + u'/';
  const QString pastaAno = pastaEmp + ano + u'/';
  const QString prefEmp = PrefixoDados() + empresa + u'/';
  const QString prefAno = prefEmp + ano + u'/';
  // Read without following a link: one planted at a table's name, or at the folder's, is
  // listed as it is, and its read refuses it (the user is told), so the archive never takes
  // what it leads to.
  auto junta = [&](const QString& pasta, const QString& prefixo, const QStringList& extensoes,
                   bool excluiMeses) {
    const platform::os::TTreeFolder folder(pasta);
    if (!folder.Valid()) {
      if (dbe::RefusedLink(folder.Error()) || dbe::RefusedAccess(folder.Error()))
        Acrescenta(c, pasta.chopped(1), prefixo.chopped(1));
      return;
    }
    // Nor does one this user may not read go without a word: its read refuses it.
    if (!folder.Allows(QString(), R_OK | X_OK)) {
      Acrescenta(c, pasta.chopped(1), prefixo.chopped(1));
      return;
    }
    QStringList nomes;
    for (const auto& e : folder.Entries())
      if (!e.IsFolder() && !e.name.startsWith(u'.') && e.name.contains(u'.') &&
          extensoes.contains(e.name.section(u'.', -1)))
        nomes << e.name;
    nomes.sort();
    for (const QString& nome : nomes) {
      if (excluiMeses && MesExcluido(nome, mesIni, mesFim)) continue;
      if (!NomeArquivoCopia(nome)) {
        c.foraDoPadrao << prefixo.mid(PrefixoDados().size()) + nome;
        continue;
      }
      Acrescenta(c, pasta + nome, prefixo + nome);
      presentes.insert(prefixo.mid(PrefixoDados().size()) + nome.toUpper());
    }
  };
  const QStringList dbf{QStringLiteral("DBF"), QStringLiteral("dbf")};
  junta(pastaEmp, prefEmp, dbf, true);
  junta(pastaEmp, prefEmp, {QStringLiteral("bk1"), QStringLiteral("BK1")}, false);
  junta(pastaAno, prefAno, dbf, true);
}

}  // namespace

TConteudoCopia ConteudoCopiaEmpresa(const QString& empresa, const QString& ano, int mesIni,
                                    int mesFim, const aStru& estruturas) {
  TConteudoCopia c;
  // Whole years too: the restore removes tables a year's archive lacks only when it says so.
  c.comentario = ComentarioMeses(empresa, ano, mesIni, mesFim);
  c.assunto = QStringLiteral("tabelas da empresa %1, ano %2").arg(empresa, ano);
  std::set<QString> presentes;
  ArquivosEmpresa(DiretorioDados, empresa, ano, mesIni, mesFim, c, presentes);
  c.relista = [pastaDados = DiretorioDados, empresa, ano, mesIni, mesFim] {
    TConteudoCopia agora;
    std::set<QString> achados;
    ArquivosEmpresa(pastaDados, empresa, ano, mesIni, mesFim, agora, achados);
    return agora.entradas;
  };

  auto espera = [&](const QString& rel) {
    if (!presentes.count(rel)) c.faltando << rel;
  };
  for (const QString& cod : CodigosNivel(1, estruturas)) espera(empresa + u'/' + cod + ".DBF");
  for (const QString& cod : CodigosNivel(2, estruturas))
    espera(empresa + u'/' + ano + u'/' + cod + ".DBF");
  const QStringList mensais = CodigosNivel(3, estruturas);
  for (int mes = mesIni; mes <= mesFim; ++mes) {
    const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
    bool algum = false;
    for (const QString& cod : mensais)
      algum = algum || presentes.count(empresa + u'/' + ano + u'/' + cod + mm + ".DBF");
    if (!algum) continue;
    for (const QString& cod : mensais) espera(empresa + u'/' + ano + u'/' + cod + mm + ".DBF");
  }
  return c;
}

int GravaCopia(const QString& destino, const TConteudoCopia& conteudo,
               const manut::TProgressoZip& progresso, int threads, int nivel,
               const TEsperaCopia& espera) {
  // The live tables are read only here, briefly; the archive is made from the copies.
  const TCapturaCopia captura(conteudo.entradas, conteudo.assunto, espera, conteudo.relista);
  const std::string alvo = QFile::encodeName(destino).toStdString();
  // A name of its own: two stations saving the same day's backup into one shared folder each
  // wrote into the other's file, and the second went on writing into the first's renamed one.
  const std::string base = QFile::encodeName(QFileInfo(destino).absolutePath() +
                                             QStringLiteral("/~") + QFileInfo(destino).fileName())
                               .toStdString();
  std::string temporario;
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    temporario = base + '.' + std::to_string(QRandomGenerator::global()->bounded(1000000)) + ".tmp";
    // Created here, with the folder's group and bits (another member of the office restores
    // it); the write below fails on a folder that refuses it, and says so.
    const int fd = platform::os::CreateTreeFile(QFile::decodeName(temporario.c_str()),
                                                platform::os::TAtName::Refuse, O_WRONLY);
    if (fd >= 0) ::close(fd);
    if (fd >= 0 || errno != EEXIST) break;
  }
  // Writing takes the first half of the bar, the test the second.
  auto metade = [&](int parte) -> manut::TProgressoZip {
    return [&progresso, parte](int64_t feito, int64_t total) {
      if (!progresso) return true;
      return progresso(total / 2 * parte + feito / 2, total);
    };
  };
  // The user is told of the archive by the name chosen; the temporary and staging names and
  // the system's own text go to the error log.
  const std::string nomeDestino = QFile::encodeName(QDir::toNativeSeparators(destino)).toStdString();
  auto registra = [](const std::string& texto) { RegistraErroTecnico(QString::fromStdString(texto)); };
  int gravadas = 0;
  try {
    try {
      gravadas = manut::EscreveZip(temporario, captura.Entradas(), nivel,
                                   conteudo.comentario.toStdString(), metade(0), threads);
    } catch (const manut::EGravacaoZip&) {
      throw;
    } catch (const manut::ECancelado&) {
      throw;
    } catch (const std::runtime_error& e) {
      registra(e.what());
      throw std::runtime_error("Não foi possível ler a cópia das tabelas na pasta temporária.");
    }
    int lidas = 0;
    try {
      lidas = manut::LeZip(temporario, {}, {}, metade(1), threads);
    } catch (const manut::EArquivoDanificado& e) {
      registra(std::string(e.what()) + ' ' + e.Detalhe());
      // An entry that fails names the table; the archive as a whole is the one chosen.
      if (std::string(e.what()).find(temporario) == std::string::npos) throw;
      throw manut::EArquivoDanificado("A cópia gravada em " + nomeDestino +
                                      " não pôde ser lida de volta para conferência.");
    }
    if (lidas != int(captura.Entradas().size()))
      throw manut::EArquivoDanificado("A cópia gravada não contém todos os arquivos.");
    // Over whatever is at the name (a link there is replaced, never followed).
    if (!platform::os::MoveInTree(QFile::decodeName(temporario.c_str()), destino)) {
      registra(temporario + " -> " + alvo + ": " + std::strerror(errno));
      throw std::runtime_error("A pasta de destino não aceitou a cópia com o nome " + nomeDestino +
                               ".");
    }
  } catch (const manut::EGravacaoZip& e) {
    platform::os::UnlinkInTree(QFile::decodeName(temporario.c_str()));
    RegistraErroTecnico(QString::fromStdString(e.Detalhe()));
    throw;
  } catch (...) {
    platform::os::UnlinkInTree(QFile::decodeName(temporario.c_str()));
    throw;
  }
  return gravadas;
}
