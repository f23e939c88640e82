#include "journal/consolidacao_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/funcoes.h"
#include "journal/consolidacao.h"
#include "platform/ui/message_service.h"
#include "uikit/modalminimiser.h"

namespace ui = platform::ui;

// Not a tool window: Qt keeps the keys of a tool window's owner live under it, so the
// consolidation's Alt+letters (Alt+C "&Cancelar") acted from the graph.
TfrmMatFilGrafico::TfrmMatFilGrafico(const QStringList& membros, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Matriz e Filiais: Gráfico demonstrativo"));
  sgrdGrafico = new QTableWidget(int(membros.size()), 13, this);
  QStringList titulos{QStringLiteral("Empresas")};
  for (int m = 1; m <= 12; ++m) titulos << NomeMes(m, true);
  sgrdGrafico->setHorizontalHeaderLabels(titulos);
  sgrdGrafico->verticalHeader()->hide();
  sgrdGrafico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const QIcon pendente = style()->standardIcon(QStyle::SP_MediaPause);
  for (int r = 0; r < membros.size(); ++r) {
    sgrdGrafico->setItem(r, 0, new QTableWidgetItem(membros[r]));
    for (int m = 1; m <= 12; ++m) sgrdGrafico->setItem(r, m, new QTableWidgetItem(pendente, {}));
  }
  sgrdGrafico->resizeColumnsToContents();
  auto* l = new QVBoxLayout(this);
  l->addWidget(sgrdGrafico);
  resize(560, 90 + 30 * int(membros.size()));
}

void TfrmMatFilGrafico::MarcaFeito(const QString& membro, int mes) {
  for (int r = 0; r < sgrdGrafico->rowCount(); ++r)
    if (sgrdGrafico->item(r, 0)->text() == membro) {
      QTableWidgetItem* i = sgrdGrafico->item(r, mes);
      i->setData(Qt::UserRole, QStringLiteral("."));
      i->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    }
}

TfrmMatFil::TfrmMatFil(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Consolidação de Matriz & Filiais"));
  lblTitTxt = new QLabel(QStringLiteral("Consolidação de Matriz & Filiais"), this);
  QFont f = lblTitTxt->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  lblTitTxt->setFont(f);
  lblTexto = new QLabel(
      QStringLiteral("Este procedimento realizará a junção das Matrizes e Filiais na empresa "
                     "Centralizadora efetuando as seguintes operações:\n"
                     "- Unificar os Planos de Contas em um Plano Global;\n"
                     "- Consolidar os Saldos Iniciais, movimentação a Débito e a Crédito;\n"
                     "- Renumerar Documentos e Lançamentos;\n"
                     "- Atualizar rateios de Centros Custos."),
      this);
  lblTexto->setWordWrap(true);
  lblTexto->setMinimumHeight(110);
  lblTexto->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblInfo = new QLabel(this);
  cmbEmpCon = new QComboBox(this);
  cmbEmpCon->addItems(EmpresasCentralizadoras());
  cmbEmpCon->setCurrentIndex(-1);
  cbxMesIni = new QComboBox(this);
  cbxMesFim = new QComboBox(this);
  for (int m = 1; m <= 12; ++m)
    for (QComboBox* c : {cbxMesIni, cbxMesFim})
      c->addItem(PreencheZeros(m, 2, true) + QStringLiteral(" - ") + NomeMes(m));
  cbxMesIni->setEnabled(false);
  cbxMesFim->setEnabled(false);
  pgbGeral = new QProgressBar(this);
  bbtnGerar = new QPushButton(QStringLiteral("&Gerar"), this);
  bbtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  bbtnProgresso = new QPushButton(QStringLiteral("Progresso"), this);
  bbtnProgresso->setEnabled(false);

  auto* grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("Empresa Centralizadora:"), this), 0, 0);
  grade->addWidget(cmbEmpCon, 0, 1, 1, 3);
  grade->addWidget(new QLabel(QStringLiteral("Mês Inicial:"), this), 1, 0);
  grade->addWidget(cbxMesIni, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("Mês Final:"), this), 1, 2);
  grade->addWidget(cbxMesFim, 1, 3);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(bbtnProgresso);
  botoes->addStretch();
  botoes->addWidget(bbtnGerar);
  botoes->addWidget(bbtnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblTitTxt);
  l->addWidget(lblTexto);
  l->addLayout(grade);
  l->addWidget(lblInfo);
  l->addWidget(pgbGeral);
  l->addLayout(botoes);
  resize(520, 360);

  connect(cmbEmpCon, &QComboBox::currentIndexChanged, this, &TfrmMatFil::cmbEmpConChange);
  connect(bbtnGerar, &QPushButton::clicked, this, &TfrmMatFil::bbtnGerarClick);
  connect(bbtnCancelar, &QPushButton::clicked, this, &TfrmMatFil::bbtnCancelarClick);
  connect(bbtnProgresso, &QPushButton::clicked, this, &TfrmMatFil::bbtnProgressoClick);
}

