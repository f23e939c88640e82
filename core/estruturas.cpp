#include "core/estruturas.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/redolog.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"

aStru Estruturas;
QString ArquivoEstruturaGeral;
QString ArquivoEstruturaSistema;
QString DiretorioDados;
QString DiretorioGeral;
std::vector<TRotinaReestruturaItem> RotinasReestrutura;
TAvisoCamposDescartados AvisoCamposDescartados;

namespace {

// A catalogue file copied from a case-blind file system may carry its name in another case.
QString ArquivoNoDisco(const QString& caminho) {
  const QString achado = TabelaNoDisco(caminho);
  return achado.isEmpty() ? caminho : achado;
}

QString EstruturasTexto(TField* f) {
  return f ? f->AsString().trimmed() : QString();
}

int Inteiro(TField* f, int maximo) {
  if (!f || f->IsNull()) return 0;
  bool ok = false;
  const double v = f->AsString().trimmed().toDouble(&ok);
  if (!ok) return 0;
  return int(std::clamp(v, 0.0, double(maximo)));
}

// The rows of an open catalogue table, entry by entry.
void LeLinhas(dbe::TTable& t, QChar origem, aStru& entradas) {
  TField* fFile = t.FindField(QStringLiteral("file_name"));
  TField* fName = t.FindField(QStringLiteral("field_name"));
  TField* fType = t.FindField(QStringLiteral("field_type"));
  if (!fFile || !fName || !fType)
    throw EDatabaseError(QStringLiteral("colunas file_name, field_name e field_type ausentes"));
  TField* fLen = t.FindField(QStringLiteral("field_len"));
  TField* fDec = t.FindField(QStringLiteral("field_dec"));
  TField* fTitulo = t.FindField(QStringLiteral("titulo"));
  TField* fRem = t.FindField(QStringLiteral("field_rem"));
  TField* fDes = t.FindField(QStringLiteral("field_des"));

  arqstr atual;
  QString nomeAtual;
  bool aberta = false;
  for (t.First(); !t.Eof(); t.Next()) {
    const QString nome = EstruturasTexto(fFile);
    if (!aberta || nome != nomeAtual) {
      if (aberta) entradas.push_back(std::move(atual));
      atual = arqstr{nome.left(10), origem, {}, {}};
      nomeAtual = nome;
      aberta = true;
    }
    const QString tipo = EstruturasTexto(fType);
    const QString campo = EstruturasTexto(fName);
    if (tipo == QLatin1String("I")) {
      QStringList tag{campo, EstruturasTexto(fDes), EstruturasTexto(fRem)};
      if (Inteiro(fLen, 1) == 1) tag << QStringLiteral("UNIQUE");
      atual.Indices.push_back(std::move(tag));
    } else if (!campo.isEmpty()) {
      TCampoStr c;
      c.field_name = campo.left(10);
      c.field_type = tipo.isEmpty() ? QChar() : tipo.at(0);
      c.field_len = uint16_t(Inteiro(fLen, 65535));
      c.field_dec = uint8_t(Inteiro(fDec, 255));
      c.titulo = EstruturasTexto(fTitulo).left(20);
      c.field_rem = EstruturasTexto(fRem).left(70);
      atual.Campos.push_back(std::move(c));
    }
  }
  if (aberta) entradas.push_back(std::move(atual));
}

}  // namespace

QString TextoAvisoReestruturacao(const QString& arquivo, const QStringList& campos,
                                 const QStringList& valores, int linhasDeixadas,
                                 const QString& copia) {
  QString texto = QStringLiteral("A tabela %1 foi reestruturada.").arg(arquivo);
  if (!campos.isEmpty())
    texto += QStringLiteral("\rCampos que não existem mais na nova estrutura: %1.")
                 .arg(campos.join(QStringLiteral(", ")));
  constexpr int kMaximo = 10;  // a long list would not fit the box
  if (!valores.isEmpty()) {
    texto += QStringLiteral("\rValores não copiados por inteiro:");
    for (int i = 0; i < valores.size() && i < kMaximo; ++i) texto += "\r  " + valores.at(i);
    if (valores.size() > kMaximo)
      texto += QStringLiteral("\r  ... e mais %1.").arg(valores.size() - kMaximo);
  }
  if (linhasDeixadas == 1)
    texto += QStringLiteral("\r1 registro com o primeiro campo vazio não foi copiado.");
  else if (linhasDeixadas > 1)
    texto += QStringLiteral("\r%1 registros com o primeiro campo vazio não foram copiados.")
                 .arg(linhasDeixadas);
  texto += QStringLiteral("\rOs dados anteriores continuam na cópia %1.").arg(copia);
  return texto;
}

