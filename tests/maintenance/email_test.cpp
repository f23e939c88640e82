// The e-mail account and composer as a user drives them: the account kept in GEEM with the
// password encrypted, messages sent to a real SMTP server on 127.0.0.1 (aiosmtpd) and read
// back by Python's email package, a report mailed from the print preview, drafts saved as
// RTF. With ORB_CAPTURA naming a folder the windows are saved there as PNG.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <QTextDocument>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "arvore_teste.h"
#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/logerroscon.h"
#include "janelas/menu.h"
#include "maintenance/email_form.h"
#include "maintenance/email_rtf.h"
#include "maintenance/email_senha.h"
#include "maintenance/suporte_comandos.h"
#include "maintenance/suporte_form.h"
#include "platform/db/field.h"
#include "platform/os/registry.h"
#include "platform/os/treepath.h"
#include "platform/report/pageset.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/preview.h"
#include "reporting/previewlogic.h"
#include "reporting/printdlg.h"
#include "tests/common/preview_pdf.h"
#include "tests/common/captura.h"
#include "tests/common/qstring_printer.h"
#include "tests/platform/net/smtp_sink.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/net/mime.h"
#include "platform/net/smtp.h"
#include "uikit/modalminimiser.h"
#include "uikit/mnemonicos.h"

namespace ui = platform::ui;

namespace {

void EmailTesteFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class EmailTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    geralAntes_ = DiretorioGeral;
    dadosAntes_ = DiretorioDados;
    DiretorioGeral = dir_.filePath(QStringLiteral("ORBALISTRA/"));
    DiretorioDados = DiretorioGeral + QStringLiteral("CONTABIL/");
    QDir().mkpath(DiretorioDados);
    Estruturas = TArvoreTeste::Catalogo();
    platform::os::Registry::SetStoreFolder(dir_.filePath(QStringLiteral("registro")));
  }
  void TearDown() override {
    TfrmEmail::ArquivoCAParaTestes.clear();
    Estruturas.clear();
    platform::os::Registry::SetStoreFolder({});
    DiretorioGeral = geralAntes_;
    DiretorioDados = dadosAntes_;
  }
  // The account as the dialog would leave it.
  void GravaConta(const QString& smtp, bool autentica = false, const QString& usuario = {},
                  const QString& senha = {}) {
    TZrTable geem;
    ASSERT_TRUE(AbreArquivo(geem, QStringLiteral("GEEM"), {}, {}, {}, true, false, true));
    if (geem.IsEmpty())
      geem.Append();
    else
      geem.Edit();
    geem.FieldByName("EMAIL")->SetAsString(QStringLiteral("escritorio@contab.com.br"));
    geem.FieldByName("NOME")->SetAsString(QStringLiteral("Escritório São José"));
    geem.FieldByName("SMTP")->SetAsString(smtp);
    geem.FieldByName("USUARIO")->SetAsString(usuario);
    geem.FieldByName("SENHA")->SetAsString(CifraSenhaEmail(senha));
    geem.FieldByName("AUTENTICA")->SetAsString(autentica ? QStringLiteral("S") : QStringLiteral("N"));
    geem.Post();
    geem.Close();
  }
  QString Arquivo(const char* nome) const { return dir_.filePath(QString::fromUtf8(nome)); }
  static void Grava(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir dir_;
  QString geralAntes_, dadosAntes_;
};

