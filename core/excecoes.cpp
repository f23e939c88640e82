#include "core/excecoes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/estruturas.h"
#include "core/posse.h"
#include "core/zrtable.h"

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"
#include "platform/os/registry.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "uikit/dateutil.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QWidget>
#include <cstdlib>
#include <new>
#include <system_error>

bool ErroOcorrido = false;

namespace {

QString& PastaDefinida() {
  static QString pasta;
  return pasta;
}

// LogErros.dbf: no index, rows only appended.
//   Nome      C 45   caption of the active form
//   Data      D  8   day of the error
//   Hora      C  8   "hh:mm:ss"
//   Controle  C 20   object name of the focused control
//   Mensagem  C 254  the error's own message
void DefineLogErros(dbe::TTable& t) {
  t.SetDatabaseName(PastaLogErros());
  t.SetTableName(QStringLiteral("LogErros.dbf"));
  auto& f = t.DBFFieldDefs();
  f.Clear();
  f.Add("Nome", 'C', 45);
  f.Add("Data", 'D', 8);
  f.Add("Hora", 'C', 8);
  f.Add("Controle", 'C', 20);
  f.Add("Mensagem", 'C', 254);
  t.IndexDefs().Clear();
}

// A text cut to the bytes a character field holds in the Windows code page.
QString Cabe(const QString& texto, int largura) {
  QString t = texto;
  t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  while (int(dbfengine::QStringToAnsi(t).size()) > largura) t.chop(1);
  return t;
}

const char* const kSemEspaco =
    "Não há espaço livre no disco para gravar os dados. Libere espaço no disco (ou peça ao "
    "responsável pela rede) e repita a operação; o que não pôde ser gravado por inteiro foi "
    "desfeito.";

// The message table, in the order of the test. Fatal: the program cannot safely go on.
struct TLinhaTabela {
  const char* fragmento;
  const char* explicacao;  // nullptr: nothing is shown
  bool encerra;
};
const TLinhaTabela kTabela[] = {
    {"is not a valid date", "Data inválida, proceda a correção.", false},
    {"must have a value", nullptr, false},  // names the field: built in ExplicaErro
    {"key violation", "Houve violação de Chave. Registro já incluido.", false},
    {"Directory is busy",
     "Os dados usados pelo sistema estão sendo utilizados neste momento por outra aplicação. "
     "Finalize-a e abra o sistema novamente.",
     true},
    {"Input value", "Campo preenchido com valor não válido. Proceda a correção.", false},
    {"Preparation of record-level constraint failed.",
     "Arquivo de estrutura das tabelas está desatualizado.", true},
    {"Could not convert variant of type (OleStr) into type (Date)",
     "Data informada não foi digitada corretamente, proceda a correção.", false},
    {"Cannot focus a disabled or invisible window", nullptr, false},
    {"is not a valid time", "Hora inválida, proceda a correção.", false},
    {"Não é possível excluir Arquivo:",
     "Não foi possível excluir um arquivo. Verifique se ele não está aberto em outro programa.",
     false},
    {"User Aborted Operation", "A cópia de segurança foi cancelada.", false},
    {"Language Drivers of Table and Index do not match",
     "Este arquivo esta com problemas no índice, apague o mdx deste módulo e o abra novamente.",
     true},
    {"Record locked by another user.",
     "Este registro esta sendo alterado por outro usuário neste momento.", false},
    {"folder held by another station",
     "A empresa está em uso: outra estação está substituindo os arquivos dela. Tente novamente "
     "em instantes.",
     false},
    {"No space left on device", kSemEspaco, false},
    {"File too large", kSemEspaco, false},
    {"Disk full", kSemEspaco, false},
    {"closed dataset",
     "A operação não pôde ser concluída porque uma tabela que ela usa foi fechada no meio dela. "
     "Feche esta janela, abra-a novamente e repita a operação.",
     false},
};
// Rows whose fragment is the program's own Portuguese text: its message may be shown.
constexpr int kLinhaPortugues = 9;
constexpr int kLinhaCampoObrigatorio = 1;
constexpr int kLinhaIndice = 11;

const char* const kExplicacaoGeral =
    "Ocorreu um problema no sistema. Se o problema persistir, entre em contato com o VUV.";

TExplicacaoErro DaLinha(int linha, const QString& mensagem) {
  TExplicacaoErro e;
  const TLinhaTabela& l = kTabela[linha];
  e.Encerra = l.encerra;
  e.MostraMensagem = linha == kLinhaPortugues;
  if (linha == kLinhaCampoObrigatorio) {
    // The field name lies between the message's first two apostrophes.
    const qsizetype a = mensagem.indexOf(QLatin1Char('\''));
    const qsizetype b = a < 0 ? -1 : mensagem.indexOf(QLatin1Char('\''), a + 1);
    const QString campo = b < 0 ? QString() : mensagem.mid(a + 1, b - a - 1);
    e.Texto = QStringLiteral("É obrigatório o preenchimento do campo ") + campo + QLatin1Char('.');
  } else if (l.explicacao) {
    e.Texto = QString::fromUtf8(l.explicacao);
  } else {
    e.Mostra = false;
  }
  return e;
}

QWidget* FormAtivo() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  if (QWidget* f = QApplication::focusWidget()) return f->window();
  return nullptr;
}

