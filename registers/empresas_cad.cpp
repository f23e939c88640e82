// TfrmEmpresasCad: the company's edit dialog, its pages and field rules.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "registers/cadastro_ligado.h"
#include "registers/cadastros_comum.h"
#include "registers/editsaida.h"
#include "registers/empresas.h"
#include "registers/empresas_form.h"
#include "registers/empresas_lookup.h"
#include "registers/socios_form.h"
#include "uikit/kitdbedits.h"

using namespace platform::ui;

namespace {

const char* const kMascaraCNPJ = "99\\.999\\.999\\/9999\\-99;0;_";
const char* const kMascaraCPF = "999\\.999\\.999\\-99;0;_";

TDataSet* Dados() {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

bool FocoEm(QWidget* w) {
  return QApplication::focusWidget() == w;
}

void Aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção !")) {
  MessageDlg(texto, titulo, mtWarning, mbOK);
}

const QString kEmailEmpresaInvalido =
    QStringLiteral("O e-mail informado não é um e-mail válido. Favor proceder a correção !");

template <class E>
E* NovoEdit(QWidget* dono, const char* nome, const char* campo, int largura = 0) {
  auto* e = new E(dono);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataField(QString::fromLatin1(campo));
  if (largura > 0) e->setMaximumWidth(largura);
  return e;
}

QComboBox* NovaLista(QWidget* dono, const char* nome, const QStringList& itens, bool livre) {
  auto* c = new QComboBox(dono);
  c->setObjectName(QString::fromLatin1(nome));
  c->setEditable(livre);
  c->addItems(itens);
  c->setCurrentIndex(-1);
  return c;
}

// A label and a field in a grid of two pairs per row.
void Par(QGridLayout* g, int linha, int coluna, const QString& rotulo, QWidget* campo,
         int colunas = 1) {
  auto* l = new QLabel(rotulo, campo->parentWidget());
  l->setBuddy(campo);
  g->addWidget(l, linha, coluna * 2);
  g->addWidget(campo, linha, coluna * 2 + 1, 1, colunas);
}

}  // namespace

TfrmEmpresasCad::TfrmEmpresasCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setObjectName(QStringLiteral("frmEmpresasCad"));
  setWindowTitle(QStringLiteral("Cadastro de Empresas"));
  ConsultaCodigo = {DiretorioGeral,     QStringLiteral("GECE"), QString(), QString(), QString(),
                    QStringLiteral("9999;0;_"), QStringLiteral("6"), QStringLiteral("76"),
                    QStringLiteral("Consulta rápida de empresas")};
  ConsultaGeral = true;
  dbedtCodigo->setMaximumWidth(70);
  pgcEmpresa = new QTabWidget(this);
  pgcEmpresa->setObjectName(QStringLiteral("pgcEmpresa"));
  shtCadastrais = CriaCadastrais();
  shtComplementos = CriaComplementos();
  shtContabil = CriaContabil();
  pagSocios = new TPaginaSocios(this);
  shtSocios = pagSocios;
  pgcEmpresa->addTab(shtCadastrais, QStringLiteral("Cadastra&is"));
  pgcEmpresa->addTab(shtComplementos, QStringLiteral("Co&mplementos"));
  pgcEmpresa->addTab(shtContabil, QStringLiteral("Contá&bil"));
  pgcEmpresa->addTab(shtSocios, QStringLiteral("&Sócios"));
  grdCampos->addWidget(pgcEmpresa, grdCampos->rowCount(), 0, 1, 3);
  LigaRegras();
  setTabOrder(dbedtNome, dbedtNomeRed);
  for (QWidget* w : {static_cast<QWidget*>(dbedtEmail), static_cast<QWidget*>(dbedtCnae),
                     static_cast<QWidget*>(dbedtContador), static_cast<QWidget*>(dbedtLivro[0]),
                     static_cast<QWidget*>(cboTipoDoc), static_cast<QWidget*>(dbdtContDIni),
                     static_cast<QWidget*>(dbdtContDFim),
                     static_cast<QWidget*>(cboSimples)})
    w->installEventFilter(this);
  // The company's OK runs its own steps around the post.
  disconnect(bbtnOk, &QPushButton::clicked, this, nullptr);
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { EmpresaOkClick(); }); });
  resize(640, 470);
}

TfrmEmpresasCad::~TfrmEmpresasCad() = default;

