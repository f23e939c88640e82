#include "livros/caixa_pagina.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/documentos.h"
#include "livros/caixa_layout.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

const QString kAtencaoCaixa = QStringLiteral("Atenção!");

void Mensagem(const QString& texto, unsigned icone) {
  ui::MessageBox(texto, kAtencaoCaixa, ui::MB_OK | icone);
}

TDateEdit* NovaData(QWidget* pai, const QString& nome) {
  auto* d = new TDateEdit(pai);
  d->setObjectName(nome);
  d->SetYearDigits(dyFour);
  d->DialogTitle = QStringLiteral("Selecione uma data");
  return d;
}

bool SoDigitosNaoVazio(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!c.isDigit()) return false;
  return true;
}

}  // namespace

QString MensagemAnoCaixa(const QString& ano) {
  return QStringLiteral("A data inicial do Livro Caixa deve pertencer ao exercício de ") + ano +
         QStringLiteral(" da empresa do relatório.");
}

TPaginaCaixa::TPaginaCaixa(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("LC")) {
  setObjectName(QStringLiteral("tbsCaixa"));
  auto* grade = new QGridLayout(areaOpcoes);
  grade->setContentsMargins(0, 0, 0, 0);

  lblDataIni_ = new QLabel(QStringLiteral("Data &Inicial"), areaOpcoes);
  LCDateIni = NovaData(areaOpcoes, QStringLiteral("LCDateIni"));
  lblDataIni_->setBuddy(LCDateIni);
  lblDataFim_ = new QLabel(QStringLiteral("Data &Final"), areaOpcoes);
  LCDateFim = NovaData(areaOpcoes, QStringLiteral("LCDateFim"));
  lblDataFim_->setBuddy(LCDateFim);
  grade->addWidget(lblDataIni_, 0, 0);
  grade->addWidget(lblDataFim_, 0, 1);
  grade->addWidget(LCDateIni, 1, 0);
  grade->addWidget(LCDateFim, 1, 1);

  lblSalto_ = new QLabel(QStringLiteral("Tipo de emissão"), areaOpcoes);
  LCcmbSalto = new QComboBox(areaOpcoes);
  LCcmbSalto->setObjectName(QStringLiteral("LCcmbSalto"));
  LCcmbSalto->addItems({QStringLiteral("1 - Mensal"), QStringLiteral("2 - Diária (Por dia)"),
                        QStringLiteral("3 - Diária (Por Lançamento)")});
  lblSalto_->setBuddy(LCcmbSalto);
  grade->addWidget(lblSalto_, 2, 0, 1, 2);
  grade->addWidget(LCcmbSalto, 3, 0, 1, 2);

  LCrdgNumPag = new QGroupBox(QStringLiteral(" Ultima página "), areaOpcoes);
  LCrdgNumPag->setObjectName(QStringLiteral("LCrdgNumPag"));
  auto* linha = new QHBoxLayout(LCrdgNumPag);
  auto* lblNum = new QLabel(QStringLiteral("Número:"), LCrdgNumPag);
  LCedtNum = new TMaskEdit(LCrdgNumPag);
  LCedtNum->setObjectName(QStringLiteral("LCedtNum"));
  LCedtNum->SetMaxLength(6);
  LCedtNum->setMaximumWidth(70);
  lblNum->setBuddy(LCedtNum);
  linha->addWidget(lblNum);
  linha->addWidget(LCedtNum);
  linha->addStretch();
  TfrmCustPrevConfig::InstalaZeros(LCedtNum, 4);
  grade->addWidget(LCrdgNumPag, 4, 0, 1, 2);
  grade->setRowStretch(5, 1);

}

void TPaginaCaixa::Habilita(bool habilitado) {
  for (QWidget* w : std::initializer_list<QWidget*>{LCDateIni, LCDateFim, LCcmbSalto, LCedtNum})
    AtivaCampo(w, habilitado);
  LCrdgNumPag->setEnabled(habilitado);
}

void TPaginaCaixa::Reinicia() {
  LCDateIni->SetDate(QDate());
  LCDateFim->SetDate(QDate());
  LCcmbSalto->setCurrentIndex(0);
  LCedtNum->SetText({});
  Habilita(true);
}

void TPaginaCaixa::Desabilita() {
  LCDateIni->SetDate(QDate());
  LCDateFim->SetDate(QDate());
  LCcmbSalto->setCurrentIndex(-1);
  LCedtNum->SetText({});
  Habilita(false);
}