bool CarregaEstruturas() {
  if (!Estruturas.empty()) return true;
  if (ArquivoEstruturaGeral.isEmpty()) {
    platform::ui::ShowMessage(QStringLiteral("Nome do arquivo de estrutura GERAL vazio."));
    return true;
  }
  if (ArquivoEstruturaSistema.isEmpty()) {
    platform::ui::ShowMessage(QStringLiteral("Nome do arquivo de estrutura do SISTEMA vazio."));
    return true;
  }
  // The login holds the roots from the station's configured folder; a caller that set none
  // (a tool run inside its data folder) has the current folder held as the data folder.
  // (A tool's folder made anew since is held anew; the program's never is.)
  const QString dadosHeld = platform::os::TreeDataRoot();
  const bool held = !dadosHeld.isEmpty() && DiretorioDados == dadosHeld + u'/';
  const bool required = platform::os::TreeRootsRequired();
  if (!held || (!required && !platform::os::ChangedTreeRoot(DiretorioDados).isEmpty())) {
    if (required || !platform::os::SetTreeRootsFrom(QStringLiteral("."))) {
      platform::ui::ShowMessage(QStringLiteral("A pasta de dados não pôde ser aberta."));
      return false;
    }
    const QString geral = platform::os::TreeGeneralRoot();
    DiretorioDados = platform::os::TreeDataRoot() + u'/';
    DiretorioGeral = geral.endsWith(u'/') ? geral : geral + u'/';
  }
  // Every station of the office takes the path the data folder's setting names.
  dbe::redolog::SetWritePathSetting(DiretorioDados, {DiretorioGeral});

  bool ok = false, recusado = false;
  aStru geral;
  LeEstrutura(DiretorioGeral + ArquivoEstruturaGeral, ok, QChar('G'), geral, recusado);
  if (!ok) return !recusado;
  aStru sistema;
  LeEstrutura(DiretorioDados + ArquivoEstruturaSistema, ok, QChar('E'), sistema, recusado);
  // A refused catalogue leaves none: the program does not run on half of it.
  if (recusado) return false;
  Estruturas = std::move(geral);
  if (!ok) return true;
  for (arqstr& e : sistema) Estruturas.push_back(std::move(e));
  return true;
}

void LeEstrutura(const QString& arquivo, bool& sucesso, QChar origem, aStru& entradas) {
  bool recusado = false;
  LeEstrutura(arquivo, sucesso, origem, entradas, recusado);
}

