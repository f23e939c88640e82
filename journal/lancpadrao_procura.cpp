// The standard-entries window's search (a group by its code, an entry by its number inside
// the group) and its report page (a group and a company).
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "journal/lancpadrao.h"
#include "journal/lancpadrao_dados.h"
#include "journal/lancpadrao_rel.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

}  // namespace

// ---- search --------------------------------------------------------------------------------

void TfrmLancamentoPadraoCon::CriaProcura() {
  pnlProcuraLP = new QFrame(this);
  pnlProcuraLP->setObjectName(QStringLiteral("pnlProcuraLP"));
  auto* rotulo = new QLabel(QStringLiteral("Pr&ocurar por :"), pnlProcuraLP);
  medtProcLP = new TMaskEdit(pnlProcuraLP);
  medtProcLP->setObjectName(QStringLiteral("medtProcLP"));
  medtProcLP->setFixedWidth(70);
  FieldNavigationHook::SetRole(medtProcLP, FieldNavigationHook::Role::Ignore);
  rotulo->setBuddy(medtProcLP);
  lblInformaLP = new QLabel(pnlProcuraLP);
  lblInformaLP->setObjectName(QStringLiteral("lblInformaLP"));
  auto* l = new QHBoxLayout(pnlProcuraLP);
  l->setContentsMargins(4, 2, 4, 2);
  l->addWidget(rotulo);
  l->addWidget(medtProcLP);
  l->addWidget(lblInformaLP, 1);
  pnlProcuraLP->hide();
  static_cast<QVBoxLayout*>(shtConsulta->layout())->insertWidget(1, pnlProcuraLP);
  medtProcLP->OnChange = [this] { ExecutaProtegido([this] { medtProcLPChange(); }); };
  connect(medtProcLP, &QLineEdit::returnPressed, this,
          [this] { ExecutaProtegido([this] { medtProcLPEnter(); }); });
  // Leaving the group's code fills it to its four digits.
  medtProcLP->OnExit = [this] {
    if (visaoGrupos_ && !medtProcLP->Text().trimmed().isEmpty())
      medtProcLP->SetText(ZerosEsquerda(medtProcLP->Text(), 4));
  };
}

void TfrmLancamentoPadraoCon::mnuProcurarLPClick() {
  TZrTable* t = visaoGrupos_ ? tabGrupoMaster : tab;
  if (!mnuProcurarLP->isChecked() || !t->Active() || t->IsEmpty()) {
    mnuProcurarLP->setChecked(false);
    pnlProcuraLP->hide();
    (visaoGrupos_ ? dbgrdGrupo : kitdbgrdConsulta)->setFocus(Qt::OtherFocusReason);
    return;
  }
  medtProcLP->SetEditMask(visaoGrupos_ ? QStringLiteral("9999;0; ") : QStringLiteral("99999;0; "));
  medtProcLP->SetText(QString());
  lblInformaLP->clear();
  pnlProcuraLP->show();
  medtProcLP->setFocus(Qt::OtherFocusReason);
}

void TfrmLancamentoPadraoCon::medtProcLPChange() {
  const QString texto = medtProcLP->Text().trimmed();
  if (texto.isEmpty()) return;
  if (visaoGrupos_)
    LocalizaProximo(*tabGrupoMaster, {texto});
  else
    LocalizaProximo(*tab, {contexto_.grupo, texto});
}

bool TfrmLancamentoPadraoCon::medtProcLPEnter() {
  const QString texto = medtProcLP->Text().trimmed();
  if (texto.isEmpty()) return false;
  // A group's code is the group's own four digits; an entry's is a code of its kind.
  const QString codigo = visaoGrupos_ ? ZerosEsquerda(texto, 4)
                                      : CodigoDigitado(TTipoCodigo::LancamentoPadrao, texto);
  medtProcLP->SetText(codigo);
  const bool achou =
      visaoGrupos_ ? tabGrupoMaster->LocalizaChave({codigo, QString::fromLatin1(kCodigoGrupoLP)})
                   : tab->LocalizaChave({contexto_.grupo, codigo});
  lblInformaLP->setText(achou ? QStringLiteral("- Encontrado.") : QStringLiteral("- Não encontrado."));
  (visaoGrupos_ ? dbgrdGrupo : kitdbgrdConsulta)->setFocus(Qt::OtherFocusReason);
  return achou;
}

// ---- report page ---------------------------------------------------------------------------