QWidget* TfrmEmpresasCad::CriaCadastrais() {
  auto* p = new QWidget;
  auto* g = new QGridLayout(p);
  dbedtNomeRed = NovoEdit<TDBEdit>(p, "dbedtNomeRed", "NOME_RED");
  dbedtNomeRed->CharCase = ecUpperCase;
  cboAno = NovaLista(p, "cboAno", {}, true);
  cboAno->setMaximumWidth(90);
  dbedtEndereco = NovoEdit<TDBEdit>(p, "dbedtEndereco", "ENDERECO");
  dbedtEndereco->CharCase = ecUpperCase;
  dbedtNumero = NovoEdit<TDBEditSaida>(p, "dbedtNumero", "NUMERO", 70);
  dbedtComplem = NovoEdit<TDBEdit>(p, "dbedtComplem", "COMPLEM");
  dbedtComplem->CharCase = ecUpperCase;
  dbedtBairro = NovoEdit<TDBEdit>(p, "dbedtBairro", "BAIRRO");
  dbedtBairro->CharCase = ecUpperCase;
  dbedtCodMun = NovoEdit<TKitDBComboEditSaida>(p, "dbedtCodMun", "COD_MUN", 100);
  lblCidade = new QLabel(p);
  lblCidade->setObjectName(QStringLiteral("lblCidade"));
  dbedtCep = NovoEdit<TDBEdit>(p, "dbedtCep", "CEP", 100);
  dbedtDistrito = NovoEdit<TDBEdit>(p, "dbedtDistrito", "DISTRITO");
  dbedtSubDist = NovoEdit<TDBEdit>(p, "dbedtSubDist", "SUB_DIST");
  dbedtDDD = NovoEdit<TDBEdit>(p, "dbedtDDD", "DDD", 60);
  dbedtTelefone = NovoEdit<TDBEdit>(p, "dbedtTelefone", "TELEFONE", 110);
  dbedtFax = NovoEdit<TDBEdit>(p, "dbedtFax", "FAX", 110);
  dbedtEmail = NovoEdit<TDBEditSaida>(p, "dbedtEmail", "E_MAIL");
  dbedtEmail->CharCase = ecLowerCase;
  Par(g, 0, 0, QStringLiteral("Nome redu&zido :"), dbedtNomeRed, 3);
  Par(g, 1, 0, QStringLiteral("Ano at&ual :"), cboAno);
  Par(g, 2, 0, QStringLiteral("&Endereço :"), dbedtEndereco, 3);
  Par(g, 3, 0, QStringLiteral("Núme&ro :"), dbedtNumero);
  Par(g, 3, 1, QStringLiteral("Comp&lemento :"), dbedtComplem);
  Par(g, 4, 0, QStringLiteral("B&airro :"), dbedtBairro);
  Par(g, 4, 1, QStringLiteral("CE&P :"), dbedtCep);
  Par(g, 5, 0, QStringLiteral("Ci&dade :"), dbedtCodMun);
  g->addWidget(lblCidade, 5, 2, 1, 2);
  Par(g, 6, 0, QStringLiteral("Dis&trito :"), dbedtDistrito);
  Par(g, 6, 1, QStringLiteral("Subdistrito :"), dbedtSubDist);
  Par(g, 7, 0, QStringLiteral("DDD :"), dbedtDDD);
  Par(g, 7, 1, QStringLiteral("Tele&fone :"), dbedtTelefone);
  Par(g, 8, 0, QStringLiteral("Fa&x :"), dbedtFax);
  Par(g, 9, 0, QStringLiteral("E-mail :"), dbedtEmail, 3);
  g->setRowStretch(10, 1);
  return p;
}

QWidget* TfrmEmpresasCad::CriaComplementos() {
  auto* p = new QWidget;
  auto* g = new QGridLayout(p);
  cboTipoDoc = NovaLista(p, "cboTipoDoc", ListaTipoDocumento(), false);
  lblNumDoc = new QLabel(QStringLiteral("C.N.P.J."), p);
  medtNumDoc = new TMaskEditSaida(p);
  medtNumDoc->setObjectName(QStringLiteral("medtNumDoc"));
  medtNumDoc->setMaximumWidth(160);
  dbedtInscEst = NovoEdit<TDBEdit>(p, "dbedtInscEst", "INSC_EST");
  dbedtInscMun = NovoEdit<TDBEdit>(p, "dbedtInscMun", "INSC_MUN");
  dbedtOrgao = NovoEdit<TDBEdit>(p, "dbedtOrgao", "ORGAO");
  dbedtOrgao->CharCase = ecUpperCase;
  dbedtNumRegOrg = NovoEdit<TDBEdit>(p, "dbedtNumRegOrg", "NUMREGORG");
  dbdtDataRegOrg = NovoEdit<TDBDateEdit>(p, "dbdtDataRegOrg", "DATAREGORG", 120);
  dbedtCnae = NovoEdit<TKitDBComboEditSaida>(p, "dbedtCnae", "CNAE", 110);
  cboSimples = NovaLista(p, "cboSimples", ListaSimples(), false);
  dbedtContador = NovoEdit<TKitDBComboEditSaida>(p, "dbedtContador", "CONTADOR", 80);
  lblContador = new QLabel(p);
  lblContador->setObjectName(QStringLiteral("lblContador"));
  dbdtContDIni = NovoEdit<TDBDateEdit>(p, "dbdtContDIni", "CONT_DINI", 120);
  dbdtContDFim = NovoEdit<TDBDateEdit>(p, "dbdtContDFim", "CONT_DFIM", 120);
  Par(g, 0, 0, QStringLiteral("Con&tador :"), dbedtContador);
  g->addWidget(lblContador, 0, 2, 1, 2);
  Par(g, 1, 0, QStringLiteral("Início :"), dbdtContDIni);
  Par(g, 1, 1, QStringLiteral("Fim :"), dbdtContDFim);
  Par(g, 2, 0, QStringLiteral("&Documento :"), cboTipoDoc);
  g->addWidget(lblNumDoc, 2, 2);
  g->addWidget(medtNumDoc, 2, 3);
  Par(g, 3, 0, QStringLiteral("Insc. &estadual :"), dbedtInscEst);
  Par(g, 3, 1, QStringLiteral("Insc. m&unicipal :"), dbedtInscMun);
  Par(g, 4, 0, QStringLiteral("Ór&gão de registro :"), dbedtOrgao, 3);
  Par(g, 5, 0, QStringLiteral("Nº &registro :"), dbedtNumRegOrg);
  Par(g, 5, 1, QStringLiteral("Data registro :"), dbdtDataRegOrg);
  Par(g, 6, 0, QStringLiteral("C.N.&A.E. :"), dbedtCnae);
  Par(g, 7, 0, QStringLiteral("Sim&ples :"), cboSimples, 3);
  g->setRowStretch(8, 1);
  return p;
}

