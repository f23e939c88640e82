#include "journal/integracaolog.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextCursor>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "journal/documentos.h"
#include "platform/os/savefile.h"
#include "platform/ui/message_service.h"

QPointer<TfrmIntegracaoLog> frmIntegracaoLog;

namespace {

constexpr char kTag[] = "Tag";

QAction* Acao(QToolBar* barra, const char* nome, const QString& texto, const QKeySequence& tecla) {
  QAction* a = barra->addAction(texto);
  a->setObjectName(QString::fromLatin1(nome));
  a->setShortcut(tecla);
  return a;
}

}  // namespace

TfrmIntegracaoLog::TfrmIntegracaoLog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmIntegracaoLog"));
  setWindowTitle(QStringLiteral("Relatório Informativo..."));
  setProperty(kTag, 0);
  resize(520, 380);

  tbrFerramentas = new QToolBar(this);
  tbrFerramentas->setObjectName(QStringLiteral("tbrFerramentas"));
  tbrFerramentas->setToolButtonStyle(Qt::ToolButtonTextOnly);
  mnuSalvar = Acao(tbrFerramentas, "mnuSalvar", QStringLiteral("Salvar"),
                   QKeySequence(QStringLiteral("Ctrl+S")));
  mnuImprimir = Acao(tbrFerramentas, "mnuImprimir", QStringLiteral("Imprimir"),
                     QKeySequence(QStringLiteral("Ctrl+R")));
  mnuFonte = Acao(tbrFerramentas, "mnuFonte", QStringLiteral("Fonte"),
                  QKeySequence(QStringLiteral("Ctrl+F")));
  // Esc closes the dialog on its own; the action names it in the bar
  mnuSair = Acao(tbrFerramentas, "mnuSair", QStringLiteral("Sair"), QKeySequence());

  memLogErros = new QPlainTextEdit(this);
  memLogErros->setObjectName(QStringLiteral("memLogErros"));
  memLogErros->setReadOnly(true);
  memLogErros->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memLogErros->setLineWrapMode(QPlainTextEdit::NoWrap);
  memLogErros->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffe1; }"));
  memLogErros->setFont(QFont(QStringLiteral("Tahoma")));
  memLogErros->setProperty(kTag, 0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbrFerramentas);
  layout->addWidget(memLogErros);

  connect(mnuSalvar, &QAction::triggered, this, &TfrmIntegracaoLog::mnuSalvarClick);
  connect(mnuImprimir, &QAction::triggered, this, &TfrmIntegracaoLog::mnuImprimirClick);
  connect(mnuFonte, &QAction::triggered, this, &TfrmIntegracaoLog::mnuFonteClick);
  connect(mnuSair, &QAction::triggered, this, &TfrmIntegracaoLog::mnuSairClick);
}

int TfrmIntegracaoLog::Tag() const {
  return property(kTag).toInt();
}
void TfrmIntegracaoLog::SetTag(int tag) {
  setProperty(kTag, tag);
}
int TfrmIntegracaoLog::TagMemo() const {
  return memLogErros->property(kTag).toInt();
}
void TfrmIntegracaoLog::SetTagMemo(int tag) {
  memLogErros->setProperty(kTag, tag);
}

void TfrmIntegracaoLog::AdicionaLinha(const QString& linha) {
  // appendPlainText drops the empty lines a report starts with
  QTextCursor cursor(memLogErros->document());
  cursor.movePosition(QTextCursor::End);
  if (temLinhas_) cursor.insertBlock();
  cursor.insertText(linha);
  temLinhas_ = true;
}

bool TfrmIntegracaoLog::SalvaEm(const QString& arquivo) const {
  platform::os::TTreeSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream s(&f);
  const QStringList linhas = memLogErros->toPlainText().split(QLatin1Char('\n'));
  for (const QString& l : linhas) s << l << '\n';
  s.flush();
  return platform::os::CommitWhole(f);
}

void TfrmIntegracaoLog::mnuSalvarClick() {
  const QString arquivo = QFileDialog::getSaveFileName(
      this, QStringLiteral("Salvar log de integração..."), QString(),
      QStringLiteral("Arquivo Texto (*.txt);;Arquivos de Log (*.log);;Todos os Arquivos (*.*)"));
  if (arquivo.isEmpty()) return;
  if (!SalvaEm(arquivo))
    throw std::runtime_error(
        QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo).toStdString());
}

void TfrmIntegracaoLog::mnuImprimirClick() {
  using namespace platform::ui;
  if (MessageBox(QStringLiteral("Deseja realmente imprimir este arquivo ?"),
                 QStringLiteral("Confirmação !"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  ImprimeLinhas(memLogErros->toPlainText().split(QLatin1Char('\n')));
}

void TfrmIntegracaoLog::ImprimeLinhas(const QStringList& linhas) {
  QPrinter impressora;
  QPainter p;
  if (!p.begin(&impressora))
    throw std::runtime_error("Não foi possível iniciar a impressão na impressora atual.");
  p.setFont(memLogErros->font());
  const int altura = p.fontMetrics().lineSpacing();
  const int base = p.fontMetrics().ascent();
  const int limite = p.viewport().height();
  int y = 0;
  for (const QString& l : linhas) {
    if (y + altura > limite) {
      impressora.newPage();
      y = 0;
    }
    p.drawText(0, y + base, l);
    y += altura;
  }
  p.end();
}

void TfrmIntegracaoLog::mnuFonteClick() {
  bool ok = false;
  const QFont fonte = QFontDialog::getFont(&ok, memLogErros->font(), this);
  if (ok) memLogErros->setFont(fonte);
}

void TfrmIntegracaoLog::mnuSairClick() {
  reject();
}

void TfrmIntegracaoLog::done(int resultado) {
  FormClose();
  QDialog::done(resultado);
}

void TfrmIntegracaoLog::FormClose() {
  if (Tag() != 1) return;
  using namespace platform::ui;
  if (!PerguntaDiferencas.isEmpty()) {
    ContinuarComDiferencas =
        MessageBox(PerguntaDiferencas, QStringLiteral("Confirmação !"),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    return;
  }
  ContinuarComDiferencas =
      MessageBox(QStringLiteral("Deseja visualizar relatório mesmo com possíveis diferenças no "
                                "movimento ?"),
                 QStringLiteral("Confirmação !"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
