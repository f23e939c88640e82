#include "maintenance/suporte_form.h"

#include "core/funcoes.h"
#include "core/layoutini.h"
#include "janelas/logerroscon.h"
#include "janelas/login.h"
#include "maintenance/email_form.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The title drawn twice, the grey copy a little below and to the right, as a shadow.
class SuporteTitulo : public QWidget {
 public:
  explicit SuporteTitulo(QWidget* parent) : QWidget(parent) { setMinimumHeight(44); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    const QString texto = QStringLiteral("SUPORTE    TÉCNICO");
    p.setPen(QColor(128, 128, 128));
    p.drawText(rect().translated(3, 3), Qt::AlignCenter, texto);
    p.setPen(QColor(0, 0, 128));
    p.drawText(rect(), Qt::AlignCenter, texto);
  }
};

QLabel* SuporteLink(QWidget* dono, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, dono);
  l->setObjectName(QString::fromLatin1(nome));
  l->setCursor(Qt::PointingHandCursor);
  l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
  return l;
}

}  // namespace

std::function<void(QWidget*)> TfrmSuporte::VerificaNovasVersoes;
std::function<bool(const QUrl&)> TfrmSuporte::AbreSite;

TfrmSuporte::TfrmSuporte(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSuporte"));
  setWindowTitle(QStringLiteral("Suporte Técnico ao Cliente"));
  auto* titulo = new SuporteTitulo(this);
  auto* escritorios = new QLabel(
      QStringLiteral("Central de atendimento ORBALISTRA\n"
                     "São Paulo (SP): (11) 3000-0000    Belo Horizonte (MG): (31) 3000-0000\n"
                     "Segunda a sexta-feira, das 8h às 18h"),
      this);
  escritorios->setAlignment(Qt::AlignCenter);
  lblEMail = SuporteLink(this, "lblEMail", EnderecoSuporte);
  lblSite = SuporteLink(this, "lblSite", QString::fromLatin1(kSiteSuporte));
  for (QLabel* l : {lblEMail, lblSite}) l->installEventFilter(this);

  bbtnDetalhes = new QPushButton(QStringLiteral("&Detalhes"), this);
  bbtnDetalhes->setObjectName(QStringLiteral("bbtnDetalhes"));
  bbtnRefresh = new QPushButton(QStringLiteral("Verificar novas &Atualizações"), this);
  bbtnRefresh->setObjectName(QStringLiteral("bbtnRefresh"));
  bbtnOkEst = new QPushButton(QStringLiteral("OK"), this);
  bbtnOkEst->setObjectName(QStringLiteral("bbtnOkEst"));
  bbtnOkEst->setDefault(true);

  pnlDetalhes = new QWidget(this);
  pnlDetalhes->setObjectName(QStringLiteral("pnlDetalhes"));
  auto* detalhes = new QVBoxLayout(pnlDetalhes);
  detalhes->setContentsMargins(10, 4, 10, 4);
  detalhes->setSpacing(2);
  for (auto [l, nome] : {std::pair{&lblTpEst, "lblTpEst"}, {&lblPath, "lblPath"}, {&lblExe, "lblExe"},
                         {&lblVersion, "lblVersion"}, {&lblDataHora, "lblDataHora"}, {&lblSO, "lblSO"}}) {
    *l = new QLabel(pnlDetalhes);
    (*l)->setObjectName(QString::fromLatin1(nome));
    detalhes->addWidget(*l);
  }
  pnlDetalhes->hide();

  auto* contatos = new QGridLayout;
  contatos->addWidget(new QLabel(QStringLiteral("E-Mail:"), this), 0, 0, Qt::AlignRight);
  contatos->addWidget(lblEMail, 0, 1);
  contatos->addWidget(new QLabel(QStringLiteral("Web Site:"), this), 1, 0, Qt::AlignRight);
  contatos->addWidget(lblSite, 1, 1);
  contatos->setColumnStretch(1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(bbtnDetalhes);
  botoes->addWidget(bbtnRefresh);
  botoes->addStretch();
  botoes->addWidget(bbtnOkEst);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(titulo);
  layout->addWidget(escritorios);
  layout->addLayout(contatos);
  layout->addStretch();
  layout->addLayout(botoes);
  layout->addWidget(pnlDetalhes);
  setFixedSize(600, kAlturaFechada);

  connect(bbtnDetalhes, &QPushButton::clicked, this, &TfrmSuporte::bbtnDetalhesClick);
  connect(bbtnRefresh, &QPushButton::clicked, this, &TfrmSuporte::bbtnRefreshClick);
  connect(bbtnOkEst, &QPushButton::clicked, this, &TfrmSuporte::bbtnOkEstClick);
  // The window moves the focus itself while it is open.
  teclas_ = std::make_unique<platform::ui::KeyHookScope>(
      [this](QWidget* foco, QKeyEvent* e) { return Tecla(foco, e); });
  bbtnDetalhes->setFocus();
}

TfrmSuporte::~TfrmSuporte() {
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

bool TfrmSuporte::Tecla(QWidget* foco, QKeyEvent* e) {
  if (!foco || foco->window() != this || e->modifiers() & ~Qt::KeypadModifier) return false;
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  const bool soEnter = qobject_cast<QComboBox*>(foco) || qobject_cast<QRadioButton*>(foco);
  if (enter || (!soEnter && e->key() == Qt::Key_Down)) {
    // Enter on a button presses it, as everywhere in the program.
    if (enter && qobject_cast<QPushButton*>(foco)) return false;
    platform::ui::FieldNavigationHook::MoveFocus(foco, true);
    return true;
  }
  if (!soEnter && e->key() == Qt::Key_Up) {
    platform::ui::FieldNavigationHook::MoveFocus(foco, false);
    return true;
  }
  return false;
}

void TfrmSuporte::bbtnDetalhesClick() {
  const bool cliente =
      LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Estação")).trimmed().compare(
          QLatin1String("Client"), Qt::CaseInsensitive) == 0;
  lblTpEst->setText(QStringLiteral("Tipo de estação: ") +
                    (cliente ? QStringLiteral("Cliente") : QStringLiteral("Servidor")));
  lblPath->setText(QStringLiteral("Origem dos dados: ") +
                   LeLayoutTexto(QStringLiteral("SISTEMA"), QStringLiteral("Dados")).toLower());
  if (height() != kAlturaFechada) {
    pnlDetalhes->hide();
    setFixedSize(width(), kAlturaFechada);
    return;
  }
  const QFileInfo programa(QCoreApplication::applicationFilePath());
  lblExe->setText(QStringLiteral("Nome do executável: ") + programa.fileName());
  lblVersion->setText(QStringLiteral("Versão do Programa: ") +
                      (VersaoPrograma.isEmpty() ? VersaoExe() : VersaoPrograma));
  lblDataHora->setText(QStringLiteral("Data e hora da atualização: ") +
                       programa.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
  lblSO->setText(QStringLiteral("Sistema Operacional: ") + VersaoWindows());
  pnlDetalhes->show();
  setFixedSize(width(), kAlturaAberta);
}

void TfrmSuporte::bbtnRefreshClick() {
  if (VerificaNovasVersoes) {
    VerificaNovasVersoes(this);
    return;
  }
  platform::ui::MessageDlg(
      QStringLiteral("A verificação de novas versões não está disponível nesta instalação."),
      QStringLiteral("Atenção!"), platform::ui::mtInformation, platform::ui::mbOK);
}

void TfrmSuporte::lblEMailClick() {
  if (!ConfereAcessoEmail()) return;
  TfrmEmail email(this);
  email.edtPara->setText(lblEMail->text());
  email.edtPara->SetReadOnly(true);
  platform::ui::ExecDialog(email);
}

void TfrmSuporte::lblSiteClick() {
  const QUrl url(lblSite->text());
  if (AbreSite)
    AbreSite(url);
  else
    QDesktopServices::openUrl(url);
}

void TfrmSuporte::lblEMailMouseMove(QLabel* link) {
  link->setStyleSheet(QStringLiteral("color: red; text-decoration: underline;"));
}

void TfrmSuporte::lblEMailMouseLeave(QLabel* link) {
  link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
}

void TfrmSuporte::bbtnOkEstClick() {
  accept();
}

bool TfrmSuporte::eventFilter(QObject* watched, QEvent* event) {
  auto* link = qobject_cast<QLabel*>(watched);
  if (link && (link == lblEMail || link == lblSite)) {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::MouseMove:
        lblEMailMouseMove(link);
        break;
      case QEvent::Leave:
        lblEMailMouseLeave(link);
        break;
      case QEvent::MouseButtonRelease:
        if (link == lblEMail)
          lblEMailClick();
        else
          lblSiteClick();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