TEST_F(EmailTeste, PasswordIsEncryptedUnderTheKeyOfTheDataTree) {
  const QString senha = QStringLiteral("s3nhá secreta");
  const QString a = CifraSenhaEmail(senha), b = CifraSenhaEmail(senha);
  EXPECT_NE(a, b);  // a fresh nonce each time
  EXPECT_FALSE(a.contains(QStringLiteral("secreta")));
  EXPECT_LE(CifraSenhaEmail(QString(kSenhaEmailMaxBytes, u'x')).size(), 128);  // GEEM.SENHA
  EXPECT_EQ(DecifraSenhaEmail(a), senha);
  EXPECT_EQ(DecifraSenhaEmail({}), QString());
  EXPECT_EQ(CifraSenhaEmail({}), QString());

  // Damage anywhere, or the old one-byte scramble, and the text is no password.
  QString alterado = a;
  alterado[10] = alterado[10] == u'A' ? u'B' : u'A';
  for (const QString& ruim : {alterado, a.left(a.size() - 4), QStringLiteral("\x12\x34\x56"),
                              QStringLiteral("$2$"), QStringLiteral("$2$@@@@")})
    EXPECT_FALSE(DecifraSenhaEmail(ruim).has_value()) << ruim.toStdString();

  // Another system user (another settings store) of the same data tree reads it.
  platform::os::Registry::SetStoreFolder(Arquivo("outro_usuario"));
  EXPECT_EQ(DecifraSenhaEmail(a), senha);
  // The key lies in the data root, with the rights of the account table.
  const QString chave = ArquivoChaveEmail();
  ASSERT_TRUE(QFileInfo::exists(chave));
  EXPECT_EQ(QFileInfo(chave).size(), 32);
  // Another data tree holds another key.
  QTemporaryDir outra;
  EXPECT_FALSE(DecifraSenhaEmail(a, outra.path()).has_value());
  // A key file cut short is replaced: what it sealed is typed again, new texts read.
  {
    QFile f(chave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("curta");
  }
  EXPECT_FALSE(DecifraSenhaEmail(a).has_value());
  const QString c = CifraSenhaEmail(senha);
  EXPECT_EQ(QFileInfo(chave).size(), 32);
  EXPECT_EQ(DecifraSenhaEmail(c), senha);
}

// Another member links the key's name to a key of their own: it is never read nor used (they
// could read every password sealed with it); a key of the tree's own is made in its place.
TEST_F(EmailTeste, AKeyLinkedFromOutsideTheTreeIsReplacedNeverUsed) {
  const platform::os::TTreeRootsForTest raizes(DiretorioDados, DiretorioGeral);
  const QString fora = Arquivo("chave_de_outro");
  const QByteArray conhecida(32, 'k');
  Grava(fora, conhecida);
  const QString chave = ArquivoChaveEmail();
  ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(chave).constData()),
            0);
  const QString senha = QStringLiteral("segredo");
  const QString cifrada = CifraSenhaEmail(senha);
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(chave).constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  QFile f(chave), g(fora);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  const QByteArray nova = f.readAll();
  EXPECT_EQ(nova.size(), 32);
  EXPECT_NE(nova, conhecida);
  EXPECT_EQ(g.readAll(), conhecida);
  EXPECT_EQ(DecifraSenhaEmail(cifrada), senha);
}

// A password stored by an earlier version under one system user's key stays readable by that
// user until it is saved again.
TEST_F(EmailTeste, PasswordOfAnEarlierVersionIsReadByItsUser) {
  const QByteArray chave(32, '\x5a');
  {
    platform::os::Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\ORBALISTRA\\Contabilidade"), true));
    reg.WriteString(QStringLiteral("ChaveEmail"), QString::fromLatin1(chave.toHex()));
  }
  auto hmac = [](const QByteArray& k, const QByteArray& d) {
    return QMessageAuthenticationCode::hash(d, k, QCryptographicHash::Sha256);
  };
  const QByteArray nonce(12, '\x01');
  QByteArray texto = "antiga";
  const QByteArray fluxo = hmac(hmac(chave, "cifra"), nonce + QByteArray(4, '\0'));
  for (int i = 0; i < texto.size(); ++i) texto[i] = char(texto[i] ^ fluxo[i]);
  const QByteArray corpo = nonce + texto;
  const QByteArray tag = hmac(hmac(chave, "autentica"), "$1$" + corpo).left(16);
  const QString antiga = QStringLiteral("$1$") + QString::fromLatin1((corpo + tag).toBase64());
  EXPECT_EQ(DecifraSenhaEmail(antiga), QStringLiteral("antiga"));
  platform::os::Registry::SetStoreFolder(Arquivo("outro_usuario"));
  EXPECT_FALSE(DecifraSenhaEmail(antiga).has_value());
}

// Opens the (shared) tree for every user of the office, as its folder is on a server.
void AbreParaTodos(const QString& pasta) {
  ::chmod(QFile::encodeName(pasta).constData(), 0777);
  QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    ::chmod(QFile::encodeName(f).constData(), QFileInfo(f).isDir() ? 0777 : 0666);
  }
}

