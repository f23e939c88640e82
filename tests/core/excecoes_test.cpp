// The exception handler: the message table (first fragment wins, letter case ignored), the
// engine's errors by kind, the error-log row with its columns, the box and its offer to send,
// which errors end the program and which go on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "core/excecoes.h"
#include "dbfengine/dbferror.h"
#include "platform/db/dberrors.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/os/registry.h"
#include "platform/os/treepath.h"
#include "platform/ui/scoped_responder.h"

namespace {

using namespace platform::ui;

const QString kGeral =
    "Ocorreu um problema no sistema. Se o problema persistir, entre em contato com o VUV.";

TEST(ExplicaErro, MessageTableInItsOrder) {
  const struct {
    const char* mensagem;
    const char* comeco;  // start of the explanation; nullptr: nothing shown
    bool encerra;
  } casos[] = {
      {"'31/02/2008' is not a valid date", "Data inválida", false},
      {"Field 'NOME' must have a value", "É obrigatório o preenchimento do campo NOME.", false},
      {"KEY VIOLATION.", "Houve violação de Chave", false},
      {"Directory is busy", "Os dados usados pelo sistema", true},
      {"Invalid input value", "Campo preenchido com valor não válido", false},
      {"Preparation of record-level constraint failed.", "Arquivo de estrutura", true},
      {"Could not convert variant of type (OleStr) into type (Date)", "Data informada", false},
      {"Cannot focus a disabled or invisible window", nullptr, false},
      {"'25:00' is not a valid time", "Hora inválida", false},
      {"Não é possível excluir Arquivo: X.DBF", "Não foi possível excluir um arquivo", false},
      {"User Aborted Operation", "A cópia de segurança foi cancelada.", false},
      {"Language Drivers of Table and Index do not match", "Este arquivo esta com problemas", true},
      {"Record locked by another user.", "Este registro esta sendo alterado", false},
      // Row 3 comes before row 12.
      {"Record locked by another user. Key violation.", "Houve violação de Chave", false},
      // Accents are not folded: this is not the file-deletion row.
      {"Nao e possivel excluir Arquivo:", "Ocorreu um problema no sistema", false},
  };
  for (const auto& c : casos) {
    const TExplicacaoErro e = ExplicaErro(QString::fromUtf8(c.mensagem));
    EXPECT_EQ(e.Mostra, c.comeco != nullptr) << c.mensagem;
    if (c.comeco) {
      EXPECT_TRUE(e.Texto.startsWith(QString::fromUtf8(c.comeco))) << e.Texto.toStdString();
    }
    EXPECT_EQ(e.Encerra, c.encerra) << c.mensagem;
  }
}

TEST(ExplicaErro, UnknownErrorsGoOn) {
  const TExplicacaoErro e = ExplicaErro(QStringLiteral("Access violation at address 0"));
  EXPECT_EQ(e.Texto, kGeral);
  EXPECT_FALSE(e.Conhecido);
  EXPECT_FALSE(e.Encerra);
}

TEST(ExplicaErro, EngineErrorsByKind) {
  using dbe::EDbeError;
  using K = dbe::TDbeErrorKind;
  EXPECT_TRUE(ExplicaErro(EDbeError(K::KeyViolation, "CTUSA")).Texto.startsWith("Houve violação"));
  EXPECT_TRUE(ExplicaErro(EDbeError(K::RecordLocked)).Texto.startsWith("Este registro"));
  const TExplicacaoErro indice = ExplicaErro(EDbeError(K::DamagedIndex, "CGPC.MDX"));
  EXPECT_TRUE(indice.Texto.startsWith("Este arquivo esta com problemas no índice"));
  EXPECT_TRUE(indice.Encerra);
  for (K k : {K::DamagedTable, K::InvalidHandle, K::NotSupported, K::TagNotFound}) {
    const TExplicacaoErro e = ExplicaErro(EDbeError(k));
    EXPECT_EQ(e.Texto, kGeral) << int(k);
    EXPECT_FALSE(e.Encerra) << int(k);
  }
  // A table another station or window holds is a refusal, named by its file.
  for (K k : {K::TableBusy, K::NeedExclusive}) {
    const TExplicacaoErro e = ExplicaErro(EDbeError(k, "/dados/0001/2025/CGLA03.DBF"));
    EXPECT_EQ(e.Texto, "A tabela CGLA03 está em uso em outra janela ou estação. Feche-a e repita "
                       "a operação.")
        << int(k);
    EXPECT_TRUE(e.Recusa) << int(k);
    EXPECT_FALSE(e.Encerra) << int(k);
  }
  // A station kept out of a company whose files another station is replacing is told so.
  const TExplicacaoErro posse = ExplicaErro(dbe::EFolderHeld({"/dados/0001/2025"}, {}));
  EXPECT_TRUE(posse.Texto.startsWith("A empresa está em uso: outra estação está substituindo"))
      << posse.Texto.toStdString();
  EXPECT_FALSE(posse.Encerra);
  // A file refused at its open is named with what is wrong with it, in Portuguese.
  const struct {
    std::function<void()> falha;
    const char* causa;
  } recusas[] = {
      {[] {
         throw dbfengine::EXdDbfDamaged(dbfengine::TDbfDamage::TruncatedHeader,
                                        "/dados/0001/2025/CGLA03.DBF",
                                        "TXdDbfTable.InternalOpen: File is damaged");
       },
       "termina antes do fim do seu cabeçalho"},
      {[] { throw dbe::ERefusedName(dbe::TRefusal::NotAFile, "/dados/0001/2025/CGLA03.DBF"); },
       "não é um arquivo comum"},
      {[] { throw dbe::ERefusedName(dbe::TRefusal::NoAccess, "/dados/0001/2025/CGLA03.DBF"); },
       "não tem permissão de acesso"},
  };
  for (const auto& r : recusas) {
    try {
      r.falha();
    } catch (const std::exception& erro) {
      const TExplicacaoErro e = ExplicaErro(erro);
      EXPECT_TRUE(e.Texto.contains("CGLA03.DBF") && e.Texto.contains(QString::fromUtf8(r.causa)))
          << e.Texto.toStdString();
      EXPECT_FALSE(e.MostraMensagem);
      EXPECT_FALSE(e.Recusa);
      EXPECT_FALSE(e.Encerra);
    }
  }
  // The dataset layer's required-field text names the field between apostrophes.
  EXPECT_EQ(ExplicaErro(EDatabaseError(QString(dbmsg::SFieldRequired).arg("HISTORICO"))).Texto,
            "É obrigatório o preenchimento do campo HISTORICO.");
}

class TratadorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    DefinePastaLogErros(dir.path());
    TratadorErros().EncerraPrograma = [this] { ++encerrou; };
    TratadorErros().AbreSuporteLog = [this](const QString& m, const QString& c) {
      suporte << m + "|" + c;
    };
    ErroOcorrido = false;
    form.setWindowTitle("Cadastro de Empresas");
    auto* layout = new QVBoxLayout(&form);
    campo = new QLineEdit(&form);
    campo->setObjectName("kitdbedtNome");
    layout->addWidget(campo);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    campo->setFocus();
  }
  void TearDown() override {
    DefinePastaLogErros(QString());
    TratadorErros() = TTratadorErros();
  }
  QTemporaryDir dir;
  QDialog form;
  QLineEdit* campo = nullptr;
  int encerrou = 0;
  QStringList suporte;
};

