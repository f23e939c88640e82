#include "assets/baixas_pesquisa.h"

#include <QDate>
#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>
#include <utility>

#include "assets/tabelas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

const QString kMascaraNumeroBemBaixa = QStringLiteral("999\\.99\\.99999;0;_");

bool EhEnterPesquisaBaixas(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(e)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

}  // namespace

TPesquisaBaixas::TPesquisaBaixas(QWidget* dono, const Painel& p, std::function<dbe::TTable*()> tabela,
                                 std::function<void(dbe::TTable&)> aoTrocarTag, bool contaProcura,
                                 TContextoPlano plano)
    : QObject(dono), Plano(std::move(plano)), p_(p), tabela_(std::move(tabela)),
      aoTrocarTag_(std::move(aoTrocarTag)), contaProcura_(contaProcura) {
  p_.bens->setText(QStringLiteral("&Bens"));
  p_.datas->setText(QStringLiteral("&Datas"));
  // The panel's own code and name search gives way to the asset and date search.
  QObject::disconnect(p_.bens, &QRadioButton::clicked, p_.painel, nullptr);
  QObject::disconnect(p_.datas, &QRadioButton::clicked, p_.painel, nullptr);
  p_.conta->removeEventFilter(p_.painel);
  p_.conta->installEventFilter(this);
  connect(p_.bens, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { Bens(); }); });
  connect(p_.datas, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { Datas(); }); });

  medtNumBem = new TMaskEdit(p_.painel);
  medtNumBem->setObjectName(QStringLiteral("medtNumBem"));
  medtNumBem->SetEditMask(kMascaraNumeroBemBaixa);
  medtNumBem->setToolTip(QStringLiteral("Número do bem"));
  medtNumBem->setStatusTip(QStringLiteral("Digite o número do bem a ser localizado."));
  medtNumBem->setFixedWidth(100);
  medtNumBem->hide();
  medtNumBem->installEventFilter(this);
  dtedtDtConsulta = new TDateEdit(p_.painel);
  dtedtDtConsulta->setObjectName(QStringLiteral("dtedtDtConsulta"));
  dtedtDtConsulta->DialogTitle = QStringLiteral("Selecione a data");
  dtedtDtConsulta->setToolTip(QStringLiteral("Data de aquisição do bem"));
  dtedtDtConsulta->setStatusTip(QStringLiteral("Digite a data de aquisição do bem a ser localizado."));
  dtedtDtConsulta->setFixedWidth(110);
  dtedtDtConsulta->hide();
  dtedtDtConsulta->installEventFilter(this);
  if (auto* l = p_.painel->layout()) {
    l->addWidget(medtNumBem);
    l->addWidget(dtedtDtConsulta);
  }

  p_.conta->OnChange = [this] { ExecutaProtegido([this] { Procura(); }); };
  p_.conta->OnExit = [this] {
    if (p_.bens->isChecked()) ContaNaFormaDoPlano();
  };
  medtNumBem->OnChange = [this] {
    dtedtDtConsulta->setEnabled(!Numero().isEmpty());
    ExecutaProtegido([this] { Procura(); });
  };
  medtNumBem->OnExit = [this] {
    if (!Numero().isEmpty()) medtNumBem->SetText(TextoSemMascaraEdit(medtNumBem, true));
  };
  dtedtDtConsulta->OnChange = [this] { ExecutaProtegido([this] { Procura(); }); };
}

// The chart's own normal form: zero-filling a chart without zeros on the right would turn
// "21" into another key.
void TPesquisaBaixas::ContaNaFormaDoPlano() {
  const QString codigo = NormalizaCodigoDigitado(p_.conta->Text(), Plano).codigo;
  if (!codigo.isEmpty()) p_.conta->SetText(codigo);
}

QString TPesquisaBaixas::Numero() const { return medtNumBem->Text().remove(QLatin1Char('.')).trimmed(); }

void TPesquisaBaixas::TrocaTag(const char* tag) {
  dbe::TTable* t = tabela_();
  if (!t || !t->Active()) return;
  t->SetIndexName(QString::fromLatin1(tag));
  if (aoTrocarTag_) aoTrocarTag_(*t);
}

void TPesquisaBaixas::Bens() {
  p_.bens->setChecked(true);
  TrocaTag(CGAB::TagA);
  p_.conta->SetEditMask(Plano.Mascara);
  for (TCustomComboEdit* e : {static_cast<TCustomComboEdit*>(p_.conta), static_cast<TCustomComboEdit*>(medtNumBem),
                              static_cast<TCustomComboEdit*>(dtedtDtConsulta)}) {
    e->SetText(QString());
    e->show();
  }
  p_.conta->setEnabled(true);
  medtNumBem->setEnabled(true);
  dtedtDtConsulta->setEnabled(false);
  p_.conta->setFocus(Qt::OtherFocusReason);
}

void TPesquisaBaixas::Datas() {
  p_.datas->setChecked(true);
  TrocaTag(CGAB::TagB);
  p_.conta->hide();
  medtNumBem->hide();
  dtedtDtConsulta->SetText(QString());
  dtedtDtConsulta->show();
  dtedtDtConsulta->setEnabled(true);
  dtedtDtConsulta->setFocus(Qt::OtherFocusReason);
}

void TPesquisaBaixas::Procura() {
  dbe::TTable* t = tabela_();
  if (!t || !t->Active()) return;
  const QDate d = dtedtDtConsulta->GetDate();
  const QString data = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  if (p_.datas->isChecked()) {
    if (d.isValid()) LocalizaProximo(*t, {data});
    return;
  }
  if (!p_.bens->isChecked()) return;
  const QString numero = Numero();
  QStringList chave{TiraMascara(p_.conta->Text()).trimmed()};
  if (!numero.isEmpty()) {
    chave << numero;
    if (d.isValid()) chave << data;
  }
  LocalizaProximo(*t, chave);
}

bool TPesquisaBaixas::eventFilter(QObject* watched, QEvent* event) {
  if (!EhEnterPesquisaBaixas(event) || (watched != p_.conta && watched != medtNumBem && watched != dtedtDtConsulta))
    return QObject::eventFilter(watched, event);
  bool achou = false;
  bool procura = false;
  if (watched == p_.conta && !p_.conta->Text().trimmed().isEmpty()) {
    ContaNaFormaDoPlano();
    achou = true;
    procura = contaProcura_;
  } else if (watched == medtNumBem && !Numero().isEmpty()) {
    medtNumBem->SetText(TextoSemMascaraEdit(medtNumBem, true));
    achou = procura = true;
  } else if (watched == dtedtDtConsulta && dtedtDtConsulta->GetDate().isValid()) {
    achou = procura = true;
  }
  if (procura) ExecutaProtegido([this] { Procura(); });
  if (achou) p_.grade->setFocus(Qt::OtherFocusReason);
  return true;
}
