#include "registers/centros_form.h"

#include <array>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/centros.h"
#include "registers/contas_form.h"
#include "registers/plano_interno.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

// The list's hint: the clicked line, or how to see one when none is selected.
void DicaDaLista(QListWidget* lista) {
  const QString dica = QStringLiteral("Clique no Item para mostrar sua descrição...");
  lista->setToolTip(dica);
  QObject::connect(lista, &QListWidget::itemSelectionChanged, lista, [lista, dica] {
    if (lista->selectedItems().isEmpty()) lista->setToolTip(dica);
  });
}

}  // namespace

// ---- edit dialog ----------------------------------------------------------------------------

TfrmCentroCustoCad::TfrmCentroCustoCad(const TContextoPlano& c, QWidget* parent)
    : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro de Centro de Custo"));
  ConsultaCodigo = {DiretorioDados + c.Empresa + '/' + c.Ano + '/',
                    QStringLiteral("CGCC"),
                    c.Empresa,
                    c.Ano,
                    {},
                    {},
                    QStringLiteral("9"),
                    QStringLiteral("36"),
                    QStringLiteral("Consulta Centro de Custo")};
  dbedtCodigo->SetEditMask(QStringLiteral("9999;0; "));
}

bool TfrmCentroCustoCad::VerificaRegistro() {
  TField* codigo = dbedtCodigo->GetField();
  TField* nome = dbedtNome->GetField();
  auto recusa = [](const QString& m, QWidget* foco) {
    MessageDlg(m, QStringLiteral("Atenção !"), mtWarning, mbOK);
    foco->setFocus();
    return false;
  };
  if (codigo->AsString().trimmed().isEmpty())
    return recusa(QStringLiteral("Campo código deve ser preenchido."), dbedtCodigo);
  if (nome->AsString().trimmed().isEmpty())
    return recusa(QStringLiteral("Campo nome deve ser preenchido."), dbedtNome);
  codigo->SetAsString(CodigoDigitado(TTipoCodigo::CentroCusto, codigo->AsString()));
  nome->SetAsString(nome->AsString().toUpper());
  return true;
}

// ---- browse ---------------------------------------------------------------------------------

std::function<void(QWidget*, const TContextoPlano&, const QString&, const QString&)>
    AbreListaCentrosCusto;

TFrmCentroCustoCon::TFrmCentroCustoCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("FrmCentroCustoCon"));
  Contexto = TContextoPlano::DaEmpresaAtiva();
  if (Contexto.NumGraus <= 0) Contexto.NumGraus = 5;
  setWindowTitle(QStringLiteral("Centro de  Custos: ") + Contexto.Empresa + QStringLiteral(" - ") +
                 Contexto.NomeEmpresa);
  mnuAssociar = NovaAcao(this, "mnuAssociar", QStringLiteral("Associar"),
                         QKeySequence(QStringLiteral("Ctrl+A")),
                         QStringLiteral("Associações com o Plano de Contas da empresa atual."));
  connect(mnuAssociar, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuAssociarClick(); }); });
  TlBar->insertAction(mnuSair, mnuAssociar);
  addAction(mnuAssociar);
  // The listing has its own options dialog instead of the base's report page.
  PageControl->removeTab(PageControl->indexOf(shtRelatorio));
  disconnect(mnuRelatorio, nullptr, this, nullptr);
  connect(mnuRelatorio, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuRelatorioCentrosClick(); }); });
  if (!AbreTabela(QStringLiteral("CGCC"), Contexto.Empresa, Contexto.Ano)) return;
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 450);
}

TfrmPadraoCad* TFrmCentroCustoCon::CriaCadastro() {
  return new TfrmCentroCustoCad(Contexto, this);
}

bool TFrmCentroCustoCon::PodeExcluir() {
  const QString motivo =
      MotivoNaoExcluirCentro(Contexto, tab->FieldByName(QStringLiteral("CODIGO"))->AsString());
  if (motivo.isEmpty()) return true;
  MessageDlg(motivo, QStringLiteral("Atenção !"), mtWarning, mbOK);
  return false;
}

