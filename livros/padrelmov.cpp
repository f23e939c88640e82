#include "livros/padrelmov.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/auditoria.h"
#include "janelas/login.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

// GECE opened shared and positioned on the company; false when it is not there.
bool PosicionaGecePadRel(TZrTable& t, const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return false;
  if (!AbreArquivo(t, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return false;
  if (t.LocalizaChave({codigo.trimmed()})) return true;
  // A register whose first tag is not the code: look row by row.
  for (t.First(); !t.Eof(); t.Next())
    if (TextoCampoSeHouver(t, "CODIGO") == codigo.trimmed()) return true;
  return false;
}

}  // namespace

TEmpresaDemonstracao LeEmpresaDemonstracao(const QString& codigo) {
  TZrTable t;
  TEmpresaDemonstracao e;
  if (PosicionaGecePadRel(t, codigo)) e = CadastroEmpresaDaLinha(t);
  e.Codigo = codigo.trimmed();
  return e;
}

QString ValorDemonstracao(qint64 centavos) {
  const QString t = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
  return t.startsWith(QLatin1Char('(')) ? t : t + QLatin1Char(' ');
}

void GravaContadorEmpresaAgora(const QString& empresa, const QString& campo, int ultimaPagina) {
  TZrTable t;
  if (campo.isEmpty() || !PosicionaGecePadRel(t, empresa)) return;
  t.Edit();  // takes the record lock and starts from the row on disk
  t.FieldByName(campo)->SetAsString(PreencheZeros(QString::number(std::max(ultimaPagina, 0)), 4, true));
  t.Post();
}

void GravaContadorEmpresa(TReport& relatorio, const QString& empresa, const QString& campo,
                          int ultimaPagina) {
  if (relatorio.Output() == TReportOutput::Screen) {
    relatorio.AfterOutput = [empresa, campo, ultimaPagina](TReport&, TReportOutput saida) {
      if (saida != TReportOutput::Screen) GravaContadorEmpresaAgora(empresa, campo, ultimaPagina);
    };
    return;
  }
  relatorio.AfterOutput = nullptr;
  GravaContadorEmpresaAgora(empresa, campo, ultimaPagina);
}

QString LeContadorEmpresa(const QString& empresa, const QString& campo) {
  TZrTable t;
  if (!PosicionaGecePadRel(t, empresa)) return {};
  const TField* f = t.FindField(campo);
  return f ? f->AsString().trimmed() : QString();
}

// ---- the form -----------------------------------------------------------------------------

TfrmPadRelMov::TfrmPadRelMov(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmPadRelMov"));
  setWindowTitle(QStringLiteral("Tela Padrão para Config. de Relatório"));
  auto* l = new QVBoxLayout(this);

  lblTitRel = new QLabel(QStringLiteral("TITULO DOS RELATORIOS"), this);
  lblTitRel->setObjectName(QStringLiteral("lblTitRel"));
  QFont f = lblTitRel->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lblTitRel->setFont(f);
  l->addWidget(lblTitRel);
  lnTitRel = new QFrame(this);
  lnTitRel->setObjectName(QStringLiteral("lnTitRel"));
  lnTitRel->setFrameShape(QFrame::HLine);
  lnTitRel->setFrameShadow(QFrame::Sunken);
  l->addWidget(lnTitRel);

  auto* radios = new QHBoxLayout;
  rdgEmpAti = new QRadioButton(QStringLiteral("&Empresa ativa"), this);
  rdgEmpAti->setObjectName(QStringLiteral("rdgEmpAti"));
  rdgEmpAti->setChecked(true);
  rdgSelEmp = new QRadioButton(QStringLiteral("&Selecionar empresa"), this);
  rdgSelEmp->setObjectName(QStringLiteral("rdgSelEmp"));
  radios->addWidget(rdgEmpAti);
  radios->addWidget(rdgSelEmp);
  radios->addStretch();
  l->addLayout(radios);
  cmbEmp = new QComboBox(this);
  cmbEmp->setObjectName(QStringLiteral("cmbEmp"));
  cmbEmp->setEnabled(false);
  cmbEmp->installEventFilter(this);
  l->addWidget(cmbEmp);

  pnlOpcoes = new QWidget(this);
  pnlOpcoes->setObjectName(QStringLiteral("pnlOpcoes"));
  l->addWidget(pnlOpcoes, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
  bbtnOK->setToolTip(QStringLiteral("OK"));
  bbtnOK->setStatusTip(QStringLiteral("Confirma operação."));
  bbtnOK->setEnabled(false);
  bbtnOK->setAutoDefault(false);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  bbtnCancela->setAutoDefault(false);
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancela);
  l->addLayout(botoes);

  connect(rdgEmpAti, &QRadioButton::clicked, this, [this] { rdgEmpAtiClick(); });
  connect(rdgSelEmp, &QRadioButton::clicked, this, [this] { rdgSelEmpClick(); });
  connect(cmbEmp, &QComboBox::activated, this, [this](int) { cmbEmpChange(); });
  connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPadRelMov::~TfrmPadRelMov() = default;

void TfrmPadRelMov::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (mostrado_) return;
  mostrado_ = true;
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  FormShow();
}

void TfrmPadRelMov::FormShow() {
  cmbEmp->clear();
  TZrTable t;
  if (AbreArquivo(t, QStringLiteral("GECE"), {}, {}, {}, true, false, true))
    for (t.First(); !t.Eof(); t.Next())
      cmbEmp->addItem(TextoCampoSeHouver(t, "CODIGO") + QStringLiteral(" - ") +
                      TextoCampoSeHouver(t, "NOME"));
  cmbEmp->setCurrentIndex(-1);
  if (!EmpresaAtual.trimmed().isEmpty()) {
    rdgEmpAti->setEnabled(true);
    rdgEmpAti->setChecked(true);
    rdgEmpAtiClick();
  } else {
    rdgSelEmp->setChecked(true);
    rdgSelEmpClick();
    rdgEmpAti->setEnabled(false);
  }
}

void TfrmPadRelMov::rdgEmpAtiClick() {
  cmbEmp->setCurrentIndex(-1);
  AtivaCampo(cmbEmp, false);
}

void TfrmPadRelMov::rdgSelEmpClick() {
  AtivaCampo(cmbEmp, true);
}

void TfrmPadRelMov::cmbEmpEnter() {
  if (cmbEmp->currentIndex() < 0 && cmbEmp->count() > 0 && cmbEmp->isVisible())
    cmbEmp->showPopup();
}

bool TfrmPadRelMov::HabilComponente() const {
  return !rdgSelEmp->isChecked() || cmbEmp->currentIndex() >= 0;
}

QString TfrmPadRelMov::EmpresaEscolhida() const {
  if (!rdgSelEmp->isChecked()) return EmpresaAtual.trimmed();
  if (cmbEmp->currentIndex() < 0) return {};
  return cmbEmp->currentText().left(4).trimmed();
}

QString TfrmPadRelMov::NomeEmpresaEscolhida() const {
  if (!rdgSelEmp->isChecked()) return NomeEmpresaAtual.trimmed();
  if (cmbEmp->currentIndex() < 0) return {};
  return cmbEmp->currentText().mid(7).trimmed();
}

QString TfrmPadRelMov::AnoEmpresaEscolhida() const {
  if (!rdgSelEmp->isChecked()) return AnoAtual.trimmed();
  const QString codigo = EmpresaEscolhida();
  return codigo.isEmpty() ? QString() : LeEmpresaDemonstracao(codigo).Ano;
}

void TfrmPadRelMov::DefineTitulo(const QString& titulo) {
  lblTitRel->setText(titulo);
}

TDateEdit* TfrmPadRelMov::NovoCampoData(QWidget* pai, const QString& nome) {
  auto* d = new TDateEdit(pai);
  d->setObjectName(nome);
  d->SetYearDigits(dyFour);
  d->DialogTitle = QStringLiteral("Selecione uma data");
  d->SetButtonHint(QStringLiteral("Consulta rápida - [F2]"));
  return d;
}

TMaskEdit* TfrmPadRelMov::NovoCampoPagina(QWidget* pai, const QString& nome) {
  auto* e = new TMaskEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(6);  // a sheet past 9999 is seen whole, and refused
  e->OnExit = [e] {
    const QString t = e->Text().trimmed();
    if (!t.isEmpty() && t.size() < 4) e->SetText(PreencheZeros(t, 4, true));
  };
  return e;
}

void TfrmPadRelMov::ExecutaDemonstracao(const std::function<void()>& corpo) {
  struct TBotaoDeVolta {
    QPushButton* b;
    ~TBotaoDeVolta() {
      b->setText(QStringLiteral("&OK"));
      b->setEnabled(true);
    }
  } volta{bbtnOK};
  bbtnOK->setEnabled(false);
  bbtnOK->setText(QStringLiteral("Aguarde..."));
  corpo();
}

void TfrmPadRelMov::MostraRelatorio(TReport& relatorio, const QString& textoAuditoria) {
  if (AuditoriaAtiva)
    GravaAuditoria(UsuarioAtual, textoAuditoria + QStringLiteral(": ") + EmpresaEscolhida() +
                                     QStringLiteral(" - ") + NomeEmpresaEscolhida());
  struct TCondensado {
    TCondensado() { ImprimeCondensado = true; }
    ~TCondensado() { ImprimeCondensado = false; }
  } condensado;
  ProcessaPreview(this, relatorio, AutoVisualizarRelatorios);
}

void TfrmPadRelMov::MoveFoco(bool adiante) {
  focusNextPrevChild(adiante);
}

bool TfrmPadRelMov::eventFilter(QObject* objeto, QEvent* e) {
  // The list drops down when the user comes to the company; the focus given back after a
  // refusal leaves it closed, so Esc there closes the window as it does elsewhere.
  if (objeto == cmbEmp && e->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(e)->reason() != Qt::OtherFocusReason)
    cmbEmpEnter();
  if (!teclasProprias_ || e->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, e);
  auto* w = qobject_cast<QWidget*>(objeto);
  if (!w || w->window() != this || !w->hasFocus()) return QDialog::eventFilter(objeto, e);
  const int tecla = static_cast<QKeyEvent*>(e)->key();
  const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
  if (qobject_cast<QPushButton*>(w) ||
      platform::ui::FieldNavigationHook::ArrowMovesInGroup(w, static_cast<QKeyEvent*>(e)))
    return QDialog::eventFilter(objeto, e);  // Enter presses; arrows walk the group
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (enter) {
      MoveFoco(true);
      return true;
    }
    if (tecla == Qt::Key_Up && combo->currentIndex() == 0) {
      MoveFoco(false);
      return true;
    }
    return QDialog::eventFilter(objeto, e);
  }
  if (enter || tecla == Qt::Key_Down) {
    MoveFoco(true);
    return true;
  }
  if (tecla == Qt::Key_Up) {
    MoveFoco(false);
    return true;
  }
  return QDialog::eventFilter(objeto, e);
}