TEST_F(TratadorTest, ErrorFromAHandlerIsLoggedShownAndOffersSupport) {
  {
    ScopedResponder answers;
    answers.Expect(mrYes)
        .WithCaption(QStringLiteral("Informação!"))
        .WithIcon(MsgIcon::Question)
        .WithText(QStringLiteral("É obrigatório o preenchimento do campo NOME.\rOs detalhes "
                                 "técnicos foram gravados no registro de erros do sistema.\r"
                                 "Deseja enviar esta ocorrência para a ORBALISTRA através da "
                                 "internet agora?"));
    EXPECT_FALSE(
        ExecutaProtegido([] { DatabaseError(QString(dbmsg::SFieldRequired).arg("NOME")); }));
  }
  EXPECT_TRUE(ErroOcorrido);
  EXPECT_EQ(encerrou, 0);
  EXPECT_EQ(suporte, QStringList({"Field 'NOME' must have a value|kitdbedtNome"}));
  const QList<TRegistroErro> log = LeLogErros();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0].Nome, "Cadastro de Empresas");
  EXPECT_EQ(log[0].Data, QDate::currentDate());
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(log[0].Hora).hasMatch());
  EXPECT_EQ(log[0].Controle, "kitdbedtNome");
  EXPECT_EQ(log[0].Mensagem, "Field 'NOME' must have a value");
  EXPECT_TRUE(QFile::exists(dir.filePath("LogErros.dbf")));
  EXPECT_TRUE(ExecutaProtegido([] {}));
}