void TFrmCentroCustoCon::mnuRelatorioCentrosClick() {
  if (!AbreListaCentrosCusto) return;
  QString primeiro, ultimo;
  if (tab->Active() && !tab->IsEmpty()) {
    TPosicaoTabela volta(*tab);
    tab->SetIndexName(QStringLiteral("CGCCA"));
    tab->First();
    primeiro = tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    tab->Last();
    ultimo = tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  }
  AbreListaCentrosCusto(this, Contexto, primeiro, ultimo);
}

void TFrmCentroCustoCon::mnuAssociarClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  TfrmCentroCustoAssociacoes dlg(Contexto, false, tab, this);
  ExecDialog(dlg);
}

// ---- shares dialog --------------------------------------------------------------------------

TfrmCentroCustoAssociacoes::TfrmCentroCustoAssociacoes(const TContextoPlano& c, bool porConta,
                                                       TZrTable* navegacao, QWidget* parent)
    : QDialog(parent), contexto_(c), porConta_(porConta), navegacao_(navegacao) {
  setObjectName(QStringLiteral("frmCentroCustoAssociacoes"));
  setWindowTitle(QStringLiteral("Centro de Custo - Associações"));
  cgrc_ = std::make_unique<TZrTable>();
  cgcc_ = std::make_unique<TZrTable>();
  plano_ = std::make_unique<TZrTable>();
  AbreArquivo(*cgrc_, QStringLiteral("CGRC"), c.Empresa, c.Ano, {}, false, false, true);
  AbreArquivo(*cgcc_, QStringLiteral("CGCC"), c.Empresa, c.Ano, {}, false, false, true);
  AbrePlanoContas(*plano_, c);
  dsPlano_ = std::make_unique<TDataSource>(plano_.get());
  dsCentros_ = std::make_unique<TDataSource>(cgcc_.get());
  auto* l = new QVBoxLayout(this);
  l->addWidget(CriaGrupoCentro());
  l->addWidget(CriaGrupoConta());
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  for (QPushButton* b : {bbtnOk, bbtnCancela}) b->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  l->addLayout(botoes);
  grpCentro->setVisible(!porConta);
  grpConta->setVisible(porConta);
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, [this] { reject(); });
  Carrega();
  resize(620, 420);
}

TfrmCentroCustoAssociacoes::~TfrmCentroCustoAssociacoes() = default;

namespace {

// Shows an edit dialog on a new record of the data source's table, as a form opened from
// inside another one: it posts once and closes; whatever it leaves unposted is cancelled.
void CadastraNovo(TDataSource* fonte, TfrmPadraoCad& dlg,
                  const std::function<void(TDataSet&)>& preenche) {
  TCadastroDeOutroForm escopo(fonte);
  TDataSet& dados = *fonte->DataSet();
  dados.Insert();
  preenche(dados);
  ExecDialog(dlg);
  if (dados.State() == dsInsert || dados.State() == dsEdit) dados.Cancel();
}

}  // namespace

bool TfrmCentroCustoAssociacoes::CriaContaAusente() {
  const QString conta = NormalizaCodigoDigitado(edtConta->displayText(), contexto_).codigo;
  if (conta.isEmpty() || LocalizaNoIndice(*plano_, QStringLiteral("CGPCA"), {conta}))
    return !conta.isEmpty();
  TfrmPlanoCECad dlg(contexto_, this);
  dlg.Tag = 2;
  CadastraNovo(dsPlano_.get(), dlg, [&](TDataSet& d) {
    d.FieldByName(QStringLiteral("CODIGO"))->SetAsString(conta);
    d.FieldByName(QStringLiteral("TIPO"))->SetAsString(QStringLiteral("A"));
  });
  return LocalizaNoIndice(*plano_, QStringLiteral("CGPCA"), {conta});
}

bool TfrmCentroCustoAssociacoes::CriaCentroAusente() {
  const QString centro =
      CodigoDigitado(TTipoCodigo::CentroCusto, edtCentroCusto->displayText());
  if (centro.isEmpty() || LocalizaNoIndice(*cgcc_, QStringLiteral("CGCCA"), {centro}))
    return !centro.isEmpty();
  TfrmCentroCustoCad dlg(contexto_, this);
  CadastraNovo(dsCentros_.get(), dlg,
               [&](TDataSet& d) { d.FieldByName(QStringLiteral("CODIGO"))->SetAsString(centro); });
  return LocalizaNoIndice(*cgcc_, QStringLiteral("CGCCA"), {centro});
}

