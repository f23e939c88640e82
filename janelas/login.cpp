#include "janelas/login.h"

#include <sys/stat.h>

#include "core/criptografia.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/raizdados.h"
#include "core/zrtable.h"
#include "janelas/configestacoes.h"
#include "janelas/inicio.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/ui/message_service.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

QString UsuarioAtual;
bool AuditoriaAtiva = false;
QString DiretorioUsuarios;
QString VersaoPrograma;
QString SenhaMigracao;

std::function<bool(const TPresetEstacao&)> TLogin::DialogoEstacao = AbreDialogoEstacao;

namespace {

QString Logico(bool b) {
  return b ? QStringLiteral("-1") : QStringLiteral("0");
}

bool ExisteArquivo(const QString& pasta, const QString& nome) {
  return ExisteTabela(QDir(pasta).filePath(nome));
}

void AbreCtus(dbe::TTable& ctus) {
  ctus.SetDatabaseName(DiretorioUsuarios);
  ctus.SetTableName(NomeTabelaNaPasta(DiretorioUsuarios, QStringLiteral("CTUS.DBF")));
  ctus.Open();
}

// The tags of CTUS as the catalogue gives them, rebuilt from its records: the index a general
// restore sets aside must not open the tree without a login.
void RefazIndiceCtus() {
  dbe::TTable ctus;
  ctus.SetDatabaseName(DiretorioUsuarios);
  ctus.SetTableName(NomeTabelaNaPasta(DiretorioUsuarios, QStringLiteral("CTUS.DBF")));
  ctus.IndexDefs().Clear();
  ctus.IndexDefs().Add(QStringLiteral("CTUSA"), QStringLiteral("CODIGO"), dbe::ixPrimary);
  ctus.IndexDefs().Add(QStringLiteral("CTUSB"), QStringLiteral("USUARIO"));
  ctus.RegenerateIndexes();
}

// A tree whose users table is gone or empty while permission rows remain has had users:
// deleting a user deletes its rows. A CTUA that cannot be read counts as holding rows.
bool PermissoesSemUsuarios() {
  if (!ExisteArquivo(DiretorioUsuarios, QStringLiteral("CTUA.DBF"))) return false;
  const QString nome = NomeTabelaNaPasta(DiretorioUsuarios, QStringLiteral("CTUA.DBF"));
  try {
    dbe::TTable ctua;
    ctua.SetDatabaseName(DiretorioUsuarios);
    ctua.SetTableName(nome);
    ctua.Open();
    ctua.First();
    return !ctua.Eof();
  } catch (...) {
    return true;
  }
}

// The engine's own text goes to the error log, never to the user.
void RegistraErroLogin(const QString& mensagem) {
  GravaLogErros({QStringLiteral("Login"), QDate::currentDate(),
                 QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), QString(), mensagem});
}

// A scrambled password as plain text; a damaged one reads as no password at all.
bool SenhaConfere(const QString& criptografada, const QString& senha) {
  try {
    return Criptografa(QStringLiteral("D"), criptografada) == senha;
  } catch (...) {
    return false;
  }
}

}  // namespace

QString LoginDoUsuario(const QString& usuarioAtual) {
  return usuarioAtual.left(qMax<qsizetype>(0, usuarioAtual.size() - 3));
}

QString CodigoDoUsuario(const QString& usuarioAtual) {
  return usuarioAtual.right(3);
}

QString PastaUsuarios(const QString& diretorioDados) {
  // Either separator: the setting may have been written on another system.
  QString d = diretorioDados;
  d.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The folder the system reaches, as the current directory gives it to the path rule: a
  // symbolic link or a share mounted under any name leads to the same parent.
  const QString real = QFileInfo(d).canonicalFilePath();
  const bool unc = d.startsWith(QLatin1String("//"));
  if (!real.isEmpty()) d = real;
  d = QDir::cleanPath(d);
  if (unc && !d.startsWith(QLatin1String("//"))) d.prepend(QLatin1Char('/'));
  const qsizetype barra = d.lastIndexOf(QLatin1Char('/'));
  return barra <= 0 ? QStringLiteral("/") : d.left(barra);
}

QString PastaDadosPadrao() {
  return QDir::home().filePath(QStringLiteral("ORBALISTRA/Dados"));
}