TEST_F(TratadorTest, UnknownErrorIsLoggedShownAndTheProgramGoesOn) {
  {
    ScopedResponder answers;
    answers.Expect(mrNo).WithText(kGeral +
                                  "\rDescrição: algo inesperado\rDeseja enviar esta "
                                  "ocorrência para a ORBALISTRA através da internet agora?");
    ExecutaProtegido([] { throw std::runtime_error("algo inesperado"); });
    answers.Expect(mrNo).WithTextContaining("Descrição: Erro desconhecido");
    ExecutaProtegido([] { throw 42; });
  }
  EXPECT_EQ(encerrou, 0);
  EXPECT_TRUE(suporte.isEmpty());
  ASSERT_EQ(LeLogErros().size(), 2);
}

// A table or files another station or window holds: the box names the cause and what to do,
// OK only, and never offers to send anything; the offer of the other errors defaults to No.
TEST_F(TratadorTest, ARefusalIsToldPlainlyAndTheOfferToSendDefaultsToNo) {
  struct Caso {
    const char* como;
    std::function<void()> falha;
    QString texto;
  };
  const Caso casos[] = {
      {"a table busy",
       [] { throw dbe::EDbeError(dbe::TDbeErrorKind::TableBusy, "/d/0001/2025/CGLA03.MDX"); },
       "A tabela CGLA03 está em uso em outra janela ou estação. Feche-a e repita a operação."},
      {"files another station has open",
       [] { throw dbe::EFolderHeld({"/d/0001/2025"}, {"/d/0001/2025/CGLA03.DBF"}); },
       "Os arquivos /d/0001/2025/CGLA03.DBF estão em uso em outra estação. Feche-os nas outras "
       "estações e tente novamente."},
      {"the program's own words",
       [] {
         DatabaseError(QStringLiteral("Os arquivos CGLA03 estão em uso em outra estação. "
                                      "Feche-os nas outras estações e tente novamente."));
       },
       "Os arquivos CGLA03 estão em uso em outra estação. Feche-os nas outras estações e tente "
       "novamente."},
      {"a record locked", [] { throw dbe::EDbeError(dbe::TDbeErrorKind::RecordLocked); },
       "Este registro esta sendo alterado por outro usuário neste momento."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    ScopedResponder answers;
    answers.Expect(mrOk).WithCaption("Atenção !").WithText(c.texto).WithIcon(MsgIcon::Warning);
    EXPECT_FALSE(ExecutaProtegido(c.falha));
  }
  EXPECT_TRUE(suporte.isEmpty());
  ScopedResponder answers;
  answers.Expect(mrNo).WithTextContaining("Deseja enviar esta ocorrência").WithDefault(mrNo);
  ExecutaProtegido([] { throw std::runtime_error("algo inesperado"); });
  EXPECT_TRUE(suporte.isEmpty());
}

TEST_F(TratadorTest, FatalKindsEndTheProgramAfterTheirMessage) {
  {
    ScopedResponder answers;
    answers.Expect(mrNo).WithTextContaining("Este arquivo esta com problemas no índice");
    ExecutaProtegido([] { throw dbe::EDbeError(dbe::TDbeErrorKind::DamagedIndex); });
  }
  EXPECT_EQ(encerrou, 1);
  {
    ScopedResponder answers;
    answers.Expect(mrNo).WithTextContaining("Os dados usados pelo sistema estão sendo utilizados");
    ExecutaProtegido([] { throw std::runtime_error("Directory is busy"); });
  }
  EXPECT_EQ(encerrou, 2);
  EXPECT_EQ(LeLogErros().size(), 2);
  EXPECT_EQ(LeLogErros()[1].Mensagem, "Directory is busy");
}

// The engines' own texts (English, file paths) never reach the user's box: Portuguese says
// what failed and what to do, the text itself goes to the log. The program's own Portuguese
// messages are still shown as they are.
TEST_F(TratadorTest, EngineTextsGoToTheLogAndTheBoxSpeaksPortuguese) {
  TratadorErros().AbreSuporteLog = nullptr;
  struct Caso {
    std::function<void()> falha;
    const char* explicacao;
    const char* proprio;  // the error's own text, for the log only
  };
  const Caso casos[] = {
      {[] { throw dbfengine::EXdDbfError("TXdDbfTable: No space left on device"); },
       "Não há espaço livre no disco", "TXdDbfTable: No space left on device"},
      {[] { throw std::runtime_error("/dados/0001/2025/CGLA03.DBF: File too large"); },
       "Não há espaço livre no disco", "/dados/0001/2025/CGLA03.DBF: File too large"},
      {[] { DatabaseError(QString::fromLatin1(dbmsg::SDataSetClosed)); },
       "uma tabela que ela usa foi fechada", dbmsg::SDataSetClosed},
      {[] { throw dbe::EDbeError(dbe::TDbeErrorKind::WriteFailed, "/dados/0001/CGSC.DBF"); },
       "Ocorreu um problema no sistema", "/dados/0001/CGSC.DBF"},
  };
  int linhas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.proprio);
    {
      ScopedResponder answers;
      answers.Expect(mrOk).WithTextContaining(QString::fromUtf8(c.explicacao));
      ExecutaProtegido(c.falha);
      ASSERT_EQ(answers.Seen().size(), 1);
      const QString caixa = answers.Seen()[0].text;
      EXPECT_FALSE(caixa.contains("Descrição")) << caixa.toStdString();
      EXPECT_FALSE(caixa.contains("/dados")) << caixa.toStdString();
      EXPECT_FALSE(caixa.contains("TXdDbfTable")) << caixa.toStdString();
      EXPECT_TRUE(caixa.contains("registro de erros")) << caixa.toStdString();
    }
    const QList<TRegistroErro> log = LeLogErros();
    ASSERT_EQ(log.size(), ++linhas);
    EXPECT_TRUE(log.last().Mensagem.contains(QString::fromUtf8(c.proprio)))
        << log.last().Mensagem.toStdString();
  }
  // a form that caught such an error itself shows the same Portuguese
  EXPECT_TRUE(MensagemParaUsuario(dbfengine::EXdDbfError("TXdDbfTable: No space left on device"))
                  .startsWith("Não há espaço livre no disco"));
  EXPECT_EQ(MensagemParaUsuario(std::runtime_error("O lançamento não foi gravado.")),
            "O lançamento não foi gravado.");
}