QWidget* TfrmEmpresasCad::CriaContabil() {
  auto* p = new QWidget;
  auto* g = new QGridLayout(p);
  const char* livros[4] = {"DIARIO", "RAZAO", "CG_CX", "LALUR"};
  const char* nomes[4] = {"&Diário", "Ra&zão", "Cai&xa", "&Lalur"};
  for (int i = 0; i < 4; ++i) {
    const QByteArray lvr = QByteArray(livros[i]) + "_LVR";
    const QByteArray pag = QByteArray(livros[i]) + "_PAG";
    dbedtLivro[i * 2] = NovoEdit<TDBEditSaida>(p, "dbedtLivro", lvr.constData(), 70);
    dbedtLivro[i * 2 + 1] = NovoEdit<TDBEditSaida>(p, "dbedtPagina", pag.constData(), 70);
    Par(g, i, 0, QString::fromUtf8(nomes[i]) + QStringLiteral(" - livro :"), dbedtLivro[i * 2]);
    Par(g, i, 1, QStringLiteral("página :"), dbedtLivro[i * 2 + 1]);
  }
  dbedtGrupoLP = NovoEdit<TKitDBComboEditSaida>(p, "dbedtGrupoLP", "GRUPOLP", 80);
  cboTipoHist = NovaLista(p, "cboTipoHist", ListaTipoHistorico().mid(0, 2), false);
  cboTipoEnt = NovaLista(p, "cboTipoEnt", ListaTipoEntidade(), false);
  cboTercSetor = NovaLista(p, "cboTercSetor", ListaTerceiroSetor(), false);
  dbedtCodCentral = NovoEdit<TKitDBComboEditSaida>(p, "dbedtCodCentral", "CODCENTRAL", 80);
  dbedtMoeda = NovoEdit<TKitDBComboEditSaida>(p, "dbedtMoeda", "MOEDA", 70);
  lblMoeda = new QLabel(p);
  lblMoeda->setObjectName(QStringLiteral("lblMoeda"));
  Par(g, 4, 0, QStringLiteral("&Grupo lanç. padrão :"), dbedtGrupoLP);
  Par(g, 5, 0, QStringLiteral("&Histórico padrão :"), cboTipoHist);
  Par(g, 6, 0, QStringLiteral("&Tipo de entidade :"), cboTipoEnt, 3);
  Par(g, 7, 0, QStringLiteral("Terceiro s&etor :"), cboTercSetor);
  Par(g, 8, 0, QStringLiteral("Cent&ralizadora :"), dbedtCodCentral);
  Par(g, 9, 0, QStringLiteral("Moed&a balancetes :"), dbedtMoeda);
  g->addWidget(lblMoeda, 9, 2, 1, 2);
  g->setRowStretch(10, 1);
  return p;
}

// ---- helpers ---------------------------------------------------------------------------------

bool TfrmEmpresasCad::Editando() const {
  TDataSet* d = Dados();
  return d && d->State() == dsEdit;
}

bool TfrmEmpresasCad::Inserindo() const {
  TDataSet* d = Dados();
  return d && d->State() == dsInsert;
}

QString TfrmEmpresasCad::TextoCampo(const char* campo) const {
  TDataSet* d = Dados();
  TField* f = d ? d->FindField(QString::fromLatin1(campo)) : nullptr;
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

void TfrmEmpresasCad::GravaCampo(const char* campo, const QString& valor) {
  TDataSet* d = Dados();
  if (!d || (d->State() != dsEdit && d->State() != dsInsert)) return;
  if (TField* f = d->FindField(QString::fromLatin1(campo)))
    if (f->AsString() != valor) f->SetAsString(valor);
}

// ---- showing -------------------------------------------------------------------------------

void TfrmEmpresasCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] {
    LigaEdits(this, DataSourceAtual);
    pgcEmpresa->setCurrentWidget(shtCadastrais);
    CarregaDoRegistro();
  });
  teclas_ = std::make_unique<KeyHookScope>([this](QWidget* foco, QKeyEvent* e) {
    if (e->type() == QEvent::KeyPress && foco->window() == this && TeclaDePagina(foco, e->key()))
      return true;
    return FieldNavigationHook::NavigateKey(foco, e);
  });
}

void TfrmEmpresasCad::hideEvent(QHideEvent* event) {
  teclas_.reset();
  TfrmPadraoCad::hideEvent(event);
}

