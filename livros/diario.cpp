#include "livros/diario.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "core/campos.h"
#include "journal/documentos.h"
#include "journal/mescontabil.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/dbe/query.h"
#include "platform/ui/message_service.h"
#include "livros/diario_layout.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

void AvisoDiario(const QString& texto) {
  MessageDlg(texto, QStringLiteral("Atenção!"), mtWarning, mbOK);
}

// The placeholder of a month without movement: CGMM00 holds exactly this one row.
void PreparaMesVazio(const QString& empresa, const QString& ano) {
  TZrTable t;
  AbreArquivo(t, QStringLiteral("CGMM"), empresa, ano, QStringLiteral("00"), false, false, true);
  // Every row goes, not just the current one: a second row (an interrupted run) would print
  // twice for each empty month.
  for (t.First(); !t.Eof();) t.Delete();
  t.Append();
  t.FieldByName(QStringLiteral("LANC"))->SetAsString(QStringLiteral("00000"));
  t.FieldByName(QStringLiteral("VALOR"))->SetAsFloat(0);
  t.Post();
}

}  // namespace

TPaginaDiario::TPaginaDiario(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("LD")) {
  auto* v = new QVBoxLayout(areaOpcoes);
  v->setContentsMargins(0, 0, 0, 0);
  auto* f = new QFormLayout;
  LDDataIni = new TDateEdit(areaOpcoes);
  LDDataIni->setObjectName(QStringLiteral("LDDataIni"));
  LDDataFim = new TDateEdit(areaOpcoes);
  LDDataFim->setObjectName(QStringLiteral("LDDataFim"));
  LDcmbClassi = new QComboBox(areaOpcoes);
  LDcmbClassi->setObjectName(QStringLiteral("LDcmbClassi"));
  LDcmbClassi->addItems({QStringLiteral("1 - Nº do lançamento"),
                         QStringLiteral("2 - Data do lançamento")});
  auto* lIni = new QLabel(QStringLiteral("Data &inicial"), areaOpcoes);
  lIni->setBuddy(LDDataIni);
  auto* lFim = new QLabel(QStringLiteral("Data &final"), areaOpcoes);
  lFim->setBuddy(LDDataFim);
  auto* lCla = new QLabel(QStringLiteral("Cl&assificação"), areaOpcoes);
  lCla->setBuddy(LDcmbClassi);
  f->addRow(lIni, LDDataIni);
  f->addRow(lFim, LDDataFim);
  f->addRow(lCla, LDcmbClassi);
  v->addLayout(f);

  LDCodPriRed = new QGroupBox(QStringLiteral(" Im&primir "), areaOpcoes);
  LDCodPriRed->setObjectName(QStringLiteral("LDCodPriRed"));
  auto* lc = new QVBoxLayout(LDCodPriRed);
  LDrdbPrincipal = new QRadioButton(QStringLiteral("Código Principal"), LDCodPriRed);
  LDrdbReduzido = new QRadioButton(QStringLiteral("Código Reduzido"), LDCodPriRed);
  LDrdbDescricao = new QRadioButton(QStringLiteral("Descrição da Conta"), LDCodPriRed);
  for (QRadioButton* r : {LDrdbPrincipal, LDrdbReduzido, LDrdbDescricao}) lc->addWidget(r);
  LDrdbPrincipal->setChecked(true);

  LDrdgNumLanc = new QGroupBox(QStringLiteral(" Imprimir nº de lançame&nto "), areaOpcoes);
  LDrdgNumLanc->setObjectName(QStringLiteral("LDrdgNumLanc"));
  auto* ln = new QHBoxLayout(LDrdgNumLanc);
  LDrdbSim = new QRadioButton(QStringLiteral("Sim"), LDrdgNumLanc);
  LDrdbNao = new QRadioButton(QStringLiteral("Nao"), LDrdgNumLanc);
  ln->addWidget(LDrdbSim);
  ln->addWidget(LDrdbNao);
  LDrdbSim->setChecked(true);
  LDrdgNumLanc->setEnabled(false);

  LDgpbPag = new QGroupBox(QStringLiteral(" &Ultima página "), areaOpcoes);
  LDgpbPag->setObjectName(QStringLiteral("LDgpbPag"));
  auto* lp = new QHBoxLayout(LDgpbPag);
  LDedtPag = new TMaskEdit(LDgpbPag);
  LDedtPag->setObjectName(QStringLiteral("LDedtPag"));
  LDedtPag->SetMaxLength(6);  // a sheet past 9999 is seen whole, and refused
  TfrmCustPrevConfig::InstalaZeros(LDedtPag, 4);
  auto* lNum = new QLabel(QStringLiteral("Número:"), LDgpbPag);
  lNum->setBuddy(LDedtPag);
  lp->addWidget(lNum);
  lp->addWidget(LDedtPag);
  lp->addStretch();

  auto* linha = new QHBoxLayout;
  linha->addWidget(LDCodPriRed);
  auto* direita = new QVBoxLayout;
  direita->addWidget(LDrdgNumLanc);
  direita->addWidget(LDgpbPag);
  linha->addLayout(direita);
  v->addLayout(linha);
  v->addStretch();

  QObject::connect(LDcmbClassi, &QComboBox::currentIndexChanged, this,
                   [this](int) { LDcmbClassiChange(); });
}

