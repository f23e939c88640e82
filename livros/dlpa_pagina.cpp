#include "livros/dlpa_pagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/documentos.h"
#include "journal/mescontabil.h"
#include "journal/saldos.h"
#include "journal/tabelas.h"
#include "livros/campos_interno.h"
#include "platform/db/dbformat.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

TCriaLayoutDLPA& CriaLayout() {
  static TCriaLayoutDLPA cria;
  return cria;
}

QString NoDados(const QString& relativo) {
  return QDir(DiretorioDados).filePath(relativo);
}

const QString kInformada = QStringLiteral("Informada");
const QString kSequencia = QStringLiteral("Sequência do Diário");

}  // namespace

void AvisoDlpa(const QString& texto) {
  ui::MessageBox(texto, QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
}

void RegistraLayoutDLPA(TCriaLayoutDLPA cria) {
  CriaLayout() = std::move(cria);
  if (CriaLayout()) RegistraPaginaRelatorio(pgDLPA, CriaPaginaDLPA);
}

bool ExisteLayoutDLPA() {
  return static_cast<bool>(CriaLayout());
}

QString ArquivoHistoricosDLPA(const QString& empresa, int modoHistorico) {
  if (modoHistorico == 1) return NoDados(empresa + QStringLiteral("/CGHP.DBF"));
  if (modoHistorico != 0) {
    TZrTable gece;
    if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
        gece.LocalizaChave({empresa})) {
      const QString central = Campo(gece, "CODCENTRAL");
      if (!central.isEmpty() && gece.LocalizaChave({central}) &&
          Campo(gece, "TIPO_HIST") == QLatin1String("1"))
        return NoDados(central + QStringLiteral("/CGHP.DBF"));
    }
  }
  return NoDados(QStringLiteral("CGHP.DBF"));
}

