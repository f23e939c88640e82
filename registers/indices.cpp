#include "registers/indices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/emuso.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {
const QString kMascaraIndice = QStringLiteral("999;0;_");
}

QString TextoValorIndice(double valor) {
  const QString s = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::fabs(valor), 'f', 4);
  return valor < 0 ? QStringLiteral("(") + s + QStringLiteral(")") : s + QLatin1Char(' ');
}

bool ExisteValorIndice(const QString& codigo, const QDate& data) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGMV"), {}, {}, {}, false, false, true)) return false;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() == codigo &&
        t.FieldByName(QStringLiteral("DATA"))->AsDateTime().date() == data)
      return true;
  return false;
}

QString NomeIndice(TZrTable& cgmi, const QString& codigo) {
  if (codigo.isEmpty() || !cgmi.Active() || !cgmi.LocalizaChave({codigo})) return QString();
  return cgmi.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
}

// ---- names ---------------------------------------------------------------------------------

TfrmIndicesMoedasNomesCad::TfrmIndicesMoedasNomesCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro de Índices / Moedas - Nomes"));
  ConsultaCodigo = {DiretorioDados, QStringLiteral("CGMI"), {}, {}, {}, kMascaraIndice,
                    QStringLiteral("9"), QStringLiteral("36"),
                    QStringLiteral("Consulta rápida de Moedas Nomes")};
  dbedtCodigo->SetMaxLength(3);
  dbedtNome->SetMaxLength(20);
  dbedtSigla = new TDBEdit(this);
  dbedtSigla->setObjectName(QStringLiteral("dbedtSigla"));
  dbedtSigla->SetDataField(QStringLiteral("SIGLA"));
  dbedtSigla->SetMaxLength(5);
  dbedtSigla->CharCase = ecUpperCase;
  AdicionaCampo(QStringLiteral("&Sigla :"), dbedtSigla);
}

bool TfrmIndicesMoedasNomesCad::VerificaRegistro() {
  CompletaCodigo(*DataSourceAtual->DataSet(), 3);
  return true;
}

TfrmIndicesMoedasNomesCon::TfrmIndicesMoedasNomesCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Índices / Moedas - Nomes"));
  if (!AbreTabela(QStringLiteral("CGMI"))) return;
  ExigeCampos(*tab, {{QStringLiteral("CODIGO"), QStringLiteral("Campo código é obrigatório.")},
                     {QStringLiteral("NOME"), QStringLiteral("Campo nome é obrigatório")},
                     {QStringLiteral("SIGLA"), QStringLiteral("Campo Sigla é obrigatório.")}});
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 45);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 300);
  AdicionaColuna(QStringLiteral("SIGLA"), QStringLiteral("Sigla"), 60);
}

bool TfrmIndicesMoedasNomesCon::PodeExcluir() {
  return ConfereExclusao(UsosIndice(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()));
}

std::unique_ptr<TReport> TfrmIndicesMoedasNomesCon::CriaRelatorio(const TIntervaloRelatorio&) {
  return RelatorioListagem(QStringLiteral("CADASTRO DE INDICES / MOEDAS - NOMES"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 6},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 25},
                            {QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 6}});
}

// ---- values --------------------------------------------------------------------------------

TfrmIndicesMoedasValoresCad::TfrmIndicesMoedasValoresCad(TZrTable* cgmi, TDataSource* dsNomes,
                                                         QWidget* parent)
    : TfrmPadraoCad(parent), cgmi_(cgmi), dsNomes_(dsNomes) {
  setWindowTitle(QStringLiteral("Cadastro de Índices / Moedas - Valores"));
  lblCodigo->setText(QStringLiteral("Có&digo: "));
  dbedtCodigo->SetMaxLength(3);
  dbedtNome->hide();
  lblNome->hide();
  lblNomeIndice = new QLabel(this);
  lblNomeIndice->setObjectName(QStringLiteral("lblNomeIndice"));
  grdCampos->addWidget(lblNomeIndice, 0, 2);
  dbedtValor = new TKitDBCalcEdit(this);
  dbedtValor->setObjectName(QStringLiteral("dbedtValor"));
  dbedtValor->SetDataField(QStringLiteral("VALOR"));
  dbedtValor->SetDecimalPlaces(4);
  edtData = new TDateEdit(this);
  edtData->setObjectName(QStringLiteral("edtData"));
  AdicionaCampo(QStringLiteral("&Valor:"), dbedtValor);
  AdicionaCampo(QStringLiteral("&Data:"), edtData);
  connect(dbedtCodigo, &QLineEdit::editingFinished, this,
          [this] { ExecutaProtegido([this] { dbedtCodigoSai(); }); });
}

void TfrmIndicesMoedasValoresCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  dbedtCodigo->setEnabled(Inserindo && !AbertoDeOutroForm);
  edtData->setEnabled(Inserindo);
  lblNomeIndice->setText(
      QStringLiteral("- ") + NomeIndice(*cgmi_, dbedtCodigo->Text().trimmed()));
}

void TfrmIndicesMoedasValoresCad::dbedtCodigoSai() {
  if (QApplication::focusWidget() == bbtnCancela) return;
  TField* f = dbedtCodigo->GetField();
  if (!f || !f->DataSet() || f->DataSet()->State() == dsBrowse) return;
  const QString codigo = ZerosEsquerda(dbedtCodigo->Text(), 3);
  if (codigo != f->AsString().trimmed()) f->SetAsString(codigo);
  const QString nome = NomeIndice(*cgmi_, codigo);
  if (!nome.isEmpty()) {
    lblNomeIndice->setText(QStringLiteral("- ") + nome);
    if (f->DataSet()->State() == dsInsert)
      QTimer::singleShot(0, edtData, [e = edtData] { e->setFocus(Qt::OtherFocusReason); });
    return;
  }
  lblNomeIndice->clear();
  if (codigo.isEmpty()) return;
  cgmi_->Insert();
  cgmi_->FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
  {
    TCadastroDeOutroForm escopo(dsNomes_);
    TfrmIndicesMoedasNomesCad nomes(this);
    nomes.PerguntaInclusao = QStringLiteral("Código inexistente. Deseja cadastrar ?");
    ExecDialog(nomes);
  }
  if (cgmi_->State() != dsBrowse) cgmi_->Cancel();
  const QString novo = NomeIndice(*cgmi_, codigo);
  if (!novo.isEmpty()) lblNomeIndice->setText(QStringLiteral("- ") + novo);
  QTimer::singleShot(0, dbedtCodigo, [e = dbedtCodigo] { e->setFocus(Qt::OtherFocusReason); });
}

bool TfrmIndicesMoedasValoresCad::VerificaRegistro() {
  const QDate data = edtData->GetDate();
  // A value holds from a date: without one there is nothing to store.
  if (!data.isValid()) return false;
  TDataSet* d = DataSourceAtual->DataSet();
  const QString codigo = ZerosEsquerda(d->FieldByName(QStringLiteral("CODIGO"))->AsString(), 3);
  d->FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
  if (d->State() == dsInsert && ExisteValorIndice(codigo, data)) {
    MessageDlg(QStringLiteral("Já existe um registro com mesmo código e data."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    dbedtCodigo->setFocus(Qt::OtherFocusReason);
    return false;
  }
  d->FieldByName(QStringLiteral("DATA"))->SetAsDate(data);
  edtData->SetDate(QDate());
  lblNomeIndice->clear();
  return true;
}

TfrmIndicesMoedasValoresCon::TfrmIndicesMoedasValoresCon(QWidget* parent)
    : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Índices / Moedas - Valores"));
  tabNomes = new TZrTable(this);
  dsNomes_ = new TDataSource(tabNomes);
  bool nomes = false;
  ExecutaProtegido([&] {
    nomes = AbreArquivo(*tabNomes, QStringLiteral("CGMI"), {}, {}, {}, false, false, true);
  });
  if (!nomes) return;
  // The index's name and abbreviation, looked up in CGMI for the grid and the listing.
  const struct {
    const char *nome, *resultado;
    int tamanho;
  } consultas[] = {{"NOME", "NOME", 50}, {"SIGLA", "SIGLA", 10}};
  for (const auto& c : consultas) {
    TField* f = tab->CreateField(ftString, QString::fromLatin1(c.nome), c.tamanho, fkLookup);
    f->SetLookupDataSet(tabNomes);
    f->SetKeyFields(QStringLiteral("CODIGO"));
    f->SetLookupKeyFields(QStringLiteral("CODIGO"));
    f->SetLookupResultField(QString::fromLatin1(c.resultado));
  }
  if (!AbreTabela(QStringLiteral("CGMV"))) return;
  ExigeCampos(*tab, {{QStringLiteral("CODIGO"), QStringLiteral("Campo código é obrigatório.")},
                     {QStringLiteral("DATA"), QStringLiteral("O campo Data deve ser preenchido. ")},
                     {QStringLiteral("VALOR"), QStringLiteral("O campo Valor deve ser preenchido.")}});
  tab->FieldByName(QStringLiteral("DATA"))->SetEditMask(QStringLiteral("!99/99/0099;1;_"));
  tab->FieldByName(QStringLiteral("VALOR"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    if (ExibeFormatado(f, exibe))
      t = TextoValorIndice(f.AsFloat());
    else
      t = f.AsString();
  };
  rbtnCodigoRel->setText(QStringLiteral("Código &e Data"));
  rbtnNomeRel->setText(QStringLiteral("Data e Códi&go"));
  grpIntervalo->hide();
  static_cast<QBoxLayout*>(shtRelatorio->layout())->insertWidget(2, CriaIntervaloValores());
  bbtnOkRel->disconnect(this);
  connect(bbtnOkRel, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkRelValoresClick(); }); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] {
    if (PageControl->currentWidget() == shtRelatorio) PreencheCodigos();
  });
  CriaProcura();
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 260);
  AdicionaColuna(QStringLiteral("SIGLA"), QStringLiteral("Sigla"), 60);
  AdicionaColuna(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
  AdicionaColuna(QStringLiteral("VALOR"), QStringLiteral("Valor"), 130);
}

