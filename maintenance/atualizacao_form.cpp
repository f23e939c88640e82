#include "maintenance/atualizacao_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/layoutini.h"
#include "janelas/mainwindow.h"
#include "maintenance/atualizacao.h"
#include "maintenance/formas.h"
#include "platform/net/http_espera.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"

namespace {

const char kSuporteWebAtencao[] = "Atenção !";

void SuporteWebAviso(const QString& texto, unsigned icone) {
  platform::ui::MessageBox(texto, QString::fromUtf8(kSuporteWebAtencao),
                           platform::ui::MB_OK | icone);
}

QPushButton* SuporteWebBotao(const QString& texto, const char* nome, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QLatin1String(nome));
  b->setAutoDefault(false);  // Enter moves between the fields, as everywhere in the program
  return b;
}

}  // namespace

// ---- TfrmSuporteWeb --------------------------------------------------------------------------

TfrmSuporteWeb::TfrmSuporteWeb(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSuporteWeb"));
  setWindowTitle(QStringLiteral("Nova versão disponível no site !"));
  lblVersao = NovoTitulo(QStringLiteral("Versão disponível  ("), this);
  lblVersao->setObjectName(QStringLiteral("lblVersao"));
  lblDesc = new QLabel(this);
  lblDesc->setObjectName(QStringLiteral("lblDesc"));
  auto* lblInforme =
      new QLabel(QStringLiteral("Informe seu código e senha para baixar atualização !"), this);

  auto* campos = NovosCamposCliente(this, edtCodigo, edtSenha);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 4000);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

  bbtnDownload = SuporteWebBotao(QStringLiteral("Baixar"), "bbtnDownload", this);
  bbtnCancel = SuporteWebBotao(QStringLiteral("Cancelar"), "bbtnCancel", this);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnDownload);
  botoes->addWidget(bbtnCancel);

  auto* l = new QVBoxLayout(this);
  l->addWidget(lblVersao);
  l->addWidget(lblDesc);
  l->addSpacing(8);
  l->addWidget(lblInforme);
  l->addLayout(campos);
  l->addWidget(ProgressBar);
  l->addLayout(botoes);

  connect(bbtnDownload, &QPushButton::clicked, this, &TfrmSuporteWeb::bbtnDownloadClick);
  connect(bbtnCancel, &QPushButton::clicked, this, &TfrmSuporteWeb::bbtnCancelClick);
  edtCodigo->OnExit = [this] { edtCodigoExit(); };
  edtSenha->OnExit = [this] { edtSenhaExit(); };
  resize(420, sizeHint().height());
}