void TfrmEmpresasCad::CarregaDoRegistro() {
  carregando_ = true;
  // A value the list lacks (the DOS import stores some) is shown as it is and kept.
  const auto posicao = [](QComboBox* c, const QString& v, int vazio) {
    bool ok = false;
    const int i = v.toInt(&ok);
    if (v.isEmpty())
      c->setCurrentIndex(vazio);
    else if (ok && i >= 0 && i < c->count())
      c->setCurrentIndex(i);
    else
      MostraCodigoAlheio(c, v, v);
  };
  for (QComboBox* c : {cboSimples, cboTipoEnt, cboTipoHist, cboTercSetor, cboTipoDoc})
    MostraCodigoAlheio(c);
  cboAno->clear();
  cboAno->addItems(AnosEmpresa(DiretorioDados, TextoCampo("CODIGO")));
  cboAno->setCurrentText(TextoCampo("ANOCTB"));
  posicao(cboSimples, TextoCampo("SIMPLES"), -1);
  posicao(cboTipoEnt, TextoCampo("TIPO_ENT"), -1);
  ListaCentralizadora(!TextoCampo("CODCENTRAL").isEmpty());
  posicao(cboTipoHist, TextoCampo("TIPO_HIST"), 0);
  tipoHistEscolhido_ = TextoCampo("TIPO_HIST");
  cboTipoHist->setEnabled(TextoCampo("CODCENTRAL").isEmpty());
  posicao(cboTercSetor, TextoCampo("TERC_SETOR"), 1);
  posicao(cboTipoDoc, TextoCampo("TIPO_DOC"), 0);
  const QString numero = TextoCampo("NUM_DOC");
  medtNumDoc->SetEditMask(QString::fromLatin1(numero.size() == 14 || numero.isEmpty()
                                                  ? kMascaraCNPJ
                                                  : kMascaraCPF));
  medtNumDoc->SetText(numero);
  lblNumDoc->setText(cboTipoDoc->currentIndex() == 1 ? QStringLiteral("C.P.F.")
                                                      : QStringLiteral("C.N.P.J."));
  AtualizaCidade();
  AtualizaContador();
  AtualizaMoeda();
  AtualizaSocios();
  carregando_ = false;
}

void TfrmEmpresasCad::AtualizaSocios() {
  // The company's partners table could not be opened (its open said why): nothing here can
  // be trusted to be stored.
  if (!pagSocios->Prepara(Editando() ? TextoCampo("CODIGO") : QString()))
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void TfrmEmpresasCad::AtualizaCidade() {
  lblCidade->setText(TextoCidade(TextoCampo("COD_MUN")));
}

void TfrmEmpresasCad::AtualizaContador() {
  const QString nome = NomeResponsavel(TextoCampo("CONTADOR"));
  lblContador->setText(nome.isEmpty() ? QString() : QStringLiteral("- ") + nome);
}

void TfrmEmpresasCad::AtualizaMoeda() {
  lblMoeda->setText(TextoMoeda(TextoCampo("MOEDA")));
}

// The lists are stored as their positions; no selection stores an empty field, an unlisted
// value is written back as it was.
static QString ValorLista(const QComboBox* c) {
  const QString alheio = CodigoAlheio(c);
  if (!alheio.isNull()) return alheio;
  return c->currentIndex() < 0 ? QString() : QString::number(c->currentIndex());
}

void TfrmEmpresasCad::GravaListas() {
  if (carregando_) return;
  GravaCampo("SIMPLES", ValorLista(cboSimples));
  GravaCampo("TIPO_ENT", ValorLista(cboTipoEnt));
  GravaCampo("TIPO_HIST", ValorLista(cboTipoHist));
  GravaCampo("TERC_SETOR", ValorLista(cboTercSetor));
  GravaCampo("TIPO_DOC", ValorLista(cboTipoDoc));
}

// "CENTRALIZADORA" is the third entry only while a centralising company is named; an unlisted
// value's entry stays after it.
void TfrmEmpresasCad::ListaCentralizadora(bool com) {
  const QString central = ListaTipoHistorico().at(2);
  const bool tem = cboTipoHist->count() > 2 && cboTipoHist->itemText(2) == central &&
                   !cboTipoHist->itemData(2).isValid();
  if (com && !tem) cboTipoHist->insertItem(2, central);
  if (!com && tem) cboTipoHist->removeItem(2);
}

// ---- moving between pages --------------------------------------------------------------------

bool TfrmEmpresasCad::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      TeclaDePagina(watched, static_cast<QKeyEvent*>(event)->key()))
    return true;
  return TfrmPadraoCad::eventFilter(watched, event);
}

