#include "govfiles/importa_empresas.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/codigos.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "dbfengine/dbftable.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "uikit/kitlists.h"
#include "uikit/kitmaskedits.h"

namespace {

const char* CampoCodigoDOS(TProdutoDOS p) {
  return p == TProdutoDOS::Folha ? "CODIGO" : "E_CODIGO";
}
const char* CampoNomeDOS(TProdutoDOS p) {
  return p == TProdutoDOS::Folha ? "NOME" : "E_EMPRESA";
}

// The source fields the import maps (code and name first); nothing else of the file is read,
// so a damaged field the import does not use (a memo of notes) cannot stop it.
QStringList CamposLidosDOS(TProdutoDOS p) {
  static const char* const folha[] = {"CODIGO",   "NOME",     "ANO",      "ENDERECO", "NUMERO",
                                      "COMPLEM",  "BAIRRO",   "COD_MUN",  "DISTRITO", "SUB_DIST",
                                      "CEP",      "DDD_EMP",  "TELEFONE", "E_MAIL",   "NUM_DOC",
                                      "TIPO_DOC", "INSC_EST", "CNAEF",    "SIMPLES"};
  static const char* const fiscal[] = {
      "E_CODIGO",   "E_EMPRESA", "E_ANO",   "E_ENDER",  "E_NUM",    "E_COMPL",  "E_BAIRRO",
      "E_DISTR",    "E_SUBDIST", "E_CEP",   "E_TEL",    "E_MAIL",   "E_CGC",    "E_INSC",
      "E_INSMUNIC", "E_CAE",     "E_ORGAO", "E_NJUNTA", "E_DJUNTA", "E_SIMPLES"};
  QStringList v;
  if (p == TProdutoDOS::Folha)
    for (const char* c : folha) v << QString::fromLatin1(c);
  else
    for (const char* c : fiscal) v << QString::fromLatin1(c);
  return v;
}

// The path below folder whose parts match in any case (DOS-era trees are upper case).
QString CaminhoSemCaixaDOS(const QString& pasta, const QString& relativo) {
  QString atual = pasta;
  for (const QString& parte : relativo.split(QLatin1Char('/'))) {
    // Listed by its descriptor: a folder of the office's tree is read beneath its root.
    QString achado;
    for (const QString& nome : platform::os::NamesInTree(atual)) {
      if (nome.compare(parte, Qt::CaseInsensitive) != 0) continue;
      if (achado.isEmpty() || nome < achado) achado = nome;
    }
    if (achado.isEmpty()) return {};
    atual = QDir(atual).filePath(achado);
  }
  return atual;
}

}  // namespace

QString ArquivoProdutoDOS(TProdutoDOS produto) {
  return produto == TProdutoDOS::Folha ? QStringLiteral("PELMARO/FOLHA/KQVB.DBF")
                                       : QStringLiteral("PELMARO/FISCAL/KQVA.DBF");
}

QString NomeProdutoDOS(TProdutoDOS produto) {
  return produto == TProdutoDOS::Folha ? QStringLiteral("Folha") : QStringLiteral("Fiscal");
}

QString CodigoEmpresaDOS(const QString& codigo) {
  const QString t = codigo.trimmed();
  return CodigoLido(TTipoCodigo::Empresa, t).value_or(t);
}

bool CodigoEmpresaDOSValido(const QString& codigo) {
  return CodigoCompleto(TTipoCodigo::Empresa, codigo) &&
         codigo != CodigoDigitado(TTipoCodigo::Empresa, QStringLiteral("0"));
}

QString AvisoArquivoDOSCortado(const QString& arquivo, uint32_t faltantes) {
  return QStringLiteral("O arquivo %1 está incompleto: faltam %2 registro(s) que o seu cabeçalho "
                        "anuncia.\rSomente as empresas completas do arquivo foram listadas.")
      .arg(arquivo)
      .arg(faltantes);
}

std::vector<TEmpresaDOS> LeEmpresasDOS(const QString& arquivo, TProdutoDOS produto,
                                       uint32_t* faltantes) {
  std::vector<TEmpresaDOS> v;
  LeEmpresasDOS(arquivo, produto, v, faltantes);
  return v;
}