int ContasDLPA(const QString& empresa, const QString& ano) {
  TZrTable cgdx;
  if (!AbreArquivo(cgdx, QStringLiteral("CGDX"), empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGDX");
  int contas = 0;
  for (cgdx.First(); !cgdx.Eof(); cgdx.Next())
    if (!cgdx.IsDeleted() && !Campo(cgdx, "CONTA").isEmpty()) ++contas;
  return contas;
}

qint64 SaldoInicialDLPA(const QString& empresa, const QString& ano, int mesIni) {
  TGruposConta grupos;
  CarregaGruposConta(empresa, ano, grupos);
  TZrTable saldos, cgdx;
  if (!AbreSaldos(saldos, empresa, ano)) throw std::runtime_error("CGSC");
  if (!AbreArquivo(cgdx, QStringLiteral("CGDX"), empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGDX");
  qint64 total = 0;
  for (cgdx.First(); !cgdx.Eof(); cgdx.Next()) {
    TSaldoMes s;
    SaldoContaMes(Campo(cgdx, "CONTA"), mesIni, 1, s, grupos, saldos);
    total += Centavos(s.SaldoAnterior);
  }
  return total;
}

// ---- the page ----

TPaginaDLPA::TPaginaDLPA(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("LP")) {
  setObjectName(QStringLiteral("tbsDLPA"));
  auto* v = new QVBoxLayout(areaOpcoes);
  v->setContentsMargins(0, 0, 0, 0);
  auto data = [this](const char* nome, const QString& titulo) {
    auto* d = new TDateEdit(areaOpcoes);
    d->setObjectName(QLatin1String(nome));
    d->DialogTitle = titulo;
    d->SetYearDigits(dyFour);
    d->setFixedWidth(110);
    return d;
  };
  auto* g = new QGridLayout;
  LPdteMesIni = data("LPdteMesIni", QStringLiteral("Informe a data inicial"));
  LPdteMesFim = data("LPdteMesFim", QStringLiteral("Informe a data final"));
  g->addWidget(NovoRotulo(QStringLiteral("&Data Inicial"), LPdteMesIni, areaOpcoes), 0, 0);
  g->addWidget(NovoRotulo(QStringLiteral("Data &Final"), LPdteMesFim, areaOpcoes), 0, 1);
  g->addWidget(LPdteMesIni, 1, 0);
  g->addWidget(LPdteMesFim, 1, 1);
  v->addLayout(g);
  cbDLPAconsolidado = NovaCaixa(areaOpcoes, QStringLiteral("cbDLPAconsolidado"),
                                QStringLiteral("Sa&ldo consolidado"));
  cbDLPAconsolidado->setEnabled(false);
  v->addWidget(cbDLPAconsolidado);

  auto* imp = new QGroupBox(QStringLiteral("Imprimir "), areaOpcoes);
  auto* hi = new QHBoxLayout(imp);
  LPckbCont = NovaCaixa(imp, QStringLiteral("LPckbCont"), QStringLiteral("Conta&bilista"), true);
  LPckbSoc = NovaCaixa(imp, QStringLiteral("LPckbSoc"), QStringLiteral("Sócios"), true);
  hi->addWidget(LPckbCont);
  hi->addWidget(LPckbSoc);
  hi->addStretch();
  v->addWidget(imp);

  auto* gp = new QGridLayout;
  LPcmbPag = new QComboBox(areaOpcoes);
  LPcmbPag->setObjectName(QStringLiteral("LPcmbPag"));
  LPcmbPag->addItems({kInformada, kSequencia});
  auto* lp = new QLabel(QStringLiteral("Tipo de &numeração"), areaOpcoes);
  lp->setBuddy(LPcmbPag);
  LPedtNumPag = new TMaskEdit(areaOpcoes);
  LPedtNumPag->setObjectName(QStringLiteral("LPedtNumPag"));
  LPedtNumPag->SetMaxLength(6);
  LPedtNumPag->setFixedWidth(60);
  LPedtNumPag->SetText(QStringLiteral("0001"));
  TfrmCustPrevConfig::InstalaZeros(LPedtNumPag, 4);
  LPlblNumPag = new QLabel(QStringLiteral("Nú&mero da próxima página"), areaOpcoes);
  LPlblNumPag->setBuddy(LPedtNumPag);
  gp->addWidget(lp, 0, 0);
  gp->addWidget(LPlblNumPag, 0, 1);
  gp->addWidget(LPcmbPag, 1, 0);
  gp->addWidget(LPedtNumPag, 1, 1, Qt::AlignLeft);
  v->addLayout(gp);
  v->addStretch();

  QObject::connect(LPcmbPag, &QComboBox::activated, this, [this](int) { LPcmbPagChange(); });
  QObject::connect(LPdteMesFim, &QLineEdit::textChanged, this,
                   [this](const QString&) { LPdteMesFimChange(); });
}

TPaginaDLPA::~TPaginaDLPA() = default;

void TPaginaDLPA::AoMostrar() {
  if (LPdteMesIni->isEnabled()) LPdteMesIni->setFocus();
}

void TPaginaDLPA::Reinicia() {
  for (TDateEdit* d : {LPdteMesIni, LPdteMesFim}) {
    d->SetDate(QDate());
    d->setEnabled(true);
  }
  for (QWidget* w : {static_cast<QWidget*>(LPckbCont), static_cast<QWidget*>(LPckbSoc),
                     static_cast<QWidget*>(LPcmbPag), static_cast<QWidget*>(LPedtNumPag)})
    w->setEnabled(true);
  LPcmbPag->setCurrentIndex(0);
  LPedtNumPag->SetText(QStringLiteral("0001"));
}

void TPaginaDLPA::Desabilita() {
  for (TDateEdit* d : {LPdteMesIni, LPdteMesFim}) {
    d->SetDate(QDate());
    d->setEnabled(false);
  }
  for (QWidget* w : {static_cast<QWidget*>(LPckbCont), static_cast<QWidget*>(LPckbSoc),
                     static_cast<QWidget*>(LPcmbPag), static_cast<QWidget*>(LPedtNumPag)})
    w->setEnabled(false);
  LPedtNumPag->SetText(QString());
}

void TPaginaDLPA::EmpresaEscolhida() {
  // The dialog's GECE stands on the report company.
  bool ok = false;
  const int modo = Dialogo().tabEmp().FieldByName(QStringLiteral("TIPO_HIST"))->AsString().trimmed().toInt(&ok);
  modoHistorico_ = ok ? modo : 0;
  if (LPcmbPag->currentIndex() == 1) LPcmbPagChange();
}

void TPaginaDLPA::LPcmbPagChange() {
  if (LPcmbPag->currentIndex() == 1) {
    QString pagina;
    if (Dialogo().LocalizaEmpresaRel())
      pagina = Campo(Dialogo().tabEmp(), "DIARIO_PAG");
    LPedtNumPag->SetText(pagina);
    LPedtNumPag->setToolTip(QStringLiteral("Número da última página|Informe o número da última página."));
    LPlblNumPag->setText(QStringLiteral("Nú&mero da última página"));
  } else {
    LPedtNumPag->SetText(QStringLiteral("0001"));
    LPedtNumPag->setToolTip(QStringLiteral("Número da próxima página|Informe o número da próxima página."));
    LPlblNumPag->setText(QStringLiteral("Nú&mero da próxima página"));
  }
  if (LPedtNumPag->isEnabled()) LPedtNumPag->setFocus();
}

// Available for a December final date only; the mark stays when it is greyed again.
void TPaginaDLPA::LPdteMesFimChange() {
  cbDLPAconsolidado->setEnabled(LPdteMesFim->Text().contains(QStringLiteral("/12/")));
}

bool TPaginaDLPA::PreparaDLPA(TDadosDLPA& d) {
  if (!ExisteTabela(NoDados(QStringLiteral("CGDL.DBF")))) {
    AvisoDlpa(
        QStringLiteral("Os grupos de D.L.P.A. não foram configurados. O relatório não poderá "
                       "ser impresso."));
    return false;
  }
  if (!ExisteTabela(NoDados(QStringLiteral("CGHL.DBF")))) {
    AvisoDlpa(
        QStringLiteral("Os históricos de D.L.P.A. não foram configurados. O relatório não "
                       "poderá ser impresso."));
    return false;
  }
  if (!ValidaDataEdit(LPdteMesIni, true) || !ValidaDataEdit(LPdteMesFim, true)) return false;
  // In "Sequência do Diário" the field's number rewrites the journal's counter.
  if (RecusaLimiteFolhas(LPedtNumPag)) return false;
  if (!FolhaDoLivro(LPedtNumPag->Text())) {
    AvisoDlpa(QStringLiteral("Informe o número da página corretamente."));
    LPedtNumPag->setFocus();
    return false;
  }
  d.empresa = EmpresaRel;
  d.ano = AnoRel;
  d.mesIni = LPdteMesIni->GetDate().month();
  d.mesFim = LPdteMesFim->GetDate().month();
  d.dataIni = LPdteMesIni->Text();
  d.dataFim = LPdteMesFim->Text();
  d.arquivoHistoricos = ArquivoHistoricosDLPA(EmpresaRel, modoHistorico_);
  if (!ExisteTabela(d.arquivoHistoricos)) {
    AvisoDlpa(
        QStringLiteral("Não existe histórico padrão para esta empresa. Cadastre os históricos e "
                       "associe aos históricos de D.L.P.A. Depois tente imprimir o relatório "
                       "novamente."));
    return false;
  }
  if (EmpresaRel.isEmpty() ||
      !ExisteTabela(NoDados(EmpresaRel + QLatin1Char('/') + AnoRel + QStringLiteral("/CGLA") +
                                 TextoMes(d.mesIni) + QStringLiteral(".DBF")))) {
    AvisoDlpa(QStringLiteral("Não existem lançamentos para o mês selecionado."));
    return false;
  }
  // Without its accounts every balance of the statement is zero, whatever the books hold.
  if (ContasDLPA(EmpresaRel, AnoRel) == 0) {
    AvisoDlpa(QStringLiteral(
        "Nenhuma conta de lucros ou prejuízos acumulados foi associada à D.L.P.A. desta empresa "
        "em %1. Associe as contas no Plano de Contas (menu \"DLPA\"). O relatório não poderá ser "
        "impresso.").arg(AnoRel));
    return false;
  }
  if (!VerificaDiferencasDocumentos(d.mesIni, AnoRel.toInt(), d.mesFim, EmpresaRel, AnoRel.toInt()))
    return false;
  d.consolidado = cbDLPAconsolidado->isChecked();
  d.saldoInicial = SaldoInicialDLPA(EmpresaRel, AnoRel, d.mesIni);
  d.ImprimeSociosDLPA = LPckbSoc->isChecked();
  d.ImprimeContadorDLPA = LPckbCont->isChecked();
  d.sequenciaDiario = LPcmbPag->currentIndex() == 1;
  d.lblSaldoAnterior = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(d.saldoInicial));
  d.lblSA = d.saldoInicial >= 0 ? QStringLiteral("SALDO ANTERIOR DE LUCROS ACUMULADOS")
                                : QStringLiteral("SALDO ANTERIOR DE PREJUIZOS ACUMULADOS");
  d.lblTitle = QStringLiteral("DEMONSTRACAO DE LUCROS / PREJUIZOS ACUMULADOS - ") + d.dataFim;
  return true;
}

void TPaginaDLPA::Ok() {
  // The page is registered only with its layout; a missing one is a wiring fault.
  if (!CriaLayout()) throw std::logic_error("DLPA layout not registered");
  TDadosDLPA dados;
  if (!PreparaDLPA(dados)) return;
  // held until the preview closes: a closing elsewhere would change the statement under it
  const TMesesEmLeitura meses(dados.empresa, dados.ano, dados.mesIni, dados.mesFim);
  if (!meses.Recusa().isEmpty()) {
    AvisoDlpa(meses.Recusa());
    return;
  }
  const bool sequencia = dados.sequenciaDiario;
  Dialogo().ExecutaRelatorio(
      *this, [this, &dados] { return CriaLayout()(dados, *this); }, true,
      sequencia ? LPedtNumPag : nullptr, sequencia ? QStringLiteral("DIARIO_PAG") : QString(),
      false);
}

TPaginaRelatorio* CriaPaginaDLPA(TfrmCustPrevConfig& dialogo) {
  return new TPaginaDLPA(dialogo);
}