bool TfrmEmpresasCad::TeclaDePagina(QObject* watched, int tecla) {
  const bool avanca = tecla == Qt::Key_Tab || tecla == Qt::Key_Return ||
                      tecla == Qt::Key_Enter || tecla == Qt::Key_Down;
  const bool volta = tecla == Qt::Key_Up || tecla == Qt::Key_Backtab;
  const auto vai = [this](QWidget* pagina, QWidget* campo) {
    pgcEmpresa->setCurrentWidget(pagina);
    campo->setFocus(Qt::TabFocusReason);
    return true;
  };
  // A refused e-mail leaves by the plain Tab, whose exit rule keeps the user on this page.
  if (watched == dbedtEmail && avanca && EmailEmpresaValido(dbedtEmail->Text()))
    return vai(shtComplementos, dbedtContador);
  // The accountant's dates come before the document: a typist fills the three in a row.
  if (watched == dbedtContador && avanca) return vai(shtComplementos, dbdtContDIni);
  if (watched == dbedtContador && volta) return vai(shtCadastrais, dbedtEmail);
  if (watched == dbdtContDIni && avanca) return vai(shtComplementos, dbdtContDFim);
  if (watched == dbdtContDIni && volta) return vai(shtComplementos, dbedtContador);
  if (watched == dbdtContDFim && avanca) return vai(shtComplementos, cboTipoDoc);
  if (watched == dbdtContDFim && volta) return vai(shtComplementos, dbdtContDIni);
  // Up on the kind list goes back to the accountant's end date instead of changing the kind.
  if (watched == cboTipoDoc && tecla == Qt::Key_Up) return vai(shtComplementos, dbdtContDFim);
  if (watched == dbedtCnae && avanca) {
    // An unknown code stays here for its register's dialog.
    const QString cnae = TextoSemMascara(dbedtCnae->Text(), 7, true);
    if (cnae.isEmpty() || ExisteCodigo(QStringLiteral("GECN"), cnae))
      return vai(shtComplementos, cboSimples);
  }
  // Simples is the page's last field (after the CNAE): Enter goes on to the books. Down
  // stays with the list.
  if (watched == cboSimples &&
      (tecla == Qt::Key_Tab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter))
    return vai(shtContabil, dbedtLivro[0]);
  if (watched == dbedtLivro[0] && volta) return vai(shtComplementos, cboSimples);
  return false;
}

// ---- field rules ---------------------------------------------------------------------------

void TfrmEmpresasCad::LigaRegras() {
  dbedtNome->OnChange = [this] {
    // The short name follows the name while it is typed.
    if (!carregando_ && (Editando() || Inserindo()) && dbedtNome->hasFocus())
      GravaCampo("NOME_RED", dbedtNome->Text().left(40));
  };
  const auto saida = [this](QWidget* e, bool (TfrmEmpresasCad::*regra)()) {
    auto fn = [this, regra] { return (this->*regra)(); };
    if (auto* d = dynamic_cast<TDBEditSaida*>(e)) d->Saida = fn;
    if (auto* k = dynamic_cast<TKitDBComboEditSaida*>(e)) k->Saida = fn;
    if (auto* m = dynamic_cast<TMaskEditSaida*>(e)) m->Saida = fn;
  };
  saida(dbedtCodMun, &TfrmEmpresasCad::dbedtCodMunExit);
  saida(dbedtContador, &TfrmEmpresasCad::dbedtContadorExit);
  saida(dbedtCnae, &TfrmEmpresasCad::dbedtCnaeExit);
  saida(medtNumDoc, &TfrmEmpresasCad::medtNumDocExit);
  saida(dbedtCodCentral, &TfrmEmpresasCad::dbedtCodCentralExit);
  saida(dbedtMoeda, &TfrmEmpresasCad::dbedtMoedaExit);
  saida(dbedtEmail, &TfrmEmpresasCad::dbedtEmailExit);
  // Zero fills of the number, the books and the group.
  const auto zeros = [this](TDBEditSaida* e, int largura, bool vazioZeros) {
    e->Saida = [this, e, largura, vazioZeros] {
      const QString v = e->GetField() ? e->GetField()->AsString().trimmed() : QString();
      const QString novo = v.isEmpty() && vazioZeros ? QString(largura, QLatin1Char('0'))
                                                     : PreencheCampoCodigo(v, largura);
      if (e->GetField() && novo != v) GravaCampo(e->DataField().toLatin1().constData(), novo);
      return true;
    };
  };
  zeros(static_cast<TDBEditSaida*>(dbedtNumero), 5, false);
  for (TDBEdit* livro : dbedtLivro) zeros(static_cast<TDBEditSaida*>(livro), 4, false);
  static_cast<TKitDBComboEditSaida*>(dbedtGrupoLP)->Saida = [this] {
    GravaCampo("GRUPOLP", PreencheCampoCodigo(TextoCampo("GRUPOLP"), 4).isEmpty()
                              ? QStringLiteral("0000")
                              : PreencheCampoCodigo(TextoCampo("GRUPOLP"), 4));
    return true;
  };
  // Look-ups write the chosen code into the field, then the field's rule runs.
  TDataSet* (*dados)() = Dados;
  const auto f2 = [dados](TKitDBComboEdit* e, std::function<void(TField*)> abre,
                          std::function<void()> depois) {
    e->ClickKey = VK_F2;
    e->OnButtonClick = [e, dados, abre, depois] {
      ExecutaProtegido([&] {
        TDataSet* d = dados();
        TField* f = d ? d->FindField(e->DataField()) : nullptr;
        if (!f || (d->State() != dsEdit && d->State() != dsInsert)) return;
        abre(f);
        if (depois) depois();
      });
    };
  };
  f2(dbedtCodMun, [](TField* f) { PesquisaCidades({f}, {QStringLiteral("CODIGO")}, false); },
     [this] { AtualizaCidade(); });
  f2(dbedtContador,
     [](TField* f) {
       PesquisaResponsaveis({f}, {QStringLiteral("CODIGO")}, QStringLiteral("CONTADOR = '1'"));
     },
     [this] { AtualizaContador(); });
  f2(dbedtCnae, [](TField* f) { PesquisaCNAE({f}, {QStringLiteral("CODIGO")}); }, {});
  f2(dbedtGrupoLP,
     [](TField* f) {
       PesquisaLancPadrao({f}, {QStringLiteral("GRUPO")}, QStringLiteral("CODIGO = '00000'"),
                          false);
     },
     {});
  f2(dbedtCodCentral,
     [this](TField* f) {
       PesquisaEmpresas({f}, {QStringLiteral("CODIGO")},
                        FiltroCentralizadoras(TextoCampo("CODIGO")));
     },
     [this] { dbedtCodCentralChange(); });
  f2(dbedtMoeda, [](TField* f) { PesquisaIndices({f}, {QStringLiteral("CODIGO")}); },
     [this] { AtualizaMoeda(); });
  dbedtCodCentral->OnChange = [this] { dbedtCodCentralChange(); };
  for (QComboBox* c : {cboSimples, cboTipoEnt, cboTercSetor})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { GravaListas(); });
  connect(cboTipoHist, &QComboBox::currentIndexChanged, this, [this] {
    if (carregando_ || !cboTipoHist->isEnabled()) return;
    tipoHistEscolhido_ = ValorLista(cboTipoHist);
    GravaListas();
  });
  connect(cboTipoDoc, &QComboBox::currentIndexChanged, this, [this] { cboTipoDocChange(); });
  medtNumDoc->OnChange = [this] {
    if (!carregando_) GravaCampo("NUM_DOC", SoDigitos(medtNumDoc->Text()));
  };
  connect(cboAno->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // OK checks the year itself.
    if (FocoEm(bbtnOk)) return;
    if (!cboAnoExit()) QTimer::singleShot(0, cboAno, [a = cboAno] { a->setFocus(); });
  });
  connect(pgcEmpresa, &QTabWidget::currentChanged, this, [this] {
    if (pgcEmpresa->currentWidget() == shtContabil) AtualizaMoeda();
  });
  // Once the code check turned an insert into the edit of that company, its lists, labels
  // and partners are loaded.
  const auto anterior = static_cast<TKitDBComboEdit*>(dbedtCodigo)->OnExit;
  dbedtCodigo->OnExit = [this, anterior] {
    if (anterior) anterior();
    if (Editando()) ExecutaProtegido([this] { CarregaDoRegistro(); });
  };
}

