// The write-off look-up.
#include "assets/baixas_f2.h"

#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>

#include "assets/tabelas.h"
#include "core/consultaf2.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/painelprocura.h"
#include "core/padroes.h"
#include "core/zrtable.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {

const QString kMascaraNumeroBemF2 = QStringLiteral("999\\.99\\.99999;0;_");

dbe::TTable* TabelaBaixasF2(TDataSource* fonte) {
  return fonte ? dynamic_cast<dbe::TTable*>(fonte->DataSet()) : nullptr;
}

bool EhEnterF2(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(e)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

}  // namespace

TfrmBaixaBensConF2::TfrmBaixaBensConF2(QWidget* parent) : TfrmPadraoConF2(parent) {
  setObjectName(QStringLiteral("TfrmBaixaBensConF2"));
  setWindowTitle(QStringLiteral("Consulta das baixas realizadas nos bens"));
  CamposRetorno = {0};
  tab->SetName(QStringLiteral("tabBaixas"));

  rbtnCodigo->setText(QStringLiteral("&Bens"));
  rbtnDesc->setText(QStringLiteral("&Datas"));
  // The panel's own code and name search gives way to the asset and date search.
  QObject::disconnect(rbtnCodigo, &QRadioButton::clicked, PnlProcura, nullptr);
  QObject::disconnect(rbtnDesc, &QRadioButton::clicked, PnlProcura, nullptr);
  medtProc->removeEventFilter(PnlProcura);
  medtProc->installEventFilter(this);
  connect(rbtnCodigo, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { rbtnBensClick(); }); });
  connect(rbtnDesc, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { rbtnDatasClick(); }); });

  medtNumBem = new TMaskEdit(PnlProcura);
  medtNumBem->setObjectName(QStringLiteral("medtNumBem"));
  medtNumBem->SetEditMask(kMascaraNumeroBemF2);
  medtNumBem->setToolTip(QStringLiteral("Número do bem"));
  medtNumBem->setStatusTip(QStringLiteral("Digite o número do bem a ser localizado."));
  medtNumBem->setFixedWidth(100);
  medtNumBem->setVisible(false);
  medtNumBem->installEventFilter(this);
  dtedtDtConsulta = new TDateEdit(PnlProcura);
  dtedtDtConsulta->setObjectName(QStringLiteral("dtedtDtConsulta"));
  dtedtDtConsulta->DialogTitle = QStringLiteral("Selecione a data");
  dtedtDtConsulta->setToolTip(QStringLiteral("Data de aquisição do bem"));
  dtedtDtConsulta->setStatusTip(QStringLiteral("Digite a data de aquisição do bem a ser localizado."));
  dtedtDtConsulta->setFixedWidth(110);
  dtedtDtConsulta->setVisible(false);
  dtedtDtConsulta->installEventFilter(this);
  if (auto* l = PnlProcura->layout()) {
    l->addWidget(medtNumBem);
    l->addWidget(dtedtDtConsulta);
  }

  medtProc->OnChange = [this] { ExecutaProtegido([this] { Procura(); }); };
  medtProc->OnExit = [this] {
    if (rbtnCodigo->isChecked() && !medtProc->Text().trimmed().isEmpty())
      medtProc->SetText(TextoSemMascaraEdit(medtProc, false));
  };
  medtNumBem->OnChange = [this] {
    dtedtDtConsulta->setEnabled(!TiraMascaraNumeroF2().isEmpty());
    ExecutaProtegido([this] { Procura(); });
  };
  medtNumBem->OnExit = [this] {
    if (!TiraMascaraNumeroF2().isEmpty()) medtNumBem->SetText(TextoSemMascaraEdit(medtNumBem, true));
  };
  dtedtDtConsulta->OnChange = [this] { ExecutaProtegido([this] { Procura(); }); };
}

TfrmBaixaBensConF2::~TfrmBaixaBensConF2() = default;

QString TfrmBaixaBensConF2::TiraMascaraNumeroF2() const {
  return medtNumBem->Text().remove(QLatin1Char('.')).trimmed();
}

void TfrmBaixaBensConF2::showEvent(QShowEvent* event) {
  if (!pronto_) {
    pronto_ = true;
    if (AbreTabelaPropria) {
      DefineFonte(nullptr);
      bool ok = false;
      ExecutaProtegido([&] { ok = AbreBaixasBens(*tab, EmpresaAtual, AnoAtual); });
      if (!ok) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        TfrmPadraoConF2::showEvent(event);
        return;
      }
      tab->FieldByName(CGAC::CONTA)->SetEditMask(MascaraConta);
    }
    ExecutaProtegido([this] { PreparaPesquisa(); });
  }
  TfrmPadraoConF2::showEvent(event);
}

