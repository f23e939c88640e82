#include "maintenance/email_form.h"

#include "core/campos.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/menu.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "maintenance/email_rtf.h"
#include "maintenance/email_senha.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/os/savefile.h"
#include "platform/report/pageset.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/fileutil.h"
#include "uikit/kitcombos.h"
#include "uikit/kitmaskedits.h"
#include "uikit/modalminimiser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <memory>

using namespace platform::ui;

namespace {

const QString kEmailAtencao = QStringLiteral("Atenção !");
const QString kEmailFiltroRtf = QStringLiteral("Arquivos de e-mail (*.rtf)");

// "Arquivos de e-mail (*.rtf)": a file dialog of the composer, answered by tests.
QString EmailEscolheArquivo(QWidget* dono, bool salvar, const QString& nome, const QString& filtro,
                            bool* somenteLeitura = nullptr) {
  QFileDialog d(dono);
  d.setObjectName(salvar ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  d.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  d.setNameFilter(filtro);
  d.setOption(QFileDialog::DontUseNativeDialog);
  if (!nome.isEmpty()) d.selectFile(nome);
  if (ExecDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  if (somenteLeitura) *somenteLeitura = d.testOption(QFileDialog::ReadOnly);
  return d.selectedFiles().first();
}

QAction* EmailAcao(QWidget* dono, const char* nome, const QString& texto, const QKeySequence& tecla) {
  auto* a = new QAction(texto, dono);
  a->setObjectName(QString::fromLatin1(nome));
  if (!tecla.isEmpty()) {
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  dono->addAction(a);
  return a;
}

// The message as the report engine's pages, on A4 within its margins: one text item for each
// run of one format on each laid-out line, so the print dialog prints it as any report.
TPageSet PaginasDaMensagem(const QTextDocument& mensagem, const QString& titulo) {
  TPageSet set;
  set.Title = titulo;
  set.Setup.Paper = TPaperSize::A4;
  const TPageSetup& s = set.Setup;
  const int altura = s.Height() - s.TopMargin - s.BottomMargin;
  std::unique_ptr<QTextDocument> doc(mensagem.clone());
  doc->setDocumentMargin(0);
  doc->setTextWidth(UnitsToPixels(s.Width() - s.LeftMargin - s.RightMargin));
  TPage* pagina = nullptr;
  int topo = 0;  // where the page begins, in the text's units
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    const QPointF origem = doc->documentLayout()->blockBoundingRect(b).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine linha = layout->lineAt(i);
      const int y = PixelsToUnits(origem.y() + linha.y());
      const int h = PixelsToUnits(linha.height());
      if (!pagina || y + h - topo > altura) {
        pagina = &set.AddPage();
        topo = y;
      }
      const int inicioLinha = linha.textStart(), fimLinha = inicioLinha + linha.textLength();
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int ini = std::max(f.position() - b.position(), inicioLinha);
        const int fim = std::min(f.position() - b.position() + f.length(), fimLinha);
        if (ini >= fim) continue;
        TPageItem item;
        item.Text = b.text().mid(ini, fim - ini).remove(QChar::LineSeparator);
        if (item.Text.trimmed().isEmpty()) continue;
        const QTextCharFormat fmt = f.charFormat();
        item.Font = fmt.font();
        if (fmt.foreground().style() != Qt::NoBrush) item.Color = fmt.foreground().color();
        const qreal x = linha.cursorToX(ini);
        item.X = s.LeftMargin + PixelsToUnits(origem.x() + x);
        item.Y = s.TopMargin + y - topo;
        item.Width = PixelsToUnits(linha.cursorToX(fim) - x);
        item.Height = h;
        pagina->Items.push_back(item);
      }
    }
  }
  if (set.PageCount() == 0) set.AddPage();
  set.SetFinished(true);
  return set;
}

}  // namespace

bool ConfereAcessoEmail() {
  if (ItemAlcancavel(QStringLiteral("mnuSendMail"))) return true;
  MessageDlg(QStringLiteral("Usuário sem permissão para enviar e-mail ou configurar a conta de "
                            "e-mail."),
             kEmailAtencao, mtWarning, mbOK);
  return false;
}

QString TfrmEmail::ArquivoCAParaTestes;

TContaEmail LeContaEmail(TDataSet& geem) {
  TContaEmail c;
  if (!geem.Active() || geem.IsEmpty()) return c;
  c.email = TextoCampo(geem, "EMAIL");
  c.smtp = TextoCampo(geem, "SMTP");
  c.nome = TextoCampo(geem, "NOME");
  c.usuario = TextoCampo(geem, "USUARIO");
  c.autentica = TextoCampo(geem, "AUTENTICA") == QLatin1String("S");
  const std::optional<QString> senha = DecifraSenhaEmail(TextoCampo(geem, "SENHA"));
  c.senha = senha.value_or(QString());
  c.senhaIlegivel = !senha.has_value();
  return c;
}