bool TfrmEmpresasCad::cboAnoExit() {
  if (carregando_ || FocoEm(bbtnCancela)) return true;
  const QString ano = NormalizaAnoEmpresa(cboAno->currentText());
  if (ano.isEmpty()) {
    Aviso(QStringLiteral("Ano informado esta incorreto."));
    return false;
  }
  if (cboAno->currentText() != ano) cboAno->setCurrentText(ano);
  GravaCampo("ANOCTB", ano);
  return true;
}

bool TfrmEmpresasCad::OfereceCadastro(const char* campo, const QString& codigo,
                                      bool (*cadastra)(QWidget*, const QString&)) {
  const QString chave = QString::fromLatin1(campo) + QLatin1Char('=') + codigo;
  if (oferecido_ == chave) {
    oferecido_.clear();
    return true;
  }
  cadastra(this, codigo);
  oferecido_ = chave;
  return false;  // the focus goes back to the field
}

bool TfrmEmpresasCad::dbedtCodMunExit() {
  GravaCampo("COD_MUN", TextoSemMascara(TextoCampo("COD_MUN"), 7, true));
  AtualizaCidade();
  if (FocoEm(bbtnOk) || FocoEm(bbtnCancela)) return true;
  const QString c = TextoCampo("COD_MUN");
  if (c.isEmpty() || ExisteCodigo(QStringLiteral("GECD"), c)) return true;
  const bool sai = OfereceCadastro("COD_MUN", c, CadastraCidade);
  AtualizaCidade();
  return sai;
}

bool TfrmEmpresasCad::dbedtCnaeExit() {
  const QString c = TextoSemMascara(TextoCampo("CNAE"), 7, true);
  GravaCampo("CNAE", c);
  if (c.isEmpty() || FocoEm(bbtnCancela) || ExisteCodigo(QStringLiteral("GECN"), c)) return true;
  return OfereceCadastro("CNAE", c, CadastraCnae);
}

bool TfrmEmpresasCad::dbedtContadorExit() {
  if (FocoEm(bbtnCancela)) return true;
  const QString c = NormalizaCodigoEmpresa(TextoCampo("CONTADOR"));
  GravaCampo("CONTADOR", c);
  if (c == QLatin1String("0000")) {
    lblContador->clear();
    return true;
  }
  bool sai = true;
  if (FlagResponsavel(c, QStringLiteral("CONTADOR")) != QLatin1String("1"))
    sai = OfereceCadastro("CONTADOR", c, [](QWidget* pai, const QString& codigo) {
      return CadastraPessoa(pai, codigo, true);
    });
  AtualizaContador();
  return sai;
}

