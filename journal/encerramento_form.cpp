// The closing wizard's navigation and its generation page; the closing itself is in
// journal/encerramento*.cpp.
#include "journal/encerramento_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/empresaativa.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "journal/cancelaenc.h"
#include "journal/encerramento.h"
#include "platform/db/dbformat.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/comboedit.h"
#include "uikit/modalminimiser.h"

std::function<void(int pagina, QWidget* dono)> GeraRelatorioEncerramento;

namespace {

namespace ui = platform::ui;

const char* const kTitulos[10][2] = {
    {"Encerramento...",
     "Informe abaixo, as contas-chave e a data para efetuar o encerramento do período."},
    {"Configuração de relatórios...", "Relatórios de encerramento a serem impressos."},
    {"Gerar lançamentos...", "Verifique as configurações e inicie geração de lançamentos..."},
    {"Livro Diário...", "Faça agora a impressão do Livro Diário."},
    {"Dem.Resultados - Modelo 1...",
     "Faça agora a impressão da Demonstração de resultados - Modelo 1."},
    {"Dem.Resultados - Modelo 2...",
     "Faça agora a impressão da Demonstração de resultados - Modelo 2."},
    {"Dem.Lucros/Prejuízos acumulados",
     "Faça agora a impressão da Demonstração de Lucros/Prejuízos acumulados."},
    {"Balanço Patrimonial...", "Faça agora a impressão do Balanço Patrimonial."},
    {"Plano de Contas...", "Faça agora a impressão do Plano de Contas da empresa."},
    {"Encerramento concluído.", "O processo de encerramento desta empresa foi concluído com êxito."},
};

}  // namespace

TfrmEncerramento::TfrmEncerramento(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEncerramento"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Encerramento: ") + EmpresaAtual + QStringLiteral(" - ") +
                 NomeEmpresaAtual);
  auto* v = new QVBoxLayout(this);
  lblTitulo = new QLabel(this);
  QFont negrito = lblTitulo->font();
  negrito.setBold(true);
  negrito.setPointSizeF(negrito.pointSizeF() * 1.2);
  lblTitulo->setFont(negrito);
  lblDescricao = new QLabel(this);
  lblDescricao->setWordWrap(true);
  pgcPaginas = new QStackedWidget(this);
  pgcPaginas->addWidget(CriaPagina0());
  pgcPaginas->addWidget(CriaPagina1());
  pgcPaginas->addWidget(CriaPagina2());
  const char* relatorios[] = {"Livro Diário", "Demonstração de resultados - Modelo 1",
                              "Demonstração de resultados - Modelo 2",
                              "Demonstração de Lucros/Prejuízos acumulados",
                              "Balanço Patrimonial", "Plano de Contas"};
  for (int p = 3; p <= 8; ++p) pgcPaginas->addWidget(CriaPaginaRelatorio(p, QString::fromUtf8(relatorios[p - 3])));
  pgcPaginas->addWidget(CriaPagina9());
  v->addWidget(lblTitulo);
  v->addWidget(lblDescricao);
  v->addWidget(pgcPaginas, 1);
  v->addWidget(CriaBotoes());
  resize(920, 460);

  const TParametrosEncerramento gravadas = ContasChaveGravadas(EmpresaAtual, AnoAtual);
  edtLucros->SetText(gravadas.LucroAcumulado);
  edtPrejuizos->SetText(gravadas.PrejuizoAcumulado);
  edtResultado->SetText(gravadas.Resultado);
  const TConfigLayout layout = LeConfigLayout();
  QCheckBox* caixas[] = {ckb1, ckb2, ckb3, ckb4, ckb5, ckb6};
  for (int i = 0; i < 6; ++i) caixas[i]->setChecked(layout.Rel[i]);
  MostraPagina(0);
  edtData->setFocus();
}

TfrmEncerramento::~TfrmEncerramento() = default;

int TfrmEncerramento::Pagina() const { return pgcPaginas->currentIndex(); }

void TfrmEncerramento::MostraPagina(int pagina) {
  pgcPaginas->setCurrentIndex(pagina);
  lblTitulo->setText(QString::fromUtf8(kTitulos[pagina][0]));
  lblDescricao->setText(QString::fromUtf8(kTitulos[pagina][1]));
  if (pagina == 2 && gerado_) {
    bbtnVoltar->hide();
    lblTitulo->setText(QStringLiteral("Geração concluída..."));
    lblDescricao->setText(QStringLiteral("A geração de lançamentos e os cálculos necessários para "
                                         "o encerramento foram concluídos."));
  } else {
    bbtnVoltar->setVisible(pagina > 0);
  }
  bbtnAvancar->setVisible(pagina != 9);
  bbtnCancela->setVisible(pagina != 9);
  bbtnOk->setVisible(pagina == 9);
  bbtnAvancar->setEnabled(pagina != 2 || gerado_);
  // A button hidden under the focus handed it to its neighbour: on the last page Enter went
  // back instead of finishing.
  if (pagina == 9) {
    bbtnOk->setFocus(Qt::OtherFocusReason);
  } else if (QWidget* foco = QApplication::focusWidget();
             foco == bbtnVoltar || foco == bbtnOk || !foco || !foco->isVisible()) {
    if (bbtnAvancar->isEnabled()) bbtnAvancar->setFocus(Qt::OtherFocusReason);
  }
}