void TfrmLancamentoPadraoCon::CriaPaginaRelatorioLP() {
  grpOrdem->hide();
  grpIntervalo->hide();
  auto* grp = new QGroupBox(shtRelatorio);
  auto* g = new QVBoxLayout(grp);
  cboGrupoRel = new QComboBox(grp);
  cboGrupoRel->setObjectName(QStringLiteral("cboGrupoRel"));
  cboEmpresaRel = new QComboBox(grp);
  cboEmpresaRel->setObjectName(QStringLiteral("cboEmpresaRel"));
  auto* lg = new QLabel(QStringLiteral("Selecione o &grupo para visualizar o relatório"), grp);
  lg->setBuddy(cboGrupoRel);
  auto* le = new QLabel(QStringLiteral("Selecione a &empresa  para o grupo selecionado"), grp);
  le->setBuddy(cboEmpresaRel);
  g->addWidget(lg);
  g->addWidget(cboGrupoRel);
  g->addWidget(le);
  g->addWidget(cboEmpresaRel);
  static_cast<QVBoxLayout*>(shtRelatorio->layout())->insertWidget(0, grp);
  connect(cboGrupoRel, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { PreencheEmpresasRel(); }); });
  // The listing is this window's own: the base's order and range do not apply.
  disconnect(bbtnOkRel, &QPushButton::clicked, this, nullptr);
  connect(bbtnOkRel, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkRelLPClick(); }); });
  connect(PageControl, &QTabWidget::currentChanged, this,
          [this] { ExecutaProtegido([this] { PaginaMudou(); }); });
}

void TfrmLancamentoPadraoCon::PaginaMudou() {
  if (!tab->Active()) return;
  if (PageControl->currentWidget() == shtRelatorio) {
    indiceRel_ = tab->IndexName().isEmpty() ? QStringLiteral("CGLPA") : tab->IndexName();
    const QString atual =
        tabGrupoMaster->IsEmpty() ? QString() : TextoCampo(*tabGrupoMaster, "GRUPO");
    PreencheGruposRel();
    for (int i = 0; i < cboGrupoRel->count(); ++i)
      if (cboGrupoRel->itemData(i).toString() == atual) cboGrupoRel->setCurrentIndex(i);
    return;
  }
  if (!indiceRel_.isEmpty() && tab->IndexName() != indiceRel_) tab->SetIndexName(indiceRel_);
  indiceRel_.clear();
  if (!visaoGrupos_) MostraGrupos();
}

void TfrmLancamentoPadraoCon::PreencheGruposRel() {
  const QString antes = cboGrupoRel->currentData().toString();
  cboGrupoRel->blockSignals(true);
  cboGrupoRel->clear();
  if (tabGrupoMaster->Active()) {
    TZrTable grupos;
    if (AbreArquivo(grupos, QStringLiteral("CGLP"), {}, {}, {}, false, false, true))
      for (grupos.First(); !grupos.Eof(); grupos.Next())
        if (TextoCampo(grupos, "CODIGO") == QLatin1String(kCodigoGrupoLP))
          cboGrupoRel->addItem(TextoCampo(grupos, "GRUPO") + QStringLiteral(" - ") +
                                   TextoCampo(grupos, "DEBITO"),
                               TextoCampo(grupos, "GRUPO"));
  }
  cboGrupoRel->setCurrentIndex(cboGrupoRel->findData(antes));
  cboGrupoRel->blockSignals(false);
  PreencheEmpresasRel();
}

void TfrmLancamentoPadraoCon::PreencheEmpresasRel() {
  cboEmpresaRel->clear();
  cboEmpresaRel->addItem(QStringLiteral("Nenhuma empresa"), QString());
  for (const TEmpresaGrupoLP& e : EmpresasDoGrupoLP(cboGrupoRel->currentData().toString()))
    cboEmpresaRel->addItem(e.Texto(), e.codigo);
  cboEmpresaRel->setCurrentIndex(cboEmpresaRel->count() > 1 ? 1 : 0);
}

void TfrmLancamentoPadraoCon::bbtnOkRelLPClick() {
  if (cboGrupoRel->currentIndex() < 0) {
    MessageDlg(QStringLiteral("Selecione o grupo para visualizar o relatório."),
               QStringLiteral("Atenção!"), mtInformation, mbOK);
    return;
  }
  const QString grupo = cboGrupoRel->currentData().toString();
  TZrTable cglp;
  AbreArquivo(cglp, QStringLiteral("CGLP"), {}, {}, {}, false, false, true);
  const QString forma = cglp.LocalizaChave({grupo, QString::fromLatin1(kCodigoGrupoLP)})
                            ? TextoCampo(cglp, "CREDITO")
                            : QString();
  const QString empresa = cboEmpresaRel->currentData().toString();
  TfrmLancamentoPadraoRel rel(cboGrupoRel->currentText(), grupo, forma, empresa);
  if (!rel.TemLancamentos()) {
    MessageDlg(QStringLiteral("Este Grupo não tem lançamentos cadastrados."),
               QStringLiteral("Atenção!"), mtInformation, mbOK);
    return;
  }
  SomenteCodigos = empresa.isEmpty();
  std::unique_ptr<TReport> relatorio = rel.Relatorio();
  ImprimeCondensado = true;
  ProcessaPreview(*relatorio);
}
