#include "janelas/configestacoes.h"

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/kittypes.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui = platform::ui;

namespace {

const QString kConfigestacoesAtencao = QStringLiteral("Atenção !");

}  // namespace

bool EhEstacaoCliente(const QString& estacao) {
  return estacao.trimmed().toUpper() == QLatin1String("CLIENT");
}

QString PastaDadosServidor() {
  return PastaDadosPadrao();
}

TErroPastaCliente VerificaPastaCliente(const QString& pasta) {
  if (pasta.trimmed().isEmpty()) return TErroPastaCliente::NaoInformada;
  // Either separator: the folder may be typed as the server's own system writes it. The
  // user tables and the shared registers lie in the "ORBALISTRA" folder, the data folder's
  // parent: a folder deeper down (a company's, picked by mistake) would find no users there
  // and let the station in without a password.
  QString d = pasta.trimmed().toUpper();
  d.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // "ORBALISTRA/../X" is not inside the product's folder.
  d = QDir::cleanPath(d);
  while (d.endsWith(QLatin1Char('/'))) d.chop(1);
  const qsizetype barra = d.lastIndexOf(QLatin1Char('/'));
  if (barra < 0 || !d.left(barra).endsWith(QLatin1String("/ORBALISTRA")))
    return TErroPastaCliente::ForaDoSistema;
  if (!QFileInfo(pasta.trimmed()).isDir()) return TErroPastaCliente::Inexistente;
  return TErroPastaCliente::Nenhum;
}

QString MensagemPastaCliente(TErroPastaCliente erro) {
  switch (erro) {
    case TErroPastaCliente::Nenhum:
      return {};
    case TErroPastaCliente::NaoInformada:
      return QStringLiteral("Caminho da estação servidora não foi informado !");
    case TErroPastaCliente::ForaDoSistema:
      return QStringLiteral(
          "Diretório informado está incorreto. Escolha o diretório <ORBALISTRA\\CONTABIL> da "
          "estação servidora.");
    case TErroPastaCliente::Inexistente:
      return QStringLiteral("Caminho especificado não é válido.");
  }
  return {};
}

bool ConferePastaCliente(const QString& pasta) {
  const TErroPastaCliente erro = VerificaPastaCliente(pasta);
  if (erro == TErroPastaCliente::Nenhum) return true;
  const unsigned icone =
      erro == TErroPastaCliente::NaoInformada ? ui::MB_ICONQUESTION : ui::MB_ICONWARNING;
  ui::MessageBox(MensagemPastaCliente(erro), kConfigestacoesAtencao, ui::MB_OK | icone);
  return false;
}

void AvisaFalhaLayout() {
  ui::MessageBox(QStringLiteral("Não foi possível gravar o arquivo de configuração:\r") +
                     QDir::toNativeSeparators(ArquivoLayoutIni()),
                 kConfigestacoesAtencao, ui::MB_OK | ui::MB_ICONWARNING);
}

TEscolhaEstacao CriaEscolhaEstacao(QWidget* pai, const char* nomePasta) {
  TEscolhaEstacao e;
  e.server = new QRadioButton(QStringLiteral("&SERVIDOR DE DADOS OU MONOUSUÁRIO"), pai);
  e.server->setObjectName(QStringLiteral("rdbServer"));
  e.client = new QRadioButton(QStringLiteral("ESTAÇÃO &CLIENTE (ACESSAR DADOS DA REDE)"), pai);
  e.client->setObjectName(QStringLiteral("rdbClient"));
  e.pasta = new TComboEdit(pai);
  e.pasta->setObjectName(QString::fromLatin1(nomePasta));
  e.pasta->SetGlyphKind(gkEllipsis);
  e.pasta->ClickKey = VK_F2;
  e.pasta->setEnabled(false);
  TComboEdit* pasta = e.pasta;
  pasta->OnButtonClick = [pasta] {
    const QString escolhida = QFileDialog::getExistingDirectory(
        pasta->window(), QStringLiteral("Selecione o diretório contábil da estação Servidora."),
        pasta->text());
    if (!escolhida.isEmpty()) pasta->setText(QDir::toNativeSeparators(escolhida));
  };
  return e;
}

// ---- the dialog ------------------------------------------------------------------------

