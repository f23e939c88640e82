#include "govfiles/manad_sinco_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>

#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "govfiles/gov_interno.h"
#include "janelas/atalhos.h"
#include "janelas/padroes.h"
#include "registers/editsaida.h"
#include "uikit/comboedit.h"

namespace {
QPixmap FiguraGovForm(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p).pixmap(16, 16); }
}  // namespace

TfrmGovManadSinco::TfrmGovManadSinco(QWidget* parent, const QString& rotuloSelecionar, const QStringList& passos)
    : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  pgcPaginas = new QStackedWidget(this);
  auto* p1 = new QWidget(this);
  pagina1 = new QVBoxLayout(p1);
  const gov::TEscolhaEmpresa escolha = gov::CriaEscolhaEmpresa(p1, rotuloSelecionar, 400);
  rdEmpAt = escolha.rdEmpAt;
  rdSelEmp = escolha.rdSelEmp;
  cmbEmp = escolha.cmbEmp;
  pagina1->addWidget(escolha.Grupo);

  auto* f = new QFormLayout;
  cmbMesInicial = gov::CriaListaMeses(p1, "cmbMesInicial");
  cmbMesFinal = gov::CriaListaMeses(p1, "cmbMesFinal");
  CmbAnoEmp = new QComboBox(p1);
  CmbAnoEmp->setObjectName(QStringLiteral("CmbAnoEmp"));
  auto* periodo = new QHBoxLayout;
  auto rotulo = [p1](const QString& t, QWidget* w) { return NovoRotulo(t, w, p1); };
  periodo->addWidget(cmbMesInicial);
  periodo->addWidget(rotulo(QStringLiteral("Mês &Final"), cmbMesFinal));
  periodo->addWidget(cmbMesFinal);
  periodo->addWidget(rotulo(QStringLiteral("&Ano"), CmbAnoEmp));
  periodo->addWidget(CmbAnoEmp);
  f->addRow(rotulo(QStringLiteral("Mês &Inicial"), cmbMesInicial), periodo);
  auto* enc = new QHBoxLayout;
  rbEncerramentoMensal = new QRadioButton(QStringLiteral("Encerramentos Mensais"), p1);
  rbEncerramentoMensal->setObjectName(QStringLiteral("rbEncerramentoMensal"));
  rbEncerramentoAnual = new QRadioButton(QStringLiteral("Encerramento Anual"), p1);
  rbEncerramentoAnual->setObjectName(QStringLiteral("rbEncerramentoAnual"));
  auto* grupo = new QButtonGroup(p1);
  grupo->addButton(rbEncerramentoMensal);
  grupo->addButton(rbEncerramentoAnual);
  rbEncerramentoMensal->setEnabled(false);
  rbEncerramentoAnual->setEnabled(false);
  enc->addWidget(rbEncerramentoMensal);
  enc->addWidget(rbEncerramentoAnual);
  enc->addStretch();
  f->addRow(QString(), enc);
  pagina1->addLayout(f);
  pgcPaginas->addWidget(p1);

  auto* p2 = new QWidget(this);
  auto* l2 = new QVBoxLayout(p2);
  for (const QString& t : passos) {
    auto* linha = new QHBoxLayout;
    auto* img = new QLabel(p2);
    img->setFixedSize(18, 18);
    imgPassos_.push_back(img);
    linha->addWidget(img);
    linha->addWidget(new QLabel(t, p2));
    linha->addStretch();
    l2->addLayout(linha);
  }
  ProgressBar = new QProgressBar(p2);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  l2->addWidget(ProgressBar);
  auto* fim = new QHBoxLayout;
  imgFinal = new QLabel(p2);
  lblFinal = new QLabel(p2);
  lblFinal->setObjectName(QStringLiteral("lblFinal"));
  fim->addWidget(imgFinal);
  fim->addWidget(lblFinal, 1);
  l2->addStretch();
  l2->addLayout(fim);
  pgcPaginas->addWidget(p2);

  auto* l = new QVBoxLayout(this);
  l->addWidget(pgcPaginas);
  auto* botoes = new QHBoxLayout;
  btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
  btnGerar->setObjectName(QStringLiteral("btnGerar"));
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  btnGerar->setAutoDefault(false);
  btnFechar->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(btnGerar);
  botoes->addWidget(btnFechar);
  l->addLayout(botoes);
  connect(rdEmpAt, &QRadioButton::clicked, this, &TfrmGovManadSinco::rdEmpAtClick);
  connect(rdSelEmp, &QRadioButton::clicked, this, &TfrmGovManadSinco::rdEmpAtClick);
  connect(cmbEmp, &QComboBox::activated, this, [this] { cmbEmpChange(); });
  connect(CmbAnoEmp, &QComboBox::activated, this, &TfrmGovManadSinco::CmbAnoEmpChange);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  LigaAtalhos(this);
}

TComboEdit* TfrmGovManadSinco::CriaCodigo(const char* nome, std::function<bool()> saida) {
  auto* e = new TEditComSaida<TComboEdit>(this);
  e->Saida = std::move(saida);
  e->setObjectName(QString::fromLatin1(nome));
  e->setMaxLength(4);
  e->ClickKey = VK_F2;
  e->AlwaysEnableButton = true;
  return e;
}