void LeEmpresasDOS(const QString& arquivo, TProdutoDOS produto, std::vector<TEmpresaDOS>& v,
                   uint32_t* faltantes) {
  v.clear();
  dbfengine::TXdDbfTable t;
  t.AccessMode().SetAccessMode(dbfengine::TAccessMode::kShareDenyNone);
  t.SetSetDeleted(true);
  t.SetTrimCType(false);
  t.SetDBFFileName(arquivo);
  t.Open();
  if (faltantes) *faltantes = t.MissingRecords();
  const QString codigo = QString::fromLatin1(CampoCodigoDOS(produto));
  const QString nome = QString::fromLatin1(CampoNomeDOS(produto));
  if (!t.FindField(codigo) || !t.FindField(nome))
    throw std::runtime_error("campo de código ou nome ausente");
  std::vector<const TField*> lidos;
  for (const QString& c : CamposLidosDOS(produto))
    if (const TField* f = t.FindField(c)) lidos.push_back(f);
  for (t.First(); !t.Eof(); t.Next()) {
    TEmpresaDOS e;
    for (const TField* f : lidos)
      e.campos.insert(f->FieldName().toUpper(), f->IsNull() ? QString() : f->AsString());
    e.codigoOrigem = e.campos.value(codigo).trimmed();
    e.codigo = CodigoEmpresaDOS(e.codigoOrigem);
    e.nome = e.campos.value(nome).trimmed();
    v.push_back(std::move(e));
  }
  t.Close();
}

std::vector<size_t> MesmoCodigoDOS(const std::vector<TEmpresaDOS>& empresas, size_t indice) {
  std::vector<size_t> r;
  for (size_t i = 0; i < empresas.size(); ++i)
    if (i != indice && empresas[i].codigo == empresas[indice].codigo) r.push_back(i);
  return r;
}

QString TextoCodigoRepetidoDOS(const std::vector<TEmpresaDOS>& empresas, size_t indice) {
  QStringList outras;
  for (size_t i : MesmoCodigoDOS(empresas, indice))
    outras << QStringLiteral("\"%1\" - %2").arg(empresas[i].codigoOrigem, empresas[i].nome);
  const TEmpresaDOS& e = empresas[indice];
  return QStringLiteral("O código %1 da empresa \"%2\" - %3 é também o código de %4 no arquivo "
                        "de origem!\r\nDigite um novo código para importar esta empresa:")
      .arg(e.codigo, e.codigoOrigem, e.nome, outras.join(QStringLiteral(", ")));
}