void Encerra() {
  if (TratadorErros().EncerraPrograma)
    TratadorErros().EncerraPrograma();
  else
    std::_Exit(1);
}

}  // namespace

QString PastaLogErros() {
  if (!PastaDefinida().isEmpty()) return PastaDefinida();
  return platform::os::Registry::StoreFolder();
}

void DefinePastaLogErros(const QString& pasta) {
  PastaDefinida() = pasta;
}

QString ArquivoLogErros() {
  return QDir(PastaLogErros()).filePath(QStringLiteral("LogErros.dbf"));
}

// The log tells what the user did and where: it is the user's alone, as every file of the
// per-user folder (a table made under the umask, or left so by an earlier version, opens to
// the other accounts).
namespace {
void FechaLogErros(const QString& tabela) {
  const QFileInfo dbf(tabela);
  const platform::os::TTreeFolder pasta(dbf.absolutePath());
  const QString prefixo = dbf.completeBaseName() + QLatin1Char('.');
  for (const platform::os::TTreeEntry& e : pasta.Entries()) {
    // A link planted among them is left alone: its target is no file of the log's.
    if (!e.IsFile() || !(e.st.st_mode & (S_IRWXG | S_IRWXO)) ||
        !e.name.startsWith(prefixo, Qt::CaseInsensitive))
      continue;
    const int fd = pasta.Open(e.name, O_RDONLY);
    if (fd < 0) continue;
    (void)::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
  }
}
}  // namespace

bool CriaLogErros() {
  try {
    // The user's own settings folder: an error before the roots is kept there as any other.
    if (PastaLogErros() == platform::os::Registry::StoreFolder() &&
        !platform::os::Registry::MakeStoreFolder())
      return false;
    if (!platform::os::MakeTreeFolder(PastaLogErros())) return false;
    dbe::TTable t;
    DefineLogErros(t);
    if (!platform::os::ExistsInTree(t.TableFileName())) t.CreateTable();
    FechaLogErros(t.TableFileName());
    return true;
  } catch (...) {
    return false;
  }
}

bool GravaLogErros(const TRegistroErro& r) {
  try {
    if (!CriaLogErros()) return false;
    dbe::TTable t;
    DefineLogErros(t);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Nome"))->SetValue(Cabe(r.Nome, 45));
    t.FieldByName(QStringLiteral("Data"))->SetValue(r.Data);
    t.FieldByName(QStringLiteral("Hora"))->SetValue(Cabe(r.Hora, 8));
    t.FieldByName(QStringLiteral("Controle"))->SetValue(Cabe(r.Controle, 20));
    t.FieldByName(QStringLiteral("Mensagem"))->SetValue(Cabe(r.Mensagem, 254));
    t.Post();
    t.Close();
    return true;
  } catch (...) {
    return false;
  }
}