// The grid's table on the asset tag, its key fields first: the first field returned is
// then the account.
void TfrmBaixaBensConF2::PreparaPesquisa() {
  dbe::TTable* t = TabelaBaixasF2(Fonte());
  if (!t || !t->Active()) return;
  t->SetIndexName(QString::fromLatin1(CGAB::TagA));
  OrdenaCamposDoIndiceF2(*t);
}

void TfrmBaixaBensConF2::OrdenaCamposDoIndiceF2(dbe::TTable& t) {
  const QStringList chave = CamposDoIndice(t).split(QLatin1Char(',')).mid(1);
  int i = 0;
  for (const QString& nome : chave)
    if (TField* f = t.FindField(nome)) f->SetIndex(i++);
}

void TfrmBaixaBensConF2::rbtnBensClick() {
  rbtnCodigo->setChecked(true);
  if (dbe::TTable* t = TabelaBaixasF2(Fonte()); t && t->Active()) {
    t->SetIndexName(QString::fromLatin1(CGAB::TagA));
    OrdenaCamposDoIndiceF2(*t);
  }
  medtProc->SetEditMask(MascaraConta);
  medtProc->SetText(QString());
  medtNumBem->SetText(QString());
  dtedtDtConsulta->SetText(QString());
  medtProc->setEnabled(true);
  medtProc->setVisible(true);
  medtNumBem->setVisible(true);
  medtNumBem->setEnabled(true);
  dtedtDtConsulta->setVisible(true);
  dtedtDtConsulta->setEnabled(false);
  medtProc->setFocus(Qt::OtherFocusReason);
}

void TfrmBaixaBensConF2::rbtnDatasClick() {
  rbtnDesc->setChecked(true);
  if (dbe::TTable* t = TabelaBaixasF2(Fonte()); t && t->Active()) {
    t->SetIndexName(QString::fromLatin1(CGAB::TagB));
    OrdenaCamposDoIndiceF2(*t);
  }
  medtProc->setVisible(false);
  medtNumBem->setVisible(false);
  dtedtDtConsulta->SetText(QString());
  dtedtDtConsulta->setVisible(true);
  dtedtDtConsulta->setEnabled(true);
  dtedtDtConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmBaixaBensConF2::Procura() {
  dbe::TTable* t = TabelaBaixasF2(Fonte());
  if (!t || !t->Active()) return;
  const QDate d = dtedtDtConsulta->GetDate();
  const QString data = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  if (rbtnDesc->isChecked()) {
    if (d.isValid()) LocalizaProximo(*t, {data});
    return;
  }
  if (!rbtnCodigo->isChecked()) return;
  QStringList chave{TiraMascara(medtProc->Text()).trimmed()};
  if (!TiraMascaraNumeroF2().isEmpty()) {
    chave << TiraMascaraNumeroF2();
    if (d.isValid()) chave << data;
  }
  LocalizaProximo(*t, chave);
}

bool TfrmBaixaBensConF2::eventFilter(QObject* watched, QEvent* event) {
  if (EhEnterF2(event)) {
    if (watched == medtProc) {
      if (!medtProc->Text().trimmed().isEmpty()) {
        medtProc->SetText(TextoSemMascaraEdit(medtProc, false));
        dbgrdConsulta->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
    if (watched == medtNumBem) {
      if (!TiraMascaraNumeroF2().isEmpty()) {
        medtNumBem->SetText(TextoSemMascaraEdit(medtNumBem, true));
        ExecutaProtegido([this] { Procura(); });
        dbgrdConsulta->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
    if (watched == dtedtDtConsulta) {
      if (dtedtDtConsulta->GetDate().isValid()) {
        ExecutaProtegido([this] { Procura(); });
        dbgrdConsulta->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
  }
  return TfrmPadraoConF2::eventFilter(watched, event);
}

QString ConsultaBaixasBens(TDataSource* fonte, TComboEdit* edit, const QList<int>& campos) {
  const QString anterior = edit ? edit->Text() : QString();
  RetornoPesquisa.clear();
  TfrmBaixaBensConF2 dlg(edit ? edit->window() : nullptr);
  dlg.DefineFonte(fonte);
  dlg.CamposRetorno = campos;
  platform::ui::ExecDialog(dlg);
  const QString r = RetornoPesquisa;
  return r.isEmpty() ? anterior : r;
}