void TfrmGovManadSinco::CriaPessoa(QFormLayout* f, const QString& rotulo, TComboEdit*& codigo,
                                   QLabel*& nome, const char* nomeCodigo, const char* nomeRotulo,
                                   std::function<bool()> saida) {
  codigo = CriaCodigo(nomeCodigo, std::move(saida));
  nome = new QLabel(this);
  nome->setObjectName(QString::fromLatin1(nomeRotulo));
  auto* h = new QHBoxLayout;
  h->addWidget(codigo);
  h->addWidget(nome, 1);
  f->addRow(NovoRotulo(rotulo, codigo, this), h);
}

void TfrmGovManadSinco::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
    AposMostrar();
  }
}

void TfrmGovManadSinco::keyPressEvent(QKeyEvent* e) {
  QWidget* w = focusWidget();
  const bool lista = qobject_cast<QComboBox*>(w) || qobject_cast<QRadioButton*>(w);
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;  // Enter never presses a button here
    case Qt::Key_Down:
      if (!lista) {
        focusNextChild();
        return;
      }
      break;
    case Qt::Key_Up:
      if (!lista) {
        focusPreviousChild();
        return;
      }
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(e);
}

QString TfrmGovManadSinco::Empresa() const { return cmbEmp->currentText().left(4); }

void TfrmGovManadSinco::FormShow() {
  QStringList empresas = ListaEmpresas();
  if (!empresas.isEmpty()) empresas.removeFirst();
  if (gov::MostraEmpresas({nullptr, rdEmpAt, rdSelEmp, cmbEmp}, empresas).isEmpty()) {
    cmbEmp->setFocus();
    DisableComponents();
    return;
  }
  cmbMesInicial->setFocus();
  cmbEmpChange();
}

void TfrmGovManadSinco::rdEmpAtClick() {
  gov::AlternaEscolhaEmpresa({nullptr, rdEmpAt, rdSelEmp, cmbEmp});
}

void TfrmGovManadSinco::cmbEmpChange() {
  const QString empresa = Empresa();
  if (empresa.isEmpty()) return;
  if (!gov::PreencheAnos(CmbAnoEmp, empresa)) {
    DisableComponents();
    return;
  }
  EnableComponents();
  CmbAnoEmpChange();
}

void TfrmGovManadSinco::CmbAnoEmpChange() {
  for (QRadioButton* r : {rbEncerramentoMensal, rbEncerramentoAnual}) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
    r->setEnabled(false);
  }
  if (Empresa().isEmpty() || CmbAnoEmp->currentText().isEmpty()) return;
  const manadsinco::TEncerramentosAno e = manadsinco::EncerramentosDoAno(Empresa(), CmbAnoEmp->currentText());
  if (e.Mensais) {
    rbEncerramentoMensal->setEnabled(true);
    rbEncerramentoMensal->setChecked(true);
  }
  if (e.Anual) {
    rbEncerramentoAnual->setEnabled(true);
    rbEncerramentoAnual->setChecked(true);
  }
}

manadsinco::TEncerramento TfrmGovManadSinco::Encerramento() const {
  if (rbEncerramentoAnual->isChecked()) return manadsinco::TEncerramento::Anual;
  if (rbEncerramentoMensal->isChecked()) return manadsinco::TEncerramento::Mensais;
  return manadsinco::TEncerramento::Nenhum;
}

void TfrmGovManadSinco::EnableComponents() {
  for (QWidget* w : {static_cast<QWidget*>(CmbAnoEmp), static_cast<QWidget*>(btnGerar),
                     static_cast<QWidget*>(cmbMesInicial), static_cast<QWidget*>(cmbMesFinal)})
    w->setEnabled(true);
}

void TfrmGovManadSinco::DisableComponents() {
  for (QWidget* w : {static_cast<QWidget*>(CmbAnoEmp), static_cast<QWidget*>(btnGerar),
                     static_cast<QWidget*>(cmbMesInicial), static_cast<QWidget*>(cmbMesFinal)})
    w->setEnabled(false);
}

void TfrmGovManadSinco::MarcaPasso(int passo, int estado) {
  if (passo < 0 || passo >= int(imgPassos_.size())) return;
  const QStyle::StandardPixmap p = estado == 0   ? QStyle::SP_MediaPlay
                                   : estado == 1 ? QStyle::SP_DialogApplyButton
                                                 : QStyle::SP_DialogCancelButton;
  imgPassos_[size_t(passo)]->setPixmap(FiguraGovForm(p));
  QApplication::processEvents();
}

void TfrmGovManadSinco::Conclui(bool ok) {
  imgFinal->setPixmap(FiguraGovForm(ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical));
  lblFinal->setText(ok ? QStringLiteral("Geração do arquivo magnético federal concluída!")
                       : QStringLiteral("Geração do arquivo falhou!"));
  lblFinal->setStyleSheet(ok ? QStringLiteral("color: blue") : QStringLiteral("color: red"));
}
