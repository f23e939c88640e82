#include "lalur/partea.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "janelas/pesquisa.h"
#include "lalur/comum_interno.h"
#include "lalur/conta_lalur.h"
#include "lalur/escolha_encerramento.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/editsaida.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

// The grid's columns and the tag each one orders by (none for the account's name).
struct TColunaParteA {
  const char* campo;
  const char* titulo;
  int largura;
  const char* tag;
};
constexpr TColunaParteA kColunasParteA[] = {
    {LALA::CODIGO, "Código", 55, LALA::TagA},     {LALA::CTALALUR, "Conta", 60, LALA::TagB},
    {"NOMECTA", "Descrição", 200, nullptr},        {LALA::DATA, "Data", 75, LALA::TagC},
    {LALA::VALOR, "Valor", 90, LALA::TagD},        {LALA::HISTORICO, "Histórico", 240, LALA::TagE}};

}  // namespace

TfrmLalurParteACon::TfrmLalurParteACon(QWidget* parent)
    : TfrmPadraoManut(parent),
      empresa(EmpresaAtual),
      ano(AnoAtual),
      nomeEmpresa(NomeEmpresaAtual) {
  setObjectName(QStringLiteral("frmLalurParteACon"));
  setWindowTitle(QStringLiteral("Lançamentos LALUR (Parte A)"));
  tabLAPL = new TZrTable(this);
  tabLALACon = new TZrTable(this);
  ExecutaProtegido([this] {
    // The issued-book gate deletes from part B: its tables must exist.
    TZrTable parteB;
    AbreLancamentosParteB(parteB, empresa, ano);
    AbreContasParteB(parteB, empresa, ano);
    AbreAjustesParteA(*tabLALACon, empresa, ano);
    AbrePlanoLalur(*tabLAPL, empresa, ano);
  });
  CampoNomeContaLalur(*tab, tabLAPL, QStringLiteral("NOMECTA"), LALA::CTALALUR);
  if (!AbreTabela(QString::fromLatin1(LALA::Arquivo), empresa, ano)) return;
  MascarasContaLalur(*tab, LALA::CODIGO, LALA::CTALALUR);
  tab->FieldByName(LALA::VALOR)->SetDisplayFormat(QStringLiteral("#,##0.00"));
  for (const TColunaParteA& c : kColunasParteA)
    AdicionaColuna(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
  rbtnDesc->setText(QStringLiteral("Co&nta"));
  rbtnNomeRel->setText(QStringLiteral("Cont&a"));

  PanelEncerramentos = new QWidget(this);
  PanelEncerramentos->setObjectName(QStringLiteral("PanelEncerramentos"));
  auto* h = new QHBoxLayout(PanelEncerramentos);
  h->setContentsMargins(2, 2, 2, 2);
  ExecutaProtegido([this] { enc.Carrega(empresa, ano); });
  const TEscolhaEncerramento escolha = CriaEscolhaEncerramento(
      PanelEncerramentos, h, QStringLiteral("Todos os registros"), enc.Descricoes(),
      [this](int k) { ExecutaProtegido([this, k] { SelecionaEncerramento(k); }); });
  rdbTodos = escolha.rdbTodos;
  rdbEncerramento = escolha.rdbEncerramento;
  cmbDescEnc = escolha.cmbDescEnc;
  cmbDescEnc->setMinimumWidth(200);
  cmbEncerramentos = new QComboBox(PanelEncerramentos);
  cmbEncerramentos->setObjectName(QStringLiteral("cmbEncerramentos"));
  cmbEncerramentos->hide();
  h->addStretch(1);
  if (auto* v = qobject_cast<QVBoxLayout*>(shtConsulta->layout()))
    v->insertWidget(0, PanelEncerramentos);
  for (const QDate& d : enc.datas) cmbEncerramentos->addItem(DataLalur(d));
  tab->OnFilterRecord = [this](TDataSet& d, bool& aceita) {
    const QDate data = d.FieldByName(LALA::DATA)->AsDate();
    aceita = enc.selecionado == 0 || (data >= enc.inicio && data <= enc.fim);
  };
  kitdbgrdConsulta->SetTitleButtons(true);
  kitdbgrdConsulta->OnTitleBtnClick = [this](TKitDBGrid*, int coluna, TField*) {
    ExecutaProtegido([this, coluna] { OrdenaPorColuna(coluna); });
  };
  colunaOrdem = -1;
  OrdenaPorColuna(0);
  rdbTodos->setChecked(true);
  cmbDescEnc->setEnabled(false);
  SelecionaEncerramento(0);
}

TfrmLalurParteACon::~TfrmLalurParteACon() {
  // The tables do not belong to their owner as Qt children.
  delete tabLAPL;
  delete tabLALACon;
}

void TfrmLalurParteACon::showEvent(QShowEvent* event) {
  TfrmPadraoManut::showEvent(event);
  setWindowTitle(QStringLiteral("Lançamentos LALUR (Parte A): ") + empresa +
                 QStringLiteral(" - ") + nomeEmpresa);
}

void TfrmLalurParteACon::SelecionaEncerramento(int k) {
  enc.Seleciona(k);
  if (!tab->Active()) return;
  tab->SetFiltered(false);
  tab->SetFiltered(k != 0);
  tab->First();
}

void TfrmLalurParteACon::OrdenaPorColuna(int coluna) {
  if (coluna < 0 || coluna >= int(std::size(kColunasParteA)) || coluna == colunaOrdem ||
      !kColunasParteA[coluna].tag)
    return;
  constexpr TColor kFundoOrdem = 0x00E2E2E2;
  constexpr TColor kVermelho = 0x000000FF;
  for (int c = 0; c < kitdbgrdConsulta->ColumnCount(); ++c) {
    TColumnTitle* t = kitdbgrdConsulta->Columns(c)->Title();
    const bool marcada = c == coluna;
    t->Color = marcada ? kFundoOrdem : kitdbgrdConsulta->FixedColor;
    t->Font.Color = marcada ? kVermelho : clBlack;
    t->Font.Font.setBold(marcada);
  }
  colunaOrdem = coluna;
  if (tab->Active()) tab->SetIndexName(QString::fromLatin1(kColunasParteA[coluna].tag));
  kitdbgrdConsulta->update();
}

void TfrmLalurParteACon::mnuIncluirClick() {
  if (!tab->Active()) return;
  TfrmPadraoManut::mnuIncluirClick();
}

void TfrmLalurParteACon::mnuAlterarClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  TfrmPadraoManut::mnuAlterarClick();
}

