#include "journal/lancfiscais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/desfazer.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/pesquisa.h"
#include "journal/lancamentos_con.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"

using namespace platform::ui;

TFaixaFiscal ValidaFaixaFiscal(const QString& inicio, const QString& fim) {
  if (inicio.trimmed().isEmpty()) return TFaixaFiscal::SemInicio;
  if (fim.trimmed().isEmpty()) return TFaixaFiscal::SemFim;
  if (inicio.trimmed().compare(fim.trimmed(), Qt::CaseInsensitive) > 0)
    return TFaixaFiscal::InicioMaior;
  return TFaixaFiscal::Valida;
}

QString MensagemFaixaFiscal(TFaixaFiscal faixa) {
  switch (faixa) {
    case TFaixaFiscal::SemInicio:
      return QStringLiteral("Preencha o campo Lançamento Inicial .");
    case TFaixaFiscal::SemFim:
      return QStringLiteral("Preencha o campo Lançamento Final .");
    case TFaixaFiscal::InicioMaior:
      return QStringLiteral("Lançamento Inicial maior que Lançamento Final.");
    case TFaixaFiscal::Valida:
      break;
  }
  return {};
}

int MarcaLancamentosFiscais(const TContextoMes& mes, const QString& inicio, const QString& fim,
                            bool fiscal) {
  TZrTable tabLA;
  if (!AbreLancamentosMes(tabLA, mes.Empresa, mes.Ano, mes.NumeroMes()))
    throw std::runtime_error("Não foi possível abrir os lançamentos do mês.");
  tabLA.SetIndexName(CGLA::TagLanc);
  const QString marca = fiscal ? QStringLiteral("S") : QStringLiteral("N");
  const QString campo = QString::fromLatin1(CGLA::LANCRTB);
  dbe::TBatchScope lote;
  tabLA.SetRange({inicio.trimmed()}, {fim.trimmed()});
  struct Faixa {
    TZrTable& t;
    ~Faixa() {
      if (t.State() != dsBrowse) t.Cancel();
      t.CancelRange();
    }
  } faixa{tabLA};
  // The range is marked whole or not at all: an entry another station holds stops the run,
  // and the marks already written go back to what they were.
  TDesfazer desfazer;
  int n = 0;
  try {
    for (tabLA.First(); !tabLA.Eof(); tabLA.Next()) {
      tabLA.Edit();  // under the entry's record lock, from the record on disk
      if (tabLA.IsDeleted()) {
        tabLA.Cancel();
        continue;
      }
      const int registro = tabLA.RecNo();
      const QVariant antes = tabLA.FieldByName(campo)->Value();
      tabLA.FieldByName(campo)->SetAsString(marca);
      tabLA.Post();
      desfazer.Registra([&tabLA, campo, registro, antes] {
        tabLA.SetRecNo(registro);
        tabLA.Edit();
        tabLA.FieldByName(campo)->SetValue(antes);
        tabLA.Post();
      });
      ++n;
    }
    lote.End();
  } catch (...) {
    if (tabLA.State() != dsBrowse) tabLA.Cancel();
    tabLA.CancelRange();
    desfazer.Desfaz();
    throw;
  }
  desfazer.Confirma();
  return n;
}

// ---- the dialog ----

TfrmLancamentosFiscaisAssociacaoFaixa::TfrmLancamentosFiscaisAssociacaoFaixa(
    const TContextoMes& mes, std::function<void()> aoMarcar, QWidget* parent)
    : QDialog(parent), mes_(mes), aoMarcar_(std::move(aoMarcar)) {
  setObjectName(QStringLiteral("frmLancamentosFiscaisAssociacaoFaixa"));
  setWindowTitle(QStringLiteral("Associação de Lançamentos Fiscais"));
  edtLancInicio = NovoLancamento("edtLancInicio");
  edtLancFim = NovoLancamento("edtLancFim");
  cmbTipoLanc = new QComboBox(this);
  cmbTipoLanc->setObjectName(QStringLiteral("cmbTipoLanc"));
  cmbTipoLanc->addItems({QStringLiteral("Normal"), QStringLiteral("Fiscal (RFB)")});
  cmbTipoLanc->setCurrentIndex(0);
  auto* g = new QGridLayout;
  auto linha = [&](int r, const QString& texto, QWidget* campo) {
    auto* l = new QLabel(texto, this);
    l->setBuddy(campo);
    g->addWidget(l, r, 0);
    g->addWidget(campo, r, 1);
  };
  linha(0, QStringLiteral("Lançamento &Inicial : "), edtLancInicio);
  linha(1, QStringLiteral("Lançamento &Final : "), edtLancFim);
  linha(2, QStringLiteral("Tipo de &Lançamento : "), cmbTipoLanc);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnOk->setDefault(true);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  auto* l = new QVBoxLayout(this);
  l->addLayout(g);
  l->addLayout(botoes);
  connect(bbtnOk, &QPushButton::clicked, this, [this] {
    ExecutaProtegido([this] {
      if (bbtnOkClick()) accept();
    });
  });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TComboEdit* TfrmLancamentosFiscaisAssociacaoFaixa::NovoLancamento(const char* nome) {
  auto* e = new TComboEdit(this);
  e->setObjectName(QLatin1String(nome));
  e->SetMaxLength(5);
  e->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
  e->setFixedWidth(90);
  e->OnExit = [e] {
    const QString t = e->Text().trimmed();
    if (!t.isEmpty()) e->SetText(PreencheZeros(t, 5, true));
  };
  e->OnButtonClick = [this, e] {
    ExecutaProtegido([this, e] {
      PesquisaLancamentos({e}, {QStringLiteral("LANC")}, mes_.Empresa, mes_.Ano, mes_.Mes);
    });
  };
  return e;
}

bool TfrmLancamentosFiscaisAssociacaoFaixa::bbtnOkClick() {
  auto zeros = [](TComboEdit* e) {
    const QString t = e->Text().trimmed();
    if (!t.isEmpty()) e->SetText(PreencheZeros(t, 5, true));
    return e->Text().trimmed();
  };
  const QString inicio = zeros(edtLancInicio), fim = zeros(edtLancFim);
  const TFaixaFiscal faixa = ValidaFaixaFiscal(inicio, fim);
  if (faixa != TFaixaFiscal::Valida) {
    MessageDlg(MensagemFaixaFiscal(faixa), QStringLiteral("Atenção!"), mtWarning, mbOK);
    (faixa == TFaixaFiscal::SemFim ? edtLancFim : edtLancInicio)->setFocus(Qt::OtherFocusReason);
    return false;
  }
  try {
    marcados_ = MarcaLancamentosFiscais(mes_, inicio, fim, cmbTipoLanc->currentIndex() == 1);
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("Nenhum lançamento foi marcado.\r\n") + MensagemParaUsuario(e),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return false;
  }
  if (aoMarcar_) aoMarcar_();
  return true;
}

void MostraLancamentosFiscais(TfrmLancamentosContabeisCon& browse) {
  if (!browse.Mes()) {
    MessageDlg(QStringLiteral("Selecione o mês antes de realizar esta operação!"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    browse.cbxMes->setFocus(Qt::OtherFocusReason);
    return;
  }
  QPointer<TfrmLancamentosContabeisCon> dono(&browse);
  TfrmLancamentosFiscaisAssociacaoFaixa dialogo(
      browse.Mes()->Contexto(),
      [dono] {
        if (dono) dono->AtualizaGrade();
      },
      &browse);
  ExecDialog(dialogo);
}