// The account as a station sends with it: read from GEEM, sent to the server. Empty when sent.
QString EnviaPelaConta(const QString& ca, const QString& assunto) {
  TZrTable geem;
  if (!AbreArquivo(geem, QStringLiteral("GEEM"), {}, {}, {}, true, false, true))
    return QStringLiteral("GEEM não abriu");
  const TContaEmail conta = LeContaEmail(geem);
  if (conta.senhaIlegivel) return QStringLiteral("senha ilegível");
  net::SmtpConta smtp = SmtpDaConta(conta);
  smtp.arquivoCA = ca;
  net::MensagemEmail m;
  m.remetente = conta.email;
  m.para = {QStringLiteral("cliente@empresa.com.br")};
  m.assunto = assunto;
  m.corpo = QStringLiteral("corpo");
  m.data = QDateTime::currentDateTime();
  try {
    net::SmtpCliente cliente;
    cliente.Envia(smtp, conta.email, m.para, net::MontaMensagem(m));
  } catch (const net::SmtpErro& e) {
    return e.Mensagem + QLatin1Char(' ') + e.Detalhe;
  }
  return {};
}

// Two system users of one data tree send from the office's account: the password saved by
// one is read by the other, who has its own home and settings and another uid.
// In an office's tree (the account table 0660, owned by the office's group) the key made by
// one user under umask 022 is the group's: whoever reads the table reads its key.
TEST_F(EmailTeste, TheKeyTakesTheGroupAndBitsOfTheAccountTable) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another group needs root";
  constexpr gid_t kEscritorio = 6100;
  GravaConta(QStringLiteral("localhost:25"));
  const QByteArray tabela = QFile::encodeName(DiretorioGeral + QStringLiteral("GEEM.DBF"));
  ASSERT_EQ(::chown(tabela.constData(), 0, kEscritorio), 0);
  ASSERT_EQ(::chmod(tabela.constData(), 0660), 0);
  const mode_t antes = ::umask(022);
  const QString cifrada = CifraSenhaEmail(QStringLiteral("s3nha"));
  ::umask(antes);
  ASSERT_FALSE(cifrada.isEmpty());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(ArquivoChaveEmail()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_gid, kEscritorio);
}

TEST_F(EmailTeste, TwoSystemUsersOfOneDataTreeSendFromTheSharedAccount) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as a second system user needs root";
  smtpsink::Servidor sink({true, QStringLiteral("contab"), QStringLiteral("s3nha")});
  ASSERT_NE(sink.Porta(), 0);
  GravaConta(QStringLiteral("localhost:%1").arg(sink.Porta()), true, QStringLiteral("contab"),
             QStringLiteral("s3nha"));
  EXPECT_EQ(EnviaPelaConta(sink.Certificado(), QStringLiteral("primeiro")), QString());

  AbreParaTodos(dir_.path());
  const QString ca = Arquivo("ca.pem");
  ASSERT_TRUE(QFile::copy(sink.Certificado(), ca));
  ::chmod(QFile::encodeName(ca).constData(), 0644);
  const QString casa = Arquivo("casa_maria");
  ASSERT_TRUE(QDir().mkpath(casa));
  constexpr uid_t kOutro = 65534;  // nobody: a user who never ran the program here
  ASSERT_EQ(::chown(QFile::encodeName(casa).constData(), kOutro, kOutro), 0);
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    int codigo = 1;
    if (::setgroups(0, nullptr) == 0 && ::setgid(kOutro) == 0 && ::setuid(kOutro) == 0 &&
        ::getuid() == kOutro) {
      qputenv("HOME", casa.toLocal8Bit());
      qputenv("TMPDIR", casa.toLocal8Bit());
      platform::os::Registry::SetStoreFolder(casa + QStringLiteral("/registro"));
      const QString erro = EnviaPelaConta(ca, QStringLiteral("segundo"));
      if (!erro.isEmpty()) fprintf(stderr, "second user: %s\n", erro.toLocal8Bit().constData());
      codigo = erro.isEmpty() ? 0 : 2;
    }
    ::_exit(codigo);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 0);
  const QStringList recebidas = sink.Mensagens();
  ASSERT_EQ(recebidas.size(), 2);
  for (const QString& eml : recebidas) {
    const QJsonObject env = smtpsink::Servidor::Envelope(eml);
    EXPECT_TRUE(env["tls"].toBool());
    EXPECT_EQ(env["login"].toString(), QStringLiteral("contab"));
  }
  EXPECT_EQ(smtpsink::DescreveMensagem(recebidas[1])["subject"].toString(), QStringLiteral("segundo"));
}