bool TfrmEncerramento::Marcado(int paginaRelatorio) const {
  const QCheckBox* caixas[] = {ckb1, ckb2, ckb3, ckb4, ckb5, ckb6};
  return caixas[paginaRelatorio - 3]->isChecked();
}

TParametrosEncerramento TfrmEncerramento::Parametros() const {
  TParametrosEncerramento p;
  p.Empresa = EmpresaAtual;
  p.Ano = AnoAtual;
  p.Data = QDate::fromString(edtData->text(), QStringLiteral("dd/MM/yyyy"));
  p.Consolidado = ckbConsol->isChecked();
  // A key account typed short is the account the entry form takes for it.
  const TContextoPlano c = TContextoPlano::DaEmpresaAtiva();
  const auto conta = [&c](const TComboEdit* e) {
    return NormalizaCodigoDigitado(e->displayText(), c).codigo.trimmed();
  };
  p.LucroAcumulado = conta(edtLucros);
  p.PrejuizoAcumulado = conta(edtPrejuizos);
  p.Resultado = conta(edtResultado);
  return p;
}

void TfrmEncerramento::edtDataChange() {
  const bool dezembro = edtData->text().mid(3, 2) == QLatin1String("12");
  ckbConsol->setEnabled(dezembro);
  if (!dezembro) ckbConsol->setChecked(false);
}

void TfrmEncerramento::bbtnAvancarClick() {
  const int pagina = Pagina();
  if (pagina == 0) {
    const TParametrosEncerramento p = Parametros();
    const TVerificacaoEncerramento v = VerificaEncerramento(p, NomeEmpresaAtual);
    if (!v.Ok()) {
      ui::MessageBox(v.Mensagem, v.Titulo, ui::MB_OK | ui::MB_ICONWARNING);
      QWidget* campos[] = {edtLucros, edtPrejuizos, edtResultado, edtData};
      if (v.Campo >= 0 && v.Campo <= 3) campos[v.Campo]->setFocus();
      return;
    }
    GravaContasChave(p);
    MostraPagina(1);
  } else if (pagina == 1) {
    PreparaGeracao();
    MostraPagina(2);
  } else if (pagina >= 2 && pagina <= 7) {
    int proxima = pagina + 1;
    while (proxima <= 8 && !Marcado(proxima)) ++proxima;
    MostraPagina(proxima);
  } else if (pagina == 8) {
    MostraPagina(9);
  }
}

void TfrmEncerramento::bbtnVoltarClick() {
  const int pagina = Pagina();
  if (pagina >= 4) {
    int anterior = pagina - 1;
    while (anterior >= 3 && !Marcado(anterior)) --anterior;
    MostraPagina(anterior);
  } else if (pagina > 0) {
    MostraPagina(pagina - 1);
  }
}

QString TfrmEncerramento::Rotulo(const QString& conta) const {
  QString nome;
  TZrTable pc;
  if (AbreArquivo(pc, QStringLiteral("CGPC"), EmpresaAtual, AnoAtual, {}, false, false, true) &&
      pc.LocalizaChave({conta}))
    nome = pc.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  return FormataConta(conta, MascaraConta, NumGrausAtual.toInt() > 0 ? NumGrausAtual.toInt() : 5,
                      DigitosGrau) +
         QStringLiteral("  -  ") + nome;
}

void TfrmEncerramento::PreparaGeracao() {
  const TParametrosEncerramento p = Parametros();
  lblLucros->setText(Rotulo(p.LucroAcumulado));
  lblPrejuizos->setText(Rotulo(p.PrejuizoAcumulado));
  lblResultado->setText(Rotulo(p.Resultado));
  lblData->setText(QStringLiteral("A data do encerramento é ") + edtData->text() +
                   QStringLiteral(". ") +
                   (p.Consolidado ? QStringLiteral("Consolidado.") : QStringLiteral("Não Consolidado.")));
}

void TfrmEncerramento::MostraLancamento(const QString& lanc, const QString& deb,
                                        const QString& cred, qint64 centavos) {
  const TParametrosEncerramento p = Parametros();
  auto* item = new QTreeWidgetItem(lvwLancamentos);
  item->setText(0, lanc);
  item->setText(1, p.Documento());
  item->setText(2, edtData->text());
  item->setText(3, Rotulo(deb));
  item->setText(4, Rotulo(cred));
  item->setText(5, encerramento_ ? encerramento_->HistoricoTexto() : QString());
  item->setText(6, FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos)));
  item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
  const int largura = lvwLancamentos->fontMetrics().horizontalAdvance(item->text(6)) + 16;
  if (lvwLancamentos->header()->sectionSize(6) < largura)
    lvwLancamentos->header()->resizeSection(6, largura);
  lvwLancamentos->scrollToItem(item);
}