TfrmPadraoCad* TfrmLalurParteACon::CriaCadastro() {
  return new TfrmLalurParteACad(this);
}

void TfrmLalurParteACon::ExcluiRegistro() {
  if (!VerificaEncerramentosComLalur(enc, tab->FieldByName(LALA::DATA)->AsDate(),
                                     TVarianteLalur::ParteA))
    return;
  tab->Delete();
}

std::unique_ptr<TReport> TfrmLalurParteACon::CriaRelatorio(const TIntervaloRelatorio&) {
  auto listagem = RelatorioListagem(QStringLiteral("LISTAGEM DE LANCAMENTOS DO LALUR (PARTE A)"),
                                   {{LALA::CODIGO, QStringLiteral("COD."), 6},
                                    {LALA::CTALALUR, QStringLiteral("CONTA"), 6},
                                    {QStringLiteral("NOMECTA"), QStringLiteral("DESCRICAO"), 30},
                                    {LALA::DATA, QStringLiteral("DATA"), 10},
                                    {LALA::VALOR, QStringLiteral("VALOR"), 14},
                                    {LALA::HISTORICO, QStringLiteral("HISTORICO"), 40}});
  CabecalhoEmpresaLalur(*listagem, empresa, nomeEmpresa);
  return listagem;
}

// ---- edit dialog ---------------------------------------------------------------------------