TEST_F(EmailTeste, AccountDialogStoresEncryptedPasswordAndCancelaDropsTheEdit) {
  TfrmEmail email;
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(email.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  ui::ScopedResponder r(EmailTesteFalha);
  r.ExpectDialog([](QDialog& d) {
    auto& cfg = static_cast<TfrmEmailCfg&>(d);
    cfg.show();
    CapturaJanelaTeste(cfg, "email_conta");
    EXPECT_TRUE(cfg.edtSenha->text().isEmpty());
    cfg.dbedtNome->SetText(QStringLiteral("Escritório"));
    cfg.dbedtEmail->SetText(QStringLiteral("escritorio@contab.com.br"));
    cfg.dbedtUsuario->SetText(QStringLiteral("contab"));
    cfg.dbedtSMTP->SetText(QStringLiteral("smtp.contab.com.br:587"));
    cfg.edtSenha->setText(QStringLiteral("minha senha"));
    cfg.ckbAutentica->setChecked(true);
    cfg.bbtnOkRel->click();
    return cfg.result();
  });
  email.mnuContaClick();

  TZrTable geem;
  ASSERT_TRUE(AbreArquivo(geem, QStringLiteral("GEEM"), {}, {}, {}, true, false, true));
  ASSERT_EQ(geem.RecordCount(), 1);
  const QString guardada = geem.FieldByName("SENHA")->AsString().trimmed();
  EXPECT_FALSE(guardada.contains(QStringLiteral("minha")));
  EXPECT_EQ(DecifraSenhaEmail(guardada), QStringLiteral("minha senha"));
  EXPECT_EQ(geem.FieldByName("AUTENTICA")->AsString(), QStringLiteral("S"));
  EXPECT_EQ(geem.FieldByName("SMTP")->AsString().trimmed(), QStringLiteral("smtp.contab.com.br:587"));
  geem.Close();

  // Opening it again shows the password; "Cancela" leaves the record as it was.
  r.ExpectDialog([](QDialog& d) {
    auto& cfg = static_cast<TfrmEmailCfg&>(d);
    cfg.show();
    EXPECT_EQ(cfg.edtSenha->text(), QStringLiteral("minha senha"));
    EXPECT_TRUE(cfg.ckbAutentica->isChecked());
    cfg.dbedtSMTP->SetText(QStringLiteral("outro.servidor"));
    cfg.edtSenha->setText(QStringLiteral("outra"));
    cfg.bbtnCancela->click();
    return cfg.result();
  });
  email.mnuContaClick();
  EXPECT_EQ(email.tabGEEM->State(), dsBrowse);
  const TContaEmail conta = LeContaEmail(*email.tabGEEM);
  EXPECT_EQ(conta.smtp, QStringLiteral("smtp.contab.com.br:587"));
  EXPECT_EQ(conta.senha, QStringLiteral("minha senha"));
  const net::SmtpConta smtp = SmtpDaConta(conta);
  EXPECT_EQ(smtp.servidor, QStringLiteral("smtp.contab.com.br"));
  EXPECT_EQ(smtp.porta, 587);
  EXPECT_TRUE(smtp.autentica);
}

TEST_F(EmailTeste, ComposedMessageWithAttachmentArrivesAtTheServer) {
  smtpsink::Servidor sink;
  ASSERT_NE(sink.Porta(), 0);
  GravaConta(QStringLiteral("127.0.0.1:%1").arg(sink.Porta()));
  const QByteArray dados = "Balancete de março\r\n.\r\nTotal: 1.234,56\r\n";
  Grava(Arquivo("balanço março.txt"), dados);

  TfrmEmail email;
  email.show();
  email.edtPara->setText(QStringLiteral("cliente@empresa.com.br, \"Sócio\" <socio@empresa.com.br>"));
  email.edtCc->setText(QStringLiteral("copia@contab.com.br"));
  email.rtxtMail->setPlainText(QStringLiteral("Prezado cliente,\nsegue o balancete.\nAté mais!"));
  {
    ui::ScopedResponder r(EmailTesteFalha);
    r.ExpectDialog([this](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(Arquivo("balanço março.txt"));
      return int(QDialog::Accepted);
    });
    email.tlbtnAnexar->click();
  }
  ASSERT_EQ(email.lvFiles->topLevelItemCount(), 1);
  EXPECT_EQ(email.lvFiles->topLevelItem(0)->text(0), QStringLiteral("balanço março.txt (text/plain)"));
  CapturaJanelaTeste(email, "email_composer");

  ui::ScopedResponder r(EmailTesteFalha);
  r.Expect(ui::mrOk)
      .WithCaption(QStringLiteral("Informação !"))
      .WithText(QStringLiteral("Seu e-Mail foi enviado para \"cliente@empresa.com.br, \"Sócio\" "
                               "<socio@empresa.com.br> com sucesso !"));
  email.tlbtnEnviar->click();
  EXPECT_EQ(email.stbPainel[3]->text(), QStringLiteral("E-Mail enviado com sucesso!"));
  // An empty subject is given the program's.
  EXPECT_EQ(email.edtAssunto->text(), QStringLiteral("ORBALISTRA - Contábil"));

  ASSERT_EQ(sink.Mensagens().size(), 1);
  const QJsonObject env = smtpsink::Servidor::Envelope(sink.Mensagens()[0]);
  EXPECT_EQ(env["from"].toString(), QStringLiteral("escritorio@contab.com.br"));
  EXPECT_EQ(env["rcpt"].toArray().size(), 3);
  const QJsonObject d = smtpsink::DescreveMensagem(sink.Mensagens()[0]);
  EXPECT_EQ(d["defects"].toInt(), 0);
  EXPECT_EQ(d["subject"].toString(), QStringLiteral("ORBALISTRA - Contábil"));
  EXPECT_EQ(d["from"].toString(), QStringLiteral("Escritório São José <escritorio@contab.com.br>"));
  const QJsonArray partes = d["parts"].toArray();
  ASSERT_EQ(partes.size(), 2);
  EXPECT_EQ(partes[0].toObject()["text"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
            QStringLiteral("Prezado cliente,\nsegue o balancete.\nAté mais!"));
  EXPECT_EQ(partes[1].toObject()["filename"].toString(), QStringLiteral("balanço março.txt"));
  EXPECT_EQ(partes[1].toObject()["sha1"].toString(),
            QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex()));

  // The Delete key takes the attachment out of the message.
  email.lvFiles->setCurrentItem(email.lvFiles->topLevelItem(0));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(email.lvFiles, &del);
  EXPECT_EQ(email.lvFiles->topLevelItemCount(), 0);
  EXPECT_TRUE(email.MailMessage.anexos.isEmpty());
}

// The composer opens on "Para:": what the user types at once is the address, and Tab walks
// the fields without stopping on a tool button, where a space of the subject would have
// pressed it (sent the message, opened the save dialog).
TEST_F(EmailTeste, TypingAtOnceGoesIntoTheFieldsAndPressesNoButton) {
  TfrmEmail email;
  ui::ScopedResponder r(EmailTesteFalha);  // a box or dialog opened by a key fails the test
  email.show();
  QApplication::setActiveWindow(&email);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), email.edtPara);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fulano@exemplo.com.br"));
  EXPECT_EQ(email.edtPara->text(), QStringLiteral("fulano@exemplo.com.br"));
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_EQ(qobject_cast<QToolButton*>(foco), nullptr) << foco->objectName().toStdString();
  }
  email.edtAssunto->setFocus();
  QTest::keyClicks(email.edtAssunto, QStringLiteral("Listagem de janeiro"));
  EXPECT_EQ(email.edtAssunto->text(), QStringLiteral("Listagem de janeiro"));
}