void TPaginaDiario::LDcmbClassiChange() {
  if (LDcmbClassi->currentIndex() == 1) {
    LDrdgNumLanc->setEnabled(true);
    LDrdbSim->setChecked(true);
  } else {
    LDrdgNumLanc->setEnabled(false);  // keeps its value
  }
}

void TPaginaDiario::Reinicia() {
  LDDataIni->setEnabled(true);
  LDDataFim->setEnabled(true);
  LDcmbClassi->setEnabled(true);
  LDcmbClassi->setCurrentIndex(0);
  LDCodPriRed->setEnabled(true);
  LDrdgNumLanc->setEnabled(false);
  LDgpbPag->setEnabled(true);
  LDedtPag->SetText(QString());
}

void TPaginaDiario::Desabilita() {
  LDDataIni->SetText(QString());
  LDDataFim->SetText(QString());
  LDedtPag->SetText(QString());
  for (QWidget* w : std::initializer_list<QWidget*>{LDDataIni, LDDataFim, LDcmbClassi,
                                                    LDCodPriRed, LDrdgNumLanc, LDgpbPag})
    w->setEnabled(false);
}

void TPaginaDiario::EmpresaEscolhida() {
  const QString pag = TextoCampoSeHouver(Dialogo().tabEmp(), "DIARIO_PAG");
  const QString lvr = TextoCampoSeHouver(Dialogo().tabEmp(), "DIARIO_LVR");
  if (rdgEmpAti->isChecked()) {
    // The active company's book as the dialog shows it when it opens.
    LDedtPag->SetText(pag.isEmpty() ? QStringLiteral("2") : pag);
    bool ok = false;
    const int n = lvr.toInt(&ok);
    NumeroLivroDiario = lvr.isEmpty() ? QStringLiteral("1") : ok ? QString::number(n) : lvr;
  } else {
    LDedtPag->SetText(pag);
    NumeroLivroDiario = lvr;
  }
}

bool TPaginaDiario::Recusa() {
  QCoreApplication::processEvents();
  if (!ValidaDataEdit(LDDataIni, true) || !ValidaDataEdit(LDDataFim, true)) return true;
  const QDate ini = LDDataIni->GetDate(), fim = LDDataFim->GetDate();
  const QString mensagemAno =
      QStringLiteral("Data deve estar no mesmo ano da empresa (") + AnoRel + QStringLiteral(").");
  if (QString::number(ini.year()) != AnoRel) {
    AvisoDiario(mensagemAno);
    LDDataIni->setFocus();
    return true;
  }
  if (QString::number(fim.year()) != AnoRel) {
    AvisoDiario(mensagemAno);
    LDDataFim->setFocus();
    return true;
  }
  if (fim < ini) {
    AvisoDiario(QStringLiteral("Data inicial esta maior que data final."));
    LDDataIni->setFocus();
    return true;
  }
  if (Dialogo().ValidaEmpresa(*this)) return true;
  // A blank or non-numeric field would start the book again at sheet 1 and overwrite its counter.
  if (RecusaLimiteFolhas(LDedtPag)) return true;
  if (!FolhaDoLivro(LDedtPag->Text())) {
    AvisoDiario(QStringLiteral("Informe o número da última página impressa do Livro Diário."));
    LDedtPag->setFocus();
    return true;
  }
  return false;
}

