// The depreciation dialog.
#include "assets/depreciacao_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "assets/depreciacao.h"
#include "assets/tabelas.h"
#include "core/excecoes.h"
#include "core/assinatura.h"
#include "core/empresaativa.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"
#include "registers/editsaida.h"
#include "uikit/dateedit.h"

using namespace platform::ui;

namespace {

const QString kAtencaoDepreciacao = QStringLiteral("Atenção !");
QString Dia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

QDate UltimoDiaMes(int ano, int mes) { return QDate(ano, mes, 1).addMonths(1).addDays(-1); }

QString VerificaDataDepreciacao(const QDate& data, int mes, int ano) {
  const QDate ini(ano, mes, 1), fim = UltimoDiaMes(ano, mes);
  if (data.isValid() && data >= ini && data <= fim) return {};
  const QString faixa = QStringLiteral("Informe uma data entre %1 e %2.").arg(Dia(ini), Dia(fim));
  if (!data.isValid()) return QStringLiteral("Data inválida!\r") + faixa;
  return QStringLiteral("A data %1 não pertence ao mês de %2 de %3!\r")
             .arg(Dia(data), NomeMesAtivo(mes))
             .arg(ano) +
         faixa;
}

TfrmCalcDepreciacao::TfrmCalcDepreciacao(QWidget* parent)
    : TfrmMesesAtivo(QStringLiteral(" Depreciação de bens : ") + EmpresaAtual + QStringLiteral(" - ") +
                         NomeEmpresaAtual,
                     QStringLiteral("CALCULO DE DEPRECIAÇÃO"),
                     QStringLiteral("Meses e datas para depreciação"), QStringLiteral(" - Mês depreciado"),
                     nullptr, parent),
      ano_(AnoAtual.toInt()) {
  setObjectName(QStringLiteral("TfrmCalcDepreciacao"));
  bbtnCalc->setText(QStringLiteral("&Calcular"));
  bbtnCalc->setToolTip(QStringLiteral("Calcular depreciação"));
  bbtnCalc->setStatusTip(QStringLiteral("Executa o calculo da depreciação do bem."));
  bbtnExcluir->setToolTip(QStringLiteral("Excluir depreciação"));
  bbtnExcluir->setStatusTip(QStringLiteral("Exclui a depreciação do mes da data de balanço informada."));

  auto* linha = new QWidget(this);
  auto* l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(QStringLiteral("Data do Balanço:"), linha));
  // The date's check is the kit's exit refusal: the click or letter that left a wrong date
  // runs nothing, and the calculation checks it again before it starts.
  auto* data = new TEditComSaida<TDateEdit>(linha);
  data->Saida = [this] { return dtedtDataBalancExit(); };
  dtedtDataBalanc = data;
  dtedtDataBalanc->setObjectName(QStringLiteral("dtedtDataBalanc"));
  dtedtDataBalanc->setFixedWidth(120);
  l->addWidget(dtedtDataBalanc);
  l->addStretch();
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, linha);

  connect(clbMes, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    MesSelecionado = clbMes->row(item);
    clbMesClick();
  });
  connect(bbtnCalc, &QPushButton::clicked, this, &TfrmCalcDepreciacao::bbtnCalcClick);
  connect(bbtnExcluir, &QPushButton::clicked, this, &TfrmCalcDepreciacao::bbtnExcluirClick);
  TZrTable bens;
  if (!AbreBens(bens, EmpresaAtual, AnoAtual)) {
    close();
    return;
  }
  MarcarMesesDepreciados();
}

void TfrmCalcDepreciacao::Habilita(bool sim) {
  TfrmMesesAtivo::Habilita(sim);
  dtedtDataBalanc->setEnabled(sim);
}

void TfrmCalcDepreciacao::MostraData(int i) {
  const QDate d = DatasDepreciacao[size_t(i)];
  clbMes->item(i)->setText(d.isValid() ? TextoMes(i) + QStringLiteral(" - ") + Dia(d) : TextoMes(i));
  if (d.isValid())
    dtedtDataBalanc->SetDate(d);
  else
    dtedtDataBalanc->SetText(QStringLiteral("  /  /    "));
}