QWidget* TfrmCentroCustoAssociacoes::CriaGrupoCentro() {
  grpCentro = new QGroupBox(QStringLiteral("Centro de Custo"), this);
  auto* g = new QGridLayout(grpCentro);
  medtCodigo = new TMaskEdit(grpCentro);
  medtCodigo->SetEditMask(QStringLiteral("9999;_"));
  medtCodigo->setMaximumWidth(70);
  lblNomeCentro = new QLabel(grpCentro);
  auto* anterior = new QToolButton(grpCentro);
  anterior->setArrowType(Qt::UpArrow);
  auto* proximo = new QToolButton(grpCentro);
  proximo->setArrowType(Qt::DownArrow);
  edtConta = new TMaskEdit(grpCentro);
  edtConta->SetEditMask(contexto_.Mascara);
  edtConta->ClickKey = VK_F2;
  medtPercentual = new TMaskEdit(grpCentro);
  medtPercentual->setMaximumWidth(80);
  bbtnJogaProList = new QPushButton(QStringLiteral(">>"), grpCentro);
  lbxContas = new QListWidget(grpCentro);
  lbxContas->setSortingEnabled(true);
  g->addWidget(new QLabel(QStringLiteral("Centro :"), grpCentro), 0, 0);
  g->addWidget(medtCodigo, 0, 1);
  g->addWidget(lblNomeCentro, 0, 2);
  g->addWidget(anterior, 0, 3);
  g->addWidget(proximo, 0, 4);
  g->addWidget(new QLabel(QStringLiteral("Conta :"), grpCentro), 1, 0);
  g->addWidget(edtConta, 1, 1, 1, 2);
  g->addWidget(medtPercentual, 1, 3);
  g->addWidget(bbtnJogaProList, 1, 4);
  auto* rotulo = new QLabel(QStringLiteral("Contas a&ssociadas ao centro de custo"), grpCentro);
  rotulo->setBuddy(lbxContas);
  g->addWidget(rotulo, 2, 0, 1, 5);
  g->addWidget(lbxContas, 3, 0, 1, 5);
  g->setColumnStretch(2, 1);
  connect(anterior, &QToolButton::clicked, this,
          [this] { ExecutaProtegido([this] { Move(-1); }); });
  connect(proximo, &QToolButton::clicked, this, [this] { ExecutaProtegido([this] { Move(1); }); });
  LigaCodigoDono(medtCodigo);
  connect(bbtnJogaProList, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnJogaProListClick(); }); });
  edtConta->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaPlanoContas({edtConta}, {QStringLiteral("CODIGO")}, contexto_.Empresa, contexto_.Ano,
                          QStringLiteral("TIPO = 'A'"));
    });
  };
  lbxContas->installEventFilter(this);
  DicaDaLista(lbxContas);
  edtConta->installEventFilter(this);
  connect(lbxContas, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    const TLinhaAssociacao l = LeLinhaAssociacao(i->text());
    edtConta->SetText(l.codigo);
    medtPercentual->setText(TextoPercentual(l.perc));
    lbxContas->setToolTip(i->text());
  });
  return grpCentro;
}

