#include "livros/centrocusto_pagina.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "journal/documentos.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/ui/message_service.h"
#include "livros/centrocusto_rel.h"

namespace ui = platform::ui;

QString ArquivoCentroCustoMes(const QString& empresa, const QString& ano, int mes) {
  return QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') + ano +
                                       QStringLiteral("/CGLC") + TextoMes(mes) +
                                       QStringLiteral(".DBF"));
}

TPaginaCentroCusto::TPaginaCentroCusto(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("CC")) {
  setObjectName(QStringLiteral("tbsCentroCusto"));
  auto* v = new QVBoxLayout(areaOpcoes);
  v->setContentsMargins(0, 0, 0, 0);
  auto* g = new QGridLayout;
  CCcmbMes = new QComboBox(areaOpcoes);
  CCcmbMes->setObjectName(QStringLiteral("CCcmbMes"));
  for (int m = 1; m <= 12; ++m) CCcmbMes->addItem(ItemMesCentroCusto(m));
  auto* lblMes = new QLabel(QStringLiteral("&Mês de referência"), areaOpcoes);
  lblMes->setBuddy(CCcmbMes);
  CCcmbOrdem = new QComboBox(areaOpcoes);
  CCcmbOrdem->setObjectName(QStringLiteral("CCcmbOrdem"));
  CCcmbOrdem->addItems({QStringLiteral("1 - Centro de Custo"), QStringLiteral("2 - Conta")});
  auto* lblOrdem = new QLabel(QStringLiteral("Cl&assificação"), areaOpcoes);
  lblOrdem->setBuddy(CCcmbOrdem);
  g->addWidget(lblMes, 0, 0);
  g->addWidget(lblOrdem, 0, 1);
  g->addWidget(CCcmbMes, 1, 0);
  g->addWidget(CCcmbOrdem, 1, 1);
  v->addLayout(g);

  CCrdgTipoRel = new QGroupBox(QStringLiteral(" Tipo de relatório "), areaOpcoes);
  CCrdgTipoRel->setObjectName(QStringLiteral("CCrdgTipoRel"));
  auto* t = new QVBoxLayout(CCrdgTipoRel);
  CCrdbAnalitico = new QRadioButton(
      QStringLiteral("A&nalítico (Mostra todos os lançamentos do período)"), CCrdgTipoRel);
  CCrdbAnalitico->setObjectName(QStringLiteral("CCrdbAnalitico"));
  CCrdbSintetico =
      new QRadioButton(QStringLiteral("Sinté&tico (Mostra os totais do período)"), CCrdgTipoRel);
  CCrdbSintetico->setObjectName(QStringLiteral("CCrdbSintetico"));
  CCrdbAnalitico->setChecked(true);
  t->addWidget(CCrdbAnalitico);
  t->addWidget(CCrdbSintetico);
  v->addWidget(CCrdgTipoRel);
  v->addStretch();
}

TPaginaCentroCusto::~TPaginaCentroCusto() = default;

void TPaginaCentroCusto::Reinicia() {
  CCcmbMes->setCurrentIndex(0);
  CCcmbOrdem->setCurrentIndex(0);
  CCcmbMes->setEnabled(true);
  CCcmbOrdem->setEnabled(true);
  CCrdgTipoRel->setEnabled(true);
}

void TPaginaCentroCusto::Desabilita() {
  CCcmbMes->setCurrentIndex(0);
  CCcmbOrdem->setCurrentIndex(0);
  CCcmbMes->setEnabled(false);
  CCcmbOrdem->setEnabled(false);
  CCrdgTipoRel->setEnabled(false);
}

void TPaginaCentroCusto::EmpresaEscolhida() {
  if (rdgEmpAti && rdgEmpAti->isChecked()) return;  // the active company's mask is already set
  TZrTable cgcf;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), EmpresaRel, AnoRel, {}, false, false, true))
    return;
  cgcf.First();
  const TField* m = cgcf.FindField(QStringLiteral("CTAMASCARA"));
  MascaraRel = MascaraDoPlano(m && !cgcf.Eof() ? m->AsString() : QString(),
                              !m || cgcf.Eof() || m->IsNull());
}

std::unique_ptr<TLayoutRelatorio> TPaginaCentroCusto::MontaCentroCusto() {
  const bool analitico = CCrdbAnalitico->isChecked();
  const bool porCentro = CCcmbOrdem->currentIndex() <= 0;
  const int mes = CCcmbMes->currentIndex() + 1;
  // No company chosen gives no file either: the same message covers both.
  if (EmpresaRel.isEmpty() || AnoRel.isEmpty() ||
      !ExisteTabela(ArquivoCentroCustoMes(EmpresaRel, AnoRel, mes))) {
    ui::MessageBox(
        QStringLiteral("Não existe lançamentos neste mês, relatório não pode ser impresso!"),
        QStringLiteral("Atenção!"), ui::MB_OK | ui::MB_ICONWARNING);
    return nullptr;
  }
  if (!VerificaDiferencasDocumentos(mes, AnoRel.toInt(), mes, EmpresaRel, AnoRel.toInt()))
    return nullptr;
  try {
    return CriaLayoutCentroCusto(
        LeCentroCusto(EmpresaRel, AnoRel, mes, !porCentro, analitico, MascaraRel));
  } catch (const std::exception&) {
    ui::MessageBox(QStringLiteral("Problemas ao criar relatório. Tente novamente.\rSe o problema "
                                  "persistir, reinicie o computador."),
                   QStringLiteral("Atenção!"), ui::MB_OK | ui::MB_ICONWARNING);
    return nullptr;
  }
}

void TPaginaCentroCusto::Ok() {
  Dialogo().ExecutaRelatorio(*this, [this] { return MontaCentroCusto(); }, false, nullptr,
                             QString(), false);
}

TPaginaRelatorio* CriaPaginaCentroCusto(TfrmCustPrevConfig& dialogo) {
  return new TPaginaCentroCusto(dialogo);
}