net::SmtpConta SmtpDaConta(const TContaEmail& conta) {
  net::SmtpConta s = net::ContaDeServidor(conta.smtp);
  s.autentica = conta.autentica;
  s.usuario = conta.usuario;
  s.senha = conta.senha;
  s.tempoConexaoMs = 5000;
  return s;
}

// ---- account dialog ------------------------------------------------------------------

TfrmEmailCfg::TfrmEmailCfg(TDataSource* dsConta, QWidget* parent)
    : QDialog(parent), dsConta_(dsConta) {
  setObjectName(QStringLiteral("frmEmailCfg"));
  setWindowTitle(QStringLiteral("Configurar conta de e-mail"));
  auto* campos = new QFormLayout;
  auto campo = [&](TDBEdit*& e, const char* nome, const char* campoTabela, const QString& rotulo) {
    e = new TDBEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataSource(dsConta_);
    e->SetDataField(QString::fromLatin1(campoTabela));
    campos->addRow(NovoRotulo(rotulo, e, this), e);
  };
  campo(dbedtNome, "dbedtNome", "NOME", QStringLiteral("&Nome"));
  campo(dbedtEmail, "dbedtEmail", "EMAIL", QStringLiteral("E-&mail"));
  campo(dbedtUsuario, "dbedtUsuario", "USUARIO", QStringLiteral("&Usuário"));
  edtSenha = new QLineEdit(this);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtSenha->setEchoMode(QLineEdit::Password);
  campos->addRow(NovoRotulo(QStringLiteral("&Senha"), edtSenha, this), edtSenha);
  campo(dbedtSMTP, "dbedtSMTP", "SMTP", QStringLiteral("Servidor SM&TP"));
  dbedtSMTP->setToolTip(
      QStringLiteral("Nome do servidor, opcionalmente seguido da porta: smtp.exemplo.com.br:587"));
  ckbAutentica = new QCheckBox(
      QStringLiteral("Efetuar logon utilizando 'Autenticação de senha segu&ra'"), this);
  ckbAutentica->setObjectName(QStringLiteral("ckbAutentica"));
  bbtnOkRel = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOkRel->setObjectName(QStringLiteral("bbtnOkRel"));
  bbtnOkRel->setDefault(true);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOkRel);
  botoes->addWidget(bbtnCancela);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(campos);
  layout->addWidget(ckbAutentica);
  layout->addLayout(botoes);
  setMinimumWidth(460);
  connect(bbtnOkRel, &QPushButton::clicked, this, &TfrmEmailCfg::bbtnOkRelClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEmailCfg::~TfrmEmailCfg() {
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

void TfrmEmailCfg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmEmailCfg::FormShow() {
  TDataSet* d = dsConta_ ? dsConta_->DataSet() : nullptr;
  if (d && d->Active()) ckbAutentica->setChecked(TextoCampo(*d, "AUTENTICA") == QLatin1String("S"));
}

void TfrmEmailCfg::bbtnOkRelClick() {
  TDataSet* d = dsConta_ ? dsConta_->DataSet() : nullptr;
  if (!d || !d->Active()) return;
  const QString senha = edtSenha->text();
  if (senha.toUtf8().size() > kSenhaEmailMaxBytes) {
    MessageDlg(QStringLiteral("A senha pode ter no máximo %1 caracteres.").arg(kSenhaEmailMaxBytes),
               kEmailAtencao, mtWarning, mbOK);
    edtSenha->setFocus();
    return;
  }
  // The controls write their text into the record when they lose the focus; OK may be
  // pressed from inside one of them.
  bbtnOkRel->setFocus();
  const QString cifrada = CifraSenhaEmail(senha);
  TField* campo = d->FieldByName(QStringLiteral("SENHA"));
  campo->SetAsString(cifrada);
  // A catalogue older than the encrypted password keeps a field too short for it: a cut
  // value could never be read back, so nothing is stored.
  if (campo->AsString().trimmed() != cifrada) {
    MessageDlg(QStringLiteral("O campo de senha da tabela GEEM é menor que o necessário.\r"
                              "Atualize o arquivo de estruturas (GERAL.STR) e tente novamente."),
               kEmailAtencao, mtError, mbOK);
    return;
  }
  d->FieldByName(QStringLiteral("AUTENTICA"))
      ->SetAsString(ckbAutentica->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
  d->Post();
  accept();
}

void TfrmEmailCfg::done(int resultado) {
  TDataSet* d = dsConta_ ? dsConta_->DataSet() : nullptr;
  if (d && (d->State() == dsEdit || d->State() == dsInsert)) d->Cancel();
  QDialog::done(resultado);
}

// ---- composer ------------------------------------------------------------------------

TfrmEmail::TfrmEmail(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEmail"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Mensagem eletrônica (e-Mail)"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setProperty("HelpContext", 1051);
  CriaMenus();
  CriaBarras();
  CriaCabecalho();

  rtxtMail = new QTextEdit(this);
  rtxtMail->setObjectName(QStringLiteral("rtxtMail"));
  rtxtMail->setAcceptRichText(true);
  auto* menuTexto = new QMenu(rtxtMail);
  menuTexto->addActions({mnuDesfazer, mnuRecortar, mnuCopiar, mnuColar, mnuSelectAll, mnuSair});
  rtxtMail->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(rtxtMail, &QWidget::customContextMenuRequested, this,
          [this, menuTexto](const QPoint& p) { menuTexto->exec(rtxtMail->mapToGlobal(p)); });

  auto* barraEstado = new QStatusBar(this);
  barraEstado->setObjectName(QStringLiteral("StatusBar"));
  barraEstado->setSizeGripEnabled(false);
  const int larguras[4] = {60, 60, 70, 0};
  for (int i = 0; i < 4; ++i) {
    stbPainel[i] = new QLabel(this);
    stbPainel[i]->setFrameShape(QFrame::StyledPanel);
    if (larguras[i]) stbPainel[i]->setMinimumWidth(larguras[i]);
    barraEstado->addWidget(stbPainel[i], larguras[i] ? 0 : 1);
  }
  lblAnexoDoCustPrev = new QLabel(this);
  lblAnexoDoCustPrev->setObjectName(QStringLiteral("lblAnexoDoCustPrev"));
  lblAnexoDoCustPrev->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->setMenuBar(mnuPrincipal);
  layout->addWidget(tlbPrincipal);
  layout->addWidget(tlbFormato);
  auto* cabecalho = new QWidget(this);
  auto* grade = new QGridLayout(cabecalho);
  grade->setContentsMargins(6, 2, 6, 2);
  auto rotulo = [this](const QString& t, QWidget* campo) { return NovoRotulo(t, campo, this); };
  grade->addWidget(rotulo(QStringLiteral("Para:"), edtPara), 0, 0);
  grade->addWidget(edtPara, 0, 1);
  grade->addWidget(rotulo(QStringLiteral("Cc:"), edtCc), 1, 0);
  grade->addWidget(edtCc, 1, 1);
  grade->addWidget(rotulo(QStringLiteral("Assunto:"), edtAssunto), 2, 0);
  grade->addWidget(edtAssunto, 2, 1);
  grade->addWidget(rotulo(QStringLiteral("Anexar:"), lvFiles), 0, 2, Qt::AlignTop);
  grade->addWidget(lvFiles, 0, 3, 3, 1);
  grade->setColumnStretch(1, 3);
  grade->setColumnStretch(3, 2);
  layout->addWidget(cabecalho);
  layout->addWidget(rtxtMail, 1);
  layout->addWidget(barraEstado);
  resize(800, 560);

  tabGEEM = std::make_unique<TZrTable>();
  tabGEEM->SetZRArquivo(QStringLiteral("GEEM"));
  tabGEEM->SetZRisGeral(true);
  tabGEEM->BeforeEdit = [this](TDataSet&) { tabGEEMBeforeEdit(); };
  dsConta = std::make_unique<TDataSource>(tabGEEM.get());
  // Without the account the composer still opens: sending then tells what is missing.
  try {
    AbreArquivo(*tabGEEM, QStringLiteral("GEEM"), {}, {}, {}, true, false, true);
  } catch (const std::exception&) {
    tabGEEM->Close();
  }

  cmbFont->SetFontName(rtxtMail->font().family());
  cmbSize->setCurrentText(QStringLiteral("10"));
  rtxtMail->setFontPointSize(10);

  connect(rtxtMail, &QTextEdit::cursorPositionChanged, this, &TfrmEmail::rtxtMailSelectionChange);
  connect(rtxtMail, &QTextEdit::selectionChanged, this, &TfrmEmail::rtxtMailSelectionChange);
  rtxtMailSelectionChange();
  // What the user types first is the address.
  edtPara->setFocus(Qt::OtherFocusReason);
}

TfrmEmail::~TfrmEmail() {
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
  if (tabGEEM) {
    tabGEEM->BeforeEdit = nullptr;
    if (tabGEEM->State() == dsEdit || tabGEEM->State() == dsInsert) tabGEEM->Cancel();
    tabGEEM->Close();
  }
}

void TfrmEmail::CriaMenus() {
  mnuPrincipal = new QMenuBar(this);
  mnuEnviar = EmailAcao(this, "mnuEnviar", QStringLiteral("Enviar e-mail"), QKeySequence(QStringLiteral("Ctrl+E")));
  mnuConta = EmailAcao(this, "mnuConta", QStringLiteral("Configurar conta"), {});
  mnuAbrir = EmailAcao(this, "mnuAbrir", QStringLiteral("Abrir"), QKeySequence(QStringLiteral("Ctrl+A")));
  mnuSalvar = EmailAcao(this, "mnuSalvar", QStringLiteral("Salvar"), QKeySequence(QStringLiteral("Ctrl+S")));
  mnuImprimir = EmailAcao(this, "mnuImprimir", QStringLiteral("Imprimir"), QKeySequence(QStringLiteral("Ctrl+P")));
  mnuSair = EmailAcao(this, "mnuSair", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
  mnuDesfazer = EmailAcao(this, "mnuDesfazer", QStringLiteral("Desfazer"), QKeySequence(QStringLiteral("Ctrl+Z")));
  mnuRecortar = EmailAcao(this, "mnuRecortar", QStringLiteral("Recortar"), QKeySequence(QStringLiteral("Ctrl+X")));
  mnuCopiar = EmailAcao(this, "mnuCopiar", QStringLiteral("Copiar"), QKeySequence(QStringLiteral("Ctrl+C")));
  mnuColar = EmailAcao(this, "mnuColar", QStringLiteral("Colar"), QKeySequence(QStringLiteral("Ctrl+V")));
  mnuSelectAll = EmailAcao(this, "mnuSelectAll", QStringLiteral("Selecionar tudo"), QKeySequence(QStringLiteral("Ctrl+T")));
  mnuAnexo = EmailAcao(this, "mnuAnexo", QStringLiteral("Anexo..."), QKeySequence(QStringLiteral("Ctrl+N")));
  mnuFonte = EmailAcao(this, "mnuFonte", QStringLiteral("Fonte"), QKeySequence(QStringLiteral("Ctrl+F")));
  QMenu* arquivo = mnuPrincipal->addMenu(QStringLiteral("Arquivo"));
  arquivo->addActions({mnuEnviar, mnuConta});
  arquivo->addSeparator();
  arquivo->addActions({mnuAbrir, mnuSalvar, mnuImprimir});
  arquivo->addSeparator();
  arquivo->addAction(mnuSair);
  mnuPrincipal->addMenu(QStringLiteral("Editar"))
      ->addActions({mnuDesfazer, mnuRecortar, mnuCopiar, mnuColar, mnuSelectAll});
  mnuPrincipal->addMenu(QStringLiteral("Inserir"))->addAction(mnuAnexo);
  mnuPrincipal->addMenu(QStringLiteral("Formatar"))->addAction(mnuFonte);

  connect(mnuEnviar, &QAction::triggered, this, &TfrmEmail::tlbtnEnviarClick);
  connect(mnuConta, &QAction::triggered, this, &TfrmEmail::mnuContaClick);
  connect(mnuAbrir, &QAction::triggered, this, &TfrmEmail::tlbtnAbrirClick);
  connect(mnuSalvar, &QAction::triggered, this, &TfrmEmail::tlbtnSalvarClick);
  connect(mnuImprimir, &QAction::triggered, this, &TfrmEmail::tlbtnImprimirClick);
  connect(mnuSair, &QAction::triggered, this, &TfrmEmail::tlbSairClick);
  connect(mnuAnexo, &QAction::triggered, this, &TfrmEmail::mnuAnexoClick);
  connect(mnuFonte, &QAction::triggered, this, &TfrmEmail::mnuFonteClick);
  connect(mnuDesfazer, &QAction::triggered, this, [this] { rtxtMail->undo(); });
  connect(mnuRecortar, &QAction::triggered, this, [this] { rtxtMail->cut(); });
  connect(mnuCopiar, &QAction::triggered, this, [this] { rtxtMail->copy(); });
  connect(mnuColar, &QAction::triggered, this, [this] { rtxtMail->paste(); });
  connect(mnuSelectAll, &QAction::triggered, this, [this] { rtxtMail->selectAll(); });
}

void TfrmEmail::CriaBarras() {
  tlbPrincipal = new QToolBar(this);
  tlbPrincipal->setObjectName(QStringLiteral("tlbPrincipal"));
  tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  auto botao = [this](QToolButton*& b, const char* nome, const QString& texto, const char* icone,
                      QAction* acao) {
    b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icone)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // As a tool bar's own buttons: never the focus, so neither typing nor a space presses one.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, acao, &QAction::trigger);
    tlbPrincipal->addWidget(b);
  };
  botao(tlbtnEnviar, "tlbtnEnviar", QStringLiteral("&Enviar"), "mail-send", mnuEnviar);
  botao(tlbtnAbrir, "tlbtnAbrir", QStringLiteral("&Abrir"), "document-open", mnuAbrir);
  botao(tlbtnSalvar, "tlbtnSalvar", QStringLiteral("&Salvar"), "document-save", mnuSalvar);
  botao(tlbtnImprimir, "tlbtnImprimir", QStringLiteral("&Imprimir"), "document-print", mnuImprimir);
  // One letter a button: with "&Abrir" before it, Alt+A pressed either by turns.
  botao(tlbtnAnexar, "tlbtnAnexar", QStringLiteral("A&nexar"), "mail-attachment", mnuAnexo);
  botao(tlbtnSair, "tlbtnSair", QStringLiteral("Sai&r"), "application-exit", mnuSair);

  tlbFormato = new QToolBar(this);
  tlbFormato->setObjectName(QStringLiteral("tlbFormato"));
  cmbFont = new TFontComboBox(this);
  cmbFont->setObjectName(QStringLiteral("cmbFont"));
  cmbFont->setMinimumWidth(170);
  cmbSize = new QComboBox(this);
  cmbSize->setObjectName(QStringLiteral("cmbSize"));
  cmbSize->setEditable(true);
  cmbSize->setInsertPolicy(QComboBox::NoInsert);
  cmbSize->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                     "48", "72"});
  cmbColor = new TColorComboBox(this);
  cmbColor->setObjectName(QStringLiteral("cmbColor"));
  tlbFormato->addWidget(cmbFont);
  tlbFormato->addWidget(cmbSize);
  tlbFormato->addWidget(cmbColor);
  tlbFormato->addSeparator();
  // Without an icon theme the buttons show a short text, so the bar fits the window.
  auto acao = [this](QAction*& a, const char* nome, const QString& dica, const char* icone,
                     bool marcavel, const QString& curto) {
    const QString tema = QString::fromLatin1(icone);
    a = QIcon::hasThemeIcon(tema) ? tlbFormato->addAction(QIcon::fromTheme(tema), dica)
                                  : tlbFormato->addAction(curto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setToolTip(dica);
    a->setCheckable(marcavel);
  };
  acao(tlbCut, "tlbCut", QStringLiteral("Recortar"), "edit-cut", false, QStringLiteral("Recortar"));
  acao(tlbCopy, "tlbCopy", QStringLiteral("Copiar"), "edit-copy", false, QStringLiteral("Copiar"));
  acao(tlbPaste, "tlbPaste", QStringLiteral("Colar"), "edit-paste", false, QStringLiteral("Colar"));
  acao(tlbUndo, "tlbUndo", QStringLiteral("Desfazer"), "edit-undo", false, QStringLiteral("Desfazer"));
  tlbFormato->addSeparator();
  acao(tlbBold, "tlbBold", QStringLiteral("Negrito"), "format-text-bold", true, QStringLiteral("N"));
  acao(tlbItalic, "tlbItalic", QStringLiteral("Itálico"), "format-text-italic", true, QStringLiteral("I"));
  acao(tlbUnderline, "tlbUnderline", QStringLiteral("Sublinhado"), "format-text-underline", true,
       QStringLiteral("S"));
  tlbFormato->addSeparator();
  acao(tlbLeft, "tlbLeft", QStringLiteral("Alinhar à esquerda"), "format-justify-left", true,
       QStringLiteral("Esq."));
  acao(tlbCenter, "tlbCenter", QStringLiteral("Centralizar"), "format-justify-center", true,
       QStringLiteral("Centro"));
  acao(tlbRight, "tlbRight", QStringLiteral("Alinhar à direita"), "format-justify-right", true,
       QStringLiteral("Dir."));

  connect(tlbCut, &QAction::triggered, mnuRecortar, &QAction::trigger);
  connect(tlbCopy, &QAction::triggered, mnuCopiar, &QAction::trigger);
  connect(tlbPaste, &QAction::triggered, mnuColar, &QAction::trigger);
  connect(tlbUndo, &QAction::triggered, mnuDesfazer, &QAction::trigger);
  connect(tlbBold, &QAction::triggered, this, [this](bool on) {
    Formata([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  });
  connect(tlbItalic, &QAction::triggered, this,
          [this](bool on) { Formata([on](QTextCharFormat& f) { f.setFontItalic(on); }); });
  connect(tlbUnderline, &QAction::triggered, this,
          [this](bool on) { Formata([on](QTextCharFormat& f) { f.setFontUnderline(on); }); });
  connect(tlbLeft, &QAction::triggered, this, [this] { Alinha(Qt::AlignLeft); });
  connect(tlbCenter, &QAction::triggered, this, [this] { Alinha(Qt::AlignHCenter); });
  connect(tlbRight, &QAction::triggered, this, [this] { Alinha(Qt::AlignRight); });
  cmbFont->OnChange = [this] { cmbFontChange(); };
  cmbColor->OnChange = [this] { cmbColorChange(); };
  connect(cmbSize, &QComboBox::activated, this, &TfrmEmail::cmbSizeChange);
  connect(cmbSize->lineEdit(), &QLineEdit::editingFinished, this, &TfrmEmail::cmbSizeChange);
}

void TfrmEmail::CriaCabecalho() {
  auto endereco = [this](TComboEdit*& e, const char* nome, void (TfrmEmail::*clique)()) {
    e = new TComboEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetGlyphKind(gkEllipsis);
    e->SetButtonHint(QStringLiteral("Pesquisar o e-mail de uma empresa (F2)"));
    e->OnButtonClick = [this, clique] { (this->*clique)(); };
  };
  endereco(edtPara, "edtPara", &TfrmEmail::edtParaButtonClick);
  endereco(edtCc, "edtCc", &TfrmEmail::edtCcButtonClick);
  edtAssunto = new QLineEdit(this);
  edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
  lvFiles = new QTreeWidget(this);
  lvFiles->setObjectName(QStringLiteral("lvFiles"));
  lvFiles->setHeaderLabels({QStringLiteral("Filename/ContentType")});
  lvFiles->setRootIsDecorated(false);
  lvFiles->setMaximumHeight(90);
  lvFiles->installEventFilter(this);
}

bool TfrmEmail::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lvFiles && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveAnexoSelecionado();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmEmail::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TfrmEmail::FormShow() {
  if (Tag == 1 && !lblAnexoDoCustPrev->text().isEmpty()) Anexa(lblAnexoDoCustPrev->text());
}

void TfrmEmail::closeEvent(QCloseEvent* event) {
  // The transfer runs inside this window's event processing: it must end first.
  if (enviando_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmEmail::reject() {
  if (enviando_) return;
  QDialog::reject();
}

void TfrmEmail::tlbSairClick() {
  close();
}

// ---- attachments ----------------------------------------------------------------------

void TfrmEmail::Anexa(const QString& arquivo) {
  MailMessage.anexos << net::AnexoDeArquivo(arquivo);
  AtualizaAnexos();
}

void TfrmEmail::AtualizaAnexos() {
  lvFiles->clear();
  for (const net::AnexoEmail& a : MailMessage.anexos)
    new QTreeWidgetItem(lvFiles, {net::DescricaoAnexo(a)});
}

void TfrmEmail::RemoveAnexoSelecionado() {
  const int i = lvFiles->indexOfTopLevelItem(lvFiles->currentItem());
  if (i < 0 || i >= MailMessage.anexos.size()) return;
  MailMessage.anexos.removeAt(i);
  delete lvFiles->takeTopLevelItem(i);
}

void TfrmEmail::mnuAnexoClick() {
  if (!mnuAnexo->isEnabled()) return;
  const QString arquivo =
      EmailEscolheArquivo(this, false, {}, QStringLiteral("Todos os arquivos (*)"));
  if (!arquivo.isEmpty()) Anexa(arquivo);
}

// ---- addresses ------------------------------------------------------------------------

void TfrmEmail::PesquisaEndereco(TComboEdit* campo) {
  if (campo->ReadOnly()) return;
  PesquisaEmpresas({campo}, {QStringLiteral("CODIGO")}, {});
  const QString codigo = campo->text().trimmed();
  if (codigo.isEmpty()) return;
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
  if (LocalizaValor(gece, QStringLiteral("CODIGO"), codigo))
    campo->setText(gece.FieldByName(QStringLiteral("E_MAIL"))->AsString().trimmed());
  gece.Close();
}

void TfrmEmail::edtParaButtonClick() {
  PesquisaEndereco(edtPara);
}

void TfrmEmail::edtCcButtonClick() {
  PesquisaEndereco(edtCc);
}

// ---- account --------------------------------------------------------------------------

void TfrmEmail::mnuContaClick() {
  if (!ConfereAcessoEmail()) return;
  if (!tabGEEM->Active()) {
    MessageDlg(QStringLiteral("A tabela da conta de e-mail (GEEM) não pôde ser aberta."),
               kEmailAtencao, mtError, mbOK);
    return;
  }
  TfrmEmailCfg cfg(dsConta.get(), this);
  if (tabGEEM->IsEmpty())
    tabGEEM->Append();
  else
    tabGEEM->Edit();
  const std::optional<QString> senha = DecifraSenhaEmail(TextoCampo(*tabGEEM, "SENHA"));
  cfg.edtSenha->setText(senha.value_or(QString()));
  if (!senha) cfg.edtSenha->setPlaceholderText(QStringLiteral("digite a senha novamente"));
  ExecDialog(cfg);
}

void TfrmEmail::tabGEEMBeforeEdit() {
  // Edits begin only from the account dialog, which reads the password itself.
}

// ---- sending --------------------------------------------------------------------------

void TfrmEmail::MostraEstado(const QString& texto) {
  stbPainel[3]->setText(texto);
}

void TfrmEmail::MailConnected() {
  MostraEstado(QStringLiteral("Conexão efetuada, aguarde envio..."));
}
void TfrmEmail::MailWorkBegin() {
  MostraEstado(QStringLiteral("Enviando e-mail..."));
}
void TfrmEmail::MailWorkEnd() {
  enviado_ = true;
  MostraEstado(QStringLiteral("E-Mail enviado com sucesso!"));
}
void TfrmEmail::MailDisconnected() {
  MostraEstado(enviado_ ? QStringLiteral("E-Mail enviado com sucesso!")
                        : QStringLiteral("Conexão com o servidor foi recusada."));
}

void TfrmEmail::tlbtnEnviarClick() {
  if (enviando_) return;
  if (!ConfereAcessoEmail()) return;
  if (edtPara->text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Endereço de destino ainda não foi informado."), kEmailAtencao,
               mtInformation, mbOK);
    return;
  }
  if (edtAssunto->text().trimmed().isEmpty()) edtAssunto->setText(QStringLiteral("ORBALISTRA - Contábil"));
  const QString problema = QStringLiteral(
      "Problemas na comunicação com o servidor.\rConexão recusada, verifique se o acesso a "
      "internet esta funcionando, se as configurações de sua conta de email estão corretas e "
      "tente novamente.\r");

  const TContaEmail conta = LeContaEmail(*tabGEEM);
  if (conta.autentica && conta.senhaIlegivel) {
    MessageDlg(QStringLiteral("A senha da conta de e-mail não pôde ser lida nesta estação.\r"
                              "Informe-a novamente em \"Configurar conta\"."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  net::MensagemEmail msg = MailMessage;
  msg.remetente = conta.email;
  msg.nomeRemetente = conta.nome;
  msg.para = net::SeparaEnderecos(edtPara->text());
  msg.cc = net::SeparaEnderecos(edtCc->text());
  msg.assunto = edtAssunto->text();
  msg.corpo = rtxtMail->toPlainText();
  msg.data = QDateTime::currentDateTime();
  QStringList destinatarios;
  for (const QString& e : msg.para + msg.cc) destinatarios << net::EnderecoSimples(e);

  enviando_ = true;
  enviado_ = false;
  tlbtnEnviar->setEnabled(false);
  mnuEnviar->setEnabled(false);
  MostraEstado(QStringLiteral("Aguarde, enviando e-mail..."));
  QApplication::processEvents();
  QString erro;
  try {
    for (net::AnexoEmail& a : msg.anexos) net::LeAnexo(a);
    const QByteArray bytes = net::MontaMensagem(msg);
    net::SmtpConta smtp = SmtpDaConta(conta);
    smtp.arquivoCA = ArquivoCAParaTestes;
    Mail.AoEvento = [this](net::SmtpEvento e) {
      switch (e) {
        case net::SmtpEvento::Conectado: MailConnected(); break;
        case net::SmtpEvento::EnvioIniciado: MailWorkBegin(); break;
        case net::SmtpEvento::EnvioTerminado: MailWorkEnd(); break;
        case net::SmtpEvento::Desconectado: MailDisconnected(); break;
      }
    };
    Mail.AoAguardar = [] {
      QApplication::processEvents();
      return true;
    };
    Mail.Envia(smtp, conta.email, destinatarios, bytes);
  } catch (const net::MimeErro& e) {
    erro = e.Mensagem;
    MailDisconnected();
  } catch (const net::SmtpErro& e) {
    erro = e.Detalhe.isEmpty() ? e.Mensagem : e.Mensagem + QStringLiteral(" (") + e.Detalhe + u')';
  }
  enviando_ = false;
  tlbtnEnviar->setEnabled(true);
  mnuEnviar->setEnabled(true);
  if (erro.isEmpty())
    MessageDlg(QStringLiteral("Seu e-Mail foi enviado para \"") + edtPara->text() +
                   QStringLiteral(" com sucesso !"),
               QStringLiteral("Informação !"), mtInformation, mbOK);
  else
    MessageDlg(problema + erro, QStringLiteral("Atenção!"), mtWarning, mbOK);
}

// ---- files ------------------------------------------------------------------------------

void TfrmEmail::tlbtnAbrirClick() {
  if (!mnuAbrir->isEnabled()) return;
  bool somenteLeitura = false;
  const QString arquivo =
      EmailEscolheArquivo(this, false, QStringLiteral("email.rtf"), kEmailFiltroRtf, &somenteLeitura);
  if (arquivo.isEmpty()) return;
  // The draft may lie in the data tree: never read through a link planted there.
  QByteArray rtf;
  QString motivo;
  if (!ReadNamedFile(arquivo, rtf, &motivo)) {
    MessageDlg(QStringLiteral("Não foi possível ler o arquivo %1.\n%2").arg(arquivo, motivo),
               kEmailAtencao, mtWarning, mbOK);
    return;
  }
  if (!RtfParaDocumento(rtf, *rtxtMail->document())) {
    MessageDlg(QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivo), kEmailAtencao,
               mtWarning, mbOK);
    return;
  }
  rtxtMail->setReadOnly(somenteLeitura);
}

void TfrmEmail::tlbtnSalvarClick() {
  if (!mnuSalvar->isEnabled()) return;
  QString arquivo = EmailEscolheArquivo(this, true, QStringLiteral("email.rtf"), kEmailFiltroRtf);
  if (arquivo.isEmpty()) return;
  if (QFileInfo(arquivo).suffix().isEmpty()) arquivo += QStringLiteral(".rtf");
  // Written beside and renamed over: a save that fails (a full disk) keeps the older draft.
  platform::os::TTreeSaveFile f(arquivo);
  const QByteArray rtf = DocumentoParaRtf(*rtxtMail->document());
  const bool aberto = f.open(QIODevice::WriteOnly);
  if (aberto && f.write(rtf) != rtf.size()) f.cancelWriting();
  if (!aberto || !platform::os::CommitWhole(f)) {
    MessageDlg(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo), kEmailAtencao,
               mtError, mbOK);
    return;
  }
  arquivoSalvo_ = arquivo;
}

void TfrmEmail::tlbtnImprimirClick() {
  TPageSet paginas = PaginasDaMensagem(*rtxtMail->document(), arquivoSalvo_);
  ImprimePaginas(this, paginas);
}

// ---- formatting -------------------------------------------------------------------------

void TfrmEmail::Formata(const std::function<void(QTextCharFormat&)>& muda) {
  QTextCharFormat f;
  muda(f);
  QTextCursor c = rtxtMail->textCursor();
  c.mergeCharFormat(f);
  rtxtMail->mergeCurrentCharFormat(f);
}

void TfrmEmail::Alinha(Qt::Alignment alinhamento) {
  rtxtMail->setAlignment(alinhamento);
  rtxtMailSelectionChange();
}

void TfrmEmail::cmbFontChange() {
  if (atualizandoFormato_) return;
  const QString familia = cmbFont->FontName();
  Formata([familia](QTextCharFormat& f) { f.setFontFamilies({familia}); });
}

void TfrmEmail::cmbSizeChange() {
  if (atualizandoFormato_) return;
  bool ok = false;
  const int tamanho = cmbSize->currentText().trimmed().toInt(&ok);
  if (!ok || tamanho <= 0) {
    MessageDlg(QStringLiteral("Valor incorreto."), kEmailAtencao, mtWarning, mbOK);
    rtxtMailSelectionChange();
    return;
  }
  Formata([tamanho](QTextCharFormat& f) { f.setFontPointSize(tamanho); });
}

void TfrmEmail::cmbColorChange() {
  if (atualizandoFormato_) return;
  const QColor cor = TColorToQColor(cmbColor->ColorValue());
  Formata([cor](QTextCharFormat& f) { f.setForeground(cor); });
}

void TfrmEmail::mnuFonteClick() {
  QFontDialog d(rtxtMail->currentFont(), this);
  if (ExecDialog(d) != QDialog::Accepted) return;
  const QFont fonte = d.selectedFont();
  Formata([fonte](QTextCharFormat& f) { f.setFont(fonte, QTextCharFormat::FontPropertiesSpecifiedOnly); });
  rtxtMailSelectionChange();
}

void TfrmEmail::rtxtMailSelectionChange() {
  atualizandoFormato_ = true;
  const QTextCharFormat f = rtxtMail->currentCharFormat();
  tlbBold->setChecked(f.fontWeight() >= QFont::Bold);
  tlbItalic->setChecked(f.fontItalic());
  tlbUnderline->setChecked(f.fontUnderline());
  const Qt::Alignment a = rtxtMail->alignment();
  tlbLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
  tlbCenter->setChecked(a & Qt::AlignHCenter);
  tlbRight->setChecked(a & Qt::AlignRight);
  const QStringList familias = f.fontFamilies().toStringList();
  if (!familias.isEmpty()) cmbFont->SetFontName(familias.first());
  if (f.fontPointSize() > 0) cmbSize->setCurrentText(QString::number(qRound(f.fontPointSize())));
  if (f.foreground().style() != Qt::NoBrush)
    cmbColor->SetColorValue(QColorToTColor(f.foreground().color()));
  const bool selecao = rtxtMail->textCursor().hasSelection();
  tlbCut->setEnabled(selecao);
  tlbCopy->setEnabled(selecao);
  mnuRecortar->setEnabled(selecao);
  mnuCopiar->setEnabled(selecao);
  const QTextCursor c = rtxtMail->textCursor();
  stbPainel[2]->setText(QStringLiteral("%1/%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
  atualizandoFormato_ = false;
}