// Each button of the tool bar has a letter of its own: Alt+A is "&Abrir" (it opened the
// attachment's dialog as well, by turns) and Alt+N "A&nexar".
TEST_F(EmailTeste, EachAltLetterOfTheToolBarPressesItsOwnButton) {
  TfrmEmail email;
  email.show();
  QApplication::setActiveWindow(&email);
  QApplication::processEvents();
  EXPECT_TRUE(LetrasRepetidas(&email).isEmpty());
  int abrir = 0, anexar = 0;
  QObject::connect(email.mnuAbrir, &QAction::triggered, [&abrir] { ++abrir; });
  QObject::connect(email.mnuAnexo, &QAction::triggered, [&anexar] { ++anexar; });
  const struct {
    Qt::Key letra;
    int abrir, anexar;
  } casos[] = {{Qt::Key_A, 1, 0}, {Qt::Key_A, 2, 0}, {Qt::Key_N, 2, 1}, {Qt::Key_A, 3, 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(QKeySequence(c.letra).toString().toStdString());
    ui::ScopedResponder r(EmailTesteFalha);
    r.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(QApplication::focusWidget(), c.letra, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.Pending() == 0; }, 5000));
    EXPECT_EQ(abrir, c.abrir);
    EXPECT_EQ(anexar, c.anexar);
  }
  CapturaJanelaTeste(email, "email_letras");
}