TfrmSuporteWeb::~TfrmSuporteWeb() {
  edtCodigo->OnExit = nullptr;
  edtSenha->OnExit = nullptr;
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

void TfrmSuporteWeb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmSuporteWeb::FormShow() { edtCodigo->setFocus(); }

void TfrmSuporteWeb::edtCodigoExit() { SaidaDeCampo(); }
void TfrmSuporteWeb::edtSenhaExit() { SaidaDeCampo(); }

// Leaving a field for "Baixar" with both filled starts the download at once. Only a move onto
// that button counts: leaving for "Cancelar", another window or a box must not fetch anything.
void TfrmSuporteWeb::SaidaDeCampo() {
  QTimer::singleShot(0, this, [this] {
    if (ocupado_ || !isVisible() || QApplication::focusWidget() != bbtnDownload) return;
    if (edtCodigo->Text().isEmpty() || edtSenha->Text().isEmpty()) return;
    bbtnDownloadClick();
  });
}

void TfrmSuporteWeb::bbtnCancelClick() { reject(); }

void TfrmSuporteWeb::reject() {
  if (ocupado_) {
    // The transfer ends at its next block; the window closes once it has.
    cancelar_ = true;
    fecharDepois_ = true;
    return;
  }
  QDialog::reject();
}

void TfrmSuporteWeb::bbtnDownloadClick() {
  if (ocupado_) return;
  if (edtCodigo->Text().trimmed().size() < 4) {
    SuporteWebAviso(QStringLiteral("Informe seu código de cliente corretamente."),
                    platform::ui::MB_ICONINFORMATION);
    edtCodigo->setFocus();
    return;
  }
  if (edtSenha->Text().trimmed().isEmpty()) {
    SuporteWebAviso(QStringLiteral("Informe a senha de acesso ao site corretamente."),
                    platform::ui::MB_ICONINFORMATION);
    edtSenha->setFocus();
    return;
  }
  ocupado_ = true;
  cancelar_ = false;
  for (QWidget* w : {static_cast<QWidget*>(bbtnDownload), static_cast<QWidget*>(edtCodigo),
                     static_cast<QWidget*>(edtSenha)})
    w->setEnabled(false);
  Baixa();
  ocupado_ = false;
  for (QWidget* w : {static_cast<QWidget*>(bbtnDownload), static_cast<QWidget*>(edtCodigo),
                     static_cast<QWidget*>(edtSenha)})
    w->setEnabled(true);
  if (fecharDepois_) QDialog::reject();
}

void TfrmSuporteWeb::Baixa() {
  const QString servidor = EnderecoServidorSuporte();
  const net::TOpcoesHttp opcoes = OpcoesServidorSuporte();
  const QString pasta = PastaDownloads();
  const QString codigo = edtCodigo->Text(), senha = edtSenha->Text();
  TPedidoAtualizacao pedido;
  net::ExecutaSemCongelar([&] { pedido = PedeAtualizacao(servidor, codigo, senha, opcoes); });
  if (fecharDepois_) return;
  if (pedido.estado != TPedidoAtualizacao::Ok) {
    SuporteWebAviso(pedido.aviso, platform::ui::MB_ICONWARNING);
    return;
  }

  lblDesc->setText(QStringLiteral("Aguarde... (Baixando atualização)"));
  ProgressBar->setValue(0);
  std::atomic<qint64> recebidos{0}, total{-1};
  TArquivoBaixado b;
  net::ExecutaSemCongelar(
      [&] {
        b = BaixaArquivoAtualizacao(pedido, pasta, opcoes, [&](qint64 r, qint64 t) {
          recebidos = r;
          total = t;
        }, &cancelar_);
      },
      [&] {
        const qint64 t = total, r = recebidos;
        ProgressBar->setValue(int(t > 0 ? r * 4000 / t : qMin<qint64>(4000, r / 1024)));
      });
  if (fecharDepois_) return;
  if (!b.ok) {
    lblDesc->clear();
    ProgressBar->setValue(0);
    SuporteWebAviso(QStringLiteral("Não foi possível baixar atualização do sistema. Tente "
                                   "novamente mais tarde."),
                    platform::ui::MB_ICONWARNING);
    fecharDepois_ = true;
    return;
  }
  ProgressBar->setValue(4000);
  baixado_ = b.arquivo;
  // The installer is not started from here: the user runs it once the program is closed.
  platform::ui::MessageBox(
      QStringLiteral("A atualização foi baixada com sucesso e está em:\r") +
          QDir::toNativeSeparators(b.arquivo) +
          QStringLiteral("\rFeche o sistema e execute este arquivo para atualizar."),
      QStringLiteral("Atendimento!"), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  fecharDepois_ = false;
  ocupado_ = false;
  accept();
}

// ---- TFrmTimeSet -----------------------------------------------------------------------------

TFrmTimeSet::TFrmTimeSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmTimeSet"));
  setWindowTitle(QStringLiteral("Aviso de atualização"));
  auto* grupo = new QGroupBox(QStringLiteral("Aviso automático de updates"), this);
  rdbLigado = new QRadioButton(QStringLiteral("Ligado"), grupo);
  rdbDesligado = new QRadioButton(QStringLiteral("Desligado"), grupo);
  RadioGroup = new QButtonGroup(this);
  RadioGroup->addButton(rdbLigado, 0);
  RadioGroup->addButton(rdbDesligado, 1);
  auto* lg = new QHBoxLayout(grupo);
  lg->addWidget(rdbLigado);
  lg->addWidget(rdbDesligado);

  lblIntervalo = new QLabel(QStringLiteral("Intervalo:"), this);
  MaskEdit = new TMaskEdit(this);
  MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
  MaskEdit->SetEditMask(QStringLiteral("99h;0; "));
  MaskEdit->setFixedWidth(50);
  auto* li = new QHBoxLayout;
  li->addWidget(lblIntervalo);
  li->addWidget(MaskEdit);
  li->addStretch();

  bbtnOk = SuporteWebBotao(QStringLiteral("&OK"), "bbtnOk", this);
  bbtnCancela = SuporteWebBotao(QStringLiteral("&Cancela"), "bbtnCancela", this);
  auto* lb = new QHBoxLayout;
  lb->addStretch();
  lb->addWidget(bbtnOk);
  lb->addWidget(bbtnCancela);

  auto* l = new QVBoxLayout(this);
  l->addWidget(grupo);
  l->addLayout(li);
  l->addLayout(lb);

  connect(RadioGroup, &QButtonGroup::idClicked, this, [this] { RadioGroupClick(); });
  MaskEdit->OnChange = [this] { MaskEditChange(); };
  connect(bbtnOk, &QPushButton::clicked, this, &TFrmTimeSet::bbtnOkClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &TFrmTimeSet::reject);
  FormCreate();
}

TFrmTimeSet::~TFrmTimeSet() {
  MaskEdit->OnChange = nullptr;
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

void TFrmTimeSet::FormCreate() {
  timerLigado_ = frmTorvik && frmTorvik->AvisoAtualizacaoLigado();
  if (frmTorvik) frmTorvik->ParaAvisoAtualizacao();
  const bool ligado = HorasAvisoAtualizacao > 0;
  (ligado ? rdbLigado : rdbDesligado)->setChecked(true);
  MaskEdit->setEnabled(ligado);
  lblIntervalo->setEnabled(ligado);
  MostraHoras(ligado ? qMin(HorasAvisoAtualizacao, 24) : 0);
}

void TFrmTimeSet::MostraHoras(int horas) {
  MaskEdit->SetText(QStringLiteral("%1").arg(horas, 2, 10, QLatin1Char('0')));
}

int TFrmTimeSet::Horas() const {
  bool ok = false;
  const int h = MaskEdit->Text().trimmed().toInt(&ok);
  return ok && h >= 0 && h <= 24 ? h : 0;
}

void TFrmTimeSet::RadioGroupClick() {
  const bool ligado = rdbLigado->isChecked();
  MaskEdit->setEnabled(ligado);
  lblIntervalo->setEnabled(ligado);
  // The interval itself changes only on "OK": "Cancela" leaves everything as it was.
  if (!ligado)
    MostraHoras(0);
  else
    MostraHoras(Horas() < 1 ? (HorasAvisoAtualizacao >= 1 ? qMin(HorasAvisoAtualizacao, 24) : 2)
                            : Horas());
}

void TFrmTimeSet::MaskEditChange() {
  bool ok = false;
  const int h = MaskEdit->Text().trimmed().toInt(&ok);
  if (!ok || h < 0 || h > 24) {
    if (MaskEdit->Text() != QLatin1String("00")) MostraHoras(0);
  }
}

void TFrmTimeSet::bbtnOkClick() {
  const int horas = rdbLigado->isChecked() ? Horas() : 0;
  HorasAvisoAtualizacao = horas;
  // Kept at once: a program that ends without closing its window keeps the choice too.
  GravaLayoutInteiro(QStringLiteral("SISTEMA"), QStringLiteral("Hora"), horas);
  if (horas > 0) {
    ProximoAvisoAtualizacao = QDateTime::currentDateTime().addSecs(qint64(horas) * 3600);
    if (frmTorvik) frmTorvik->IniciaAvisoAtualizacao(300);
  }
  timerLigado_ = false;
  accept();
}

void TFrmTimeSet::reject() {
  // Cancelling changes nothing, the running check included.
  if (timerLigado_ && frmTorvik) frmTorvik->IniciaAvisoAtualizacao(10);
  timerLigado_ = false;
  QDialog::reject();
}
