#include "journal/transferencia_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "janelas/mainwindow.h"
#include "journal/saldos.h"
#include "journal/transferencia_arquivos.h"
#include "platform/ui/message_service.h"

namespace ui = platform::ui;

namespace {

QPushButton* Seta(const char* texto, QWidget* pai) {
  auto* b = new QPushButton(QString::fromLatin1(texto), pai);
  b->setFixedWidth(40);
  return b;
}

// What ">" on an origin item and "<" on a destination item answer for the items always carried
// (they name the tax book differently).
const char* const kObrigatorio[kItensTransferencia] = {
    "", "Arquivo de Saldos será transferido obrigatoriamente.", "", "", "",
    "Arquivo de Bens do Ativo será transferido obrigatoriamente.",
    "Arquivos do L.A.L.U.R. serão transferidos obrigatoriamente se os mesmos existirem.", ""};
const char* const kObrigatorioVolta[kItensTransferencia] = {
    "", "Arquivo de Saldos será transferido obrigatoriamente.", "", "", "",
    "Arquivo de Bens do Ativo será transferido obrigatoriamente.",
    "Arquivos do LALUR serão transferidos obrigatoriamente se os mesmos existirem.", ""};

const char* const kSobrepor[kItensTransferencia] = {
    "Arquivo de Plano de Contas já existe no ano Destino. Deseja sobrepor o arquivo ?", "",
    "Arquivo de Centro de Custo já existe no ano Destino. Deseja sobrepor o arquivo ?",
    "Arquivo de Relação - Centro de Custo x Contas já existe no ano Destino. Deseja sobrepor o "
    "arquivo ?",
    "Arquivo de Contas do Livro Caixa já existe no ano Destino. Deseja sobrepor o arquivo ?", "",
    "", "Arquivos de D.L.P.A. já existe no ano Destino. Deseja sobrepor os arquivos ?"};

}  // namespace

TfrmTransferirSaldo::TfrmTransferirSaldo(QWidget* parent, const QString& empresa,
                                         const QString& nome, const QString& ano)
    : QDialog(parent),
      empresa_(empresa.isEmpty() ? EmpresaAtual : empresa),
      ano_(ano.isEmpty() ? AnoAtual : ano),
      destino_(QString::number(ano_.toInt() + 1)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Tranferência de Saldos: ") + empresa_ + QStringLiteral(" - ") +
                 (empresa.isEmpty() ? NomeEmpresaAtual : nome));
  lblTitulo = new QLabel(QStringLiteral("Transferência de Saldos"), this);
  QFont f = lblTitulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  lblTitulo->setFont(f);
  lblOrigem = new QLabel(QStringLiteral("Origem: ") + ano_, this);
  lblDestino = new QLabel(QStringLiteral("Destino: ") + destino_, this);
  ltvOrigem = new QListWidget(this);
  ltvDestino = new QListWidget(this);
  sbtnTransfere = Seta(">", this);
  sbtnTransfereTodos = Seta(">>", this);
  sbtnVolta = Seta("<", this);
  sbtnVoltaTodos = Seta("<<", this);
  rgTpEncerramento = new QGroupBox(QStringLiteral(" &Incluir encerramento ... "), this);
  rbMensal = new QRadioButton(QStringLiteral("&Mensal"), rgTpEncerramento);
  rbConsolidado = new QRadioButton(QStringLiteral("C&onsolidado"), rgTpEncerramento);
  auto* lr = new QHBoxLayout(rgTpEncerramento);
  lr->addWidget(rbMensal);
  lr->addWidget(rbConsolidado);
  lblTexto = new QLabel(this);
  lblTexto->setWordWrap(true);
  pgbTransferencia = new QProgressBar(this);
  bbtnTransferir = new QPushButton(QStringLiteral("&Transferir"), this);
  bbtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);

  auto* setas = new QVBoxLayout;
  setas->addStretch();
  for (QPushButton* b : {sbtnTransfere, sbtnTransfereTodos, sbtnVolta, sbtnVoltaTodos})
    setas->addWidget(b);
  setas->addStretch();
  auto* listas = new QGridLayout;
  listas->addWidget(lblOrigem, 0, 0);
  listas->addWidget(lblDestino, 0, 2);
  listas->addWidget(ltvOrigem, 1, 0);
  listas->addLayout(setas, 1, 1);
  listas->addWidget(ltvDestino, 1, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnTransferir);
  botoes->addWidget(bbtnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblTitulo);
  l->addLayout(listas);
  l->addWidget(rgTpEncerramento);
  l->addWidget(lblTexto);
  l->addWidget(pgbTransferencia);
  l->addLayout(botoes);
  resize(560, 460);
  MontaListas();
  // Enter on an item carries it (or says why not): the Enter that answered the box must not
  // go on to a default button and start the transfer.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  auto atual = [](QListWidget* w) { return w->currentRow(); };
  connect(sbtnTransfere, &QPushButton::clicked, this, [=, this] {
    if (atual(ltvOrigem) >= 0) TransfereItem(atual(ltvOrigem));
  });
  connect(sbtnVolta, &QPushButton::clicked, this, [=, this] {
    if (atual(ltvDestino) >= 0) VoltaItem(atual(ltvDestino));
  });
  connect(sbtnTransfereTodos, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < kItensTransferencia; ++i) TransfereItem(i);
  });
  connect(sbtnVoltaTodos, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < kItensTransferencia; ++i) VoltaItem(i);
  });
  connect(ltvOrigem, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* i) { TransfereItem(ltvOrigem->row(i)); });
  connect(ltvDestino, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* i) { VoltaItem(ltvDestino->row(i)); });
  connect(bbtnTransferir, &QPushButton::clicked, this, &TfrmTransferirSaldo::bbtnTransferirClick);
  connect(bbtnCancelar, &QPushButton::clicked, this, &TfrmTransferirSaldo::bbtnCancelarClick);
}