void TfrmIndicesMoedasValoresCon::MontaColunas(bool dataPrimeiro) {
  kitdbgrdConsulta->ClearColumns();
  if (dataPrimeiro) AdicionaColuna(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 260);
  AdicionaColuna(QStringLiteral("SIGLA"), QStringLiteral("Sigla"), 60);
  AdicionaColuna(QStringLiteral("VALOR"), QStringLiteral("Valor"), 130);
  if (!dataPrimeiro) AdicionaColuna(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
}

void TfrmIndicesMoedasValoresCon::CriaProcura() {
  rbtnCodigo->setText(QStringLiteral("&Código e Data"));
  rbtnDesc->setText(QStringLiteral("&Data e Código"));
  medtProc->hide();
  medtCodigoProc = new TMaskEdit(PnlProcura);
  medtCodigoProc->setObjectName(QStringLiteral("medtCodigoProc"));
  medtCodigoProc->SetEditMask(QStringLiteral("999;0; "));
  medtCodigoProc->SetMaxLength(3);
  medtCodigoProc->setFixedWidth(40);
  medtDataProc = new TMaskEdit(PnlProcura);
  medtDataProc->setObjectName(QStringLiteral("medtDataProc"));
  medtDataProc->SetEditMask(QStringLiteral("!99/99/9999;1; "));
  medtDataProc->setFixedWidth(90);
  for (TMaskEdit* e : {medtCodigoProc, medtDataProc}) {
    e->setEnabled(false);
    e->installEventFilter(this);
    FieldNavigationHook::SetRole(e, FieldNavigationHook::Role::Ignore);  // Enter searches
  }
  if (auto* l = qobject_cast<QHBoxLayout*>(PnlProcura->layout())) {
    const int depois = l->indexOf(medtProc) + 1;
    l->insertWidget(depois, medtCodigoProc);
    l->insertSpacing(depois + 1, 5);
    l->insertWidget(depois + 2, medtDataProc);
  }
  medtCodigoProc->OnChange = [this] { ExecutaProtegido([this] { medtCodigoProcChange(); }); };
  connect(rbtnCodigo, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { EscolheProcura(false); }); });
  connect(rbtnDesc, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { EscolheProcura(true); }); });
}

