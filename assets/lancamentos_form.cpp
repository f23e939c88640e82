// The monthly asset postings dialog.
#include "assets/lancamentos_form.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "assets/tabelas.h"
#include "core/arquivoslivros.h"
#include "core/empresaativa.h"
#include "core/layoutini.h"
#include "journal/tabelas.h"
#include "platform/ui/message_service.h"
#include "reporting/funcexport.h"

using namespace platform::ui;

namespace {

const QString kAtencaoLancamentos = QStringLiteral("Atenção !");

}  // namespace

TfrmLancContAtivo::TfrmLancContAtivo(QWidget* parent)
    : TfrmMesesAtivo(QStringLiteral("Lançamentos contábeis :") + QStringLiteral(" ") + EmpresaAtual +
                         QStringLiteral(" - ") + NomeEmpresaAtual,
                     QStringLiteral("LANÇAMENTOS CONTÁBEIS"), QStringLiteral("Meses"),
                     QStringLiteral(" - Mês com lançamentos do ativo"), nullptr, parent) {
  setObjectName(QStringLiteral("TfrmLancContAtivo"));
  bbtnCalc->setText(QStringLiteral("&Lançar"));
  pnlVerifica = new QWidget(this);
  auto* l = new QHBoxLayout(pnlVerifica);
  l->addWidget(new QLabel(QStringLiteral("Verificando lançamentos ..."), pnlVerifica));
  pbVerifica = new QProgressBar(pnlVerifica);
  pbVerifica->setRange(0, 12);
  l->addWidget(pbVerifica);
  pnlVerifica->hide();
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, pnlVerifica);
  connect(bbtnCalc, &QPushButton::clicked, this, &TfrmLancContAtivo::bbtnCalcClick);
  connect(bbtnExcluir, &QPushButton::clicked, this, &TfrmLancContAtivo::bbtnExcluirClick);
  if (!AbreBens(tabBens, EmpresaAtual, AnoAtual)) close();
}

void TfrmLancContAtivo::showEvent(QShowEvent* e) {
  TfrmMesesAtivo::showEvent(e);
  if (ativado_) return;
  ativado_ = true;
  QCoreApplication::processEvents();
  MarcarMesesLancados();
}

void TfrmLancContAtivo::MarcarMesesLancados() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  pnlVerifica->show();
  clbMes->setEnabled(false);
  MesComLancamentos.fill(false);
  for (int i = 0; i < 12; ++i) DefineEstado(i, Qt::Unchecked);
  for (int mes = 1; mes <= 12; ++mes) {
    pbVerifica->setValue(mes);
    QCoreApplication::processEvents();
    try {
      TZrTable cgla;  // a month never opened gets its file
      if (!AbreLancamentosMes(cgla, EmpresaAtual, AnoAtual, mes)) continue;
      cgla.SetIndexName(QString::fromLatin1(CGLA::TagDoc));
      for (const char* doc : {DocAtivoBaixas, DocAtivoDepreciacao}) {
        if (!cgla.FindKey({QString::fromLatin1(doc)})) continue;
        bool vivo = false;
        for (; !cgla.Eof() && !vivo; cgla.Next()) {
          if (cgla.FieldByName(CGLA::DOC)->AsString().trimmed() != QLatin1String(doc)) break;
          vivo = !cgla.IsDeleted();
        }
        if (!vivo) continue;
        MesComLancamentos[size_t(mes - 1)] = true;
        DefineEstado(mes - 1, Qt::PartiallyChecked);
        break;
      }
    } catch (...) {
      // a month that cannot be examined is shown as without entries
    }
  }
  MesSelecionado = qMax(clbMes->currentRow(), 0);
  clbMesClick();
  QApplication::restoreOverrideCursor();
  pnlVerifica->hide();
  clbMes->setEnabled(true);
}

void TfrmLancContAtivo::clbMesClick() {
  if (Estado(MesSelecionado) != Qt::Checked && MesComLancamentos[size_t(MesSelecionado)])
    DefineEstado(MesSelecionado, Qt::PartiallyChecked);
}

