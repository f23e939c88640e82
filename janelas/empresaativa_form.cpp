#include "janelas/empresaativa_form.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/empresaativa.h"
#include "core/janelaprincipal.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"

namespace {

const QString kLocalizar = QStringLiteral("LOCALIZAR EMPRESA...");

}  // namespace

void ExigeEmpresaAtiva() {
  if (!EmpresaAtual.isEmpty()) return;
  const QString selecionado =
      JanelaPrincipal.janela ? JanelaPrincipal.empresaNaCaixa().left(4) : QString();
  TfrmAtivaEmpresa dialogo(JanelaPrincipal.janela, selecionado);
  platform::ui::ExecDialog(dialogo);
}

// ---- TfrmAtivaEmpresa ----------------------------------------------------------------------

TfrmAtivaEmpresa::TfrmAtivaEmpresa(QWidget* parent, const QString& codigoSelecionado)
    : QDialog(parent), codigoInicial_(codigoSelecionado) {
  setObjectName(QStringLiteral("frmAtivaEmpresa"));
  setWindowTitle(QStringLiteral("Alterar Empresa Ativa"));
  edtEmp = new QLineEdit(kLocalizar, this);
  edtEmp->setObjectName(QStringLiteral("edtEmp"));
  modelo_ = new QStandardItemModel(0, 1, this);
  modelo_->setHorizontalHeaderLabels(
      {QStringLiteral("<Enter> ou <Duplo-Click> para selecionar empresa...")});
  dbgrdEmp = new QTableView(this);
  dbgrdEmp->setObjectName(QStringLiteral("dbgrdEmp"));
  dbgrdEmp->setModel(modelo_);
  dbgrdEmp->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgrdEmp->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgrdEmp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgrdEmp->horizontalHeader()->setStretchLastSection(true);
  dbgrdEmp->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edtEmp);
  layout->addWidget(dbgrdEmp);
  resize(520, 360);

  edtEmp->installEventFilter(this);
  // Its keys are the window's: Enter chooses, Down goes to the list.
  using platform::ui::FieldNavigationHook;
  FieldNavigationHook::SetRole(edtEmp, FieldNavigationHook::Role::Ignore);
  dbgrdEmp->installEventFilter(this);
  connect(edtEmp, &QLineEdit::textEdited, this, [this](const QString& t) {
    edtEmp->setText(t.toUpper());
    achou_ = Pesquisa(edtEmp->text());
  });
  connect(dbgrdEmp, &QTableView::doubleClicked, this, [this] { Escolhe(); });
  Carrega();
}

TfrmAtivaEmpresa::~TfrmAtivaEmpresa() = default;

void TfrmAtivaEmpresa::Carrega() {
  linhas_.clear();
  modelo_->removeRows(0, modelo_->rowCount());
  TZrTable tabEmp;
  tabEmp.SetZRArquivo(QStringLiteral("GECE"));
  tabEmp.SetZRisGeral(true);
  if (!tabEmp.AbreTabela(Estruturas)) return;
  for (tabEmp.First(); !tabEmp.Eof(); tabEmp.Next()) {
    Linha l;
    l.codigo = TextoCampo(tabEmp, "CODIGO");
    l.nome = TextoCampo(tabEmp, "NOME");
    l.codAno = TextoItemEmpresa(l.codigo, l.nome, TextoCampo(tabEmp, "CODCENTRAL"));
    modelo_->appendRow(new QStandardItem(l.codAno));
    linhas_.push_back(l);
  }
  tabEmp.Close();
}

void TfrmAtivaEmpresa::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  int linha = 0;
  for (size_t i = 0; i < linhas_.size(); ++i)
    if (linhas_[i].codigo == codigoInicial_) linha = int(i);
  if (!linhas_.empty()) dbgrdEmp->selectRow(linha);
}

QString TfrmAtivaEmpresa::LinhaAtual() const {
  const QModelIndex atual = dbgrdEmp->currentIndex();
  if (!atual.isValid() || atual.row() >= int(linhas_.size())) return QString();
  return linhas_[size_t(atual.row())].codAno;
}

bool TfrmAtivaEmpresa::Pesquisa(const QString& texto) {
  if (texto.isEmpty()) return false;
  bool numero = false;
  texto.toLongLong(&numero);
  for (size_t i = 0; i < linhas_.size(); ++i) {
    const QString& alvo = numero ? linhas_[i].codigo : linhas_[i].nome;
    if (alvo.startsWith(texto, Qt::CaseInsensitive)) {
      dbgrdEmp->selectRow(int(i));
      return true;
    }
  }
  return false;
}

bool TfrmAtivaEmpresa::NadaEncontrado() const {
  const QString texto = edtEmp->text();
  return !texto.isEmpty() && texto != kLocalizar && !achou_;
}

void TfrmAtivaEmpresa::Escolhe() {
  const QString escolhido = LinhaAtual();
  if (escolhido.isEmpty()) return;
  if (JanelaPrincipal.janela) {
    JanelaPrincipal.escolheEmpresa(escolhido);
  } else {
    AtivaEmpresa(escolhido.left(4));
  }
  accept();
}

bool TfrmAtivaEmpresa::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtEmp && event->type() == QEvent::FocusIn) {
    edtEmp->clear();
  } else if (watched == edtEmp && event->type() == QEvent::FocusOut) {
    if (edtEmp->text().isEmpty()) edtEmp->setText(kLocalizar);
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edtEmp && enter) {
      // The company the list shows, found by what was typed. Text that found none leaves the
      // list on an earlier company: Enter then chooses nothing, says so, and the text is
      // kept for mending.
      if (NadaEncontrado()) {
        MessageDlg(QStringLiteral("Nenhuma empresa encontrada com \"%1\".").arg(edtEmp->text()),
                   QStringLiteral("Atenção !"), mtInformation, mbOK);
        edtEmp->setFocus(Qt::OtherFocusReason);
        edtEmp->selectAll();
        return true;
      }
      Escolhe();
      return true;
    }
    if (watched == edtEmp && key->key() == Qt::Key_Down) {
      dbgrdEmp->setFocus();
      return true;
    }
    if (watched == dbgrdEmp && enter) {
      Escolhe();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
