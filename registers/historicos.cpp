#include "registers/historicos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/emuso.h"
#include "registers/historicos_dados.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

std::vector<TColunaListagem> ColunasListagem(bool empresa) {
  std::vector<TColunaListagem> c = {
      {QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 6},
      {QStringLiteral("NOME"), empresa ? QStringLiteral("DESCRICAO") : QStringLiteral("HISTORICO"),
       50},
      {QStringLiteral("TPCOMPL"), QStringLiteral("TIPO"), 15}};
  if (empresa) c.push_back({QStringLiteral("HISTDLPA"), QStringLiteral("HIST. DLPA"), 10});
  return c;
}

void ColunasGrade(TfrmPadraoManut& w) {
  w.AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 55);
  w.AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Histórico"), 330);
  w.AdicionaColuna(QStringLiteral("TPCOMPL"), QStringLiteral("Complemento"), 110);
  w.AdicionaColuna(QStringLiteral("HISTDLPA"), QStringLiteral("Hist. DLPA"), 70);
}

}  // namespace

// ---- edit dialogs --------------------------------------------------------------------------

TfrmHistPdCad::TfrmHistPdCad(const QString& empresa, QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro de histórico padrão"));
  ConsultaCodigo = {DiretorioDados,     QStringLiteral("CGHP"), empresa, {}, {},
                    QStringLiteral("99999;0;_"), QStringLiteral("9"), QStringLiteral("36"),
                    QStringLiteral("Consulta histórico padrão")};
  lblCodigo->setText(QStringLiteral("Có&digo :"));
  dbedtCodigo->SetMaxLength(5);
  dbedtNome->SetMaxLength(50);
  dbedtNome->setMinimumWidth(360);
  dbcboTpCompl = new TKitDBComboBox(this);
  dbcboTpCompl->setObjectName(QStringLiteral("dbcboTpCompl"));
  dbcboTpCompl->SetDataField(QStringLiteral("TPCOMPL"));
  dbcboTpCompl->SetItems({QStringLiteral("1 - OBRIGATÓRIO"), QStringLiteral("2 - OPCIONAL"),
                          QStringLiteral("3 - NÃO TEM")});
  dbcboTpCompl->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  dbcboTpCompl->SetEnableValues(true);
  dbedtHistDLPA = new TKitDBComboEdit(this);
  dbedtHistDLPA->setObjectName(QStringLiteral("dbedtHistDLPA"));
  dbedtHistDLPA->SetDataField(QStringLiteral("HISTDLPA"));
  dbedtHistDLPA->SetMaxLength(3);
  dbedtHistDLPA->ClickKey = VK_F2;
  AdicionaCampo(QStringLiteral("&Tipo de complemento :"), dbcboTpCompl);
  AdicionaCampo(QStringLiteral("&Hist. DLPA :"), dbedtHistDLPA);
  dbedtHistDLPA->OnButtonClick = [this] {
    ExecutaProtegido(
        [this] { PesquisaHistoricosDLPA({dbedtHistDLPA}, {QStringLiteral("CODIGO")}); });
  };
  connect(dbedtHistDLPA, &QLineEdit::editingFinished, this, [this] { dbedtHistDLPAExit(); });
}

void TfrmHistPdCad::dbedtHistDLPAExit() {
  TField* f = dbedtHistDLPA->GetField();
  if (!f || !f->DataSet() || f->DataSet()->State() == dsBrowse) return;
  f->SetAsString(ZerosEsquerda(dbedtHistDLPA->Text(), 3));
}

bool TfrmHistPdCad::VerificaRegistro() {
  CompletaCodigo(*DataSourceAtual->DataSet(), 5);
  if (TField* f = dbedtHistDLPA->GetField()) f->SetAsString(ZerosEsquerda(f->AsString(), 3));
  return true;
}

TfrmHPEmpCad::TfrmHPEmpCad(const QString& empresa, QWidget* parent)
    : TfrmHistPdCad(empresa, parent) {
  setWindowTitle(QStringLiteral("Cadastro de histórico padrão empresa"));
  dbcboTpCompl->SetItems({QStringLiteral("1 - OBRIGATORIO"), QStringLiteral("2 - OPCIONAL"),
                          QStringLiteral("3 - NAO TEM")});
}

// ---- general window ------------------------------------------------------------------------

TfrmHistPdCon::TfrmHistPdCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Histórico Padrão"));
  TipoCodigo = TTipoCodigo::Historico;
  if (!AbreTabela(QStringLiteral("CGHP"))) return;
  PreparaTabelaHistoricos(*tab);
  ColunasGrade(*this);
}

bool TfrmHistPdCon::PodeExcluir() {
  return ConfereExclusao(UsosHistorico(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()));
}

std::unique_ptr<TReport> TfrmHistPdCon::CriaRelatorio(const TIntervaloRelatorio&) {
  ImprimeCondensado = true;
  return RelatorioListagem(QStringLiteral("HISTORICO PADRAO - GERAL"), ColunasListagem(false));
}

// ---- company window ------------------------------------------------------------------------