void TPaginaDiario::Ok() {
  if (Recusa()) return;
  const QDate ini = LDDataIni->GetDate(), fim = LDDataFim->GetDate();
  // The book is read month by month as its pages are made and shown: its months are held until
  // the preview closes, or a closing elsewhere would change the figures under it.
  const TMesesEmLeitura meses(EmpresaRel, AnoRel, ini.month(), fim.month());
  if (!meses.Recusa().isEmpty()) {
    AvisoDiario(meses.Recusa());
    return;
  }
  if (!VerificaDiferencasDocumentos(ini.month(), AnoRel.toInt(), fim.month(), EmpresaRel,
                                    AnoRel.toInt()))
    return;
  Dialogo().ExecutaRelatorio(
      *this, [this]() -> std::unique_ptr<TLayoutRelatorio> { return MontaLayout(); }, false,
      LDedtPag, QStringLiteral("DIARIO_PAG"));
}

std::unique_ptr<TfrmLivroDiario> TPaginaDiario::MontaLayout() {
  const QDate ini = LDDataIni->GetDate(), fim = LDDataFim->GetDate();
  auto l = std::make_unique<TfrmLivroDiario>();
  AbreArquivo(l->tab(), QStringLiteral("CGPC"), EmpresaRel, AnoRel, {}, false, false, true);

  // A statement a month, each run when the book reaches its month: the first page waits for
  // January alone, not for the year's rows sorted.
  TMovimentoDiario& q = l->qryLD();
  q.Close();
  const QString pasta = l->tab().DatabaseName(), empresa = EmpresaRel, ano = AnoRel;
  const QString ordem =
      LDcmbClassi->currentIndex() == 1 ? QStringLiteral("DATA,LANC") : QStringLiteral("LANC,DATA");
  auto placeholderPronto = std::make_shared<bool>(false);  // written once, at the first empty month
  q.DefinePartes(fim.month() - ini.month() + 1, [=](int n, dbe::TQuery& mes) {
    const int m = ini.month() + n;
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    TZrTable mov;
    AbreArquivo(mov, QStringLiteral("CGMM"), empresa, ano, mm, false, false, true);
    mov.First();
    QStringList sql{
        QStringLiteral("SELECT LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR, DC, 1*%1 MES FROM ")
            .arg(m)};
    // A month without movement is the placeholder's one row.
    const bool vazio = mov.Eof();
    if (vazio) {
      if (!*placeholderPronto) PreparaMesVazio(empresa, ano);
      *placeholderPronto = true;
      sql.last() += QStringLiteral("CGMM00");
    } else {
      sql.last() += QStringLiteral("CGMM") + mm +
                    QStringLiteral(" WHERE (DC = '1') and (DATA BETWEEN :DATAINI and :DATAFIN)");
    }
    mov.Close();
    sql << QStringLiteral("ORDER BY MES,") << ordem;
    mes.SetDatabaseName(pasta);
    mes.SetSQL(sql);
    if (!vazio) {
      mes.ParamByName(QStringLiteral("DATAINI")).SetAsDate(ini);
      mes.ParamByName(QStringLiteral("DATAFIN")).SetAsDate(fim);
    }
  });
  q.Open();
  if (q.Eof()) {
    AvisoDiario(QStringLiteral("Não há lançamentos no intervalo informado!"));
    return nullptr;
  }

  l->Mascara = MascaraRel;
  l->Ano = AnoRel;
  l->DataInicial = ini;
  bool ok = false;
  const int livro = NumeroLivroDiario.trimmed().toInt(&ok);
  l->NumeroLivro = ok ? livro : 1;
  l->Modo = LDrdbReduzido->isChecked()    ? TModoContaDiario::Reduzido
            : LDrdbDescricao->isChecked() ? TModoContaDiario::Descricao
                                          : TModoContaDiario::Principal;
  TMaskEdit* pag = LDedtPag;
  l->UltimaPagina = [pag] { return pag->Text(); };
  l->Prepara(!LDrdbNao->isChecked());
  return l;
}

void RegistraPaginaDiario() {
  RegistraPaginaRelatorio(pgDiario, [](TfrmCustPrevConfig& d) { return new TPaginaDiario(d); });
}
