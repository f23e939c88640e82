// TfrmEmpresaConfiguracoes: loading, the structure rules, storing and the import.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "core/codigos.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/mainwindow.h"
#include "janelas/pesquisa.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "registers/configuracao_form.h"
#include "registers/plano.h"
#include "uikit/comboedit.h"

using namespace platform::ui;

namespace {

void Fecha(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
    sub->close();
  else
    w->close();
}

QString CampoEmpresa(const QString& empresa, const char* campo) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("GECE"), QString(), QString(), QString(), true, false, true) ||
      !t.Locate(QStringLiteral("CODIGO"), empresa, {}))
    return QString();
  TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

}  // namespace

void TfrmEmpresaConfiguracoes::Carrega() {
  carregando_ = true;
  historicosEmpresa_ = CampoEmpresa(empresa_, "TIPO_HIST") == QLatin1String("1");
  planos_ = LePlanosPadrao();
  cboPlanoPadrao->clear();
  // Every standard chart is offered, so the one the company was made from can be shown.
  for (const TPlanoPadrao& p : planos_) cboPlanoPadrao->addItem(p.Item());
  cboPlanoPadrao->setCurrentIndex(planos_.empty() ? -1 : 0);
  TZrTable cgcf;
  gravada_ = TConfigPlano();
  if (AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa_, ano_, QString(), false, false, true)) {
    cgcf.First();
    if (!cgcf.IsEmpty()) gravada_ = LeConfigPlano(cgcf);
  }
  travada_ = PlanoTemContas(empresa_, ano_);
  if (gravada_.Configurado()) {
    if (gravada_.PlanoGeral.isEmpty()) {
      rbtnPersonalizado->setChecked(true);
    } else {
      rbtnImportar->setChecked(true);
      cboPlanoPadrao->setCurrentIndex(-1);
      for (int i = 0; i < int(planos_.size()); ++i)
        if (planos_[size_t(i)].Codigo == gravada_.PlanoGeral) cboPlanoPadrao->setCurrentIndex(i);
    }
    MostraConfig(gravada_, true);
  } else {
    // Without any standard chart there is nothing to import: the structure is typed.
    (planos_.empty() ? rbtnPersonalizado : rbtnImportar)->setChecked(true);
    TConfigPlano inicial = gravada_;
    inicial.NumGraus = kMinGrausPlano;
    inicial.Grupos[1] = QStringLiteral("1");
    inicial.Grupos[2] = QStringLiteral("2");
    MostraConfig(inicial, false);
    AplicaPlanoPadrao();
  }
  rbtnRateioAuto->setChecked(gravada_.RateioAutomatico);
  rbtnRateioManual->setChecked(!gravada_.RateioAutomatico);
  const QString* chaves[6] = {&gravada_.CtLucroVenda,  &gravada_.CtPrejuizoVenda,
                              &gravada_.CtCapital,     &gravada_.CtResultados,
                              &gravada_.CtPrejuizosAcum, &gravada_.CtLucrosAcum};
  TComboEdit* edits[6] = {edtLucroVenda, edtPrejuizoVenda, edtCapital,
                          edtResultados, edtPrejuizosAcum, edtLucrosAcum};
  AtualizaMascaraChaves();
  for (int i = 0; i < 6; ++i) edits[i]->SetText(*chaves[i]);
  const QString hist[5] = {gravada_.HistDepreciacao, gravada_.HistBaixaBem,
                           gravada_.HistBaixaDeprec, gravada_.HistVenda,
                           gravada_.HistEncerramento};
  for (int i = 0; i < 5; ++i) {
    edtHist[i]->SetText(hist[i]);
    lblHist[i]->setText(NomeHistorico(hist[i]));
  }
  HabilitaEstrutura();
  AtualizaPreview();
  PageControl->setCurrentIndex(0);
  carregando_ = false;
  bbtnAplicar->setEnabled(false);
}

void TfrmEmpresaConfiguracoes::MostraConfig(const TConfigPlano& c, bool digitos) {
  const int n = qBound(kMinGrausPlano, c.NumGraus, kMaxGrausConta);
  cboGraus->setCurrentIndex(n - kMinGrausPlano);
  for (int g = 3; g <= kMaxGrausConta; ++g) {
    cboDigitos[g]->setEnabled(g <= n);
    cboDigitos[g]->setCurrentIndex(digitos && g <= n && c.Digitos[g] > 0 ? c.Digitos[g] - 1 : -1);
  }
  chkZerosDir->setChecked(c.ZerosDireita);
  chkZeroEGrau->setChecked(c.ZeroEGrau);
  chkPonto->setChecked(c.PontoNoGrau && n < kGrausSemPonto);
  for (int i = 1; i <= 9; ++i) cboGrupo[i]->setCurrentText(NomeTipoGrupo(c.Grupos[i]));
}

