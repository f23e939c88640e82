#include "registers/cnae.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QRadioButton>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "registers/cadastros_comum.h"
#include "registers/emuso.h"
#include "uikit/kitmaskedits.h"

namespace {
const QString kMascaraCnae = QStringLiteral("9999\\-9\\/99;0;_");
}

TDBMemoMaiusculo::TDBMemoMaiusculo(QWidget* parent)
    : QPlainTextEdit(parent), link_(new TFieldDataLink) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  link_->OnDataChange = [this] { Mostra(); };
  link_->OnActiveChange = [this] { Mostra(); };
  link_->OnUpdateData = [this] { Grava(); };
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (carregando_) return;
    if (link_->Field() && link_->Edit()) link_->SetModified();
  });
}

TDBMemoMaiusculo::~TDBMemoMaiusculo() {
  link_->Detach();
  delete link_;
}

void TDBMemoMaiusculo::SetDataSource(TDataSource* fonte) {
  link_->SetDataSource(fonte);
  Mostra();
}

void TDBMemoMaiusculo::SetDataField(const QString& campo) {
  link_->SetFieldName(campo);
  Mostra();
}

void TDBMemoMaiusculo::Mostra() {
  carregando_ = true;
  TField* f = link_->Field();
  setPlainText(f ? f->AsString().trimmed() : QString());
  carregando_ = false;
}

void TDBMemoMaiusculo::Grava() {
  if (TField* f = link_->Field()) f->SetAsString(toPlainText().left(MaxLength));
}

void TDBMemoMaiusculo::Insere(QString texto) {
  // Only a to z are raised, as the single-line edits of the forms do; line breaks would end
  // up inside a fixed-width field that other programs read as one line.
  texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  for (QChar& ch : texto)
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = ch.toUpper();
  const int livre = MaxLength - (toPlainText().size() - textCursor().selectedText().size());
  if (livre <= 0) return;
  textCursor().insertText(texto.left(livre));
}

void TDBMemoMaiusculo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  const QString texto = event->text();
  if (!texto.isEmpty() && texto.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
    if (isReadOnly()) return;
    Insere(texto);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TDBMemoMaiusculo::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) Insere(source->text());
}

void TDBMemoMaiusculo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (link_->Modified()) link_->UpdateRecord();
}

TfrmCnaefCad::TfrmCnaefCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro - C.N.A.E.F."));
  ConsultaCodigo = {DiretorioDados, QStringLiteral("GECN"), {}, {}, {}, kMascaraCnae,
                    QStringLiteral("9"), QStringLiteral("36"), QStringLiteral("Consulta CNAEF")};
  ConsultaGeral = true;
  // The description is long: a word-wrapped field in place of the single-line name edit.
  dbedtNome->SetMaxLength(254);
  dbedtNome->hide();
  dbmmoNome = new TDBMemoMaiusculo(this);
  dbmmoNome->setObjectName(QStringLiteral("dbmmoNome"));
  dbmmoNome->SetDataField(QStringLiteral("NOME"));
  dbmmoNome->setMinimumWidth(520);
  dbmmoNome->setFixedHeight(dbmmoNome->fontMetrics().lineSpacing() * 4 + 12);
  lblNome->setText(QStringLiteral("&Descrição :"));
  lblNome->setBuddy(dbmmoNome);
  grdCampos->addWidget(dbmmoNome, 1, 1, 1, 2);
  setTabOrder(dbedtCodigo, dbmmoNome);
  setTabOrder(dbmmoNome, bbtnOk);
}

void TfrmCnaefCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  dbmmoNome->SetDataSource(DataSourceAtual);
  if (!dbedtCodigo->isEnabled()) dbmmoNome->setFocus(Qt::OtherFocusReason);
}

bool TfrmCnaefCad::VerificaRegistro() {
  CompletaCodigo(*DataSourceAtual->DataSet(), 7);
  return true;
}

TfrmCnaefCon::TfrmCnaefCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(
      QStringLiteral("Cadastro de C.N.A.E.F - (Código Nacional de Atividade Econômica Fiscal)"));
  if (!AbreTabela(QStringLiteral("GECN"), {}, {}, {}, true)) return;
  tab->FieldByName(QStringLiteral("CODIGO"))->SetEditMask(kMascaraCnae);
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 80);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 520);
  // The listing is by code only.
  grpOrdem->hide();
  resize(720, 420);
}

bool TfrmCnaefCon::PodeExcluir() {
  return ConfereExclusao(UsosCnae(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()));
}

std::unique_ptr<TReport> TfrmCnaefCon::CriaRelatorio(const TIntervaloRelatorio&) {
  return RelatorioListagem(QStringLiteral("CODIGO NACIONAL DE ATIVIDADE ECONOMICA FISCAL"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 9},
                            {QStringLiteral("NOME"), QStringLiteral("DESCRICAO"), 80}});
}
