#include "core/empresaativa.h"

#include "core/campos.h"
#include "core/dmmain.h"
#include "core/janelaprincipal.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QString EmpresaAtual;
QString NomeEmpresaAtual;
QString AnoAtual;
QString PlanoGeralAtual;
QString NumGrausAtual;
QString MascaraConta;
TDigitosGrau DigitosGrau;
// Before the first choice every value is empty, zero or False.
bool ZerosDireita = false;
bool ZeroEGrau = false;
bool PontoNoGrau = false;

namespace {

const QString kLocalizar = QStringLiteral("LOCALIZAR EMPRESA...");

}  // namespace

void LimpaEmpresaAtiva() {
  EmpresaAtual.clear();
  NomeEmpresaAtual.clear();
  AnoAtual.clear();
  PlanoGeralAtual.clear();
  NumGrausAtual.clear();
  MascaraConta.clear();
  DigitosGrau = TDigitosGrau{};
  ZerosDireita = true;
  ZeroEGrau = false;
  PontoNoGrau = true;
}

QString MascaraDoPlano(const QString& ctaMascara, bool nulo) {
  if (nulo) return QString();
  QString mascara = ctaMascara.trimmed();
  if (mascara.isEmpty()) return QString();
  // Each test looks at the stored value, not at the result of the one before.
  const QString armazenada = mascara;
  if (!armazenada.contains(QLatin1Char('9'))) mascara.replace(QLatin1Char('0'), QLatin1Char('9'));
  if (!armazenada.contains(QLatin1Char('\\')))
    mascara.replace(QLatin1String("."), QLatin1String("\\."));
  if (!armazenada.contains(QLatin1String(";0;_"))) mascara += QLatin1String(";0;_");
  return mascara;
}

bool AtivaEmpresa(const QString& codigo) {
  if (!dmMain) return false;
  TZrTable& gece = *dmMain->tabEmpresa;
  if (gece.Active()) gece.Close();
  gece.SetZRArquivo(QStringLiteral("GECE"));
  gece.SetZRisGeral(true);
  if (!gece.AbreTabela(Estruturas) || !gece.LocalizaChave({codigo})) return false;
  // Every command of the active company builds its folders from the code: one the register's
  // form would refuse (".", "..", brought in from outside) never becomes the active company.
  if (!CodigoEmpresaValido(TextoCampo(gece, "CODIGO"))) return false;

  // Everything is read before anything is set: a configuration that cannot be read (its folder
  // held by another station) must not leave the new company with the previous chart's rules.
  const QString empresa = TextoCampo(gece, "CODIGO");
  const QString nome = TextoCampo(gece, "NOME");
  const QString ano = TextoCampo(gece, "ANOCTB");
  TZrTable& cgcf = *dmMain->tabCfgPlano;
  if (cgcf.Active()) cgcf.Close();
  TDigitosGrau digitos;
  CarregaDigitosGraus(gece, cgcf, digitos);
  // A company without a configuration record gets empty values: its chart is not set up.
  const bool temConfig = cgcf.Active() && !cgcf.IsEmpty();
  if (temConfig) cgcf.First();
  const QString planoGeral = temConfig ? TextoCampo(cgcf, "PLANOGERAL") : QString();
  const QString numGraus = temConfig ? TextoCampo(cgcf, "NUM_GRAUS") : QString();
  QString mascara;
  if (temConfig) {
    TField* campo = cgcf.FieldByName(QStringLiteral("CTAMASCARA"));
    mascara = MascaraDoPlano(campo->AsString(), campo->IsNull());
  }
  const QString zerosDir = temConfig ? TextoCampo(cgcf, "ZEROSDIR") : QString();
  const QString zeroEGrau = temConfig ? TextoCampo(cgcf, "ZEROEGRAU") : QString();
  const QString ponto = temConfig ? TextoCampo(cgcf, "PTONOGRAU") : QString();
  if (cgcf.Active()) cgcf.Close();

  EmpresaAtual = empresa;
  NomeEmpresaAtual = nome;
  AnoAtual = ano;
  DigitosGrau = digitos;
  PlanoGeralAtual = planoGeral;
  NumGrausAtual = numGraus;
  MascaraConta = mascara;
  ZerosDireita = zerosDir != QLatin1String("N");
  ZeroEGrau = zeroEGrau == QLatin1String("S");
  PontoNoGrau = ponto != QLatin1String("N");
  return true;
}

QString TextoItemEmpresa(const QString& codigo, const QString& nome, const QString& codCentral) {
  if (codCentral.trimmed().isEmpty()) return codigo + QStringLiteral(" - ") + nome;
  return codigo + QStringLiteral(" - ") + nome.left(40) + QStringLiteral(" - Centralizada em -> ") +
         codCentral;
}

QStringList ListaEmpresas() {
  QStringList itens{QString::fromLatin1(kNenhumaEmpresa)};
  if (!dmMain) return itens;
  TZrTable& gece = *dmMain->tabEmpresa;
  if (gece.Active()) gece.Close();
  gece.SetZRArquivo(QStringLiteral("GECE"));
  gece.SetZRisGeral(true);
  if (!gece.AbreTabela(Estruturas)) return itens;
  gece.SetIndexName(QStringLiteral("GECEA"));
  for (gece.First(); !gece.Eof(); gece.Next())
    itens.append(TextoItemEmpresa(TextoCampo(gece, "CODIGO"), TextoCampo(gece, "NOME"),
                                  TextoCampo(gece, "CODCENTRAL")));
  gece.Close();
  return itens;
}

QString TituloJanelaPrincipal() {
  const QString base = QString::fromLatin1(kTituloPrincipal);
  if (EmpresaAtual.isEmpty()) return base;
  return base + QStringLiteral(" - Empresa: ") + EmpresaAtual + QStringLiteral(" - ") +
         NomeEmpresaAtual + QStringLiteral(" ANO: ") + AnoAtual;
}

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
      // list on an earlier company: Enter then chooses nothing and the text is kept for mending.
      if (NadaEncontrado()) {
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