QList<TRegistroErro> LeLogErros() {
  QList<TRegistroErro> linhas;
  try {
    dbe::TTable t;
    DefineLogErros(t);
    if (!platform::os::ExistsInTree(t.TableFileName())) return linhas;
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      TRegistroErro r;
      r.Nome = t.FieldByName(QStringLiteral("Nome"))->AsString().trimmed();
      r.Data = t.FieldByName(QStringLiteral("Data"))->AsDateTime().date();
      r.Hora = t.FieldByName(QStringLiteral("Hora"))->AsString().trimmed();
      r.Controle = t.FieldByName(QStringLiteral("Controle"))->AsString().trimmed();
      r.Mensagem = t.FieldByName(QStringLiteral("Mensagem"))->AsString().trimmed();
      linhas << r;
    }
  } catch (...) {
  }
  return linhas;
}

static bool ErroDoMotor(const std::exception& erro) {
  return dynamic_cast<const dbe::EDbeError*>(&erro) || dynamic_cast<const EDatabaseError*>(&erro) ||
         dynamic_cast<const dbfengine::EXdDbfError*>(&erro) ||
         dynamic_cast<const std::system_error*>(&erro) ||
         dynamic_cast<const std::bad_alloc*>(&erro);
}

TExplicacaoErro ExplicaErro(const QString& mensagem) {
  const QString m = mensagem.toUpper();
  for (int i = 0; i < int(std::size(kTabela)); ++i)
    if (m.contains(QString::fromUtf8(kTabela[i].fragmento).toUpper())) return DaLinha(i, mensagem);
  TExplicacaoErro e;
  e.Texto = QString::fromUtf8(kExplicacaoGeral);
  e.Conhecido = false;
  // An error the table does not know is shown and logged; the program goes on.
  e.Encerra = false;
  return e;
}

namespace {

// A table another station or window holds: named by its file when the engine gave one.
TExplicacaoErro TabelaEmUso(const QString& detalhe) {
  TExplicacaoErro e;
  e.Recusa = true;
  e.MostraMensagem = false;
  const QString nome = detalhe.contains(QLatin1Char('/'))
                           ? QFileInfo(detalhe.section(QLatin1Char(' '), -1)).completeBaseName()
                           : QString();
  e.Texto = nome.isEmpty()
                ? QStringLiteral("Uma tabela desta operação está em uso em outra janela ou "
                                 "estação. Feche-a e repita a operação.")
                : QStringLiteral("A tabela %1 está em uso em outra janela ou estação. Feche-a e "
                                 "repita a operação.")
                      .arg(nome.toUpper());
  return e;
}

// The program's own words for a refusal of this kind, raised as they are shown.
bool TextoDeRecusa(const QString& mensagem) {
  return mensagem.contains(QLatin1String("em uso em outra")) ||
         mensagem.contains(QLatin1String("abertos em outra janela"));
}

}  // namespace

QString CausaTabelaDanificada(dbfengine::TDbfDamage dano) {
  using dbfengine::TDbfDamage;
  switch (dano) {
    case TDbfDamage::NotDbf:
      return QStringLiteral(
          "ele não é uma tabela (está vazio ou não começa como uma tabela "
          "dBASE)");
    case TDbfDamage::TruncatedHeader:
      return QStringLiteral("o arquivo termina antes do fim do seu cabeçalho");
    case TDbfDamage::HeaderTooShort:
      return QStringLiteral("o tamanho do cabeçalho gravado nele não deixa lugar para os campos");
    case TDbfDamage::HeaderBeyondEnd:
      return QStringLiteral("o cabeçalho diz terminar além do fim do arquivo");
    case TDbfDamage::RecordLengthZero:
      return QStringLiteral("o tamanho dos registros gravado no cabeçalho é zero");
    case TDbfDamage::NoTerminator:
      return QStringLiteral("a lista de campos do cabeçalho não termina dentro dele");
    case TDbfDamage::TypeOfOtherDialect:
      return QStringLiteral("um campo é de um tipo que esta versão de tabela não tem");
    case TDbfDamage::UnknownType:
      return QStringLiteral("um campo é de um tipo desconhecido");
    case TDbfDamage::NestedTooDeep:
      return QStringLiteral("as tabelas contidas umas nas outras passam do limite");
    case TDbfDamage::FieldsWiderThanRecord:
      return QStringLiteral(
          "os campos ocupam mais que o tamanho dos registros gravado no "
          "cabeçalho");
    case TDbfDamage::RecordLongerThanFields:
      return QStringLiteral(
          "o tamanho dos registros gravado no cabeçalho é maior que o dos seus "
          "campos");
    case TDbfDamage::CountBeyondEnd:
      return QStringLiteral(
          "o cabeçalho conta mais registros do que o arquivo contém (o arquivo "
          "foi cortado)");
    case TDbfDamage::NamelessField:
      return QStringLiteral("um campo do cabeçalho está sem nome");
  }
  return QStringLiteral("o cabeçalho não pode ser lido");
}