void TfrmEmpresasCad::cboTipoDocChange() {
  if (carregando_) return;
  const bool cpf = cboTipoDoc->currentIndex() == 1;
  lblNumDoc->setText(cpf ? QStringLiteral("C.P.F.") : QStringLiteral("C.N.P.J."));
  // Digits typed so far are carried over when they fit the new kind.
  const QString digitos = SoDigitos(medtNumDoc->Text());
  const QString numero = TextoCampo("NUM_DOC");
  QString novo;
  if (!cpf && numero.size() <= 11)
    novo = digitos;
  else if (cpf && numero.size() >= 12)
    novo = digitos.mid(3);
  carregando_ = true;
  medtNumDoc->SetEditMask(QString::fromLatin1(cpf ? kMascaraCPF : kMascaraCNPJ));
  medtNumDoc->SetText(novo);
  carregando_ = false;
  GravaCampo("NUM_DOC", SoDigitos(medtNumDoc->Text()));
  GravaListas();
  medtNumDoc->setFocus(Qt::OtherFocusReason);
}

bool TfrmEmpresasCad::medtNumDocExit() {
  if (FocoEm(cboTipoDoc) || FocoEm(bbtnCancela)) return true;
  GravaCampo("NUM_DOC", SoDigitos(medtNumDoc->Text()));
  // Nothing typed is nothing to correct: OK tells that the number is wanted, once.
  if (SoDigitos(medtNumDoc->Text()).isEmpty()) return true;
  if (ValidaCNPJCPF(SoDigitos(medtNumDoc->Text()))) return true;
  // Yes (correct it) is the answer an Enter gives: a wrong number is kept only on purpose.
  return MessageDlg(QStringLiteral("Número do documento inválido !\rCorrigir ?"),
                    QStringLiteral("Atenção !"), mtWarning, mbYesNo, mbYes) != mrYes;
}

void TfrmEmpresasCad::dbedtCodCentralChange() {
  if (carregando_) return;
  const bool cheio = !dbedtCodCentral->Text().trimmed().isEmpty();
  if (cheio) {
    ListaCentralizadora(true);
    cboTipoHist->setEnabled(false);
    cboTipoHist->setCurrentIndex(2);
  } else {
    cboTipoHist->setEnabled(true);
    const int alheio =
        tipoHistEscolhido_.isEmpty() ? -1 : cboTipoHist->findData(tipoHistEscolhido_);
    const int i = tipoHistEscolhido_.isEmpty() ? 0 : tipoHistEscolhido_.toInt();
    cboTipoHist->setCurrentIndex(alheio >= 0 ? alheio : (i == 1 ? 1 : 0));
  }
}

bool TfrmEmpresasCad::dbedtCodCentralExit() {
  if (FocoEm(bbtnCancela)) return true;
  const QString c = TextoCampo("CODCENTRAL");
  if (!c.isEmpty()) {
    const QString normal = NormalizaCodigoEmpresa(c);
    GravaCampo("CODCENTRAL", normal);
    const QString erro = VerificaCentralizadora(TextoCampo("CODIGO"), normal);
    if (!erro.isEmpty()) {
      MessageDlg(erro, QStringLiteral("Aviso !"), mtWarning, mbOK);
      return false;
    }
  } else {
    ListaCentralizadora(false);
  }
  dbedtCodCentralChange();
  GravaListas();
  return true;
}

bool TfrmEmpresasCad::dbedtMoedaExit() {
  const QString c = TextoCampo("MOEDA");
  if (!c.isEmpty()) GravaCampo("MOEDA", PreencheCampoCodigo(c, 3));
  AtualizaMoeda();
  if (c.isEmpty() || !lblMoeda->text().isEmpty() || FocoEm(bbtnCancela)) return true;
  // The currencies' register asks "Código inexistente. Deseja cadastrar ?" first.
  CadastraMoeda(this, TextoCampo("MOEDA"));
  AtualizaMoeda();
  return true;
}

bool TfrmEmpresasCad::dbedtEmailExit() {
  if (FocoEm(bbtnCancela)) return true;
  if (EmailEmpresaValido(TextoCampo("E_MAIL"))) return true;
  Aviso(kEmailEmpresaInvalido);
  return false;
}

// ---- closing ---------------------------------------------------------------------------------

void TfrmEmpresasCad::reject() {
  if (!Editando()) {
    TfrmPadraoCad::reject();
    return;
  }
  QPointer<QWidget> foco = QApplication::focusWidget();
  if (MessageDlg(QStringLiteral("Deseja cancelar operação ?"), QStringLiteral("Confirmação !"),
                 mtConfirmation, mbYesNo, mbNo) == mrYes) {
    QDialog::reject();
    return;
  }
  if (foco && foco->window() == this && foco->isVisible() && foco->isEnabled())
    foco->setFocus(Qt::OtherFocusReason);
  else
    dbedtNome->setFocus();
}

// ---- OK --------------------------------------------------------------------------------------

