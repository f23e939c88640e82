#include "livros/razao_pagina.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "journal/documentos.h"
#include "livros/campos_interno.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

const QString kAtencaoRazao = QStringLiteral("Atenção!");

QComboBox* Lista(QWidget* dono, const QString& nome, const QStringList& itens) {
  auto* c = new QComboBox(dono);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

TMaskEdit* Edit(QWidget* dono, const QString& nome, int largura) {
  auto* e = new TMaskEdit(dono);
  e->setObjectName(nome);
  e->setProperty("Tag", largura);
  e->SetMaxLength(largura);
  return e;
}

}  // namespace

TfrmPaginaRazao::TfrmPaginaRazao(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("LR")) {
  setObjectName(QStringLiteral("tbsRazao"));
  QWidget* a = areaOpcoes;
  QGridLayout* g = GradeOpcoes();
  constexpr int kRotulos = 135;  // the range panels' labels line up with the page's
  g->setColumnMinimumWidth(0, kRotulos);

  LRcmbConta = Lista(a, QStringLiteral("LRcmbConta"),
                     {QStringLiteral("Código Normal"), QStringLiteral("Código Reduzido")});
  g->addWidget(NovoRotulo(QStringLiteral("Tipo &de Conta"), LRcmbConta, a), 0, 0);
  g->addWidget(LRcmbConta, 0, 1);

  // A panel of range fields, its labels lined up with the page's.
  auto painel = [a](const QString& nome, QGridLayout*& grade) {
    auto* p = new QWidget(a);
    p->setObjectName(nome);
    grade = new QGridLayout(p);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setColumnMinimumWidth(0, kRotulos);
    return p;
  };

  // Range by code.
  QGridLayout* gc = nullptr;
  LRpnlContas = painel(QStringLiteral("LRpnlContas"), gc);
  LRContaIni = Edit(LRpnlContas, QStringLiteral("LRContaIni"), 0);
  LRContaFim = Edit(LRpnlContas, QStringLiteral("LRContaFim"), 0);
  gc->addWidget(NovoRotulo(QStringLiteral("Co&nta inicial"), LRContaIni, LRpnlContas), 0, 0);
  gc->addWidget(LRContaIni, 0, 1);
  gc->addWidget(NovoRotulo(QStringLiteral("Conta fina&l"), LRContaFim, LRpnlContas), 1, 0);
  gc->addWidget(LRContaFim, 1, 1);
  g->addWidget(LRpnlContas, 1, 0, 1, 2);

  // Range by reduced code: access and auxiliary codes.
  QGridLayout* gr = nullptr;
  LRpnlRed = painel(QStringLiteral("LRpnlRed"), gr);
  LRedtAcessoIni = Edit(LRpnlRed, QStringLiteral("LRedtAcessoIni"), 3);
  LRedtAuxIni = Edit(LRpnlRed, QStringLiteral("LRedtAuxIni"), 5);
  LRedtAcessoFim = Edit(LRpnlRed, QStringLiteral("LRedtAcessoFim"), 3);
  LRedtAuxFim = Edit(LRpnlRed, QStringLiteral("LRedtAuxFim"), 5);
  gr->addWidget(NovoRotulo(QStringLiteral("Co&nta inicial"), LRedtAcessoIni, LRpnlRed), 0, 0);
  gr->addWidget(LRedtAcessoIni, 0, 1);
  gr->addWidget(LRedtAuxIni, 0, 2);
  gr->addWidget(NovoRotulo(QStringLiteral("Conta fina&l"), LRedtAcessoFim, LRpnlRed), 1, 0);
  gr->addWidget(LRedtAcessoFim, 1, 1);
  gr->addWidget(LRedtAuxFim, 1, 2);
  g->addWidget(LRpnlRed, 2, 0, 1, 2);
  LRpnlRed->hide();
  for (auto [acesso, auxiliar] : {std::pair{LRedtAcessoIni, LRedtAuxIni},
                                  std::pair{LRedtAcessoFim, LRedtAuxFim}}) {
    TfrmCustPrevConfig::InstalaCodigo(acesso, TTipoCodigo::Acesso);
    TfrmCustPrevConfig::InstalaCodigo(auxiliar, TTipoCodigo::Auxiliar);
    auto pesquisa = [acesso, auxiliar] {
      ExecutaProtegido([&] {
        PesquisaPlanoContas({acesso, auxiliar}, {QStringLiteral("Acesso"), QStringLiteral("Auxiliar")},
                            EmpresaRel, AnoRel, {});
      });
    };
    auxiliar->OnButtonClick = pesquisa;
    auxiliar->ClickKey = VK_F2;
    acesso->ClickKey = VK_F2;
    acesso->OnButtonClick = pesquisa;
  }

  LRDataIni = new TDateEdit(a);
  LRDataIni->setObjectName(QStringLiteral("LRDataIni"));
  LRDataFim = new TDateEdit(a);
  LRDataFim->setObjectName(QStringLiteral("LRDataFim"));
  g->addWidget(NovoRotulo(QStringLiteral("Data &inicial"), LRDataIni, a), 3, 0);
  g->addWidget(LRDataIni, 3, 1);
  g->addWidget(NovoRotulo(QStringLiteral("Data &final"), LRDataFim, a), 4, 0);
  g->addWidget(LRDataFim, 4, 1);

  LRcmbSaldo = Lista(a, QStringLiteral("LRcmbSaldo"),
                     {QStringLiteral("Mensal"), QStringLiteral("Lançamento"), QStringLiteral("Diário")});
  g->addWidget(NovoRotulo(QStringLiteral("&Tipo de saldo"), LRcmbSaldo, a), 5, 0);
  g->addWidget(LRcmbSaldo, 5, 1);
  LRcmbClassi = Lista(a, QStringLiteral("LRcmbClassi"),
                      {QStringLiteral("Mensal"), QStringLiteral("Código da Conta"),
                       QStringLiteral("Código da Conta (contínuo)")});
  g->addWidget(NovoRotulo(QStringLiteral("Cl&assificação"), LRcmbClassi, a), 6, 0);
  g->addWidget(LRcmbClassi, 6, 1);
  LRcmbEnc = Lista(a, QStringLiteral("LRcmbEnc"),
                   {QStringLiteral("1 - Anteriores"), QStringLiteral("2 - Mensal"),
                    QStringLiteral("3 - Consolidado")});
  LRcmbEnc->setCurrentIndex(1);
  g->addWidget(NovoRotulo(QStringLiteral("Incluir &Encerramentos"), LRcmbEnc, a), 7, 0);
  g->addWidget(LRcmbEnc, 7, 1);

  LRrdgNumPag = new QGroupBox(QStringLiteral(" Ultima página "), a);
  LRrdgNumPag->setObjectName(QStringLiteral("LRrdgNumPag"));
  auto* hp = new QHBoxLayout(LRrdgNumPag);
  LRedtNumPag = Edit(LRrdgNumPag, QStringLiteral("LRedtNumPag"), 6);
  TfrmCustPrevConfig::InstalaZeros(LRedtNumPag, 4);
  hp->addWidget(NovoRotulo(QStringLiteral("Núme&ro:"), LRedtNumPag, LRrdgNumPag));
  hp->addWidget(LRedtNumPag);
  hp->addStretch();
  g->addWidget(LRrdgNumPag, 8, 0, 1, 2);

  LRlblLivroMeuTag = new QLabel(a);
  LRlblLivroMeuTag->setObjectName(QStringLiteral("LRlblLivroMeuTag"));
  LRlblLivroMeuTag->setProperty("Tag", 1);
  LRlblLivroMeuTag->hide();
  g->setRowStretch(9, 1);

  QObject::connect(LRcmbConta, &QComboBox::currentIndexChanged, this,
                   [this](int) { ExecutaProtegido([this] { LRcmbContaChange(); }); });
}