void GravaEmpresaDOS(TZrTable& gece, const TEmpresaDOS& e, TProdutoDOS produto,
                     const QString& codigo) {
  gece.Append();
  try {
    auto grava = [&](const char* campo, const QString& valor) {
      gece.FieldByName(QString::fromLatin1(campo))->SetAsString(valor.trimmed());
    };
    grava("CODIGO", codigo);
    if (produto == TProdutoDOS::Folha) {
      const char* pares[][2] = {
          {"NOME", "NOME"},         {"ANOCTB", "ANO"},        {"ENDERECO", "ENDERECO"},
          {"NUMERO", "NUMERO"},     {"COMPLEM", "COMPLEM"},   {"BAIRRO", "BAIRRO"},
          {"COD_MUN", "COD_MUN"},   {"DISTRITO", "DISTRITO"}, {"SUB_DIST", "SUB_DIST"},
          {"CEP", "CEP"},           {"DDD", "DDD_EMP"},       {"TELEFONE", "TELEFONE"},
          {"E_MAIL", "E_MAIL"},     {"NUM_DOC", "NUM_DOC"},   {"INSC_EST", "INSC_EST"},
          {"CNAE", "CNAEF"}};
      for (const auto& p : pares) grava(p[0], e.Campo(p[1]));
      // Only the payroll's 1 (C.N.P.J.) has a counterpart in GECE, "0"; any other value
      // leaves the register's field empty for the user to fill (0 would give -1).
      bool numero = false;
      const int tipo = e.Campo("TIPO_DOC").trimmed().toInt(&numero);
      if (numero && tipo == 1) grava("TIPO_DOC", QStringLiteral("0"));
      const QString simples = e.Campo("SIMPLES").trimmed().left(1);
      if (simples == QLatin1String("0") || simples == QLatin1String("1") ||
          simples == QLatin1String("2"))
        grava("SIMPLES", simples);
      else if (simples.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        grava("SIMPLES", QStringLiteral("0"));
    } else {
      const char* pares[][2] = {
          {"NOME", "E_EMPRESA"},   {"ANOCTB", "E_ANO"},      {"ENDERECO", "E_ENDER"},
          {"NUMERO", "E_NUM"},     {"COMPLEM", "E_COMPL"},   {"BAIRRO", "E_BAIRRO"},
          {"DISTRITO", "E_DISTR"}, {"SUB_DIST", "E_SUBDIST"}, {"CEP", "E_CEP"},
          {"E_MAIL", "E_MAIL"},    {"NUM_DOC", "E_CGC"},     {"INSC_EST", "E_INSC"},
          {"INSC_MUN", "E_INSMUNIC"}, {"CNAE", "E_CAE"},     {"ORGAO", "E_ORGAO"},
          {"NUMREGORG", "E_NJUNTA"}, {"SIMPLES", "E_SIMPLES"}};
      for (const auto& p : pares) grava(p[0], e.Campo(p[1]));
      const QString tel = e.Campo("E_TEL");
      grava("DDD", tel.left(4));
      grava("TELEFONE", tel.mid(4));
      grava("TIPO_DOC", QStringLiteral("0"));
      const QString data = e.Campo("E_DJUNTA").trimmed();
      if (!data.isEmpty())
        gece.FieldByName(QStringLiteral("DATAREGORG"))
            ->SetAsDate(QDate::fromString(data, QStringLiteral("yyyyMMdd")).isValid()
                            ? QDate::fromString(data, QStringLiteral("yyyyMMdd"))
                            : QDate::fromString(data, QStringLiteral("dd/MM/yyyy")));
    }
    gece.Post();
  } catch (...) {
    gece.Cancel();
    throw;
  }
}

std::function<QStringList()> VolumesImportacaoDOS = [] {
  QStringList raizes;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
    if (s.isValid() && s.isReady() && !raizes.contains(s.rootPath())) raizes << s.rootPath();
  return raizes;
};

TfrmEscolhaDriveDOS::TfrmEscolhaDriveDOS(const QString& titulo, const QString& prompt,
                                         const QStringList& itens, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmEscolhaDriveDOS"));
  setWindowTitle(titulo);
  // dialog units: a quarter of the average letter width, an eighth of the letter height
  const QFontMetrics fm(font());
  const int letras = fm.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  auto ux = [&](int n) { return (n * letras / 52 + 2) / 4; };
  auto uy = [&](int n) { return (n * fm.height() + 4) / 8; };
  lblPrompt = new QLabel(prompt, this);
  lblPrompt->setWordWrap(true);
  lblPrompt->setGeometry(ux(8), uy(8), ux(164), lblPrompt->heightForWidth(ux(164)));
  cmbItens = new QComboBox(this);
  cmbItens->setObjectName(QStringLiteral("cmbItens"));
  cmbItens->addItems(itens);
  cmbItens->setCurrentIndex(itens.isEmpty() ? -1 : 0);
  const int yLista = lblPrompt->geometry().bottom() + 1 + 5;
  cmbItens->setGeometry(ux(8), yLista, ux(164), cmbItens->sizeHint().height());
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  const int yBotoes = cmbItens->geometry().bottom() + 1 + 15;
  btnOK->setGeometry(ux(38), yBotoes, ux(50), uy(14));
  btnCancelar->setGeometry(ux(92), yBotoes, ux(50), uy(14));
  setFixedSize(ux(180), yBotoes + uy(14) + 13);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString EscolhaDriveDOS(QWidget* pai, const QString& titulo, const QString& prompt,
                        const QStringList& itens) {
  TfrmEscolhaDriveDOS dlg(titulo, prompt, itens, pai);
  if (platform::ui::ExecDialog(dlg) != QDialog::Accepted) return {};
  return dlg.cmbItens->currentText();
}

TfrmMudaCodigoEmp::TfrmMudaCodigoEmp(const QString& mensagem, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMudaCodigoEmp"));
  setWindowTitle(QStringLiteral("Importação de cadastro de empresa"));
  // No tool window: Qt keeps the keys of a tool window's owner live under it, and the import's
  // Alt+G ran the import again under the question.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  msg = new QLabel(QString(mensagem).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  msg->setObjectName(QStringLiteral("msg"));
  msg->setWordWrap(true);
  edit = new TMaskEdit(this);
  edit->setObjectName(QStringLiteral("edit"));
  edit->SetEditMask(QStringLiteral("9999;1; "));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setDefault(true);
  btnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancela);
  auto* l = new QVBoxLayout(this);
  l->addWidget(msg);
  l->addWidget(edit);
  l->addLayout(botoes);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
  resize(300, sizeHint().height());
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
  edit->setFocus();
}

bool MudaCodigoEmpresaDOS(QWidget* pai, const QString& mensagem, QString& codigo) {
  TfrmMudaCodigoEmp dlg(mensagem, pai);
  if (platform::ui::ExecDialog(dlg) != QDialog::Accepted) return false;
  codigo = CodigoDigitado(TTipoCodigo::Empresa, dlg.edit->Text());
  return true;
}

TfrmImportacaoDOS::TfrmImportacaoDOS(TProdutoDOS produto, QWidget* parent)
    : QDialog(parent), produto_(produto) {
  setObjectName(QStringLiteral("frmImportacaoDOS"));
  setWindowTitle(QStringLiteral("Importação de cadastro de empresa"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* rotulo =
      new QLabel(QStringLiteral("Selecione a empresa que deseja importar para a contabilidade"), this);
  KitCheckListBox = new TKitCheckListBox(this);
  KitCheckListBox->setObjectName(QStringLiteral("KitCheckListBox"));
  KitCheckListBox->SetSorted(true);
  bbtnOK = new QPushButton(QStringLiteral("&Gerar"), this);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancela);
  auto* l = new QVBoxLayout(this);
  l->addWidget(rotulo);
  l->addWidget(KitCheckListBox, 1);
  l->addLayout(botoes);
  resize(420, 320);
  connect(bbtnOK, &QPushButton::clicked, this, &TfrmImportacaoDOS::bbtnOKClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmImportacaoDOS::CarregaArquivo(const QString& arquivo) {
  uint32_t faltantes = 0;
  bool erro = false;
  try {
    LeEmpresasDOS(arquivo, produto_, empresas_, &faltantes);
  } catch (const std::exception&) {
    erro = true;  // the companies read before the failure stay listed
  }
  if (erro)
    platform::ui::MessageBox(QStringLiteral("Erro ao abrir o arquivo: ") + arquivo,
                             QStringLiteral("Erro"),
                             platform::ui::MB_OK | platform::ui::MB_ICONERROR);
  // Each line keeps its own record: two records may show the same code.
  for (size_t i = 0; i < empresas_.size(); ++i)
    KitCheckListBox->SetItemData(
        KitCheckListBox->AddItem(empresas_[i].codigo + QStringLiteral(" - ") + empresas_[i].nome),
        qintptr(i));
  if (erro) return;
  if (faltantes > 0)
    platform::ui::MessageBox(AvisoArquivoDOSCortado(arquivo, faltantes),
                             QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
}

void TfrmImportacaoDOS::FormActivate() {
  if (ativado_) return;
  ativado_ = true;
  QStringList drives, achados;
  for (const QString& raiz : VolumesImportacaoDOS ? VolumesImportacaoDOS() : QStringList()) {
    const QString c = CaminhoSemCaixaDOS(raiz, ArquivoProdutoDOS(produto_));
    if (c.isEmpty() || achados.contains(c)) continue;
    drives << raiz;
    achados << c;
  }
  if (achados.isEmpty()) {
    platform::ui::MessageBox(QStringLiteral("Não há sistema instalado em nenhum drive acessível!"),
                             QStringLiteral("Atenção"),
                             platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    reject();
    return;
  }
  QString arquivo = achados.first();
  if (achados.size() > 1) {
    const QString escolha =
        EscolhaDriveDOS(this, QStringLiteral("Escolha o drive que contém a ") + NomeProdutoDOS(produto_),
                        QStringLiteral("Drive do sistema"), drives);
    if (escolha.isEmpty() || !drives.contains(escolha)) {
      reject();
      return;
    }
    arquivo = achados[drives.indexOf(escolha)];
  }
  CarregaArquivo(arquivo);
}

void TfrmImportacaoDOS::bbtnOKClick() {
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
  for (int i = 0; i < KitCheckListBox->count(); ++i) {
    if (!KitCheckListBox->GetChecked(i)) continue;
    const qintptr indice = KitCheckListBox->ItemData(i);
    if (indice < 0 || size_t(indice) >= empresas_.size()) continue;
    const TEmpresaDOS* e = &empresas_[size_t(indice)];
    QString codigo = e->codigo;
    bool pula = false;
    // A code the source gives to more than one company is never taken as it is: the user
    // chooses the code of each (he may type the same one again).
    if (!MesmoCodigoDOS(empresas_, size_t(indice)).empty())
      pula = !MudaCodigoEmpresaDOS(this, TextoCodigoRepetidoDOS(empresas_, size_t(indice)), codigo);
    while (!pula && (!CodigoEmpresaDOSValido(codigo) || gece.LocalizaChave({codigo}))) {
      const QString texto =
          CodigoEmpresaDOSValido(codigo)
              ? QStringLiteral("A empresa %1 já existe!\r\nDigite um novo código para importar "
                               "esta empresa:").arg(codigo)
              : QStringLiteral("O código %1 não pode ser usado!\r\nDigite um novo código para "
                               "importar esta empresa:").arg(codigo);
      pula = !MudaCodigoEmpresaDOS(this, texto, codigo);
    }
    if (pula) continue;
    try {
      GravaEmpresaDOS(gece, *e, produto_, codigo);
    } catch (const std::exception&) {
      platform::ui::MessageBox(
          QStringLiteral("Erro ao importar a empresa: ") + e->codigo + QStringLiteral(" - ") + e->nome,
          QStringLiteral("Erro"), platform::ui::MB_OK | platform::ui::MB_ICONERROR);
    }
  }
  accept();
}