QString TextoTabelaDanificada(const QString& arquivo, dbfengine::TDbfDamage dano) {
  QString nome = QDir(DiretorioGeral).relativeFilePath(arquivo);
  if (DiretorioGeral.isEmpty() || nome.startsWith(QLatin1String(".."))) nome = arquivo;
  return QStringLiteral(
             "O arquivo %1 está danificado e não pode ser lido: %2. Nada foi gravado "
             "nele. Restaure-o de uma cópia de segurança ou procure o suporte.")
      .arg(QDir::toNativeSeparators(nome), CausaTabelaDanificada(dano));
}

TExplicacaoErro ExplicaErro(const std::exception& erro) {
  const QString mensagem = MensagemDoErro(erro);
  // A file refused, in the user's words: which one and why. Nothing here is another station's
  // doing, so nothing says to close the others.
  const auto* danificada = dynamic_cast<const dbfengine::EXdDbfDamaged*>(&erro);
  if (danificada || dynamic_cast<const EArquivoRecusado*>(&erro)) {
    TExplicacaoErro e;
    e.Texto =
        danificada ? TextoTabelaDanificada(danificada->FileName(), danificada->Damage()) : mensagem;
    e.MostraMensagem = false;
    return e;
  }
  if (const auto* held = dynamic_cast<const dbe::EFolderHeld*>(&erro)) {
    TExplicacaoErro e = ExplicaErro(mensagem);
    if (!held->InUse().isEmpty()) e.Texto = MensagemEmUso(*held);
    e.Recusa = true;
    e.MostraMensagem = false;
    return e;
  }
  // A planted file of the tree: the user is told which one, in the words of the refusal.
  if (dynamic_cast<const dbe::ERefusedName*>(&erro)) {
    TExplicacaoErro e;
    e.Texto = mensagem;
    e.MostraMensagem = false;
    return e;
  }
  if (const auto* dbe = dynamic_cast<const dbe::EDbeError*>(&erro)) {
    // Our engine's texts differ from the ones the table was written for; its kinds say
    // the same. A damaged index is what the language-driver mismatch meant: the index no
    // longer matches its table.
    if (dbe->kind() == dbe::TDbeErrorKind::DamagedIndex) return DaLinha(kLinhaIndice, mensagem);
    if (dbe->kind() == dbe::TDbeErrorKind::TableBusy ||
        dbe->kind() == dbe::TDbeErrorKind::NeedExclusive) {
      const qsizetype dois = mensagem.indexOf(QLatin1String(": "));
      return TabelaEmUso(dois < 0 ? QString() : mensagem.mid(dois + 2));
    }
  }
  TExplicacaoErro e = ExplicaErro(mensagem);
  if (ErroDoMotor(erro)) e.MostraMensagem = false;
  if (dynamic_cast<const dbe::EDbeError*>(&erro) &&
      static_cast<const dbe::EDbeError&>(erro).kind() == dbe::TDbeErrorKind::RecordLocked)
    e.Recusa = true;
  if (!e.Conhecido && TextoDeRecusa(mensagem)) {
    e.Texto = mensagem;
    e.Conhecido = true;
    e.MostraMensagem = false;
    e.Recusa = true;
  }
  return e;
}