void TfrmPaginaRazao::LRcmbContaChange() {
  const bool reduzido = LRcmbConta->currentIndex() == 1;
  LRpnlRed->setVisible(reduzido);
  LRpnlContas->setVisible(!reduzido);
}

void TfrmPaginaRazao::HabilitaCampos(bool habilita) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           LRcmbConta, LRContaIni, LRContaFim, LRedtAcessoIni, LRedtAuxIni, LRedtAcessoFim,
           LRedtAuxFim, LRDataIni, LRDataFim, LRcmbSaldo, LRcmbClassi, LRcmbEnc, LRedtNumPag})
    w->setEnabled(habilita);
}

void TfrmPaginaRazao::AoMostrar() {
  if (Dialogo().LocalizaEmpresaRel())
    LRedtNumPag->SetText(CampoSeHouver(Dialogo().tabEmp(), "RAZAO_PAG"));
}

void TfrmPaginaRazao::Reinicia() {
  HabilitaCampos(true);
  LRDataIni->SetText({});
  LRDataFim->SetText({});
  for (TMaskEdit* e : {LRContaIni, LRContaFim, LRedtAcessoIni, LRedtAuxIni, LRedtAcessoFim,
                       LRedtAuxFim})
    e->SetText({});
  LRcmbClassi->setCurrentIndex(0);
  LRcmbConta->setCurrentIndex(0);
  LRcmbSaldo->setCurrentIndex(0);
  LRcmbContaChange();
}