void TPaginaCaixa::EmpresaEscolhida() {
  const TField* f = Dialogo().tabEmp().FindField(QStringLiteral("CG_CX_PAG"));
  const QString pagina = f ? f->AsString().trimmed() : QString();
  LCedtNum->SetText(pagina.isEmpty() ? QStringLiteral("0001") : pagina);
}

bool TPaginaCaixa::ValidaOpcoes() {
  if (cmbEmp->isEnabled() && cmbEmp->currentIndex() < 0) {
    Mensagem(QStringLiteral("Selecione uma empresa antes de visualizar o relatório."),
             ui::MB_ICONWARNING);
    LCDateIni->setFocus();
    return true;
  }
  if (!ValidaDataEdit(LCDateIni, true) || !ValidaDataEdit(LCDateFim, true)) return true;
  const QDate ini = LCDateIni->GetDate();
  const QDate fim = LCDateFim->GetDate();
  if (fim < ini) {
    Mensagem(QStringLiteral("Data inicial esta maior que data final."), ui::MB_ICONWARNING);
    LCDateIni->setFocus();
    return true;
  }
  if (RecusaLimiteFolhas(LCedtNum)) return true;
  // A non-number would silently restart the book at sheet 1.
  if (!SoDigitosNaoVazio(LCedtNum->Text())) {
    Mensagem(QStringLiteral("Informe o número da ultima página do relatório."),
             ui::MB_ICONINFORMATION);
    LCedtNum->setFocus();
    return true;
  }
  // The opening balance comes from the report year's balances: a range starting in another
  // year would print a wrong "SALDO ANTERIOR".
  if (QString::number(ini.year()) != AnoRel.trimmed()) {
    Mensagem(MensagemAnoCaixa(AnoRel.trimmed()), ui::MB_ICONWARNING);
    LCDateIni->setFocus();
    return true;
  }
  if (ini.year() + 1 < fim.year()) {
    Mensagem(QStringLiteral("Intervalo entre anos não pode exceder a dois anos."),
             ui::MB_ICONINFORMATION);
    LCDateFim->setFocus();
    return true;
  }
  const QString ano = QString::number(ini.year());
  bool temContas = false;
  try {
    if (ExisteTabela(DiretorioDados + EmpresaRel + QLatin1Char('/') + ano +
                      QStringLiteral("/CGCX.DBF"))) {
      TZrTable cx;
      if (AbreArquivo(cx, QStringLiteral("CGCX"), EmpresaRel, ano, {}, false, false, true)) {
        cx.First();
        temContas = !cx.Eof();
      }
    }
  } catch (const std::exception&) {
    // Without the table the opening balance cannot be known: no book.
    Mensagem(QStringLiteral("Não é possível abrir a tabela de configuração do livro caixa !"),
             ui::MB_ICONERROR);
    return true;
  }
  if (!temContas) {
    Mensagem(QStringLiteral("Não existe nenhuma conta a ser listada no Livro Caixa para o ano de ") +
                 ano +
                 QStringLiteral(", cadastre-as pelo módulo de plano de contas e tente novamente."),
             ui::MB_ICONINFORMATION);
    return true;
  }
  return !VerificaDiferencasDocumentos(ini.month(), ini.year(), fim.month(), EmpresaRel,
                                       fim.year());
}

void TPaginaCaixa::Ok() {
  if (ValidaOpcoes()) return;
  TOpcoesCaixa o;
  o.empresa = EmpresaRel;
  o.ano = AnoRel.trimmed();
  o.dataIni = LCDateIni->GetDate();
  o.dataFim = LCDateFim->GetDate();
  o.tipo = TTipoEmissaoCaixa(std::max(0, LCcmbSalto->currentIndex()));
  TMaskEdit* campo = LCedtNum;
  const QString titulo = Dialogo().lblTitRel()->text();
  Dialogo().ExecutaRelatorio(
      *this,
      [&o, campo, titulo]() -> std::unique_ptr<TLayoutRelatorio> {
        std::unique_ptr<TfrmLivroCaixa> lay = MontaLivroCaixa(o);
        lay->UltimaPagina = [campo] { return campo->Text(); };
        lay->TituloDialogo = titulo;
        return lay;
      },
      true, LCedtNum, QStringLiteral("CG_CX_PAG"));
}

TPaginaRelatorio* CriaPaginaCaixa(TfrmCustPrevConfig& dialogo) {
  return new TPaginaCaixa(dialogo);
}