void TfrmIndicesMoedasValoresCon::EscolheProcura(bool porData) {
  // The base panel's single edit gives way to the code and date edits.
  medtProc->setEnabled(false);
  medtProc->hide();
  if (tab->Active()) tab->SetIndexName(porData ? QStringLiteral("CGMVB") : QStringLiteral("CGMVA"));
  if (auto* l = qobject_cast<QHBoxLayout*>(PnlProcura->layout())) {
    TMaskEdit* primeiro = porData ? medtDataProc : medtCodigoProc;
    TMaskEdit* segundo = porData ? medtCodigoProc : medtDataProc;
    l->removeWidget(primeiro);
    l->removeWidget(segundo);
    const int depois = l->indexOf(medtProc) + 1;
    l->insertWidget(depois, primeiro);
    l->insertWidget(depois + 2, segundo);
    QWidget::setTabOrder(primeiro, segundo);
  }
  for (TMaskEdit* e : {medtCodigoProc, medtDataProc}) {
    e->setEnabled(true);
    e->SetText(QString());
  }
  lblInforma->clear();
  MontaColunas(porData);
  (porData ? medtDataProc : medtCodigoProc)->setFocus(Qt::OtherFocusReason);
}

void TfrmIndicesMoedasValoresCon::Informa(bool achou) {
  lblInforma->setText(achou ? QStringLiteral("- Encontrado.") : QStringLiteral("- Não encontrado."));
}

void TfrmIndicesMoedasValoresCon::medtCodigoProcChange() {
  const QString codigo = medtCodigoProc->Text().trimmed();
  if (!tab->Active() || codigo.isEmpty()) return;
  tab->Locate(QStringLiteral("CODIGO"), codigo, TLocateOptions());
}