void TfrmCalcDepreciacao::MarcarMesesDepreciados() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < 12; ++i) {
    MesDepreciado[size_t(i)] = false;
    DefineEstado(i, Qt::Unchecked);
    clbMes->item(i)->setText(TextoMes(i));
  }
  TZrTable saldos;
  try {
    if (AbreSaldosBens(saldos, EmpresaAtual, AnoAtual)) {
      saldos.SetIndexName(QString::fromLatin1(CGAS::TagC));
      for (int i = 0; i < 12; ++i) {
        const QDate ini(ano_, i + 1, 1);
        saldos.SetRange({QStringLiteral("1"), ini}, {QStringLiteral("1"), UltimoDiaMes(ano_, i + 1)});
        for (saldos.First(); !saldos.Eof(); saldos.Next()) {
          if (saldos.IsDeleted()) continue;
          const QDate d = saldos.FieldByName(CGAS::DATA)->AsDate();
          MesDepreciado[size_t(i)] = true;
          DatasDepreciacao[size_t(i)] = DatasDepreciadas[size_t(i)] = d;
          DefineEstado(i, Qt::PartiallyChecked);
          clbMes->item(i)->setText(TextoMes(i) + QStringLiteral(" - ") + Dia(d));
          break;
        }
      }
    }
  } catch (...) {
    // the months stay shown as not depreciated
  }
  QApplication::restoreOverrideCursor();
  MesSelecionado = qMax(clbMes->currentRow(), 0);
  clbMesClick();
}

void TfrmCalcDepreciacao::clbMesClick() {
  const int i = MesSelecionado;
  const auto k = size_t(i);
  if (Estado(i) == Qt::Checked) {
    if (!DatasDepreciacao[k].isValid()) DatasDepreciacao[k] = UltimoDiaMes(ano_, i + 1);
  } else if (MesDepreciado[k]) {
    DefineEstado(i, Qt::PartiallyChecked);
    DatasDepreciacao[k] = DatasDepreciadas[k];
  } else {
    DatasDepreciacao[k] = QDate();
  }
  MostraData(i);
}

// A typed date must lie in the month it is for: a date of another month would write that
// month's depreciation under this one. The month keeps the date it had, and the user stays in
// the field with what he typed.
bool TfrmCalcDepreciacao::dtedtDataBalancExit() {
  const int i = qMax(clbMes->currentRow(), 0);
  if (Estado(i) != Qt::Checked) return true;
  const QString texto = dtedtDataBalanc->Text();
  if (texto.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) return true;
  const QDate d = dtedtDataBalanc->GetDate();
  const QString erro = VerificaDataDepreciacao(d, i + 1, ano_);
  if (!erro.isEmpty()) {
    MessageDlg(erro, kAtencaoDepreciacao, mtWarning, mbOK);
    return false;
  }
  DatasDepreciacao[size_t(i)] = d;
  MostraData(i);
  return true;
}

// A letter leaves no field: the date's check runs before anything is calculated.
void TfrmCalcDepreciacao::bbtnCalcClick() {
  if (TCustomComboEdit::CheckFields(this)) Executa(true);
}

void TfrmCalcDepreciacao::bbtnExcluirClick() {
  if (TCustomComboEdit::CheckFields(this)) Executa(false);
}