bool TfrmEncerramento::Progresso(int feitas, int total) {
  pgbGeracao->setMaximum(qMax(total, 1));
  pgbGeracao->setValue(feitas);
  QCoreApplication::processEvents();
  return !parar_;
}

void TfrmEncerramento::bbtnIniciarClick() {
  if (gerado_ || gerando_) return;
  auto encerramento = std::make_unique<TEncerramento>(Parametros());
  const QString recusa = encerramento->VerificaGeracao();
  if (!recusa.isEmpty()) {
    ui::MessageBox(recusa, QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  // A document left with unequal totals, or short of the total typed for it (still being
  // typed), would pass into the closed period unnoticed: the closing lists them first (the
  // year's months for the annual one) and goes on only when told to.
  {
    const TParametrosEncerramento p = Parametros();
    const int ano = p.Ano.toInt();
    if (!VerificaDiferencasDocumentos(p.Consolidado ? 1 : p.Mes(), ano, p.Mes(), p.Empresa, ano,
                                      QStringLiteral("Deseja encerrar o período mesmo com "
                                                     "possíveis diferenças no movimento ?"),
                                      true))
      return;
  }
  try {
    encerramento->AbreExclusivo();
  } catch (const std::exception& e) {
    const auto* x = dynamic_cast<const EEncerramento*>(&e);
    ui::MessageBox(x ? x->Mensagem() : MensagemParaUsuario(e), QStringLiteral("Erro"),
                   ui::MB_OK | ui::MB_ICONERROR);
    return;
  }
  encerramento_ = std::move(encerramento);
  lvwLancamentos->clear();
  lvwLancamentos->show();
  pnlResumo->hide();
  bbtnVoltar->setEnabled(false);
  bbtnIniciar->setEnabled(false);
  lblTitulo->setText(QStringLiteral("Gerando lançamentos..."));
  lblDescricao->setText(QStringLiteral("Aguarde enquanto o sistema gera os lançamentos..."));
  gerando_ = true;
  parar_ = false;
  try {
    encerramento_->Gera([this](int feitas, int total, const TLancamentoEncerramento* l) {
      if (l) MostraLancamento(l->LANC, l->DEB, l->CRED, l->Centavos);
      return Progresso(feitas, total);
    });
  } catch (const std::exception& e) {
    gerando_ = false;
    encerramento_.reset();  // the month's files go free: the user may start again
    lvwLancamentos->clear();
    lvwLancamentos->hide();
    pnlResumo->show();
    bbtnVoltar->setEnabled(true);
    bbtnIniciar->setEnabled(true);
    pgbGeracao->setValue(0);
    MostraPagina(2);
    const auto* x = dynamic_cast<const EEncerramento*>(&e);
    ui::MessageBox(x ? x->Mensagem() : MensagemParaUsuario(e), QStringLiteral("Erro"),
                   ui::MB_OK | ui::MB_ICONERROR);
    return;
  }
  gerando_ = false;
  gerado_ = true;
  pgbGeracao->setValue(pgbGeracao->maximum());
  bbtnAvancar->setEnabled(true);
  bbtnVoltar->hide();
  bbtnVoltar->setEnabled(true);
  lblTitulo->setText(QStringLiteral("Geração concluída..."));
  lblDescricao->setText(QStringLiteral("Término da geração de lançamentos para o encerramento."));
  // The pressed "&Iniciar..." is disabled: the focus would fall on "&Cancela".
  bbtnAvancar->setFocus(Qt::OtherFocusReason);
}

void TfrmEncerramento::bbtnOkClick() {
  concluido_ = true;
  QDialog::accept();
}

void TfrmEncerramento::reject() {
  if (gerando_) {
    parar_ = true;  // the generation stops at the next account and takes back what it wrote
    return;
  }
  if (concluido_) {
    QDialog::reject();
    return;
  }
  QString pergunta = QStringLiteral("Deseja realmente cancelar o assistente de encerramento para "
                                    "esta empresa.\r") +
                     EmpresaAtual + QStringLiteral(" - ") + NomeEmpresaAtual;
  // Cancelling a wizard whose entries are written undoes them: the month is left as it was
  // found, and the question says so before the answer.
  if (gerado_ && encerramento_)
    pergunta += QStringLiteral("\rOs lançamentos de encerramento já gerados (documento %1 de %2) "
                               "serão excluídos e o período voltará a ficar aberto.")
                    .arg(Parametros().Documento(), edtData->text());
  if (ui::MessageBox(pergunta, QStringLiteral("Atenção !"),
                     ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2) != ui::IDYES)
    return;
  if (gerado_ && encerramento_) {
    try {
      encerramento_->Desfaz();
    } catch (const std::exception& e) {
      const auto* x = dynamic_cast<const ECancelaEncerramento*>(&e);
      ui::MessageBox((x ? x->Mensagem() : MensagemParaUsuario(e)) +
                         QStringLiteral("\rO período continua encerrado com os lançamentos "
                                        "gerados; para desfazê-lo, use o menu \"Cancelar "
                                        "Encerramento\"."),
                     QStringLiteral("Erro"), ui::MB_OK | ui::MB_ICONERROR);
    }
    encerramento_.reset();
  }
  QDialog::reject();
}