TfrmLalurParteACad::TfrmLalurParteACad(TfrmLalurParteACon* browse)
    : TfrmPadraoCad(browse), browse_(browse) {
  setObjectName(QStringLiteral("frmLalurParteACad"));
  setWindowTitle(browse->windowTitle());
  // LALA has no name: the base name edit stays unbound and out of sight.
  dbedtNome->SetDataField(QString());
  dbedtNome->hide();
  lblNome->hide();
  CriaContaLalur(this, LALA::CTALALUR, dbedtConta, dbtxtConta);
  dbedtData = new TDBDateEdit(this);
  dbedtData->setObjectName(QStringLiteral("dbedtData"));
  dbedtData->SetDataField(QString::fromLatin1(LALA::DATA));
  dbedtData->DialogTitle = QStringLiteral("Selecione uma data");
  dbedtValor = new TDBEdit(this);
  dbedtValor->setObjectName(QStringLiteral("dbedtValor"));
  dbedtValor->SetDataField(QString::fromLatin1(LALA::VALOR));
  DBMemoHistorico = new TDBEdit(this);
  DBMemoHistorico->setObjectName(QStringLiteral("DBMemoHistorico"));
  DBMemoHistorico->SetDataField(QString::fromLatin1(LALA::HISTORICO));
  DBMemoHistorico->SetMaxLength(100);
  DBMemoHistorico->setMinimumWidth(420);
  auto* conta = new QWidget(this);
  auto* hc = new QHBoxLayout(conta);
  hc->setContentsMargins(0, 0, 0, 0);
  hc->addWidget(dbedtConta);
  hc->addWidget(dbtxtConta, 1);
  AdicionaCampo(QStringLiteral("Conta &Lalur"), conta, 2);
  AdicionaCampo(QStringLiteral("&Data"), dbedtData);
  AdicionaCampo(QStringLiteral("&Valor"), dbedtValor);
  AdicionaCampo(QStringLiteral("&Histórico"), DBMemoHistorico, 2);
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaLalurParteA({dbedtCodigo}, {QString::fromLatin1(LALA::CODIGO)}, browse_->empresa,
                          browse_->ano, QString());
    });
  };
  LigaContaLalur(dbedtConta, dbtxtConta, browse_->tabLAPL, &browse_->empresa, &browse_->ano);
  dbedtConta->Saida = [this] {
    return TCustomComboEdit::Target() == bbtnCancela || dbedtContaExit();
  };
}

void TfrmLalurParteACad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  LigaEdits(this, DataSourceAtual);
  TDataSet& d = *DataSourceAtual->DataSet();
  dataAntiga_ = d.State() == dsInsert ? QDate() : d.FieldByName(LALA::DATA)->AsDate();
  if ((d.State() == dsInsert || d.State() == dsEdit) &&
      d.FieldByName(LALA::HISTORICO)->AsString().trimmed().isEmpty())
    d.FieldByName(LALA::HISTORICO)->SetAsString(d.FieldByName(QStringLiteral("NOMECTA"))->AsString());
  (dbedtCodigo->isEnabled() ? static_cast<QWidget*>(dbedtCodigo) : dbedtConta)
      ->setFocus(Qt::OtherFocusReason);
}

// A refused code keeps the focus, so OK, which checks the fields again, stops there too.
bool TfrmLalurParteACad::dbedtCodigoExit() {
  if (TCustomComboEdit::Target() == bbtnCancela) return true;
  bool sai = true;
  ExecutaProtegido([&] { sai = ConfereCodigo(); });
  return sai && TfrmPadraoCad::dbedtCodigoExit();
}

bool TfrmLalurParteACad::ConfereCodigo() {
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.State() != dsInsert) return true;
  QString codigo = CodigoDigitado(TTipoCodigo::ContaLalur, dbedtCodigo->Text());
  if (codigo.isEmpty()) return true;
  if (ContaLalurZerada(codigo)) {
    PesquisaLalurParteA({dbedtCodigo}, {QString::fromLatin1(LALA::CODIGO)}, browse_->empresa,
                        browse_->ano, QString(), false);
    codigo = CodigoDigitado(TTipoCodigo::ContaLalur, dbedtCodigo->Text());
  }
  if (d.FieldByName(LALA::CODIGO)->AsString().trimmed() != codigo)
    d.FieldByName(LALA::CODIGO)->SetAsString(codigo);
  browse_->tabLALACon->Refresh();
  if (!LocalizaValor(*browse_->tabLALACon, QString::fromLatin1(LALA::CODIGO), codigo)) return true;
  if (MessageDlg(QStringLiteral("Código já cadastrado. Deseja alterar ?"),
                 QStringLiteral("Atenção !"), mtConfirmation, mbYesNo, mbNo) != mrYes)
    return false;
  const QVariantList digitado = ValoresDoRegistro(d);
  const int selecionado = browse_->enc.selecionado;
  const bool soEncerramento = browse_->rdbEncerramento->isChecked();
  d.Cancel();
  d.SetFiltered(false);
  browse_->rdbTodos->setChecked(true);
  browse_->cmbDescEnc->setCurrentIndex(0);
  browse_->cmbDescEnc->setEnabled(false);
  browse_->enc.Seleciona(0);
  if (!LocalizaValor(d, QString::fromLatin1(LALA::CODIGO), codigo)) {
    // Another station deleted the posting while the question was open: the browse shows what
    // it showed and the insert goes on with what was typed.
    browse_->rdbEncerramento->setChecked(soEncerramento);
    browse_->rdbTodos->setChecked(!soEncerramento);
    browse_->cmbDescEnc->setCurrentIndex(selecionado);
    browse_->cmbDescEnc->setEnabled(soEncerramento);
    browse_->SelecionaEncerramento(selecionado);
    d.Append();
    AplicaValores(d, digitado);
    AvisoLalur(QStringLiteral("Este lançamento foi excluído em outra estação. A inclusão continua."),
               dbedtCodigo);
    return false;
  }
  d.Edit();
  dataAntiga_ = d.FieldByName(LALA::DATA)->AsDate();
  dbedtCodigo->setEnabled(false);
  stbPainel0->setText(QStringLiteral("Modo : Alteração"));
  return true;
}