void TfrmCalcDepreciacao::Executa(bool calcula) {
  TAcaoMeses acao(*this);
  QStringList meses89, meses88;
  TZrTable cgcf, saldos, plano, baixas, lucro, bens;
  const auto abre = [](const std::function<bool()>& f, const char* mensagem) {
    bool ok = false;
    try {
      ok = f();
    } catch (...) {
    }
    if (!ok) MessageDlg(QString::fromUtf8(mensagem), kAtencaoDepreciacao, mtError, mbOK);
    return ok;
  };
  if (!abre([&] { return AbreArquivo(cgcf, "CGCF", EmpresaAtual, AnoAtual, {}, false, false, true); },
            "Não é possível abrir a tabela de configuração da empresa!"))
    return;
  cgcf.First();
  if (cgcf.IsEmpty() || cgcf.FieldByName("CT_LUC_VDA")->AsString().trimmed().isEmpty() ||
      cgcf.FieldByName("CT_PRE_VDA")->AsString().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("A empresa não possui configuração das contas de lucro e prejuizo,\r"
                              "Verifique a configuração da empresa!"),
               kAtencaoDepreciacao, mtError, mbOK);
    return;
  }
  if (!abre([&] { return AbreSaldosBens(saldos, EmpresaAtual, AnoAtual); },
            "Não é possível abrir a tabela de saldos!") ||
      !abre([&] { return AbreArquivo(plano, "CGPC", EmpresaAtual, AnoAtual, {}, false, false, true); },
            "Não é possível abrir a tabela de plano de contas!") ||
      !abre([&] { return AbreBaixasBens(baixas, EmpresaAtual, AnoAtual, true); },
            "Não é possível abrir a tabela de baixas!") ||
      !abre([&] { return AbreLancamentosBaixa(lucro, EmpresaAtual, AnoAtual); },
            "Não é possível abrir a tabela de lucro/prejuízo!") ||
      !AbreBens(bens, EmpresaAtual, AnoAtual))
    return;

  TTrabalhoAtivo t =
      TTrabalhoAtivo::Sobre(&bens, &saldos, &baixas, &lucro, &cgcf, &plano, &meses89, &meses88);
  t.Progresso.Rotulo = [this](const QString& s) { lbProcesso->setText(s); };
  t.Progresso.Geral = [this](int pos, int max) {
    pbProgressoGeral->setRange(0, qMax(max, 1));
    pbProgressoGeral->setValue(pos);
  };
  t.Progresso.Bem = [this](int pos, int max) {
    pbProgresso->setRange(0, qMax(max, 1));
    pbProgresso->setValue(pos);
  };
  bool falhou = false;
  try {
    dbe::TBatchScope escopo;
    for (const int mes : MesesMarcados()) {
      const int i = mes - 1;
      LabelAviso->setText(calcula ? QStringLiteral("Calculo de depreciação em progresso ...")
                                  : QStringLiteral("Exclusão de depreciação em progresso ..."));
      QDate data = DatasDepreciacao[size_t(i)];
      if (!data.isValid()) data = UltimoDiaMes(ano_, mes);
      if (MesSobEncerramento(EmpresaAtual, AnoAtual, data.month())) {
        MessageDlg(QStringLiteral("O mês de ") + NomeMesAtivo(mes) +
                       (calcula ? QStringLiteral(" está encerrado, não se pode fazer a depreciação !")
                                : QStringLiteral(" está encerrado, não se pode excluir a depreciação !")),
                   kAtencaoDepreciacao, mtError, mbOK);
        break;
      }
      lbmes->setText(clbMes->item(i)->text());
      QCoreApplication::processEvents();
      const double indice = ValorUFIR(data);
      if (calcula) {
        CalculaDepreciacao(t, indice, data);
        continue;
      }
      ExcluiDepreciacao(t, indice, data);
      ExcluiDepreciacaoSemBem(t, data);  // rows of assets no longer in the register
    }
    escopo.End();
  } catch (const std::exception& e) {
    falhou = true;
    MessageDlg(QStringLiteral("O cálculo foi interrompido: %1").arg(MensagemParaUsuario(e)),
               kAtencaoDepreciacao, mtError, mbOK);
  }
  if (meses89.isEmpty() && meses88.isEmpty()) return;
  if (falhou) {
    LabelAviso->setText(QStringLiteral("Depreciação interrompida!"));
    MarcarMesesDepreciados();
    return;
  }
  lbmes->clear();
  lbProcesso->clear();
  LabelAviso->setText(calcula ? QStringLiteral("Depreciação concluida!")
                              : QStringLiteral("Depreciação excluida!"));
  for (QProgressBar* b : {pbProgresso, pbProgressoGeral}) {
    b->setRange(0, 100);
    b->setValue(100);
  }
  MarcarMesesDepreciados();
}