QWidget* TfrmCentroCustoAssociacoes::CriaGrupoConta() {
  grpConta = new QGroupBox(QStringLiteral("Conta"), this);
  auto* g = new QGridLayout(grpConta);
  medtConta = new TMaskEdit(grpConta);
  medtConta->SetEditMask(contexto_.Mascara);
  lblNomeConta = new QLabel(grpConta);
  auto* anterior = new QToolButton(grpConta);
  anterior->setArrowType(Qt::UpArrow);
  auto* proximo = new QToolButton(grpConta);
  proximo->setArrowType(Qt::DownArrow);
  edtCentroCusto = new TMaskEdit(grpConta);
  edtCentroCusto->SetEditMask(QStringLiteral("9999;_"));
  edtCentroCusto->ClickKey = VK_F2;
  edtCentroCusto->setMaximumWidth(70);
  medtPercentConta = new TMaskEdit(grpConta);
  medtPercentConta->setMaximumWidth(80);
  bbtnJogaProListConta = new QPushButton(QStringLiteral(">>"), grpConta);
  lbxCentroCusto = new QListWidget(grpConta);
  lbxCentroCusto->setSortingEnabled(true);
  lblNumTot = new QLabel(QStringLiteral("0% "), grpConta);
  g->addWidget(new QLabel(QStringLiteral("Conta :"), grpConta), 0, 0);
  g->addWidget(medtConta, 0, 1);
  g->addWidget(lblNomeConta, 0, 2);
  g->addWidget(anterior, 0, 3);
  g->addWidget(proximo, 0, 4);
  g->addWidget(new QLabel(QStringLiteral("Centro :"), grpConta), 1, 0);
  g->addWidget(edtCentroCusto, 1, 1);
  g->addWidget(medtPercentConta, 1, 3);
  g->addWidget(bbtnJogaProListConta, 1, 4);
  auto* rotulo = new QLabel(QStringLiteral("Centros de C&usto a&ssociados às contas"), grpConta);
  rotulo->setBuddy(lbxCentroCusto);
  g->addWidget(rotulo, 2, 0, 1, 5);
  g->addWidget(lbxCentroCusto, 3, 0, 1, 5);
  auto* total = new QHBoxLayout;
  total->addStretch(1);
  total->addWidget(new QLabel(QStringLiteral("Total:   "), grpConta));
  total->addWidget(lblNumTot);
  g->addLayout(total, 4, 0, 1, 5);
  g->setColumnStretch(2, 1);
  connect(anterior, &QToolButton::clicked, this,
          [this] { ExecutaProtegido([this] { Move(-1); }); });
  connect(proximo, &QToolButton::clicked, this, [this] { ExecutaProtegido([this] { Move(1); }); });
  LigaCodigoDono(medtConta);
  connect(bbtnJogaProListConta, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnJogaProListContaClick(); }); });
  edtCentroCusto->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaCentroCusto({edtCentroCusto}, {QStringLiteral("CODIGO")}, contexto_.Empresa,
                          contexto_.Ano);
    });
  };
  lbxCentroCusto->installEventFilter(this);
  DicaDaLista(lbxCentroCusto);
  edtCentroCusto->installEventFilter(this);
  connect(lbxCentroCusto, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    const TLinhaAssociacao l = LeLinhaAssociacao(i->text());
    edtCentroCusto->SetText(l.codigo);
    medtPercentConta->setText(TextoPercentual(l.perc));
    lbxCentroCusto->setToolTip(i->text());
  });
  return grpConta;
}

QListWidget* TfrmCentroCustoAssociacoes::Lista() const {
  return porConta_ ? lbxCentroCusto : lbxContas;
}

QString TfrmCentroCustoAssociacoes::Dono() const {
  return dono_;
}

void TfrmCentroCustoAssociacoes::Carrega() {
  Lista()->clear();
  if (!navegacao_ || !navegacao_->Active() || navegacao_->IsEmpty()) return;
  dono_ = navegacao_->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  const QString nome = navegacao_->FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  if (porConta_) {
    medtConta->SetText(dono_);
    lblNomeConta->setText(nome);
    lbxCentroCusto->addItems(LinhasDaConta(*cgrc_, *cgcc_, dono_));
    AtualizaTotal();
  } else {
    medtCodigo->SetText(dono_);
    lblNomeCentro->setText(nome);
    lbxContas->addItems(LinhasDoCentro(*cgrc_, *plano_, contexto_, dono_));
  }
  edtConta->SetText(QString());
  medtPercentual->clear();
  edtCentroCusto->SetText(QString());
  medtPercentConta->clear();
}

void TfrmCentroCustoAssociacoes::AtualizaTotal() {
  qint64 soma = 0;
  for (int i = 0; i < lbxCentroCusto->count(); ++i)
    soma += Centesimos(LeLinhaAssociacao(lbxCentroCusto->item(i)->text()).perc);
  lblNumTot->setText(TextoPercentual(double(soma) / 100) + QStringLiteral("% "));
}

void TfrmCentroCustoAssociacoes::Grava() {
  if (dono_.isEmpty()) return;
  QStringList linhas;
  for (int i = 0; i < Lista()->count(); ++i) linhas << Lista()->item(i)->text();
  GravaLinhas(*cgrc_, dono_, !porConta_, linhas);
}

void TfrmCentroCustoAssociacoes::LigaCodigoDono(TMaskEdit* edit) {
  connect(edit, &QLineEdit::textEdited, this,
          [this] { ExecutaProtegido([this] { MostraDigitado(false); }); });
  edit->installEventFilter(this);
}