TEST_F(EmailTeste, SendingRefusesOrReportsEveryFailure) {
  TfrmEmail email;
  ui::ScopedResponder r(EmailTesteFalha);
  r.Expect(ui::mrOk)
      .WithCaption(QStringLiteral("Atenção !"))
      .WithText(QStringLiteral("Endereço de destino ainda não foi informado."));
  email.tlbtnEnviarClick();

  // No account at all: the server is missing.
  email.edtPara->setText(QStringLiteral("cliente@empresa.com.br"));
  r.Expect(ui::mrOk)
      .WithCaption(QStringLiteral("Atenção!"))
      .WithTextContaining(QStringLiteral("Endereço do remetente não configurado"));
  email.tlbtnEnviarClick();
  EXPECT_EQ(email.stbPainel[3]->text(), QStringLiteral("Conexão com o servidor foi recusada."));

  // A server that is not there; a recipient that is no address.
  GravaConta(QStringLiteral("127.0.0.1:1"));
  email.tabGEEM->Refresh();
  r.Expect(ui::mrOk).WithTextContaining(QStringLiteral("Problemas na comunicação com o servidor."));
  email.tlbtnEnviarClick();
  email.edtPara->setText(QStringLiteral("cliente@empresa.com.br\nBcc: x@y.com"));
  r.Expect(ui::mrOk).WithTextContaining(QStringLiteral("Endereço de e-mail inválido"));
  email.tlbtnEnviarClick();

  // A password that cannot be read (its key file was lost) is asked for again rather than
  // sent empty.
  email.edtPara->setText(QStringLiteral("cliente@empresa.com.br"));
  GravaConta(QStringLiteral("127.0.0.1:1"), true, QStringLiteral("contab"), QStringLiteral("x"));
  ASSERT_TRUE(QFile::remove(ArquivoChaveEmail()));
  email.tabGEEM->Refresh();
  r.Expect(ui::mrOk).WithTextContaining(QStringLiteral("não pôde ser lida nesta estação"));
  email.tlbtnEnviarClick();
  EXPECT_EQ(r.Pending(), 0);
}

TEST_F(EmailTeste, ReportFromThePreviewIsMailedAsAttachment) {
  smtpsink::Servidor sink;
  ASSERT_NE(sink.Porta(), 0);
  GravaConta(QStringLiteral("127.0.0.1:%1").arg(sink.Porta()));
  TPageSet paginas;
  paginas.Title = QStringLiteral("Balancete");
  TPage& p = paginas.AddPage();
  p.Number = 1;
  TPageItem linha;
  paginas.DefaultFont = QFont(QStringLiteral("Courier New"), 10);
  linha.Font = paginas.DefaultFont;
  linha.Text = QStringLiteral("BALANCETE DE VERIFICAÇÃO - MARÇO/2025");
  linha.X = paginas.Setup.LeftMargin + 20;
  linha.Y = paginas.Setup.TopMargin + 20;
  linha.Width = 3000;
  linha.Height = 40;
  p.Items.push_back(linha);
  paginas.SetFinished(true);
  TfrmZRPrintPreview preview(nullptr, &paginas);
  preview.RpPreview1PageAvailable(1);
  TfrmZRPrintPreview::EmailComposer = AbreEmailComAnexo;

  ui::ScopedResponder r(EmailTesteFalha);
  r.ExpectDialog([](QDialog& d) {
    auto& email = static_cast<TfrmEmail&>(d);
    email.show();
    QApplication::processEvents();
    EXPECT_EQ(email.lvFiles->topLevelItemCount(), 1);
    email.edtPara->setText(QStringLiteral("cliente@empresa.com.br"));
    email.edtAssunto->setText(QStringLiteral("Balancete de março"));
    email.rtxtMail->setPlainText(QStringLiteral("Segue o relatório."));
    CapturaJanelaTeste(email, "email_preview");
    email.tlbtnEnviar->click();
    return int(QDialog::Accepted);
  });
  r.Expect(ui::mrOk).WithCaption(QStringLiteral("Informação !"));
  preview.mnuEnviarEMailClick();
  TfrmZRPrintPreview::EmailComposer = nullptr;
  EXPECT_EQ(r.Pending(), 0);

  ASSERT_EQ(sink.Mensagens().size(), 1);
  const QJsonObject d = smtpsink::DescreveMensagem(sink.Mensagens()[0]);
  EXPECT_EQ(d["subject"].toString(), QStringLiteral("Balancete de março"));
  const QJsonArray partes = d["parts"].toArray();
  ASSERT_EQ(partes.size(), 2);
  EXPECT_TRUE(partes[1].toObject()["attachment"].toBool());
  const QByteArray texto = AsciiReportText(paginas);
  EXPECT_TRUE(texto.contains("MAR"));
  EXPECT_EQ(partes[1].toObject()["sha1"].toString(),
            QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex()));
}