void TfrmEmpresaConfiguracoes::HabilitaEstrutura() {
  const bool livre = !travada_ && rbtnPersonalizado->isChecked();
  const int n = cboGraus->currentIndex() + kMinGrausPlano;
  rbtnImportar->setEnabled(!travada_ && !planos_.empty());
  rbtnPersonalizado->setEnabled(!travada_);
  cboPlanoPadrao->setEnabled(!travada_);
  cboPlanoPadrao->setVisible(!rbtnPersonalizado->isChecked());
  lblPlanoPadrao->setVisible(!rbtnPersonalizado->isChecked());
  cboGraus->setEnabled(livre);
  for (int g = 3; g <= kMaxGrausConta; ++g) cboDigitos[g]->setEnabled(livre && g <= n);
  chkZerosDir->setEnabled(livre);
  chkZeroEGrau->setEnabled(livre && !chkZerosDir->isChecked());
  chkPonto->setEnabled(livre && chkZerosDir->isChecked() && n < kGrausSemPonto);
  lblAviso->setVisible(travada_);
}

void TfrmEmpresaConfiguracoes::AplicaPlanoPadrao() {
  if (travada_ || !rbtnImportar->isChecked()) return;
  const QString codigo = cboPlanoPadrao->currentText().left(3);
  for (const TPlanoPadrao& p : planos_)
    if (p.Codigo == codigo) MostraConfig(p.Estrutura, true);
  HabilitaEstrutura();
  AtualizaPreview();
}

void TfrmEmpresaConfiguracoes::rbtnPersonalizadoClick() {
  if (travada_) return;
  chkZeroEGrau->setChecked(false);
  HabilitaEstrutura();
  cboGrausChange();
}

void TfrmEmpresaConfiguracoes::cboGrausChange() {
  const int n = cboGraus->currentIndex() + kMinGrausPlano;
  if (n >= kGrausSemPonto) chkPonto->setChecked(false);
  HabilitaEstrutura();
  for (int g = 3; g <= kMaxGrausConta; ++g) {
    const int d = g <= n ? gravada_.Digitos[g] : 0;
    cboDigitos[g]->setCurrentIndex(d > 0 && d <= cboDigitos[g]->count() ? d - 1 : -1);
  }
  AtualizaPreview();
}

void TfrmEmpresaConfiguracoes::chkZerosDirClick() {
  const bool zeros = chkZerosDir->isChecked();
  const int n = cboGraus->currentIndex() + kMinGrausPlano;
  chkZeroEGrau->setChecked(!zeros);
  chkPonto->setChecked(zeros && n < kGrausSemPonto);
  HabilitaEstrutura();
  AtualizaPreview();
}

TConfigPlano TfrmEmpresaConfiguracoes::ConfigDaJanela() const {
  TConfigPlano c = gravada_;
  c.NumGraus = cboGraus->currentIndex() + kMinGrausPlano;
  c.Digitos = TDigitosGrau();
  c.Digitos[1] = c.Digitos[2] = 1;
  for (int g = 3; g <= c.NumGraus; ++g) c.Digitos[g] = cboDigitos[g]->currentIndex() + 1;
  c.ZerosDireita = chkZerosDir->isChecked();
  c.ZeroEGrau = chkZeroEGrau->isChecked();
  c.PontoNoGrau = chkPonto->isChecked() && c.NumGraus < kGrausSemPonto;
  for (int i = 1; i <= 9; ++i) c.Grupos[i] = QString::number(qMax(0, cboGrupo[i]->currentIndex()));
  c.PlanoGeral = rbtnImportar->isChecked() ? cboPlanoPadrao->currentText().left(3) : QString();
  // A key account typed short is stored as the account the entry form takes for it.
  TContextoPlano plano;
  plano.NumGraus = c.NumGraus;
  plano.Digitos = c.Digitos;
  plano.ZerosDireita = c.ZerosDireita;
  plano.ZeroEGrau = c.ZeroEGrau;
  const auto conta = [&plano](const TComboEdit* e) {
    return NormalizaCodigoDigitado(e->displayText(), plano).codigo.trimmed();
  };
  c.CtLucroVenda = conta(edtLucroVenda);
  c.CtPrejuizoVenda = conta(edtPrejuizoVenda);
  c.CtCapital = conta(edtCapital);
  c.CtResultados = conta(edtResultados);
  c.CtPrejuizosAcum = conta(edtPrejuizosAcum);
  c.CtLucrosAcum = conta(edtLucrosAcum);
  QString* hist[5] = {&c.HistDepreciacao, &c.HistBaixaBem, &c.HistBaixaDeprec, &c.HistVenda,
                      &c.HistEncerramento};
  for (int i = 0; i < 5; ++i) {
    *hist[i] = CodigoDigitado(TTipoCodigo::Historico, edtHist[i]->Text());
  }
  c.RateioAutomatico = rbtnRateioAuto->isChecked();
  return c;
}

void TfrmEmpresaConfiguracoes::AtualizaPreview() {
  const TConfigPlano c = ConfigDaJanela();
  const QString preview = MascaraPreview(c.Digitos, c.NumGraus, c.PontoNoGrau);
  lblMascara->setText(preview);
  lblMascara->setToolTip(preview);
  Alterou();
}