bool CriaPastaDadosPadrao() {
  const QString pasta = PastaDadosPadrao();
  // Held already, it is made beneath the root; else it is the user's own home, no share's,
  // which the tree's module does not reach before the roots exist.
  return platform::os::InTree(pasta) ? platform::os::MakeTreeFolder(pasta) : QDir().mkpath(pasta);
}

TPresetEstacao PresetEstacao() {
  // Read as written, without defaults: the dialog must not turn a client into a server.
  return {LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Estação")),
          LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados"))};
}

QString MensagemPastaDadosAusente(const QString& pasta) {
  return QStringLiteral("A pasta de dados configurada para esta estação não foi encontrada:\n\n"
                        "%1\n\nVerifique se a pasta da estação servidora está acessível "
                        "(unidade de rede conectada).")
      .arg(QDir::toNativeSeparators(pasta));
}

TLogin::TLogin() = default;
TLogin::~TLogin() = default;

bool TLogin::Prepara() {
  preparado_ = false;
  DiretorioUsuarios = LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados"));
  const bool nomeada = !DiretorioUsuarios.trimmed().isEmpty();
  const bool existe = nomeada && QFileInfo(DiretorioUsuarios).isDir();
  GravaLogInicio(QStringLiteral("Splash 1: ") + DiretorioUsuarios);
  GravaLogInicio(QStringLiteral("Splash 2: ") + Logico(existe));
  if (existe) {
    // A folder named relative to the program's: once it is current, the same text would
    // name another folder, and the users' folder be looked for below it.
    DiretorioUsuarios = QFileInfo(DiretorioUsuarios).absoluteFilePath();
  } else if (!nomeada) {
    // A first start works with no set-up: the default folder under the user's home, made
    // before any root exists (the user's own folder, no share's).
    DiretorioUsuarios = PastaDadosPadrao();
    CriaPastaDadosPadrao();
  } else {
    // Never fall back to a private tree: a client would keep its entries apart from the
    // server's books.
    platform::ui::MessageBox(MensagemPastaDadosAusente(DiretorioUsuarios),
                             QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    const TPresetEstacao preset = PresetEstacao();
    if (!(DialogoEstacao && DialogoEstacao(preset))) {
      GravaLogInicio(QStringLiteral("Splash 3: recusado"));
      return false;
    }
  }
  // The tree's roots are held before its first name is reached: the users' table lies in the
  // general folder above the data folder held.
  if (QFileInfo(DiretorioUsuarios).isDir()) {
    if (!AbreRaizes(DiretorioUsuarios)) {
      GravaLogInicio(QStringLiteral("Splash 3: recusado"));
      return false;
    }
    DiretorioUsuarios = QDir::cleanPath(DiretorioGeral);
  } else if (platform::os::TreeRootsRequired()) {
    // Gone since it was looked at, or never made: with no root nothing of the tree can be
    // read, the users' table included, and a login that read none would let anyone in.
    platform::ui::MessageBox(MensagemPastaDadosAusente(DiretorioUsuarios),
                             QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    GravaLogInicio(QStringLiteral("Splash 3: recusado"));
    return false;
  } else {
    DiretorioUsuarios = PastaUsuarios(DiretorioUsuarios);
  }
  GravaLogInicio(QStringLiteral("Splash 3: ") + DiretorioUsuarios);
  SenhaMigracao.clear();
  if (!LeUsuarios()) return false;
  const bool registro = ExistemUsuariosRegistro();
  GravaLogInicio(QStringLiteral("Splash 6: ") + Logico(semUsuarios_));
  GravaLogInicio(QStringLiteral("Splash 7: ") + Logico(registro));
  if (!semUsuarios_) {
    modo_ = TModoLogin::TabelaUsuarios;
  } else if (registro) {
    modo_ = TModoLogin::Registro;
  } else if (PermissoesSemUsuarios()) {
    GravaLogInicio(QStringLiteral("Splash 8: recusado"));
    platform::ui::MessageBox(
        QStringLiteral("O cadastro de usuários (CTUS.DBF) está faltando ou vazio, mas a pasta de "
                       "dados guarda permissões de usuários (CTUA.DBF). Restaure a última CÓPIA "
                       "DE SEGURANÇA (Geral).\n\nO sistema não poderá ser aberto."),
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    return false;
  } else {
    modo_ = TModoLogin::SemUsuarios;
    GravaLogInicio(QStringLiteral("Splash 8: ") + Logico(UnidadeDeRede(DiretorioUsuarios)));
  }
  preparado_ = true;
  return true;
}

bool TLogin::LeUsuarios() {
  const bool dbf = ExisteArquivo(DiretorioUsuarios, QStringLiteral("CTUS.DBF"));
  const bool mdx = ExisteArquivo(DiretorioUsuarios, QStringLiteral("CTUS.MDX"));
  GravaLogInicio(QStringLiteral("Splash 4: ") + Logico(dbf));
  GravaLogInicio(QStringLiteral("Splash 5: ") + Logico(mdx));
  semUsuarios_ = true;
  if (!dbf) return true;
  // A tree that has a users table never opens without a login: its index is rebuilt, or the
  // login is refused naming the cause.
  QString causa = QStringLiteral("O cadastro de usuários (CTUS.DBF) está danificado e não pôde "
                                 "ser lido. Restaure a última CÓPIA DE SEGURANÇA (Geral).");
  const QString nome = NomeTabelaNaPasta(DiretorioUsuarios, QStringLiteral("CTUS.DBF"));
  const QString arquivo = QDir(DiretorioUsuarios).filePath(nome);
  try {
    // Looked at by its own name: a link planted there is refused, never followed to the
    // users of some other tree.
    struct stat st {};
    const bool visto = platform::os::StatInTree(arquivo, st);
    if (visto ? S_ISLNK(st.st_mode) : dbe::RefusedLink(errno)) {
      causa = QString::fromStdString(
          dbe::ERefusedName(dbe::TRefusal::Link, QFile::encodeName(arquivo).toStdString())
              .Message());
      throw std::runtime_error(arquivo.toStdString() + " is a link");
    }
    // Something else at the table's name (a folder) is no table, and no station has it open.
    if (!visto || !S_ISREG(st.st_mode)) {
      causa = QStringLiteral("O cadastro de usuários (%1) não é um arquivo de tabela: há uma "
                             "pasta ou outro objeto com esse nome na pasta de dados. Remova-o e "
                             "restaure a última CÓPIA DE SEGURANÇA (Geral).")
                  .arg(nome);
      throw std::runtime_error(arquivo.toStdString() + " is not a file");
    }
    if (!mdx) RefazIndiceCtus();
    dbe::TTable ctus;
    AbreCtus(ctus);
    ctus.First();
    semUsuarios_ = ctus.Eof();
    return true;
  } catch (const dbe::EDbeError& e) {
    if (e.kind() == dbe::TDbeErrorKind::TableBusy || e.kind() == dbe::TDbeErrorKind::NeedExclusive)
      causa = mdx ? QStringLiteral("O cadastro de usuários (CTUS.DBF) está em uso exclusivo em "
                                   "outra estação. Tente novamente em instantes.")
                  : QStringLiteral("O índice do cadastro de usuários (CTUS.MDX) está faltando e "
                                   "não pôde ser refeito, pois o cadastro está aberto em outra "
                                   "estação. Tente novamente quando ela fechar o sistema.");
    RegistraErroLogin(QString::fromLocal8Bit(e.what()));
  } catch (const std::exception& e) {
    RegistraErroLogin(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    RegistraErroLogin(causa);
  }
  GravaLogInicio(QStringLiteral("Splash 6: recusado"));
  platform::ui::MessageBox(causa + QStringLiteral("\n\nO sistema não poderá ser aberto."),
                           QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
  return false;
}

bool TLogin::Valida(const QString& usuario, const QString& senha) {
  GravaLogInicio(QStringLiteral("SV"));
  if (modo_ == TModoLogin::SemUsuarios) {
    GravaLogInicio(QStringLiteral("SV1"));
    EntraSemUsuarios();
    return true;
  }
  GravaLogInicio(QStringLiteral("SV2"));
  UsuarioAtual = usuario;
  return modo_ == TModoLogin::Registro ? ValidaRegistro(usuario, senha)
                                       : ValidaTabela(usuario, senha);
}

void TLogin::EntraSemUsuarios() {
  UsuarioAtual.clear();
  AuditoriaAtiva = true;
  loginAceito_ = true;
}

bool TLogin::ValidaRegistro(const QString& usuario, const QString& senha) {
  if (UnidadeDeRede(DiretorioUsuarios)) {
    platform::ui::MessageBox(
        QStringLiteral("Cadastro de Usuários foi alterado inadvertidamente.Acesse o Sistema pela "
                       "Estação \"Servidora\" para que sejam restaurados possíveis danos ao "
                       "arquivo."),
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    return false;
  }
  GravaLogInicio(QStringLiteral("SV3"));
  // A login the copy does not hold has no password to match: it is refused, not admitted
  // with an empty one.
  const bool aceito = ConfereSenhaRegistro(usuario, senha);
  if (aceito) {
    UsuarioAtual = usuario + QStringLiteral("000");
    AuditoriaAtiva = true;
    loginAceito_ = true;
    SenhaMigracao = Criptografa(QStringLiteral("C"), senha);
  }
  GravaLogInicio(QStringLiteral("SV4"));
  GravaLogInicio(QStringLiteral("SVOK"));
  return aceito;
}

bool TLogin::ValidaTabela(const QString& usuario, const QString& senha) {
  bool aceito = false;
  dbe::TTable ctus;
  AbreCtus(ctus);
  for (ctus.First(); !ctus.Eof(); ctus.Next()) {
    QString login = ctus.FieldByName(QStringLiteral("USUARIO"))->AsString();
    while (login.endsWith(QLatin1Char(' '))) login.chop(1);
    if (login != usuario) continue;
    GravaLogInicio(QStringLiteral("SV5"));
    if (SenhaConfere(ctus.FieldByName(QStringLiteral("SENHA"))->AsString().trimmed(), senha)) {
      GravaLogInicio(QStringLiteral("SV6"));
      UsuarioAtual = usuario + ctus.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
      AuditoriaAtiva = ctus.FieldByName(QStringLiteral("AUDITORIA"))->AsString() == "0";
      loginAceito_ = true;
      GravaUsuarioRegistro(usuario, senha);
      GravaLogInicio(QStringLiteral("SV7"));
      aceito = true;
    }
    break;
  }
  GravaLogInicio(QStringLiteral("SVOK"));
  return aceito;
}

// ---- the window ------------------------------------------------------------------------

TfrmSplashScreen::TfrmSplashScreen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSplashScreen"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  BuildForm();
  // Without a data folder the window only closes itself when shown (the program ends).
  if (login_.Prepara() && login_.Modo() == TModoLogin::SemUsuarios) {
    for (QWidget* w : {static_cast<QWidget*>(lblUsuario), static_cast<QWidget*>(edtUsuario),
                       static_cast<QWidget*>(lblSenha), static_cast<QWidget*>(edtSenha),
                       static_cast<QWidget*>(btnValida)}) {
      w->setVisible(false);
      w->setEnabled(false);
    }
    btnEntrarSemSenha->setVisible(true);
    btnEntrarSemSenha->setDefault(true);
    Timer1->start();
  }
}

TfrmSplashScreen::~TfrmSplashScreen() = default;

void TfrmSplashScreen::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel(QStringLiteral("ORBALISTRA - Contabilidade"), this);
  QFont f = titulo->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  titulo->setFont(f);
  titulo->setAlignment(Qt::AlignCenter);
  layout->addWidget(titulo);

  auto* campos = new QHBoxLayout;
  lblUsuario = new QLabel(QStringLiteral("&Usuário"), this);
  edtUsuario = new QLineEdit(this);
  edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
  lblUsuario->setBuddy(edtUsuario);
  lblSenha = new QLabel(QStringLiteral("&Senha"), this);
  edtSenha = new QLineEdit(this);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtSenha->setEchoMode(QLineEdit::Password);
  lblSenha->setBuddy(edtSenha);
  btnValida = new QPushButton(QStringLiteral("OK"), this);
  btnValida->setObjectName(QStringLiteral("btnValida"));
  btnValida->setAutoDefault(false);
  campos->addWidget(lblUsuario);
  campos->addWidget(edtUsuario);
  campos->addWidget(lblSenha);
  campos->addWidget(edtSenha);
  campos->addWidget(btnValida);
  layout->addLayout(campos);

  btnEntrarSemSenha = new QPushButton(QStringLiteral("Entrar sem senha"), this);
  btnEntrarSemSenha->setObjectName(QStringLiteral("btnEntrarSemSenha"));
  btnEntrarSemSenha->setVisible(false);
  layout->addWidget(btnEntrarSemSenha);

  auto* rodape = new QHBoxLayout;
  lblVersao = new QLabel(QStringLiteral("Versão: ?.?.?.?"), this);
  btnSuporte = new QPushButton(QStringLiteral("Suporte"), this);
  btnSuporte->setAutoDefault(false);
  rodape->addWidget(lblVersao);
  rodape->addStretch();
  rodape->addWidget(btnSuporte);
  layout->addLayout(rodape);
  lblSuporte = new QLabel(QStringLiteral("Suporte ORBALISTRA"), this);
  lblFonesSuporte = new QLabel(QStringLiteral("Central de atendimento"), this);
  lblSuporte->setVisible(false);
  lblFonesSuporte->setVisible(false);
  layout->addWidget(lblSuporte);
  layout->addWidget(lblFonesSuporte);

  Timer1 = new QTimer(this);
  Timer1->setInterval(5000);
  Timer1->setSingleShot(true);

  // Logins are kept in upper case: what is typed is turned to upper case.
  connect(edtUsuario, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int pos = edtUsuario->cursorPosition();
    edtUsuario->setText(t.toUpper());
    edtUsuario->setCursorPosition(pos);
  });
  connect(btnValida, &QPushButton::clicked, this, &TfrmSplashScreen::Valida);
  connect(btnEntrarSemSenha, &QPushButton::clicked, this, &TfrmSplashScreen::Valida);
  connect(btnSuporte, &QPushButton::clicked, this, &TfrmSplashScreen::btnSuporteClick);
  connect(Timer1, &QTimer::timeout, this, &TfrmSplashScreen::Timer1Timer);
  edtUsuario->installEventFilter(this);
  edtSenha->installEventFilter(this);
}

void TfrmSplashScreen::Valida() {
  if (login_.Valida(edtUsuario->text(), edtSenha->text())) {
    accept();
    return;
  }
  // The registry copy on a network drive has told the user why already.
  if (login_.Modo() == TModoLogin::Registro && UnidadeDeRede(DiretorioUsuarios)) return;
  // One message for either field: it does not tell which logins exist.
  platform::ui::MessageBox(QStringLiteral("Usuário ou senha inválidos. Verifique e tente novamente."),
                           QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
  edtSenha->setFocus();
  edtSenha->selectAll();
}

void TfrmSplashScreen::Timer1Timer() {
  Timer1->stop();
  login_.EntraSemUsuarios();
  accept();
}

void TfrmSplashScreen::btnSuporteClick() {
  const bool mostra = !lblSuporte->isVisible();
  lblSuporte->setVisible(mostra);
  lblFonesSuporte->setVisible(mostra);
}

void TfrmSplashScreen::showEvent(QShowEvent* event) {
  GravaLogInicio(QStringLiteral("SVS1"));
  VersaoPrograma = VersaoExe();
  lblVersao->setText(VersaoPrograma.isEmpty() ? QString()
                                              : QStringLiteral("Versão: ") + VersaoPrograma);
  GravaLogInicio(QStringLiteral("SVSOK"));
  QDialog::showEvent(event);
  if (!login_.Preparado()) {
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  if (edtUsuario->isEnabled()) edtUsuario->setFocus();
}

void TfrmSplashScreen::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (edtSenha->isEnabled()) {
        edtSenha->setFocus();
        Valida();
      } else if (login_.Modo() == TModoLogin::SemUsuarios) {
        Valida();
      }
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool TfrmSplashScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (key == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (watched == edtUsuario && enter) {
    edtSenha->setFocus();
    return true;
  }
  if (watched == edtSenha && enter) {
    Valida();
    return true;
  }
  if (watched == edtSenha && key == Qt::Key_Up) {
    edtUsuario->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSplashScreen::done(int result) {
  // Only an accepted login lets the start-up go on.
  Timer1->stop();
  QDialog::done(login_.LoginAceito() ? result : QDialog::Rejected);
}
