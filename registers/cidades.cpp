#include "registers/cidades.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "registers/cadastros_comum.h"
#include "registers/emuso.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {
const QString kMascaraCidade = QStringLiteral("99\\-99999;0;_");
}

void PreparaTabelaCidades(TDataSet& gecd) {
  gecd.FieldByName(QStringLiteral("CODIGO"))->SetEditMask(kMascaraCidade);
  MostraSimNao(*gecd.FieldByName(QStringLiteral("ISENTO_ICM")), QStringLiteral("S"),
               QStringLiteral("N"));
  ExigeCampos(gecd, {{QStringLiteral("CODIGO"), QStringLiteral("Campo código é obrigatório.")},
                     {QStringLiteral("NOME"), QStringLiteral("Campo nome é obrigatório")},
                     {QStringLiteral("UF"), QStringLiteral("Campo UF é obrigatório")}});
}

TfrmCidadesCad::TfrmCidadesCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro de cidades"));
  ConsultaCodigo = {DiretorioDados,   QStringLiteral("GECD"), {}, {}, {}, kMascaraCidade,
                    QStringLiteral("9"), QStringLiteral("36"),
                    QStringLiteral("Consulta rápida de cidades")};
  ConsultaGeral = true;
  dbedtNome->SetMaxLength(30);
  dbcboUF = new TKitDBComboBox(this);
  dbcboUF->setObjectName(QStringLiteral("dbcboUF"));
  dbcboUF->SetDataField(QStringLiteral("UF"));
  dbcboUF->SetItems(ListaUFOrdenada());
  dbedtCodDIPJ = new TDBEdit(this);
  dbedtCodDIPJ->setObjectName(QStringLiteral("dbedtCodDIPJ"));
  dbedtCodDIPJ->SetDataField(QStringLiteral("COD_DIPJ"));
  dbedtCodDIPJ->SetMaxLength(4);
  dbedtCodEst = new TDBEdit(this);
  dbedtCodEst->setObjectName(QStringLiteral("dbedtCodEst"));
  dbedtCodEst->SetDataField(QStringLiteral("COD_EST"));
  dbedtCodEst->SetMaxLength(10);
  dbcboIsento = new TKitDBComboBox(this);
  dbcboIsento->setObjectName(QStringLiteral("dbcboIsento"));
  dbcboIsento->SetDataField(QStringLiteral("ISENTO_ICM"));
  dbcboIsento->SetItems({QStringLiteral("NÃO"), QStringLiteral("SIM")});
  dbcboIsento->SetValues({QStringLiteral("N"), QStringLiteral("S")});
  dbcboIsento->SetEnableValues(true);
  // Digit-only codes: a letter typed there was stored ("AB" became "00AB").
  dbedtCodDIPJ->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), this));
  dbedtCodEst->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), this));
  AdicionaCampo(QStringLiteral("&U.F. :"), dbcboUF);
  AdicionaCampo(QStringLiteral("Código DI&PJ :"), dbedtCodDIPJ);
  AdicionaCampo(QStringLiteral("Código &Estadual :"), dbedtCodEst);
  AdicionaCampo(QStringLiteral("&Isento ICMS :"), dbcboIsento);
  connect(dbedtCodDIPJ, &QLineEdit::editingFinished, this, [this] { dbedtCodDIPJExit(); });
}

void TfrmCidadesCad::dbedtCodDIPJExit() {
  const QString preenchido = ZerosEsquerda(dbedtCodDIPJ->Text(), 4);
  if (preenchido != dbedtCodDIPJ->Text().trimmed()) {
    dbedtCodDIPJ->SetText(preenchido);
    dbedtCodDIPJ->SetModified(true);
  }
}

bool TfrmCidadesCad::VerificaRegistro() {
  CompletaCodigo(*DataSourceAtual->DataSet(), 7);
  // A code typed and confirmed with OK straight away has not left its edit.
  if (TField* f = dbedtCodDIPJ->GetField())
    f->SetAsString(ZerosEsquerda(f->AsString(), 4));
  return true;
}

TfrmCidadesCon::TfrmCidadesCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Cadastro de Cidades"));
  if (!AbreTabela(QStringLiteral("GECD"), {}, {}, {}, true)) return;
  PreparaTabelaCidades(*tab);
  edtUFProc = new TMaskEdit(PnlProcura);
  edtUFProc->setObjectName(QStringLiteral("edtUFProc"));
  edtUFProc->SetMaxLength(2);
  edtUFProc->CharCase = ecUpperCase;
  edtUFProc->setFixedWidth(34);
  edtUFProc->hide();
  edtUFProc->installEventFilter(this);
  if (auto* l = qobject_cast<QHBoxLayout*>(PnlProcura->layout())) {
    const int depois = l->indexOf(medtProc) + 1;
    l->insertSpacing(depois, 5);
    l->insertWidget(depois + 1, edtUFProc);
  }
  edtUFProc->OnChange = [this] { ExecutaProtegido([this] { edtUFProcChange(); }); };
  connect(rbtnDesc, &QRadioButton::clicked, this, [this] {
    edtUFProc->SetText(QString());
    edtUFProc->show();
  });
  connect(rbtnCodigo, &QRadioButton::clicked, edtUFProc, &QWidget::hide);
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 230);
  AdicionaColuna(QStringLiteral("UF"), QStringLiteral("UF"), 35);
  AdicionaColuna(QStringLiteral("COD_DIPJ"), QStringLiteral("DIPJ"), 50);
  AdicionaColuna(QStringLiteral("COD_EST"), QStringLiteral("Cód. Estadual"), 90);
  AdicionaColuna(QStringLiteral("ISENTO_ICM"), QStringLiteral("Isento ICMS"), 80);
}

void TfrmCidadesCon::edtUFProcChange() {
  if (tab->Active() && rbtnDesc->isChecked())
    LocalizaProximo(*tab, {medtProc->Text(), edtUFProc->Text()});
}

void TfrmCidadesCon::edtUFProcEnter() {
  if (edtUFProc->Text().trimmed().isEmpty() || medtProc->Text().trimmed().isEmpty()) {
    kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
    return;
  }
  const bool achou = tab->LocalizaChave({medtProc->Text().trimmed(), edtUFProc->Text().trimmed()});
  lblInforma->setText(achou ? QStringLiteral("- Encontrado.") : QStringLiteral("- Não encontrado."));
  if (achou) {
    mnuProcurar->setChecked(false);
    PnlProcura->Alterna(false, kitdbgrdConsulta);
  }
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

bool TfrmCidadesCon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtUFProc && event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ExecutaProtegido([this] { edtUFProcEnter(); });
      return true;
    }
  }
  return TfrmPadraoManut::eventFilter(watched, event);
}

bool TfrmCidadesCon::PodeExcluir() {
  return ConfereExclusao(UsosCidade(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()));
}

std::unique_ptr<TReport> TfrmCidadesCon::CriaRelatorio(const TIntervaloRelatorio&) {
  ImprimeCondensado = true;
  return RelatorioListagem(QStringLiteral("CADASTRO DE CIDADES"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 8},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 30},
                            {QStringLiteral("COD_EST"), QStringLiteral("COD. ESTADO"), 11},
                            {QStringLiteral("UF"), QStringLiteral("UF"), 3},
                            {QStringLiteral("ISENTO_ICM"), QStringLiteral("ISENTO ICMS"), 11},
                            {QStringLiteral("COD_DIPJ"), QStringLiteral("D.I.P.J."), 8}});
}