void TfrmTransferirSaldo::MontaListas() {
  const TOpcoesTransferencia o = TOpcoesTransferencia::Iniciais(empresa_, ano_, 0);
  const QIcon icone = style()->standardIcon(QStyle::SP_FileIcon);
  for (int i = 0; i < kItensTransferencia; ++i) {
    ltvOrigem->addItem(new QListWidgetItem(icone, NomeItemTransferencia(i)));
    ltvDestino->addItem(new QListWidgetItem);
    estados_[size_t(i)] = o.Itens[size_t(i)];
    Mostra(i);
  }
}

void TfrmTransferirSaldo::Mostra(int item) {
  QListWidgetItem* w = ltvDestino->item(item);
  switch (estados_[size_t(item)]) {
    case TEstadoItem::Transferir:
      w->setText(NomeItemTransferencia(item));
      w->setIcon(ltvOrigem->item(item)->icon());
      break;
    case TEstadoItem::Manter:
      w->setText(NomeItemTransferencia(item));
      w->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
      break;
    case TEstadoItem::Nenhum:
      w->setText(QString());
      w->setIcon(QIcon());
      break;
  }
}

bool TfrmTransferirSaldo::PerguntaSobrepor(const QString& texto) {
  return ui::MessageDlg(texto, QStringLiteral("Confirmação !"), ui::mtConfirmation, ui::mbYesNo) ==
         ui::mrYes;
}

void TfrmTransferirSaldo::TransfereItem(int item) {
  if (terminado_ || item < 0 || item >= kItensTransferencia) return;
  if (ItemObrigatorio(item)) {
    ui::MessageDlg(QString::fromUtf8(kObrigatorio[item]), QStringLiteral("Atenção !"),
                   ui::mtWarning, ui::mbOK);
    return;
  }
  auto& estado = estados_[size_t(item)];
  if (item == itPlano || item == itDlpa) {
    auto& plano = estados_[itPlano];
    if (plano != TEstadoItem::Transferir &&
        (!ExisteTabelaAno(QStringLiteral("CGPC"), empresa_, destino_) ||
         PerguntaSobrepor(QString::fromUtf8(kSobrepor[itPlano]))))
      plano = TEstadoItem::Transferir;
    Mostra(itPlano);
    // the DLPA accounts are carried only with the chart
    if (item == itPlano || plano != TEstadoItem::Transferir) return;
  }
  if (estado == TEstadoItem::Manter && !PerguntaSobrepor(QString::fromUtf8(kSobrepor[item])))
    return;
  estado = TEstadoItem::Transferir;
  Mostra(item);
}