void TfrmEmpresaConfiguracoes::AtualizaMascaraChaves() {
  const TConfigPlano c = ConfigDaJanela();
  const QString mascara =
      MascaraArmazenada(MascaraPreview(c.Digitos, c.NumGraus, c.PontoNoGrau));
  const bool antes = carregando_;
  carregando_ = true;
  for (TComboEdit* e : {edtLucroVenda, edtPrejuizoVenda, edtCapital, edtResultados,
                        edtPrejuizosAcum, edtLucrosAcum}) {
    const QString digitos = SoDigitos(e->Text());
    e->SetEditMask(mascara);
    e->SetText(digitos);
    // The page's first field may have the focus already (a page changed by Ctrl+Tab gives it
    // before this runs): rewritten, its cursor stood past the mask, refusing what was typed.
    if (e->hasFocus()) e->SelectAll();
  }
  carregando_ = antes;
}

void TfrmEmpresaConfiguracoes::Alterou() {
  if (!carregando_) bbtnAplicar->setEnabled(true);
}

QString TfrmEmpresaConfiguracoes::NomeHistorico(const QString& codigo) const {
  const QString c = CodigoDigitado(TTipoCodigo::Historico, codigo);
  if (c.isEmpty()) return QString();
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGHP"), historicosEmpresa_ ? empresa_ : QString(), QString(),
                   QString(), false, false, true) ||
      !t.Locate(QStringLiteral("CODIGO"), c, {}))
    return QString();
  return t.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
}

void TfrmEmpresaConfiguracoes::MostraHistorico(int i) {
  const QString codigo = CodigoDigitado(TTipoCodigo::Historico, edtHist[i]->Text());
  if (codigo.isEmpty()) {
    lblHist[i]->clear();
    return;
  }
  if (codigo != edtHist[i]->Text()) edtHist[i]->SetText(codigo);
  lblHist[i]->setText(NomeHistorico(codigo));
}

void TfrmEmpresaConfiguracoes::PesquisaConta(TComboEdit* edit) {
  if (!PlanoTemContas(empresa_, ano_)) {
    MessageDlg(TextoPlanoNaoCadastrado(), QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  PesquisaPlanoContas({edit}, {QStringLiteral("CODIGO")}, empresa_, ano_, QString(), false);
}

bool TfrmEmpresaConfiguracoes::Grava(const TConfigPlano& c) {
  int pagina = 0;
  const QString erro = GravaConfiguracao(c, empresa_, ano_, &pagina);
  if (!erro.isEmpty()) {
    PageControl->setCurrentIndex(pagina == 1 ? 1 : pagina == 2 ? 2 : 0);
    MessageDlg(erro, QStringLiteral("Atenção!"), mtWarning, mbOK);
    return false;
  }
  gravada_ = c;
  return true;
}

bool TfrmEmpresaConfiguracoes::Armazena() {
  const TConfigPlano c = ConfigDaJanela();
  const bool copia = rbtnImportar->isChecked() && !travada_;
  // A new company's key accounts are accounts of the chart it is about to copy: they are
  // checked once the copy is made, not refused before it.
  TConfigPlano semChaves = c;
  bool depois = false;
  if (copia && !PlanoTemContas(empresa_, ano_))
    for (QString* conta : {&semChaves.CtLucroVenda, &semChaves.CtPrejuizoVenda,
                           &semChaves.CtCapital, &semChaves.CtResultados,
                           &semChaves.CtPrejuizosAcum, &semChaves.CtLucrosAcum}) {
      depois = depois || !conta->isEmpty();
      conta->clear();
    }
  if (!Grava(semChaves)) return false;
  if (copia && !ImportaPlano()) return false;
  if (depois && !Grava(c)) return false;
  bbtnAplicar->setEnabled(false);
  return true;
}

bool TfrmEmpresaConfiguracoes::ImportaPlano() {
  if (MessageDlg(QStringLiteral("Você deseja proceder a criação automática do plano de contas "
                                "desta empresa ?\rEmpresa: ") +
                     nome_ + QStringLiteral("."),
                 QStringLiteral("Atenção !"), mtConfirmation, mbYesNo) != mrYes)
    return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TImportacaoPlano r =
      ImportaPlanoPadrao(gravada_.PlanoGeral, empresa_, ano_, [](int feitas, int total) {
        if (frmTorvik && total > 0)
          frmTorvik->ProgressoMotor(feitas * 100 / total,
                                    QStringLiteral("Copiando o plano de contas..."));
        QCoreApplication::processEvents();
      });
  QApplication::restoreOverrideCursor();
  if (!r.ok) {
    MessageDlg(QStringLiteral("Procedimento incorreto. Plano não pode ser copiado."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    Fecha(this);
    return false;
  }
  MessageDlg(QStringLiteral("Cópia do plano foi efetuado com sucesso !"),
             QStringLiteral("Informação !"), mtInformation, mbOK);
  travada_ = r.contas > 0;
  HabilitaEstrutura();
  return true;
}

void TfrmEmpresaConfiguracoes::bbtnOkClick() {
  if (!Armazena()) return;
  // The context takes the new configuration at once.
  if (EmpresaAtual == empresa_) {
    if (frmTorvik)
      frmTorvik->cmbEmpresaChange();
    else
      AtivaEmpresa(empresa_);
  }
  Fecha(this);
}