void TfrmPaginaRazao::Desabilita() {
  for (TMaskEdit* e : {LRContaIni, LRContaFim, LRedtAcessoIni, LRedtAuxIni, LRedtAcessoFim,
                       LRedtAuxFim, LRedtNumPag})
    e->SetText({});
  LRDataIni->SetText({});
  LRDataFim->SetText({});
  HabilitaCampos(false);
}

void TfrmPaginaRazao::EmpresaEscolhida() {
  const TZrTable& emp = Dialogo().tabEmp();
  LRedtNumPag->SetText(CampoSeHouver(emp, "RAZAO_PAG"));
  LRlblLivroMeuTag->setProperty("Tag", Inteiro(CampoSeHouver(emp, "RAZAO_LVR"), 1));
  Dialogo().PreparaCamposConta(LRContaIni, LRContaFim);
  PreencheReduzidos();
}

// The reduced codes of the first and the last account of the chart.
void TfrmPaginaRazao::PreencheReduzidos() {
  TZrTable& pc = Dialogo().tabPC();
  if (!pc.Active()) return;
  pc.SetIndexName(QStringLiteral("CGPCA"));
  auto preenche = [&pc](TMaskEdit* acesso, TMaskEdit* auxiliar) {
    if (pc.Eof() && pc.Bof()) return;
    acesso->SetText(CampoSeHouver(pc, "ACESSO"));
    auxiliar->SetText(CampoSeHouver(pc, "AUXILIAR"));
  };
  pc.First();
  if (!pc.Eof()) preenche(LRedtAcessoIni, LRedtAuxIni);
  pc.Last();
  if (!pc.Eof() || !pc.Bof()) preenche(LRedtAcessoFim, LRedtAuxFim);
}

bool TfrmPaginaRazao::ResolveReduzido(TMaskEdit* acesso, TMaskEdit* auxiliar, TMaskEdit* conta) {
  TZrTable& pc = Dialogo().tabPC();
  // The codes the fields make on leaving them: OK pressed by its letter leaves none.
  // An auxiliary left empty is the access's own account; no access names none.
  const TCodigoReduzido r = CodigoReduzidoDigitado(acesso->Text(), auxiliar->Text());
  bool achou = false;
  if (pc.Active() && !r.Vazio()) {
    pc.SetIndexName(QStringLiteral("CGPCC"));
    achou = pc.LocalizaChave({r.acesso, r.auxiliar});
    if (achou) conta->SetText(CampoSeHouver(pc, "CODIGO"));
    pc.SetIndexName(QStringLiteral("CGPCA"));
  }
  if (!achou) {
    // Named as typed when there is no code to name.
    const QString a = r.Vazio() ? CodigoDigitado(TTipoCodigo::Acesso, acesso->Text()) : r.acesso,
                  x = r.Vazio() ? CodigoDigitado(TTipoCodigo::Auxiliar, auxiliar->Text())
                                : r.auxiliar;
    ui::MessageBox(QStringLiteral("A conta ") + a + QLatin1Char('.') + x +
                       QStringLiteral(" não existe!"),
                   kAtencaoRazao, ui::MB_OK | ui::MB_ICONINFORMATION);
    acesso->setFocus();
  }
  return achou;
}