namespace {

// The date of the search edit, or an invalid one when the text does not convert.
QDate DataProcura(const TMaskEdit& edit) {
  return QDate::fromString(edit.Text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

bool DataVazia(const TMaskEdit& edit) {
  return edit.Text().remove(QLatin1Char('/')).trimmed().isEmpty();
}

}  // namespace

void TfrmIndicesMoedasValoresCon::medtCodigoProcEnter() {
  QString codigo = medtCodigoProc->Text().trimmed();
  if (!tab->Active() || codigo.isEmpty()) return;
  codigo = ZerosEsquerda(codigo, 3);
  medtCodigoProc->SetText(codigo);
  if (rbtnCodigo->isChecked()) {
    Informa(tab->LocalizaChave({codigo}));
    medtDataProc->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QDate data = DataProcura(*medtDataProc);
  if (!data.isValid()) {
    MessageDlg(QStringLiteral("Data inválida."), QStringLiteral("Atenção!"), mtWarning, mbOK);
    medtDataProc->setFocus(Qt::OtherFocusReason);
    return;
  }
  Informa(tab->LocalizaChave({data.toString(QStringLiteral("dd/MM/yyyy")), codigo}));
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmIndicesMoedasValoresCon::medtDataProcEnter() {
  if (!tab->Active() || DataVazia(*medtDataProc)) return;
  const QDate data = DataProcura(*medtDataProc);
  if (!data.isValid()) {
    MessageDlg(QStringLiteral("Data inválida."), QStringLiteral("Atenção!"), mtWarning, mbOK);
    medtDataProc->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString texto = data.toString(QStringLiteral("dd/MM/yyyy"));
  if (rbtnDesc->isChecked()) {
    Informa(tab->LocalizaChave({texto}));
    medtCodigoProc->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString codigo = ZerosEsquerda(medtCodigoProc->Text().trimmed(), 3);
  Informa(!codigo.isEmpty() && tab->LocalizaChave({codigo, texto}));
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

bool TfrmIndicesMoedasValoresCon::eventFilter(QObject* watched, QEvent* event) {
  const bool procura = watched == medtCodigoProc || watched == medtDataProc;
  if (procura && event->type() == QEvent::ShortcutOverride) {
    // Enter searches here; it is not the browse's "Alterar".
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) event->accept();
  }
  if (procura && event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ExecutaProtegido([this, watched] {
        if (watched == medtCodigoProc)
          medtCodigoProcEnter();
        else
          medtDataProcEnter();
      });
      return true;
    }
  }
  return TfrmPadraoManut::eventFilter(watched, event);
}

QGroupBox* TfrmIndicesMoedasValoresCon::CriaIntervaloValores() {
  grpIntervaloValores = new QGroupBox(QStringLiteral(" Intervalo "), shtRelatorio);
  grpIntervaloValores->setObjectName(QStringLiteral("grpIntervaloValores"));
  auto* g = new QGridLayout(grpIntervaloValores);
  edtDataIni = new TDateEdit(grpIntervaloValores);
  edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
  edtDataFim = new TDateEdit(grpIntervaloValores);
  edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
  cboCodIni = new QComboBox(grpIntervaloValores);
  cboCodIni->setObjectName(QStringLiteral("cboCodIni"));
  cboCodFim = new QComboBox(grpIntervaloValores);
  cboCodFim->setObjectName(QStringLiteral("cboCodFim"));
  const std::pair<QString, QWidget*> linhas[] = {{QStringLiteral("Data inicial"), edtDataIni},
                                                 {QStringLiteral("Data final"), edtDataFim},
                                                 {QStringLiteral("Código &inicial"), cboCodIni},
                                                 {QStringLiteral("Código &final"), cboCodFim}};
  int linha = 0;
  for (const auto& [rotulo, campo] : linhas) {
    auto* l = new QLabel(rotulo, grpIntervaloValores);
    l->setBuddy(campo);
    g->addWidget(l, linha, 0);
    g->addWidget(campo, linha++, 1);
  }
  g->setColumnStretch(1, 1);
  return grpIntervaloValores;
}

void TfrmIndicesMoedasValoresCon::PreencheCodigos() {
  QStringList codigos;
  for (tabNomes->First(); !tabNomes->Eof(); tabNomes->Next())
    codigos << tabNomes->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  for (QComboBox* c : {cboCodIni, cboCodFim}) {
    const QString atual = c->currentText();
    c->clear();
    c->addItems(codigos);
    c->setCurrentIndex(c->findText(atual));
  }
}

void TfrmIndicesMoedasValoresCon::bbtnOkRelValoresClick() {
  if (!tab->Active()) return;
  for (TDateEdit* e : {edtDataIni, edtDataFim}) {
    if (e->GetDate().isValid()) continue;
    MessageDlg(e == edtDataIni ? QStringLiteral("Data inicial não é uma data válida !")
                               : QStringLiteral("Data final não é uma data válida !"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    e->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString ini = cboCodIni->currentText(), fim = cboCodFim->currentText();
  if (ini.isEmpty() || fim.isEmpty() || ini > fim) {
    MessageDlg(QStringLiteral("Intervalo inválido!"), QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  const QDate dIni = edtDataIni->GetDate(), dFim = edtDataFim->GetDate();
  const QString indice = tab->IndexName();
  tab->SetIndexName(rbtnNomeRel->isChecked() ? QStringLiteral("CGMVB") : QStringLiteral("CGMVA"));
  tab->OnFilterRecord = [ini, fim, dIni, dFim](TDataSet& d, bool& aceita) {
    const QString c = d.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    const QDate data = d.FieldByName(QStringLiteral("DATA"))->AsDateTime().date();
    aceita = c >= ini && c <= fim && data >= dIni && data <= dFim;
  };
  struct Restaura {
    TZrTable* t;
    QString indice;
    ~Restaura() {
      try {
        t->SetFiltered(false);
        t->OnFilterRecord = nullptr;
        t->SetIndexName(indice);
      } catch (...) {
        // The listing's own error is the one the user hears of.
      }
    }
  } restaura{tab, indice};
  tab->SetFiltered(true);
  tab->First();
  std::unique_ptr<TReport> relatorio = CriaRelatorio({});
  ProcessaPreview(*relatorio);
}

TfrmIndicesMoedasValoresCon::~TfrmIndicesMoedasValoresCon() {
  delete dsNomes_;
  delete tabNomes;  // a table is no QObject child: its owner is only borrowed
}

TfrmPadraoCad* TfrmIndicesMoedasValoresCon::CriaCadastro() {
  auto* d = new TfrmIndicesMoedasValoresCad(tabNomes, dsNomes_, this);
  d->Inserindo = tab->State() == dsInsert;
  if (!d->Inserindo) d->edtData->SetDate(tab->FieldByName(QStringLiteral("DATA"))->AsDateTime().date());
  return d;
}

std::unique_ptr<TReport> TfrmIndicesMoedasValoresCon::CriaRelatorio(const TIntervaloRelatorio&) {
  return RelatorioListagem(QStringLiteral("CADASTRO DE INDICES / MOEDAS - VALORES"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 6},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 30},
                            {QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 6},
                            {QStringLiteral("DATA"), QStringLiteral("DATA"), 10},
                            {QStringLiteral("VALOR"), QStringLiteral("VALOR "), 18}});
}