void TfrmCentroCustoAssociacoes::MostraDigitado(bool saindo) {
  if (!navegacao_ || !navegacao_->Active()) return;
  TMaskEdit* edit = porConta_ ? medtConta : medtCodigo;
  const QString digitos = edit->displayText().remove(QRegularExpression(QStringLiteral("[^0-9]")));
  // While typing only a whole code is looked for: a part of one, filled with zeros, would be
  // another code and take the keys that follow.
  const bool inteiro = !edit->displayText().contains(QLatin1Char('_'));
  QString codigo;
  if (saindo || inteiro)
    codigo = porConta_ ? NormalizaCodigoDigitado(edit->displayText(), contexto_).codigo.trimmed()
                       : CodigoDigitado(TTipoCodigo::CentroCusto, digitos);
  if (saindo && !porConta_) edit->SetText(codigo);
  if (!codigo.isEmpty() && codigo == dono_) return;
  Grava();  // the list shown so far belongs to the code before this one
  if (!codigo.isEmpty() && navegacao_->Locate(QStringLiteral("CODIGO"), codigo, {})) {
    Carrega();
    AreaDeInclusao(true);
    return;
  }
  dono_.clear();
  Lista()->clear();
  (porConta_ ? lblNomeConta : lblNomeCentro)->clear();
  if (porConta_) AtualizaTotal();
  AreaDeInclusao(false);
}

void TfrmCentroCustoAssociacoes::AreaDeInclusao(bool ativa) {
  const std::array<QWidget*, 3> area =
      porConta_ ? std::array<QWidget*, 3>{edtCentroCusto, medtPercentConta, bbtnJogaProListConta}
                : std::array<QWidget*, 3>{edtConta, medtPercentual, bbtnJogaProList};
  for (QWidget* w : area) w->setEnabled(ativa);
}

void TfrmCentroCustoAssociacoes::Move(int passo) {
  if (!navegacao_ || !navegacao_->Active()) return;
  Grava();
  navegacao_->MoveBy(passo);
  Carrega();
  AreaDeInclusao(true);
}

namespace {
// The first line of the list that begins with the code; null when none.
QListWidgetItem* LinhaDe(QListWidget* lista, const QString& inicio) {
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->text().startsWith(inicio + QStringLiteral(" - "))) return lista->item(i);
  return nullptr;
}
}  // namespace

bool TfrmCentroCustoAssociacoes::bbtnJogaProListClick() {
  const QString conta =
      NormalizaCodigoDigitado(edtConta->displayText(), contexto_).codigo.trimmed();
  QString nome, tipo;
  if (!conta.isEmpty() && LocalizaNoIndice(*plano_, QStringLiteral("CGPCA"), {conta})) {
    nome = plano_->FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    tipo = plano_->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
  } else {
    MessageDlg(QStringLiteral("Esta conta não existe. Tente outra."),
               QStringLiteral("Informação !"), mtInformation, mbOK);
    edtConta->setFocus();
    return false;
  }
  if (tipo == QLatin1String("S")) {
    MessageDlg(QStringLiteral("Esta conta não é uma conta Analítica. Tente outra."),
               QStringLiteral("Informação !"), mtInformation, mbOK);
    edtConta->setFocus();
    return false;
  }
  if (medtPercentual->text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Informe a porcentagem a ser distribuida a esta conta."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    medtPercentual->setFocus();
    return false;
  }
  const QString formatada = contexto_.Formata(conta);
  QListWidgetItem* antiga = LinhaDe(lbxContas, formatada);
  if (antiga && MessageDlg(QStringLiteral("Esta conta já está associada, deseja alterar ?."),
                           QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo) != mrYes)
    return false;
  // One account's shares in every centre add up to at most 100%, whichever view adds them.
  const double perc = LePercentual(medtPercentual->text());
  const qint64 soma = ParticipacaoOutrosCentros(*cgrc_, conta, dono_) + Centesimos(perc);
  if (soma > 10000) {
    MessageDlg(MensagemExcedeCem(soma), QStringLiteral("Atenção !"), mtWarning, mbOK);
    medtPercentual->setFocus();
    return false;  // the old line stays
  }
  delete antiga;
  lbxContas->addItem(
      LinhaAssociacao(formatada, nome, TextoPercentualDigitado(medtPercentual->text())));
  edtConta->SetText(QString());
  medtPercentual->clear();
  edtConta->setFocus();
  return true;
}