TfrmConfigEstacoes::TfrmConfigEstacoes(const TPresetEstacao& preset, QWidget* parent)
    : QDialog(parent), pastaCliente_(preset.Dados) {
  setObjectName(QStringLiteral("frmConfigEstacoes"));
  setWindowTitle(QStringLiteral("Definir Tipo de Estação (Cliente / Servidor)"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  MontaForm();
  if (EhEstacaoCliente(preset.Estacao)) {
    rdbClient->setChecked(true);
    rdbClientClick();
  } else {
    rdbServer->setChecked(true);
    rdbServerClick();
  }
}

TfrmConfigEstacoes::~TfrmConfigEstacoes() = default;

void TfrmConfigEstacoes::MontaForm() {
  auto* l = new QVBoxLayout(this);
  lblTitulo = new QLabel(QStringLiteral("TIPO DE ESTAÇÃO"), this);
  QFont f = lblTitulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lblTitulo->setFont(f);
  lblTitulo->setAlignment(Qt::AlignCenter);
  l->addWidget(lblTitulo);

  auto* grupo = new QGroupBox(this);
  auto* g = new QVBoxLayout(grupo);
  const TEscolhaEstacao escolha = CriaEscolhaEstacao(grupo, "DirEstacao");
  rdbServer = escolha.server;
  rdbClient = escolha.client;
  DirEstacao = escolha.pasta;
  DirEstacao->setMinimumWidth(420);
  lblDiretorio =
      new QLabel(QStringLiteral("Selecione o diretório contábil da estação servidora:"), grupo);
  lblDiretorio->setBuddy(DirEstacao);
  g->addWidget(rdbServer);
  g->addWidget(rdbClient);
  g->addSpacing(8);
  g->addWidget(lblDiretorio);
  g->addWidget(DirEstacao);
  l->addWidget(grupo);

  auto* botoes = new QHBoxLayout;
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnOk->setDefault(true);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  bbtnCancela->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  l->addLayout(botoes);

  connect(rdbServer, &QRadioButton::clicked, this, &TfrmConfigEstacoes::rdbServerClick);
  connect(rdbClient, &QRadioButton::clicked, this, &TfrmConfigEstacoes::rdbClientClick);
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, &TfrmConfigEstacoes::bbtnCancelaClick);
}

void TfrmConfigEstacoes::rdbServerClick() {
  // The client folder typed so far comes back if the user returns to the client choice.
  if (DirEstacao->isEnabled()) pastaCliente_ = DirEstacao->text();
  DirEstacao->setText(QDir::toNativeSeparators(PastaDadosServidor()));
  DirEstacao->setEnabled(false);
  lblDiretorio->setEnabled(false);
}

void TfrmConfigEstacoes::rdbClientClick() {
  if (!DirEstacao->isEnabled()) DirEstacao->setText(pastaCliente_);
  DirEstacao->setEnabled(true);
  lblDiretorio->setEnabled(true);
  DirEstacao->setFocus(Qt::OtherFocusReason);
}

void TfrmConfigEstacoes::bbtnOkClick() {
  const bool cliente = rdbClient->isChecked();
  QString pasta;
  if (cliente) {
    pasta = DirEstacao->text().trimmed();
    if (!ConferePastaCliente(pasta)) {
      DirEstacao->setFocus(Qt::OtherFocusReason);
      return;
    }
  } else {
    pasta = PastaDadosServidor();
    if (!CriaPastaDadosPadrao()) {
      ui::MessageBox(QStringLiteral("Não foi possível criar a pasta de dados:\r") +
                         QDir::toNativeSeparators(pasta),
                     kConfigestacoesAtencao, ui::MB_OK | ui::MB_ICONWARNING);
      return;
    }
  }
  // The station's keys and the defaults of a new station go in together or not at all.
  {
    TGravacaoLayout gravacao;
    const QString sistema = QStringLiteral("SISTEMA");
    const bool ok = GravaLayoutTexto(sistema, QStringLiteral("Estação"),
                                     QLatin1String(cliente ? kEstacaoCliente : kEstacaoServidor)) &&
                    GravaLayoutTexto(sistema, QStringLiteral("Dados"), pasta) &&
                    GravaLayoutPadrao(TConfigLayout());
    if (!ok) {
      AvisaFalhaLayout();
      return;
    }
    gravacao.Confirma();
  }
  DiretorioUsuarios = pasta;
  DiretorioDadosIni = pasta;
  QDir::setCurrent(pasta);
  PodeFecharEstacao = true;
  accept();
}

void TfrmConfigEstacoes::bbtnCancelaClick() {
  QDir::setCurrent(PastaPrograma());
  PodeFecharEstacao = true;
  QDialog::reject();
}

void TfrmConfigEstacoes::reject() {
  if (PodeFecharEstacao) QDialog::reject();
}

void TfrmConfigEstacoes::closeEvent(QCloseEvent* event) {
  if (PodeFecharEstacao)
    QDialog::closeEvent(event);
  else
    event->ignore();
}

bool TfrmConfigEstacoes::GravaLayoutPadrao(const TConfigLayout& v) {
  const QString principal = QStringLiteral("Principal");
  const struct {
    const char* chave;
    bool valor;
  } chaves[] = {
      {"BarraPadrao", v.BarraPadrao}, {"BarraEmpresa", v.BarraEmpresa},
      {"BarraCadEmp", v.BarraCadEmp}, {"BarraMovimentos", v.BarraMovimentos},
      {"BarraAjuda", v.BarraAjuda},   {"BarraUtilitarios", v.BarraUtilitarios},
      {"ImgFundo", v.ImgFundo},       {"ImgCentro", v.ImgCentro},
      {"ImgInteiro", v.ImgInteiro},
  };
  for (const auto& c : chaves)
    if (!GravaLayoutLogico(principal, QLatin1String(c.chave), c.valor)) return false;
  return GravaLayoutLogico(QStringLiteral("AGENTE"), QStringLiteral("Habilitado"),
                           v.AgenteHabilitado) &&
         GravaLayoutTexto(QStringLiteral("AGENTE"), QStringLiteral("Nome"), v.AgenteNome);
}

bool AbreDialogoEstacao(const TPresetEstacao& preset) {
  TfrmConfigEstacoes dlg(preset);
  if (QScreen* tela = dlg.screen()) {
    dlg.adjustSize();
    dlg.move(tela->availableGeometry().center() - dlg.rect().center());
  }
  return ui::ExecDialog(dlg) == QDialog::Accepted;
}