void LeEstrutura(const QString& arquivo, bool& sucesso, QChar origem, aStru& entradas,
                 bool& recusado) {
  sucesso = false;
  recusado = false;
  entradas.clear();
  const QString caminho = ArquivoNoDisco(arquivo);
  const QFileInfo info(caminho);
  // A name without a folder lies in the current directory.
  const QString pasta = info.absolutePath();
  try {
    if (struct stat st {}; !platform::os::StatInTree(caminho, st)) {
      if (dbe::RefusedLink(errno)) dbe::TreeFailure(caminho.toStdString(), errno, "cannot open");
      platform::ui::ShowMessage(QStringLiteral("Arquivo de estrutura não encontrado"));
      return;
    }
    dbe::TTable t;
    t.SetDatabaseName(pasta);
    t.SetTableName(info.fileName());
    t.SetSetDeleted(true);
    t.SetReadOnly(true);
    t.Open();
    LeLinhas(t, origem, entradas);
  } catch (const dbe::ERefusedName& e) {
    // Something planted in the tree: the user is told which file, in the refusal's words.
    entradas.clear();
    platform::ui::ShowMessage(QStringLiteral("Arquivo de estrutura inválido: %1\r%2")
                                  .arg(QDir::toNativeSeparators(caminho),
                                       QString::fromStdString(e.Message())));
    recusado = true;
    return;
  } catch (const std::exception& e) {
    // The engine's own words (English) go to the log; the user is told the file.
    entradas.clear();
    RegistraErroTecnico(caminho + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    platform::ui::ShowMessage(
        QStringLiteral("Arquivo de estrutura inválido: %1\rEle está danificado ou não é um "
                       "arquivo de estrutura, e o sistema não pode ser aberto sem ele: "
                       "restaure-o a partir da instalação do programa ou chame o suporte.")
            .arg(QDir::toNativeSeparators(caminho)));
    recusado = true;
    return;
  }
  sucesso = true;
}

TFieldType TipoCampoEstrutura(QChar tipo) {
  switch (tipo.unicode()) {
    case 'C':
      return ftString;
    case 'N':
      return ftFloat;
    case 'D':
      return ftDate;
    default:
      return ftUnknown;
  }
}

bool TipoCampoConfere(TFieldType tipoArquivo, QChar tipoCatalogo) {
  switch (tipoCatalogo.unicode()) {
    case 'C':
      return tipoArquivo == ftString || tipoArquivo == ftFixedChar || tipoArquivo == ftWideString;
    case 'N':
      return tipoArquivo == ftSmallint || tipoArquivo == ftInteger || tipoArquivo == ftWord ||
             tipoArquivo == ftLargeint || tipoArquivo == ftFloat || tipoArquivo == ftCurrency ||
             tipoArquivo == ftBCD || tipoArquivo == ftFMTBcd;
    case 'D':
      return tipoArquivo == ftDate;
    default:
      return false;
  }
}

bool ComparaContagemIndice(TZrTable& tabela) {
  dbe::TTable c;
  c.SetDatabaseName(tabela.DatabaseName());
  c.SetTableName(tabela.TableName());
  c.SetExclusive(true);
  try {
    c.SetIndexName(tabela.ZRArquivo() + QLatin1Char('A'));
    c.Open();
  } catch (const dbe::EDbeError& e) {
    // Tags that cannot be read are a proven damage; a file in use or a missing tag is not.
    return e.kind() != dbe::TDbeErrorKind::DamagedIndex;
  } catch (const std::exception&) {
    return true;
  }
  try {
    const int pelaTag = c.RecordCount();
    c.SetIndexName(QString());
    const int natural = c.RecordCount();
    return pelaTag == natural;
  } catch (const dbe::EDbeError& e) {
    // A tree found damaged while counting is as proven as one that cannot be opened.
    return e.kind() != dbe::TDbeErrorKind::DamagedIndex;
  } catch (const std::exception&) {
    return true;
  }
}

void FiltraEstruturas(int nivel, const aStru& estruturas, QStringList& codigos, int restricao,
                      QStringList& descricoes) {
  codigos.clear();
  descricoes.clear();
  for (const arqstr& e : estruturas) {
    const QString rem =
        !e.Indices.empty() && e.Indices.front().size() >= 3 ? e.Indices.front().at(2) : QString();
    auto marcado = [&](int i) { return rem.size() > i && rem.at(i) == QLatin1Char('1'); };
    bool inclui = false;
    switch (nivel) {
      case 0: {
        const bool ge = e.file_name.startsWith(QLatin1String("GE"));
        inclui = marcado(0) && (restricao <= 0 || (restricao == 1 ? ge : !ge));
        break;
      }
      case 1:
      case 2:
      case 3:
        inclui = marcado(nivel);
        break;
      default:
        break;
    }
    if (!inclui) continue;
    codigos << e.file_name;
    descricoes << rem.mid(5, 100);
  }
}