// A user denied "Enviar e-mail" reaches neither the sending nor the office's account by any
// way: the menu, the composer's own commands, a report preview, the error-log viewer, the
// support window. Pointing the server elsewhere would hand the account's password over.
TEST_F(EmailTeste, AUserDeniedEMailReachesNeitherSendingNorTheAccount) {
  smtpsink::Servidor sink;
  ASSERT_NE(sink.Porta(), 0);
  GravaConta(QStringLiteral("127.0.0.1:%1").arg(sink.Porta()));
  DefinePastaLogErros(dir_.path());
  RegistraComandosSuporte();
  RestringeAcesso({QStringLiteral("mnuUtil"), QStringLiteral("mnuBackup")});
  struct Restaura {
    ~Restaura() {
      LiberaAcesso();
      DefinePastaLogErros(QString());
      TfrmZRPrintPreview::EmailComposer = nullptr;
    }
  } restaura;
  const QString negado = QStringLiteral("Usuário sem permissão para enviar e-mail ou configurar a "
                                        "conta de e-mail.");
  ui::ScopedResponder r(EmailTesteFalha);

  // The menu's gate names the command withheld.
  r.Expect(ui::mrOk).WithText(QStringLiteral(
      "Usuário sem permissão de acesso a \"Enviar e-mail\". Solicite a permissão ao "
      "administrador do sistema."));
  EXPECT_FALSE(ExecutaItemMenu(QStringLiteral("mnuSendMail")));

  TfrmEmail email;  // a composer that was opened anyway
  email.edtPara->setText(QStringLiteral("cliente@empresa.com.br"));
  r.Expect(ui::mrOk).WithText(negado);
  email.mnuContaClick();
  EXPECT_EQ(email.tabGEEM->State(), dsBrowse);
  r.Expect(ui::mrOk).WithText(negado);
  email.tlbtnEnviarClick();

  TPageSet paginas;
  paginas.AddPage().Number = 1;
  paginas.SetFinished(true);
  TfrmZRPrintPreview preview(nullptr, &paginas);
  preview.RpPreview1PageAvailable(1);
  TfrmZRPrintPreview::EmailComposer = AbreEmailComAnexo;
  r.Expect(ui::mrOk).WithText(negado);
  preview.mnuEnviarEMailClick();

  TfrmLogErrosCon log;
  r.Expect(ui::mrOk).WithText(negado);
  log.mnuEmail->trigger();

  TfrmSuporte suporte;
  r.Expect(ui::mrOk).WithText(negado);
  suporte.lblEMailClick();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(sink.Mensagens().isEmpty());

  // Given the item, the same user sends.
  RestringeAcesso({QStringLiteral("mnuUtil"), QStringLiteral("mnuSendMail")});
  r.Expect(ui::mrOk).WithCaption(QStringLiteral("Informação !"));
  email.tlbtnEnviarClick();
  EXPECT_EQ(sink.Mensagens().size(), 1);
}

// Saving over a draft on a disk that takes no more (here a file-size limit) says so and
// keeps the older draft whole.
TEST_F(EmailTeste, ASaveThatFailsKeepsTheOlderDraft) {
  Grava(Arquivo("carta.rtf"), "{\\rtf1 rascunho antigo}");
  TfrmEmail email;
  email.rtxtMail->setPlainText(QString(4000, u'x'));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit antes{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
  rlimit pouco = antes;
  pouco.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &pouco), 0);
  {
    ui::ScopedResponder r(EmailTesteFalha);
    r.ExpectDialog([this](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(Arquivo("carta.rtf"));
      return int(QDialog::Accepted);
    });
    r.Expect(ui::mrOk).WithTextContaining(QStringLiteral("Não foi possível gravar o arquivo"));
    email.tlbtnSalvarClick();
  }
  ::setrlimit(RLIMIT_FSIZE, &antes);
  QFile f(Arquivo("carta.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{\\rtf1 rascunho antigo}"));
  EXPECT_TRUE(email.ArquivoSalvo().isEmpty());
}