void TfrmEmpresasCad::EmpresaOkClick() {
  TDataSet* d = Dados();
  if (!d || (d->State() != dsEdit && d->State() != dsInsert)) return;
  d->UpdateRecord();  // what the focused edit still holds
  QString campo;
  QString erro = VerificaEmpresa(*d, &campo);
  // Without a code its field's check would open the look-up: OK tells it instead.
  if (campo == QLatin1String("CODIGO")) {
    Aviso(erro);
    dbedtCodigo->setFocus();
    return;
  }
  // OK by its letter, or a click after a refusal, left no field: their checks run again, the
  // first refusal is the only box, and a typed code that turned into an edit of the existing
  // company shows it first.
  const TDataSetState antes = d->State();
  if (!TCustomComboEdit::CheckFields(this) || d->State() != antes) return;
  // The e-mail's page may not be on show, and a hidden field's check does not run.
  if (!EmailEmpresaValido(TextoCampo("E_MAIL"))) {
    pgcEmpresa->setCurrentWidget(shtCadastrais);
    Aviso(kEmailEmpresaInvalido);
    dbedtEmail->setFocus();
    return;
  }
  if (!cboAnoExit()) {
    pgcEmpresa->setCurrentWidget(shtCadastrais);
    cboAno->setFocus();
    return;
  }
  NormalizaEmpresa(*d);
  erro = VerificaEmpresa(*d, &campo);
  if (!erro.isEmpty()) {
    Aviso(erro);
    if (campo == QLatin1String("CODIGO")) {
      dbedtCodigo->setFocus();
    } else if (campo == QLatin1String("NOME")) {
      dbedtNome->setFocus();
    } else if (campo == QLatin1String("NUM_DOC")) {
      pgcEmpresa->setCurrentWidget(shtComplementos);
      cboTipoDoc->setCurrentIndex(0);
      medtNumDoc->setFocus();
    } else {
      pgcEmpresa->setCurrentWidget(shtCadastrais);
      (campo == QLatin1String("ANOCTB") ? static_cast<QWidget*>(cboAno) : dbedtNomeRed)
          ->setFocus();
    }
    return;
  }
  const QString codigo = TextoCampo("CODIGO");
  const bool inserindo = d->State() == dsInsert;
  // Another station may have taken the code since it was typed.
  if (inserindo && ExisteCodigo(QStringLiteral("GECE"), codigo)) {
    Aviso(QStringLiteral("Código já cadastrado. Informe outro código."));
    dbedtCodigo->setFocus();
    return;
  }
  const QString central = VerificaCentralizadora(codigo, TextoCampo("CODCENTRAL"));
  if (!central.isEmpty()) {
    MessageDlg(central, QStringLiteral("Aviso !"), mtWarning, mbOK);
    pgcEmpresa->setCurrentWidget(shtContabil);
    dbedtCodCentral->setFocus();
    return;
  }
  if (TextoCampo("TERC_SETOR").isEmpty()) GravaCampo("TERC_SETOR", QStringLiteral("1"));
  if (TextoCampo("TIPO_DOC").isEmpty()) GravaCampo("TIPO_DOC", QStringLiteral("0"));
  const QString ano = TextoCampo("ANOCTB");
  // The folders first: a row without its folder would be a company nobody can open.
  QString erroPasta;
  if (!CriaPastasEmpresa(DiretorioDados, codigo, ano, &erroPasta)) {
    Aviso(erroPasta);
    return;
  }
  const QString item = codigo + QStringLiteral(" - ") + TextoCampo("NOME");
  d->Post();
  lblCidade->clear();
  lblContador->clear();
  const bool fecha = !inserindo || AbertoDeOutroForm;
  if (!fecha) {
    d->Insert();
    CarregaDoRegistro();
    dbedtCodigo->setFocus(Qt::OtherFocusReason);
  }
  AtualizaListaEmpresas(codigo);
  if (!inserindo && EmpresaConfigurada(DiretorioDados, codigo, ano)) {
    accept();
    return;
  }
  MessageDlg(QStringLiteral("Lembre-se de fazer a associação dos sócios, após a conclusão do "
                            "cadastro desta empresa."),
             QStringLiteral("Aviso !"), mtWarning, mbOK);
  const QString pergunta =
      QStringLiteral("Empresa cadastrada com sucesso !\r") +
      QStringLiteral("Antes de iniciar o uso desta empresa, é necessário configurar seu Plano "
                     "de Contas. Para isso, existe um módulo no menu \"Empresas/"
                     "Configurações\", que determina a máscara do plano, o grupo de contas e "
                     "suas contas chaves. \r") +
      QStringLiteral("Deseja configurar plano de contas desta empresa agora ?");
  if (MessageDlg(pergunta, QStringLiteral("Importante !"), mtConfirmation, mbYesNo) == mrYes) {
    // Opened from inside the dialog, the configuration went behind the companies' window,
    // which took the focus back when the dialog closed.
    DepoisDeFechar = [item] { ConfiguraEmpresa(item); };
    accept();
    return;
  }
  if (fecha) {
    accept();
    return;
  }
  pgcEmpresa->setCurrentWidget(shtCadastrais);
}