// A start-up step that stops half-way ends the program whatever the kind of its error, after
// its message and its log row; one that runs to its end ends nothing.
TEST_F(TratadorTest, AStartStoppedHalfWayEndsTheProgram) {
  EXPECT_TRUE(ExecutaEtapaInicio([] {}));
  struct Caso {
    std::function<void()> falha;
    const char* texto;
  };
  const Caso casos[] = {
      {[] { throw std::runtime_error("algo inesperado"); }, "Descrição: algo inesperado"},
      {[] { throw std::runtime_error("'x' is not a valid date"); }, "Data inválida"},
      {[] { throw 42; }, "Descrição: Erro desconhecido"},
  };
  int esperado = 0;
  for (const Caso& c : casos) {
    ScopedResponder answers;
    answers.Expect(mrNo).WithTextContaining(QString::fromUtf8(c.texto));
    EXPECT_FALSE(ExecutaEtapaInicio(c.falha));
    EXPECT_EQ(encerrou, ++esperado) << c.texto;
  }
  {
    ScopedResponder answers;  // a silent abort of the start shows nothing and still ends
    EXPECT_FALSE(ExecutaEtapaInicio([] { Abort(); }));
  }
  EXPECT_EQ(encerrou, esperado + 1);
  EXPECT_EQ(LeLogErros().size(), 3);
}

TEST_F(TratadorTest, SilentAbortFocusErrorsAndTheSupportWindow) {
  {
    ScopedResponder answers;  // no box at all
    ExecutaProtegido([] { Abort(); });
    ExecutaProtegido(
        [] { throw std::runtime_error("Cannot focus a disabled or invisible window"); });
  }
  ASSERT_EQ(LeLogErros().size(), 1);  // the abort leaves no row
  EXPECT_EQ(LeLogErros()[0].Mensagem, "Cannot focus a disabled or invisible window");

  // An error inside the notification window itself: no offer to send.
  form.setObjectName("frmSuporteLog");
  {
    ScopedResponder answers;
    answers.Expect(mrOk)
        .WithIcon(MsgIcon::Information)
        .WithText(kGeral + "\rDescrição: falhou o envio");
    ExecutaProtegido([] { throw std::runtime_error("falhou o envio"); });
  }
  EXPECT_TRUE(suporte.isEmpty());
}