QString MensagemDoErro(const std::exception& erro) {
  if (const auto* e = dynamic_cast<const dbe::ERefusedName*>(&erro))
    return QString::fromStdString(e->Message());
  if (const auto* e = dynamic_cast<const EDatabaseError*>(&erro)) return e->Message();
  if (const auto* e = dynamic_cast<const EKitConvertError*>(&erro)) return e->Message;
  return QString::fromUtf8(erro.what());
}

TTratadorErros& TratadorErros() {
  static TTratadorErros tratador;
  return tratador;
}

namespace {

TRegistroErro RegistroAgora(const QString& mensagem) {
  QWidget* form = FormAtivo();
  QWidget* foco = QApplication::focusWidget();
  TRegistroErro r;
  r.Nome = form ? form->windowTitle() : QString();
  r.Data = QDate::currentDate();
  r.Hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  r.Controle = foco ? foco->objectName() : QString();
  r.Mensagem = mensagem;
  return r;
}

void Trata(const QString& mensagem, const TExplicacaoErro& explicacao, bool encerra = false) {
  using namespace platform::ui;
  ErroOcorrido = true;
  QWidget* form = FormAtivo();
  const TRegistroErro r = RegistroAgora(mensagem);
  // An error that cannot be logged is still shown: a failed operation must not pass as if
  // nothing had happened.
  GravaLogErros(r);
  if (explicacao.Mostra) {
    // an engine's own words (English, file paths) stay in the log
    const QString texto =
        explicacao.Texto + (explicacao.MostraMensagem
                                ? QStringLiteral("\rDescrição: ") + mensagem
                                : QStringLiteral("\rOs detalhes técnicos foram gravados no "
                                                 "registro de erros do sistema."));
    const bool noSuporte = form && form->objectName() == QLatin1String("frmSuporteLog");
    const auto& abreSuporte = TratadorErros().AbreSuporteLog;
    if (explicacao.Recusa) {
      MessageBox(explicacao.Texto, QStringLiteral("Atenção !"), MB_OK | MB_ICONWARNING);
    } else if (!noSuporte && abreSuporte) {
      // Sending data out is never what a stray Enter answers.
      const int resposta =
          MessageBox(texto + QStringLiteral("\rDeseja enviar esta ocorrência para a ORBALISTRA "
                                            "através da internet agora?"),
                     QStringLiteral("Informação!"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      if (resposta == IDYES) abreSuporte(mensagem, r.Controle);
    } else {
      MessageBox(texto, QStringLiteral("Informação!"), MB_OK | MB_ICONINFORMATION);
    }
  }
  if (explicacao.Encerra || encerra) Encerra();
}

// What escaped a step of the start; fatal makes it end the program whatever its kind.
void TrataEscapado(std::exception_ptr erro, bool fatal) {
  if (!erro) return;
  try {
    std::rethrow_exception(erro);
  } catch (const EAbort&) {
    if (fatal) Encerra();
  } catch (const std::exception& e) {
    Trata(MensagemDoErro(e), ExplicaErro(e), fatal);
  } catch (...) {
    const QString mensagem = QStringLiteral("Erro desconhecido");
    Trata(mensagem, ExplicaErro(mensagem), fatal);
  }
}

}  // namespace

void RegistraErroTecnico(const QString& mensagem) {
  GravaLogErros(RegistroAgora(mensagem));
}

QString MensagemParaUsuario(const std::exception& erro) {
  const TExplicacaoErro e = ExplicaErro(erro);
  const QString mensagem = MensagemDoErro(erro);
  if (e.MostraMensagem && !ErroDoMotor(erro)) return mensagem;
  RegistraErroTecnico(mensagem);
  return e.Texto;
}

void TrataExcecao(const std::exception& erro) {
  if (dynamic_cast<const EAbort*>(&erro)) return;
  Trata(MensagemDoErro(erro), ExplicaErro(erro));
}

void TrataExcecao(std::exception_ptr erro) {
  TrataEscapado(std::move(erro), false);
}

bool ExecutaProtegido(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    TrataExcecao(std::current_exception());
    return false;
  }
}

bool ExecutaEtapaInicio(const std::function<void()>& etapa) {
  try {
    etapa();
    return true;
  } catch (...) {
    TrataEscapado(std::current_exception(), true);
    return false;
  }
}