void TfrmTransferirSaldo::VoltaItem(int item) {
  if (terminado_ || item < 0 || item >= kItensTransferencia) return;
  if (ItemObrigatorio(item)) {
    ui::MessageDlg(QString::fromUtf8(kObrigatorioVolta[item]), QStringLiteral("Atenção !"),
                   ui::mtWarning, ui::mbOK);
    return;
  }
  // the DLPA item holds the chart while it is carried
  if (item == itPlano && estados_[itDlpa] == TEstadoItem::Transferir) return;
  estados_[size_t(item)] =
      DestinoTemItem(item, empresa_, destino_) ? TEstadoItem::Manter : TEstadoItem::Nenhum;
  Mostra(item);
}

void TfrmTransferirSaldo::bbtnTransferirClick() {
  if (terminado_) {
    close();
    return;
  }
  if (!rbMensal->isChecked() && !rbConsolidado->isChecked()) {
    ui::MessageDlg(QStringLiteral("Por favor indique o tipo de encerramento a incluir!"),
                   QStringLiteral("Informação !"), ui::mtInformation, ui::mbOK);
    return;
  }
  TOpcoesTransferencia o;
  o.Empresa = empresa_;
  o.Ano = ano_;
  o.Modo = rbMensal->isChecked() ? msSemAnual : msSemMensal;
  o.Itens = estados_;
  TTransferenciaSaldos t;
  if (const QString recusa = t.Verifica(o); !recusa.isEmpty()) {
    ui::MessageDlg(recusa, QStringLiteral("Atenção !"), ui::mtWarning, ui::mbOK);
    return;
  }
  if (!ExisteEncerramentoDezembro(empresa_, ano_, o.Modo) &&
      ui::MessageDlg(AvisoSemEncerramento(ano_, o.Modo), QStringLiteral("Confirmação !"),
                     ui::mtConfirmation, ui::mbYesNo, ui::mbNo) != ui::mrYes)
    return;
  if (ExisteTabelaAno(QStringLiteral("CGAC"), empresa_, destino_))
    o.SobreporBens = PerguntaSobrepor(QStringLiteral(
        "Já existe um arquivo de \"Bens do Ativo\" no ano destino. Deseja sobrepor os bens que "
        "são comuns nos dois anos ?"));
  bbtnTransferir->setEnabled(false);
  lblTitulo->setText(QStringLiteral("Transferência de Saldos - Em andamento..."));
  t.Passo = [this](const QString& p) { lblTexto->setText(p); };
  t.Progresso = [this](int feito, int total) {
    pgbTransferencia->setMaximum(total > 0 ? total : 1);
    pgbTransferencia->setValue(feito);
  };
  t.Cancelada = [this] {
    QApplication::processEvents();
    return cancelado_;
  };
  rodando_ = true;
  QString erro;
  const bool ok = t.Executa(o, erro);
  rodando_ = false;
  Termina();
  if (!ok) {
    lblTexto->setText(erro);
    ui::MessageDlg(QStringLiteral("Transferência de Saldos não pôde ser concluída. Feche o módulo "
                                  "e tente novamente.\r") + erro,
                   QStringLiteral("Informação !"), ui::mtInformation, ui::mbOK);
    if (cancelado_) close();
    return;
  }
  lblTitulo->setText(QStringLiteral("Transferência de Saldos - Concluída"));
  lblTexto->setText(QStringLiteral(
      "Transferência de Saldos foi concluída com sucesso.\nO ano atual da empresa, os números "
      "dos livros e suas páginas foram modificados para o novo ano."));
  pgbTransferencia->setValue(pgbTransferencia->maximum());
  // the active-company context moves to the new year
  if (frmTorvik && EmpresaAtual == empresa_)
    frmTorvik->SelecionaEmpresa(empresa_);
  else if (EmpresaAtual == empresa_)
    AtivaEmpresa(empresa_);
  ui::MessageDlg(QStringLiteral("Transferência de Saldos finalizada com sucesso !"),
                 QStringLiteral("Informação !"), ui::mtInformation, ui::mbOK);
}

void TfrmTransferirSaldo::Termina() {
  terminado_ = true;
  ltvOrigem->setEnabled(false);
  ltvDestino->setEnabled(false);
  for (QPushButton* b : {sbtnTransfere, sbtnTransfereTodos, sbtnVolta, sbtnVoltaTodos}) b->hide();
  bbtnTransferir->setText(QStringLiteral("&Fechar"));
  bbtnTransferir->setEnabled(true);
  bbtnCancelar->hide();
}

void TfrmTransferirSaldo::bbtnCancelarClick() {
  cancelado_ = true;
  if (!rodando_) close();
}