TEST_F(TratadorTest, ErrorIsShownEvenWhenTheLogCannotBeWritten) {
  QFile bloqueio(dir.filePath("arquivo"));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  DefinePastaLogErros(dir.filePath("arquivo"));  // a file where the folder should be
  TratadorErros().AbreSuporteLog = nullptr;
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithText(kGeral + "\rDescrição: sem log");
    ExecutaProtegido([] { throw std::runtime_error("sem log"); });
  }
  EXPECT_FALSE(CriaLogErros());
}

// An error raised before the data folder is held (the login's window, the updater's) is kept
// in the user's own settings folder, made then if missing, and is there once the roots are
// set; nothing of the office's share is reached on the way.
TEST_F(TratadorTest, AnErrorBeforeTheRootsIsLoggedInTheUsersOwnFolder) {
  const QString estacao = dir.filePath("estacao"), geral = dir.filePath("ORBALISTRA");
  const QString dados = geral + "/DADOS", registro = dir.filePath("config/registry");
  ASSERT_TRUE(QDir().mkpath(estacao) && QDir().mkpath(dados));
  const auto listagem = [&] {
    return QDir(geral).entryList(QDir::AllEntries | QDir::Hidden) +
           QDir(dados).entryList(QDir::AllEntries | QDir::Hidden);
  };
  const QStringList antes = listagem();
  platform::os::Registry::SetStoreFolder(registro);
  DefinePastaLogErros(QString());  // the station's own: the settings' folder
  TratadorErros().AbreSuporteLog = nullptr;
  QStringList tocados;
  {
    const platform::os::TTreeRootsForTest nenhuma{QString(), QString()};
    platform::os::RequireTreeRoots(estacao);
    platform::os::SetTreeRecorder([&](platform::os::TTreeAct, const QString& p) { tocados << p; });
    {
      ScopedResponder answers;
      answers.Expect(mrOk).WithText(kGeral + "\rDescrição: antes das raízes");
      ExecutaProtegido([] { throw std::runtime_error("antes das raízes"); });
    }
    platform::os::SetTreeRecorder({});
    const platform::os::TTreeRootsForTest raizes(dados, geral);
    const QList<TRegistroErro> linhas = LeLogErros();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].Mensagem, "antes das raízes");
    EXPECT_EQ(linhas[0].Nome, "Cadastro de Empresas");
  }
  platform::os::RequireTreeRoots(QString());
  platform::os::Registry::SetStoreFolder(QString());
  EXPECT_TRUE(QFileInfo::exists(registro + "/LogErros.dbf"));
  EXPECT_EQ(listagem(), antes);
  EXPECT_TRUE(tocados.contains(registro + "/LogErros.dbf"));
  for (const QString& p : tocados) EXPECT_FALSE(p.startsWith(geral)) << p.toStdString();
}

// The log is made (or found made by an earlier version) readable and writable by its user
// only, whatever the umask, as every file of the per-user folder.
TEST_F(TratadorTest, TheLogIsTheUsersAlone) {
  const mode_t antes = ::umask(022);
  ASSERT_TRUE(CriaLogErros());
  ::umask(antes);
  const QFile::Permissions soDono = QFile::ReadOwner | QFile::WriteOwner;
  const QString arquivo = ArquivoLogErros();
  EXPECT_EQ(QFile::permissions(arquivo) & ~(QFile::ReadUser | QFile::WriteUser), soDono);
  ASSERT_TRUE(QFile::setPermissions(arquivo, soDono | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(CriaLogErros());
  EXPECT_EQ(QFile::permissions(arquivo) & ~(QFile::ReadUser | QFile::WriteUser), soDono);
}

TEST_F(TratadorTest, LongTextsAreCutToTheirColumns) {
  form.setWindowTitle(QString(60, 'T'));
  campo->setObjectName(QString(30, 'c'));
  const QString longa = QString("ç").repeated(300);
  {
    ScopedResponder answers;
    answers.Expect(mrNo);
    ExecutaProtegido([&] { throw std::runtime_error(longa.toStdString()); });
  }
  const QList<TRegistroErro> log = LeLogErros();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0].Nome, QString(45, 'T'));
  EXPECT_EQ(log[0].Controle, QString(20, 'c'));
  EXPECT_EQ(log[0].Mensagem, longa.left(254));
}

}  // namespace