TfrmHistPdEmpCon::TfrmHistPdEmpCon(QWidget* parent) : TfrmPadraoManut(parent) {
  Empresa = EmpresaDaTabelaHistoricos(EmpresaAtual, &NomeEmpresa);
  TipoCodigo = TTipoCodigo::Historico;
  setWindowTitle(QStringLiteral("Histórico Padrão: ") + Empresa + QStringLiteral(" - ") +
                 NomeEmpresa);
  shtImportacao = CriaPaginaImportacao();
  PageControl->addTab(shtImportacao, QStringLiteral("I&mportação"));
  connect(PageControl, &QTabWidget::currentChanged, this, [this] {
    if (PageControl->currentWidget() == shtImportacao) ExecutaProtegido([this] { PreencheImportacao(); });
  });
  if (!AbreTabela(QStringLiteral("CGHP"), Empresa)) return;
  PreparaTabelaHistoricos(*tab);
  ColunasGrade(*this);
}

QWidget* TfrmHistPdEmpCon::CriaPaginaImportacao() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("shtImportacao"));
  auto* g = new QGridLayout(p);
  cboInicial = new QComboBox(p);
  cboInicial->setObjectName(QStringLiteral("cboInicial"));
  cboFinal = new QComboBox(p);
  cboFinal->setObjectName(QStringLiteral("cboFinal"));
  chkSobrepor = new QCheckBox(QStringLiteral("&Sobrepor históricos existentes"), p);
  chkSobrepor->setObjectName(QStringLiteral("chkSobrepor"));
  auto* texto = new QLabel(
      QStringLiteral("Copia para a empresa os históricos padrão gerais do intervalo escolhido. "
                     "Com \"Sobrepor\", os códigos que a empresa já tem recebem o texto geral; "
                     "sem ele, mantêm o texto da empresa."),
      p);
  texto->setWordWrap(true);
  bbtnOkImp = new QPushButton(QStringLiteral("&OK"), p);
  bbtnOkImp->setObjectName(QStringLiteral("bbtnOkImp"));
  bbtnCancelaImp = new QPushButton(QStringLiteral("&Cancela"), p);
  g->addWidget(NovoRotulo(QStringLiteral("Inici&al :"), cboInicial, p), 0, 0);
  g->addWidget(cboInicial, 0, 1, 1, 3);
  g->addWidget(NovoRotulo(QStringLiteral("Fina&l :"), cboFinal, p), 1, 0);
  g->addWidget(cboFinal, 1, 1, 1, 3);
  g->addWidget(chkSobrepor, 2, 1, 1, 3);
  g->addWidget(texto, 3, 0, 1, 4);
  g->setRowStretch(4, 1);
  g->addWidget(bbtnOkImp, 5, 2);
  g->addWidget(bbtnCancelaImp, 5, 3);
  g->setColumnStretch(1, 1);
  connect(bbtnOkImp, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkImpClick(); }); });
  connect(bbtnCancelaImp, &QPushButton::clicked, this,
          [this] { PageControl->setCurrentWidget(shtConsulta); });
  return p;
}

void TfrmHistPdEmpCon::PreencheImportacao() {
  QStringList itens;
  if (ExisteTabela(DiretorioDados + QStringLiteral("CGHP.DBF"))) {
    TZrTable geral;
    if (AbreArquivo(geral, QStringLiteral("CGHP"), {}, {}, {}, false, false, true))
      for (geral.First(); !geral.Eof(); geral.Next())
        itens << geral.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() +
                     QStringLiteral(" - ") +
                     geral.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  }
  itens.sort();
  for (QComboBox* c : {cboInicial, cboFinal}) {
    c->clear();
    c->addItems(itens);
    c->setCurrentIndex(-1);
  }
}

void TfrmHistPdEmpCon::bbtnOkImpClick() {
  const QString ini = cboInicial->currentText(), fim = cboFinal->currentText();
  if (ini.isEmpty() || fim.isEmpty() || ini > fim) {
    MessageDlg(QStringLiteral("Intervalo inválido!"), QStringLiteral("Atenção !"), mtWarning,
               mbOK);
    return;
  }
  const int copiados = ImportaHistoricos(Empresa, ini, fim, chkSobrepor->isChecked());
  tab->Refresh();
  MessageDlg(QStringLiteral("Importação concluída: %1 histórico(s) copiado(s).").arg(copiados),
             QStringLiteral("Informação"), mtInformation, mbOK);
  PageControl->setCurrentWidget(shtConsulta);
}

bool TfrmHistPdEmpCon::PodeExcluir() {
  return ConfereExclusao(
      UsosHistorico(tab->FieldByName(QStringLiteral("CODIGO"))->AsString(), Empresa));
}

std::unique_ptr<TReport> TfrmHistPdEmpCon::CriaRelatorio(const TIntervaloRelatorio&) {
  ImprimeCondensado = true;
  auto r = RelatorioListagem(QStringLiteral("HISTORICO PADRAO - EMPRESA"), ColunasListagem(true));
  TRBand* titulo = r->AddBand(TRBandType::Title, QStringLiteral("bndEmpresa"));
  auto* empresa = titulo->Add<TRLabel>(QStringLiteral("lblEmpresa"));
  empresa->Caption = QStringLiteral("EMPRESA: ") + Empresa + QStringLiteral(" - ") + NomeEmpresa;
  empresa->Width = 1500;
  empresa->Height = 45;
  auto* documentos = titulo->Add<TRLabel>(QStringLiteral("lblDocumentos"));
  documentos->Caption = TZrEmpresa().LinhaDocumentos(Empresa, true, true, true);
  documentos->Top = 45;
  documentos->Width = 1500;
  documentos->Height = 45;
  titulo->Height = 95;
  return r;
}