bool TfrmCentroCustoAssociacoes::bbtnJogaProListContaClick() {
  const QString centro =
      CodigoDigitado(TTipoCodigo::CentroCusto, edtCentroCusto->displayText());
  edtCentroCusto->SetText(centro);
  if (centro.isEmpty() || !LocalizaNoIndice(*cgcc_, QStringLiteral("CGCCA"), {centro})) {
    MessageDlg(QStringLiteral("Este Centro de Custo não existe. Tente outro."),
               QStringLiteral("Informação !"), mtInformation, mbOK);
    edtCentroCusto->setFocus();
    return false;
  }
  const QString nome = cgcc_->FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  QListWidgetItem* antiga = LinhaDe(lbxCentroCusto, centro);
  if (antiga &&
      MessageDlg(QStringLiteral("Este Centro de Custo já está associado, deseja alterar?."),
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo) != mrYes)
    return false;
  // The old line is left out of the sum but stays in the list until the new one is accepted.
  QStringList outras;
  for (int i = 0; i < lbxCentroCusto->count(); ++i)
    if (lbxCentroCusto->item(i) != antiga) outras << lbxCentroCusto->item(i)->text();
  if (const auto soma = ExcedeCem(outras, LePercentual(medtPercentConta->text()))) {
    MessageDlg(MensagemExcedeCem(*soma), QStringLiteral("Atenção !"), mtWarning, mbOK);
    medtPercentConta->setFocus();
    return false;
  }
  delete antiga;
  lbxCentroCusto->addItem(
      LinhaAssociacao(centro, nome, TextoPercentualDigitado(medtPercentConta->text())));
  edtCentroCusto->SetText(QString());
  medtPercentConta->clear();
  AtualizaTotal();
  return true;
}

void TfrmCentroCustoAssociacoes::ExcluiLinha() {
  QListWidget* lista = Lista();
  QListWidgetItem* item = lista->currentItem();
  if (!item || !item->isSelected()) {
    MessageDlg(porConta_ ? QStringLiteral("Selecione um Centro de Custo para poder excluí-lo\r"
                                          "Nenhum Centro de Custo foi selecionado.")
                         : QStringLiteral("Selecione a conta desejada para poder excluí-la\r"
                                          "Nenhuma conta foi selecionada."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  if (MessageDlg(porConta_
                     ? QStringLiteral("Deseja realmente excluir a associação para este Centro de "
                                      "Custo?")
                     : QStringLiteral("Deseja realmente excluir a associação para esta conta ?"),
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo) != mrYes)
    return;
  const QString codigo = LeLinhaAssociacao(item->text()).codigo;
  ExcluiAssociacao(*cgrc_, porConta_ ? codigo : dono_, porConta_ ? dono_ : codigo);
  delete item;
  if (porConta_) AtualizaTotal();
}

void TfrmCentroCustoAssociacoes::bbtnOkClick() {
  Grava();
  if (porConta_ && navegacao_) navegacao_->Refresh();
  accept();
}

void TfrmCentroCustoAssociacoes::reject() {
  if (MessageDlg(QStringLiteral("Deseja realmente cancelar todas as alterações realizadas?"),
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo, mbNo) == mrYes)
    QDialog::reject();
}

bool TfrmCentroCustoAssociacoes::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && isVisible() &&
      watched == (porConta_ ? medtConta : medtCodigo))
    ExecutaProtegido([this] { MostraDigitado(true); });
  if (event->type() == QEvent::FocusOut && (watched == edtConta || watched == edtCentroCusto)) {
    // Not when the user goes for a button, or from the centre to the account above it.
    QWidget* foco = QApplication::focusWidget();
    if (!qobject_cast<QAbstractButton*>(foco) && foco != medtConta && isVisible())
      QTimer::singleShot(0, this, [this, conta = watched == edtConta] {
        ExecutaProtegido([this, conta] { conta ? CriaContaAusente() : CriaCentroAusente(); });
      });
  }
  if (event->type() == QEvent::KeyPress && (watched == lbxContas || watched == lbxCentroCusto) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    ExecutaProtegido([this] { ExcluiLinha(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
