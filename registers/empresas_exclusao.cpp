// The company's folders, its centralising company and its deletion.
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <cerrno>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/posse.h"
#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncfile.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"
#include "registers/empresas.h"

namespace {

QString ExclusaoCampo(TDataSet& t, const char* nome) {
  TField* f = t.FindField(QString::fromLatin1(nome));
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// The shared company register opened on its own, so the caller's cursor stays put.
bool AbreEmpresas(TZrTable& t) {
  return AbreArquivo(t, QStringLiteral("GECE"), QString(), QString(), QString(), true, false,
                     true);
}

QString PalavrasExclusao(const QString& codigo) {
  return PalavrasTroca(QStringLiteral("EXCLUSAOEMPRESA"), codigo, QString());
}

// The folder of the register's table, where the deletion names itself while under way.
QString PastaDoCadastro(TDataSet& gece) {
  const auto* t = dynamic_cast<const dbe::TTable*>(&gece);
  return t ? QFileInfo(t->TableFileName()).absolutePath() : QString();
}

// A deletion a dead station left cut short: its folder is moved away in one rename, then its
// row goes. The folder still in place: nothing was removed and the company stays; gone: the
// row goes too (unless a sibling program keeps the company), as the run would have done.
bool RecuperaExclusaoEmpresa(const QString& pasta, const QStringList& nomes) {
  bool tudo = true;
  for (const QString& palavras : PalavrasOperacao(nomes, QStringLiteral("EXCLUSAOEMPRESA"))) {
    const QStringList w = palavras.split(u' ', Qt::SkipEmptyParts);
    const QString texto = TextoExecucaoInterrompida(palavras);
    if (w.size() != 3 || texto.isEmpty() || !CodigoEmpresaValido(w[1])) {
      qWarning("unknown company deletion left under way in %s: %s", qUtf8Printable(pasta),
               qUtf8Printable(palavras));
      continue;
    }
    const QString codigo = w[1];
    TZrTable gece;
    try {
      if (!AbreEmpresas(gece)) throw std::runtime_error("o cadastro de empresas não abriu");
    } catch (const std::exception& e) {
      qWarning("cannot finish the deletion of company %s: %s", qUtf8Printable(codigo), e.what());
      tudo = false;
      continue;
    }
    // Another tree's register, seen under a path this station does not know: left to one
    // that does.
    if (!MesmaPasta(PastaDoCadastro(gece), pasta)) {
      tudo = false;
      continue;
    }
    // Anything at the folder's name (a link too, never followed) keeps the company: only a
    // folder surely gone lets its row go.
    if (platform::os::ExistsInTree(PastaEmpresa(DiretorioDados, codigo)) || errno != ENOENT) {
      AvisaRecuperacao(texto + QStringLiteral("\rA pasta da empresa não chegou a ser apagada: a "
                                              "empresa continua cadastrada, com todos os seus "
                                              "arquivos. Execute-a novamente."),
                       true);
      continue;
    }
    try {
      const bool outros = !SistemasComEmpresa(DiretorioGeral, codigo).isEmpty();
      if (!outros && gece.Locate(QStringLiteral("CODIGO"), codigo, {})) gece.Delete();
      AvisaRecuperacao(texto + QStringLiteral("\rA pasta da empresa já fora apagada: a exclusão "
                                              "foi concluída por esta estação."),
                       false);
    } catch (const std::exception& e) {
      AvisaRecuperacao(texto + QStringLiteral("\rA pasta da empresa já fora apagada, mas o seu "
                                              "registro não pôde ser excluído agora (%1): exclua "
                                              "a empresa novamente.")
                                   .arg(MensagemParaUsuario(e)),
                       true);
      tudo = false;  // the record stays: the next open tries again
    }
  }
  return tudo;
}

}  // namespace

void InstalaRecuperacaoExclusaoEmpresa() {
  RegistraParteRecuperacao(&RecuperaExclusaoEmpresa);
}

bool CriaPastasEmpresa(const QString& dadosDir, const QString& codigo, const QString& ano,
                       QString* erro) {
  const QString pasta = PastaEmpresa(dadosDir, codigo) + ano.trimmed();
  if (!CodigoEmpresaValido(codigo.trimmed()) || !QuatroDigitos(ano.trimmed())) {
    if (erro)
      *erro = QStringLiteral("Código da empresa (%1) ou ano (%2) inválido: informe um código e "
                             "um ano de quatro dígitos.")
                  .arg(codigo.trimmed(), ano.trimmed());
    return false;
  }
  if (platform::os::MakeTreeFolder(pasta)) return true;
  if (erro)
    *erro = QStringLiteral("Não foi possível criar a pasta da empresa (%1). Verifique se a "
                           "pasta de dados permite gravação.")
                .arg(QDir::toNativeSeparators(pasta));
  return false;
}

QStringList FiliaisDaEmpresa(const QString& codigo) {
  QStringList filiais;
  const QString c = codigo.trimmed();
  if (CodigoEmpresaVazio(c)) return filiais;
  TZrTable t;
  if (!AbreEmpresas(t)) return filiais;
  for (t.First(); !t.Eof(); t.Next())
    if (ExclusaoCampo(t, "CODCENTRAL") == c && ExclusaoCampo(t, "CODIGO") != c)
      filiais << ExclusaoCampo(t, "CODIGO");
  filiais.sort();
  return filiais;
}

QString VerificaCentralizadora(const QString& codigo, const QString& central) {
  const QString c = central.trimmed();
  if (c.isEmpty()) return QString();
  const QString normal = NormalizaCodigoEmpresa(c);
  // A company centralised in itself would take its own books twice.
  if (normal == NormalizaCodigoEmpresa(codigo))
    return QStringLiteral("Uma empresa não pode ser centralizadora dela mesma. Verifique !");
  TZrTable t;
  if (!AbreEmpresas(t)) return QStringLiteral("Empresa não cadastrada. Verifique !");
  for (t.First(); !t.Eof(); t.Next()) {
    if (ExclusaoCampo(t, "CODIGO") != normal) continue;
    // Branches are gathered in one step: a centralised company cannot gather others.
    if (!ExclusaoCampo(t, "CODCENTRAL").isEmpty())
      return QStringLiteral("A empresa %1 já é centralizada em outra empresa e não pode ser "
                            "centralizadora. Verifique !")
          .arg(normal);
    return QString();
  }
  return QStringLiteral("Empresa não cadastrada. Verifique !");
}

QString ImpedimentoExclusaoEmpresa(const QString& codigo) {
  const QStringList filiais = FiliaisDaEmpresa(codigo);
  if (filiais.isEmpty()) return QString();
  return QStringLiteral("Esta empresa é centralizadora das empresas %1 e não pode ser "
                        "excluída.\rExclua estas empresas ou retire delas a centralização "
                        "antes.")
      .arg(filiais.join(QStringLiteral(", ")));
}

namespace {

TExclusaoEmpresa Recusa(TResultadoExclusao resultado, const QString& mensagem) {
  TExclusaoEmpresa r;
  r.resultado = resultado;
  r.mensagem = mensagem;
  r.titulo = QStringLiteral("Atenção !");
  return r;
}

}  // namespace

TExclusaoEmpresa ExcluiEmpresa(TDataSet& gece, const QString& geralDir, const QString& dadosDir,
                               const std::function<bool(const QString&)>& apagaPasta) {
  TExclusaoEmpresa r;
  const QString codigo = ExclusaoCampo(gece, "CODIGO");
  const QString impedimento = ImpedimentoExclusaoEmpresa(codigo);
  if (!impedimento.isEmpty()) {
    return Recusa(TResultadoExclusao::ComFiliais, impedimento);
  }
  // A row another station holds could not be deleted after its folder is gone: find out
  // before anything is removed.
  try {
    gece.Edit();
    gece.Cancel();
  } catch (const std::exception&) {
    if (gece.State() == dsEdit) gece.Cancel();
    return Recusa(TResultadoExclusao::EmUso,
                  QStringLiteral("Esta empresa está sendo alterada em outra estação. Tente "
                                 "excluí-la mais tarde."));
  }
  // Only a code of four digits names a folder: an empty code, "." or ".." (a register brought
  // in from outside) would name the data directory or the data root. Such a row has no
  // folder of its own; only the row goes.
  // From the folder's removal to the row's: a station killed in between leaves the words to
  // the next one, which finishes the deletion (RecuperaExclusaoEmpresa).
  std::unique_ptr<TExecucaoRegistrada> registrada;
  if (CodigoEmpresaValido(codigo)) {
    const QString pasta = PastaEmpresa(dadosDir, codigo);
    struct stat st {};
    const bool temPasta = platform::os::StatInTree(pasta, st);
    // A link at the folder's name, or on the way to it: nothing is removed through it, and the
    // row stays with it.
    if ((temPasta && S_ISLNK(st.st_mode)) || (!temPasta && dbe::RefusedLink(errno))) {
      return Recusa(TResultadoExclusao::FalhaPasta,
                    QString::fromStdString(
                        dbe::ERefusedName(dbe::TRefusal::Link, pasta.toStdString()).Message()) +
                        QStringLiteral(" A empresa não foi excluída."));
    }
    // The data folder removed or replaced since the start: nothing of the company is known.
    if (!temPasta && errno == ESTALE) {
      return Recusa(TResultadoExclusao::FalhaPasta,
                    QString::fromStdString(
                        dbe::ERefusedName(dbe::TRefusal::RootChanged,
                                          platform::os::ChangedTreeRoot(pasta).toStdString(),
                                          pasta.toStdString())
                            .Message()) +
                        QStringLiteral(" A empresa não foi excluída."));
    }
    if (temPasta && S_ISDIR(st.st_mode)) {
      // Held until the folder is gone: no station has its tables open, none opens them.
      dbe::TFolderHold posse;
      try {
        posse.Take(PastasDaEmpresa(pasta));
      } catch (const dbe::EFolderHeld& e) {
        return Recusa(TResultadoExclusao::EmUso,
                      MensagemEmUso(e) + QStringLiteral(" A empresa não foi excluída."));
      }
      const QString cadastro = PastaDoCadastro(gece);
      if (!cadastro.isEmpty()) {
        try {
          registrada = std::make_unique<TExecucaoRegistrada>(cadastro, PalavrasExclusao(codigo));
        } catch (const std::exception& e) {
          return Recusa(TResultadoExclusao::FalhaPasta,
                        QStringLiteral("Não foi possível registrar o início da exclusão (%1). A "
                                       "empresa não foi excluída.")
                            .arg(MensagemParaUsuario(e)));
        }
      }
      const bool apagou = apagaPasta ? apagaPasta(pasta) : ApagaPasta(pasta);
      if (!apagou || platform::os::ExistsInTree(pasta) || errno != ENOENT) {
        return Recusa(
            TResultadoExclusao::FalhaPasta,
            QStringLiteral("Não foi possível apagar a pasta desta empresa (%1).\rVerifique se "
                           "algum arquivo dela está em uso e tente novamente. A empresa não foi "
                           "excluída.")
                .arg(QDir::toNativeSeparators(pasta)));
      }
      // The folder's removal on the disk before the row's: a power cut must never keep a
      // register without the company and its folder with the next company of the code.
      try {
        dbe::SyncFolder(QFileInfo(QDir::cleanPath(pasta)).path());
      } catch (const std::exception& e) {
        return Recusa(TResultadoExclusao::FalhaPasta,
                      QStringLiteral("A pasta desta empresa foi apagada, mas o disco não confirmou "
                                     "a gravação (%1). Exclua a empresa novamente.")
                          .arg(MensagemParaUsuario(e)));
      }
    }
  }
  const QString sistemas = SistemasComEmpresa(geralDir, codigo);
  if (!sistemas.isEmpty()) {
    r.resultado = TResultadoExclusao::OutrosSistemas;
    r.mensagem = QStringLiteral("Empresa excluída do sistema Contábil com sucesso!\r") +
                 QStringLiteral("Porêm, esta empresa possui dados no ") + sistemas +
                 QStringLiteral(", portanto seu registro continuará sendo ") +
                 QStringLiteral("exibido na Contabilidade mesmo após ser deletada.\r") +
                 QStringLiteral("Para excluir totalmente esta empresa, delete-a também nos ") +
                 QStringLiteral("outros sistemas.");
    r.titulo = QStringLiteral("Atenção!");
    return r;
  }
  gece.Delete();
  r.resultado = TResultadoExclusao::Excluida;
  r.mensagem = QStringLiteral(
      "Empresa foi excluída do Sistema com sucesso ! Caso queira recuperar seu dados, restaure "
      "sua respectiva Cópia de Segurança na data desejada.");
  r.titulo = QStringLiteral("Informação!");
  return r;
}