bool TfrmLancContAtivo::AbreTabelas() {
  struct {
    TZrTable* t;
    std::function<bool()> abre;
    const char* mensagem;
  } const tabelas[] = {
      {&tabSaldos, [this] { return AbreSaldosBens(tabSaldos, EmpresaAtual, AnoAtual); },
       "Não é possível abrir a tabela de saldos!"},
      {&tabPlContas,
       [this] { return AbreArquivo(tabPlContas, "CGPC", EmpresaAtual, AnoAtual, {}, false, false, true); },
       "Não é possível abrir a tabela de plano de contas!"},
      {&tabBaixaBens,
       [this] { return tabBaixaBens.Active() || AbreBaixasBens(tabBaixaBens, EmpresaAtual, AnoAtual, true); },
       "Não é possível abrir a tabela de baixas!"},
      {&tabLucroPrej, [this] { return AbreLancamentosBaixa(tabLucroPrej, EmpresaAtual, AnoAtual); },
       "Não é possível abrir a tabela de lucro/prejuízo!"},
  };
  for (const auto& t : tabelas) {
    bool ok = false;
    try {
      ok = t.abre();
    } catch (...) {
    }
    if (!ok) {
      MessageDlg(QString::fromUtf8(t.mensagem), kAtencaoLancamentos, mtError, mbOK);
      return false;
    }
  }
  return true;
}

void TfrmLancContAtivo::bbtnCalcClick() { Executa(true); }
void TfrmLancContAtivo::bbtnExcluirClick() { Executa(false); }

void TfrmLancContAtivo::Executa(bool gera) {
  TAcaoMeses acao(*this);
  const bool posta = LeAtualizacaoNaHora();
  if (!AbreTabelas()) return;
  const std::vector<int> meses = MesesMarcados();
  if (meses.empty()) return;
  LabelAviso->setText(QStringLiteral("Desatualizando documentos ..."));
  TProgressoLancamentos p = Progresso();
  const auto encerrado = [this](int mes) {
    MessageDlg(QStringLiteral("O mês de ") + NomeMesAtivo(mes) +
                   QStringLiteral(" está encerrado, não se pode fazer lançamentos !"),
               kAtencaoLancamentos, mtError, mbOK);
  };
  const auto aoGerar = [this, &p](const QString& texto) {
    if (texto == QLatin1String("Processando saldo de bens...")) {
      LabelAviso->setText(QStringLiteral("Realizando lançamentos contábeis"));
      QCoreApplication::processEvents();
    }
    lbProcesso->setText(texto);
    if (texto.startsWith(QLatin1String("Atualizando o documento")))
      LabelAviso->setText(QStringLiteral("Atualizando documentos"));
  };
  p.Processo = aoGerar;
  const TTabelasAtivo t{&tabBens, &tabSaldos, &tabLucroPrej, &tabBaixaBens, &tabPlContas};
  const TResultadoLancamentoAtivo r = LancamentosAtivo(EmpresaAtual, AnoAtual, DigitosGrau, t,
                                                       meses, gera, posta, p, encerrado);
  if (r.Vazio) return;
  lbmes->clear();
  lbProcesso->clear();
  if (r.Geracao.Parada == TResultadoGeracao::ContaFaltando)
    MensagemBotoes(r.Geracao.Mensagem, r.Geracao.Titulo, mtError, {QStringLiteral(" &Interromper ")},
                   mbOK);
  else if (r.Geracao.Interrompida())
    MessageDlg(r.Geracao.Mensagem, r.Geracao.Titulo, mtError, mbOK);
  if (!r.Falha.isEmpty()) MessageDlg(r.Falha, kAtencaoLancamentos, mtError, mbOK);
  if (!r.Reprocessar.isEmpty()) MessageDlg(AvisoReprocessarAtivo(r.Reprocessar), kAtencaoLancamentos, mtInformation, mbOK);
  if (r.Ok()) {
    LabelAviso->setText(gera ? QStringLiteral("Lançamentos concluidos!")
                             : QStringLiteral("Lançamentos excluidos!"));
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(100);
    pbProgressoGeral->setValue(100);
  } else {
    // what was generated whole is posted; the rest of the months holds no asset entries
    LabelAviso->setText(QStringLiteral("Lançamentos interrompidos!"));
  }
  MarcarMesesLancados();
}