bool TfrmLalurParteACad::dbedtContaExit() {
  TDataSet& d = *DataSourceAtual->DataSet();
  const QString conta =
      GravaContaLalurDigitada(d, LALA::CTALALUR, dbedtConta, browse_->empresa, browse_->ano);
  if (conta.isEmpty()) return true;
  if (conta == QLatin1String("00000")) return false;
  if (!conta.startsWith(QLatin1Char('2')) && !conta.startsWith(QLatin1Char('3'))) {
    AvisoLalur(QStringLiteral("A conta LALUR deve ser de adição ou exclusão!"));
    return false;
  }
  if (d.FieldByName(LALA::HISTORICO)->AsString().trimmed().isEmpty())
    d.FieldByName(LALA::HISTORICO)->SetAsString(dbtxtConta->Text());
  return true;
}

bool TfrmLalurParteACad::VerificaRegistro() {
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.FieldByName(LALA::CODIGO)->AsString().trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Código\" não foi preenchido."), dbedtCodigo);
    return false;
  }
  // A code confirmed straight from its edit never passed the exit check.
  if (d.State() == dsInsert) {
    if (!ConfereCodigo()) {
      dbedtCodigo->setFocus(Qt::OtherFocusReason);
      return false;
    }
    if (d.State() != dsInsert) return false;  // now editing the stored posting
  }
  const QString conta = d.FieldByName(LALA::CTALALUR)->AsString().trimmed();
  if (TiraMascara(conta).trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Conta\" não foi preenchido."), dbedtConta);
    return false;
  }
  if (!ContaNoPlanoLalur(*browse_->tabLAPL, conta, dbedtConta)) return false;
  if (!conta.startsWith(QLatin1Char('2')) && !conta.startsWith(QLatin1Char('3'))) {
    AvisoLalur(QStringLiteral("A conta LALUR deve ser de adição ou exclusão!"), dbedtConta);
    return false;
  }
  if (!ValidaDataDBEdit(dbedtData)) return false;
  const QDate data = d.FieldByName(LALA::DATA)->AsDate();
  const TEncerramentosLalur& e = browse_->enc;
  if (data < e.inicio || data > e.fim) {
    AvisoLalur(QStringLiteral("A data informada está fora do intervalo válido para o período "
                              "selecionado que é de \"") +
                   DataLalur(e.inicio) + QStringLiteral("\" até \"") + DataLalur(e.fim) +
                   QStringLiteral("\"."),
               dbedtData);
    return false;
  }
  if (d.FieldByName(LALA::VALOR)->IsNull() || Centavos(d.FieldByName(LALA::VALOR)->AsFloat()) == 0) {
    AvisoLalur(QStringLiteral("O Campo \"Valor\" não foi preenchido."), dbedtValor);
    return false;
  }
  // Moving a posting out of an issued closing changes that closing's book too.
  if (dataAntiga_.isValid() && dataAntiga_ != data &&
      !VerificaEncerramentosComLalur(browse_->enc, dataAntiga_, TVarianteLalur::ParteA)) {
    dbedtData->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (!VerificaEncerramentosComLalur(browse_->enc, data, TVarianteLalur::ParteA)) {
    dbedtData->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (d.FieldByName(LALA::HISTORICO)->AsString().trimmed().isEmpty())
    d.FieldByName(LALA::HISTORICO)->SetAsString(browse_->tabLAPL->FieldByName(LAPL::NOME)->AsString());
  return true;
}