void TfrmMatFil::cmbEmpConChange() {
  const bool escolhida = cmbEmpCon->currentIndex() >= 0;
  cbxMesIni->setEnabled(escolhida);
  cbxMesFim->setEnabled(escolhida);
  if (escolhida) {
    cbxMesIni->setCurrentIndex(0);
    cbxMesFim->setCurrentIndex(11);
  }
}

void TfrmMatFil::MostraFase(int fase) {
  static const char* const titulos[] = {"", "Plano de Contas", "Centros de Custo", "Centros de Custo",
                                        "Saldos Iniciais", "Lançamentos Contábeis",
                                        "Consolidação Concluída."};
  lblTitTxt->setText(QString::fromUtf8(titulos[fase]));
  switch (fase) {
    case 1:
      lblTexto->setText(QStringLiteral(
          "O sistema está montando um \"Plano de Contas\" para a empresa Centralizadora.\nNo "
          "Plano, estará contido todas as contas da Matriz e de suas Filiais. As contas com "
          "mesmo código em empresas diferentes serão sobrepostas com os valores da ultima "
          "empresa do conjunto de empresas que utilizam a empresa Centralizadora."));
      break;
    case 4:
      lblTexto->setText(QStringLiteral(
          "Com a criação de um novo \"Plano\" contendo as contas das empresas atreladas à "
          "empresa centralizadora, o sistema está agora importando os valores dos \"Saldos "
          "Iniciais\" da Matriz e das Filiais.\n\nContas de mesmo código existentes em várias "
          "empresas terão seus \"Saldos Iniciais\" somados."));
      break;
    case 5:
      bbtnProgresso->setEnabled(true);
      if (Grafico) Grafico->show();
      lblTexto->setText(QStringLiteral(
          "O sistema está gerando os Lançamentos Contábeis da empresa Centralizadora fazendo "
          "um agrupamento dos lançamentos de todas as suas empresas centralizadas.\n\nTambém "
          "está rateando os \"Centros de Custos\" atrelados às contas de cada lançamento."));
      break;
    case 6:
      lblTexto->setText(QStringLiteral(
          "A Consolidação da Matriz e Filiais na empresa Centralizadora foi realizada com "
          "sucessso.\nExiste agora, um Plano Global unificando todas as empresas "
          "centralizadas. Foi gerado os Saldos Iniciais, geração e renumeração de "
          "lançamentos, rateio dos centros de custos e atualização automática dos documentos "
          "e movimentos."));
      break;
    default:
      break;
  }
}

void TfrmMatFil::bbtnGerarClick() {
  if (terminado_) {
    close();
    return;
  }
  TOpcoesConsolidacao o;
  o.ItemCentral = cmbEmpCon->currentText();
  o.MesInicial = cbxMesIni->currentIndex() + 1;
  o.MesFinal = cbxMesFim->currentIndex() + 1;
  TConsolidacao c;
  std::vector<TMembroConsolidacao> membros;
  if (const QString recusa = c.Verifica(o, &membros); !recusa.isEmpty()) {
    ui::MessageDlg(recusa, QStringLiteral("Atenção !"), ui::mtWarning, ui::mbOK);
    if (o.ItemCentral.isEmpty()) cmbEmpCon->setFocus();
    return;
  }
  QStringList codigos;
  for (const TMembroConsolidacao& m : membros) codigos << m.Codigo;
  Grafico = new TfrmMatFilGrafico(codigos, this);
  for (QWidget* w : std::initializer_list<QWidget*>{cmbEmpCon, cbxMesIni, cbxMesFim, bbtnGerar})
    w->setEnabled(false);
  c.Fase = [this](int f) { MostraFase(f); };
  c.Passo = [this](const QString& t) { lblInfo->setText(t); };
  c.Progresso = [this](int feito, int total) {
    pgbGeral->setMaximum(total > 0 ? total : 1);
    pgbGeral->setValue(feito);
  };
  c.Cancelada = [this] {
    QApplication::processEvents();
    return cancelado_;
  };
  c.MesFeito = [this](const QString& m, int mes) {
    if (Grafico) Grafico->MarcaFeito(m, mes);
  };
  rodando_ = true;
  QString erro;
  const TFimConsolidacao fim = c.Executa(o, erro);
  rodando_ = false;
  terminado_ = true;
  bbtnGerar->setText(QStringLiteral("&Sair"));
  bbtnGerar->setEnabled(true);
  bbtnCancelar->hide();
  bbtnProgresso->hide();
  if (Grafico) Grafico->close();
  if (fim == TFimConsolidacao::Concluida) {
    pgbGeral->setValue(pgbGeral->maximum());
    lblInfo->clear();
    QApplication::beep();
    return;
  }
  lblInfo->setText(erro.section(QLatin1Char('\r'), 0, 0));
  ui::MessageDlg(erro, QStringLiteral("Atenção !"), ui::mtWarning, ui::mbOK);
  if (fim == TFimConsolidacao::Cancelada) close();
}

void TfrmMatFil::bbtnCancelarClick() {
  cancelado_ = true;
  // a run in progress stops at its next check and closes the window itself
  if (!rodando_) close();
}

void TfrmMatFil::bbtnProgressoClick() {
  if (!Grafico) return;
  Grafico->move(frameGeometry().topRight());
  Grafico->show();
  Grafico->raise();
}