TEST_F(EmailTeste, DraftsRoundTripAsRtfAndSizesAreChecked) {
  TfrmEmail email;
  email.rtxtMail->setPlainText(QStringLiteral("Título\nCorpo em negrito {chaves} \\ barra"));
  QTextCursor c(email.rtxtMail->document());
  c.movePosition(QTextCursor::NextBlock);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  email.rtxtMail->setTextCursor(c);
  email.tlbBold->trigger();
  email.tlbCenter->trigger();
  {
    ui::ScopedResponder r(EmailTesteFalha);
    r.ExpectDialog([this](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(Arquivo("carta"));
      return int(QDialog::Accepted);
    });
    email.tlbtnSalvarClick();
  }
  EXPECT_EQ(email.ArquivoSalvo(), Arquivo("carta.rtf"));
  QFile f(Arquivo("carta.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  // An independent reader sees the same text.
  QProcess unrtf;
  unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), Arquivo("carta.rtf")});
  if (unrtf.waitForFinished(10000) && unrtf.exitCode() == 0) {
    EXPECT_TRUE(QString::fromUtf8(unrtf.readAllStandardOutput()).contains(QStringLiteral("{chaves}")));
  }

  QTextDocument lido;
  ASSERT_TRUE(RtfParaDocumento(rtf, lido));
  EXPECT_EQ(lido.toPlainText(), email.rtxtMail->toPlainText());
  const QTextBlock segundo = lido.begin().next();
  EXPECT_TRUE(segundo.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_EQ(segundo.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  EXPECT_FALSE(RtfParaDocumento("texto simples", lido));

  ui::ScopedResponder r(EmailTesteFalha);
  r.Expect(ui::mrOk).WithText(QStringLiteral("Valor incorreto."));
  email.cmbSize->setCurrentText(QStringLiteral("abc"));
  email.cmbSizeChange();
  email.cmbSize->setCurrentText(QStringLiteral("14"));
  email.cmbSizeChange();
  EXPECT_EQ(email.rtxtMail->currentCharFormat().fontPointSize(), 14);
}

}  // namespace

// The message prints through the program's own print dialog, as every report does: answered
// through the message service, the text of every line on the pages as an independent reader
// finds it; with no printer installed, the program's message and no dialog. The printers the
// machine has play no part.
TEST_F(EmailTeste, TheMessagePrintsThroughTheProgramsPrintDialog) {
  struct TImpressoraDeTeste {
    explicit TImpressoraDeTeste(const QString& arquivo) : conta(ContaImpressoras) {
      ContaImpressoras = [] { return 1; };
      nomes = NomesImpressoras;
      fontes = TabelaFontesImpressoras;
      NomesImpressoras = {QStringLiteral("Laser")};
      TabelaFontesImpressoras = {QStringLiteral("0\n")};
      TfrmZRPrintdlg::CapsOf = [](int) { return TPrinterCaps{1 << 24, false}; };
      TfrmZRPrintdlg::PrintToFile = arquivo;
    }
    ~TImpressoraDeTeste() {
      ContaImpressoras = conta;
      NomesImpressoras = nomes;
      TabelaFontesImpressoras = fontes;
      TfrmZRPrintdlg::CapsOf = PrinterCaps;
      TfrmZRPrintdlg::PrintToFile.clear();
    }
    std::function<int()> conta;
    QStringList nomes, fontes;
  } impressora(Arquivo("mensagem.pdf"));
  TfrmEmail email;
  QStringList linhas;
  for (int i = 1; i <= 90; ++i) linhas << QStringLiteral("Linha %1 da mensagem, São José").arg(i);
  email.rtxtMail->setPlainText(linhas.join('\n'));
  {
    ui::ScopedResponder r(EmailTesteFalha);
    r.ExpectDialog([](QDialog& d) {
      auto* dialogo = dynamic_cast<TfrmZRPrintdlg*>(&d);
      EXPECT_NE(dialogo, nullptr) << d.metaObject()->className();
      if (!dialogo) return int(QDialog::Rejected);
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir"));
      CapturaJanelaTeste(d, "email_impressao");
      EXPECT_FALSE(dialogo->btnpreview->isVisible());
      QTest::mouseClick(dialogo->btnprint, Qt::LeftButton);
      return d.result();
    });
    email.tlbtnImprimirClick();
    EXPECT_EQ(r.Pending(), 0);
  }
  const QString texto = PdfTexto(Arquivo("mensagem.pdf"));
  EXPECT_TRUE(texto.contains(QStringLiteral("Linha 1 da mensagem, São José"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Linha 90 da mensagem, São José")));
  EXPECT_GE(texto.count(QChar('\f')), 2);  // more than one page

  ContaImpressoras = [] { return 0; };
  ui::ScopedResponder r(EmailTesteFalha);
  r.Expect(ui::mrOk).WithTextContaining(QStringLiteral("Não há impressora instalada !"));
  email.tlbtnImprimirClick();
  EXPECT_EQ(r.Pending(), 0);
}