bool TfrmPaginaRazao::Recusa() {
  if (LRpnlRed->isVisible() || LRcmbConta->currentIndex() == 1) {
    if (!ResolveReduzido(LRedtAcessoIni, LRedtAuxIni, LRContaIni)) return true;
    if (!ResolveReduzido(LRedtAcessoFim, LRedtAuxFim, LRContaFim)) return true;
  }
  if (Dialogo().ValidaEmpresaContas(*this, LRContaIni, LRContaFim)) return true;
  if (!ValidaDataEdit(LRDataIni, true) || !ValidaDataEdit(LRDataFim, true)) return true;
  const QDate ini = LRDataIni->GetDate(), fim = LRDataFim->GetDate();
  // Dates, not their texts: "01/02/2025" is after "31/01/2025".
  if (fim < ini) {
    ui::MessageBox(QStringLiteral("Data inicial esta maior que data final."), kAtencaoRazao,
                   ui::MB_OK | ui::MB_ICONWARNING);
    LRDataIni->setFocus();
    return true;
  }
  if (RecusaLimiteFolhas(LRedtNumPag)) return true;
  if (!FolhaDoLivro(LRedtNumPag->Text())) {
    ui::MessageBox(QStringLiteral("Informe o número da ultima página do relatório."), kAtencaoRazao,
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    LRedtNumPag->setFocus();
    return true;
  }
  if (ini.year() + 1 < fim.year()) {
    ui::MessageBox(QStringLiteral("Intervalo entre anos não pode exceder a dois anos."),
                   kAtencaoRazao, ui::MB_OK | ui::MB_ICONINFORMATION);
    LRDataFim->setFocus();
    return true;
  }
  return !VerificaDiferencasDocumentos(ini.month(), ini.year(), fim.month(), EmpresaRel,
                                       fim.year());
}

TOpcoesRazao TfrmPaginaRazao::Opcoes() const {
  TOpcoesRazao o;
  o.empresa = EmpresaRel;
  o.ano = AnoRel;
  o.nomeEmpresa = NomeEmpresaRel;
  o.mascara = MascaraRel;
  o.grupos = GruposRel;
  o.contaIni = TfrmCustPrevConfig::CodigoDoCampo(LRContaIni);
  o.contaFim = TfrmCustPrevConfig::CodigoDoCampo(LRContaFim);
  o.dataIni = LRDataIni->GetDate();
  o.dataFim = LRDataFim->GetDate();
  o.classificacao = std::max(0, LRcmbClassi->currentIndex());
  o.tipoSaldo = std::max(0, LRcmbSaldo->currentIndex());
  o.encerramento = std::max(0, LRcmbEnc->currentIndex());
  o.codigoReduzido = LRcmbConta->currentIndex() == 1;
  o.livro = QString::number(LRlblLivroMeuTag->property("Tag").toInt());
  o.ultimaPagina = FolhaDoLivro(LRedtNumPag->Text()).value_or(0);
  o.titulo = Dialogo().lblTitRel()->text();
  return o;
}

void TfrmPaginaRazao::Ok() {
  if (Recusa()) return;
  const TOpcoesRazao opcoes = Opcoes();
  Dialogo().ExecutaRelatorio(
      *this,
      [&opcoes]() -> std::unique_ptr<TLayoutRelatorio> {
        auto layout = CriaLivroRazao(opcoes);
        if (!layout)
          ui::MessageBox(QStringLiteral("Não existe movimento no intervalo especificado. "
                                        "Relatório não poderá ser impresso."),
                         kAtencaoRazao, ui::MB_OK | ui::MB_ICONWARNING);
        return layout;
      },
      true, LRedtNumPag, QStringLiteral("RAZAO_PAG"));
}

TPaginaRelatorio* CriaPaginaRazao(TfrmCustPrevConfig& dialogo) {
  return new TfrmPaginaRazao(dialogo);
}
