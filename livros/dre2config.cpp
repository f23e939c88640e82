#include "livros/dre2config.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/campos.h"
#include "core/desfazer.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/plano.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitmaskedits.h"
#include "uikit/modalminimiser.h"

namespace ui = platform::ui;

std::function<void(int)> CopiaDre2AntesDaLinha;

namespace {

struct TLinhaCgdr {
  QString GRUPO, TIPO, ITEM, DESCR;
};

QString Dre2Campo(const TDataSet& t, const char* nome) {
  return t.FieldByName(QString::fromLatin1(nome))->AsString();
}

void Dre2Aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção!")) {
  ui::MessageBox(texto, titulo, ui::MB_OK | ui::MB_ICONWARNING);
}

void AbreCgdr(TZrTable& t, const QString& empresa) {
  if (!AbreArquivo(t, QStringLiteral("CGDR"), empresa, {}, {}, false, false, true))
    throw std::runtime_error("CGDR " + empresa.toStdString());
}

std::vector<TLinhaCgdr> LeCgdr(TZrTable& t) {
  std::vector<TLinhaCgdr> v;
  for (t.First(); !t.Eof(); t.Next())
    v.push_back({Dre2Campo(t, "GRUPO"), Dre2Campo(t, "TIPO"), Dre2Campo(t, "ITEM"),
                 Dre2Campo(t, "DESCR")});
  return v;
}

void ApagaCgdr(TZrTable& t) {
  t.First();
  while (!t.Eof()) t.Delete();  // Delete moves to the next live row
}

void GravaCgdr(TZrTable& t, const std::vector<TLinhaCgdr>& linhas, bool comSeam) {
  for (size_t i = 0; i < linhas.size(); ++i) {
    if (comSeam && CopiaDre2AntesDaLinha) CopiaDre2AntesDaLinha(int(i));
    t.Append();
    t.FieldByName(QStringLiteral("GRUPO"))->SetAsString(linhas[i].GRUPO);
    t.FieldByName(QStringLiteral("TIPO"))->SetAsString(linhas[i].TIPO);
    t.FieldByName(QStringLiteral("ITEM"))->SetAsString(linhas[i].ITEM);
    t.FieldByName(QStringLiteral("DESCR"))->SetAsString(linhas[i].DESCR);
    t.Post();
  }
}

// The grid's and the listing's text of a row.
QString DescricaoCgdr(const QString& tipo, const QString& descr) {
  return TextoTipoDre2(tipo).isEmpty() ? QString() : descr;
}

}  // namespace

QString TextoTipoDre2(const QString& tipo) {
  const QString t = tipo.trimmed();
  if (t == QLatin1String("1")) return QStringLiteral("1 - Grupo");
  if (t == QLatin1String("2")) return QStringLiteral("2 - Conta");
  if (t == QLatin1String("3")) return QStringLiteral("3 - Total");
  return {};
}

bool ExisteConfiguracaoDre2(const QString& empresa) {
  return ExisteTabela(QDir(DiretorioDados).filePath(empresa + QStringLiteral("/CGDR.DBF")));
}

bool CopiaConfiguracaoDre2(const QString& origem, const QString& destino) {
  if (origem.trimmed().isEmpty() || destino.trimmed().isEmpty() || origem == destino)
    throw std::invalid_argument("CopiaConfiguracaoDre2");
  if (!ExisteConfiguracaoDre2(origem)) return false;
  TZrTable fonte, alvo;
  AbreCgdr(fonte, origem);
  const std::vector<TLinhaCgdr> novas = LeCgdr(fonte);
  AbreCgdr(alvo, destino);
  const std::vector<TLinhaCgdr> antigas = LeCgdr(alvo);
  TDesfazer desfazer;
  desfazer.Registra([&alvo, &antigas] {
    if (alvo.State() != dsBrowse) alvo.Cancel();
    ApagaCgdr(alvo);
    GravaCgdr(alvo, antigas, false);
  });
  ApagaCgdr(alvo);
  GravaCgdr(alvo, novas, true);
  desfazer.Confirma();
  return true;
}

// ---- copy dialog --------------------------------------------------------------------------

TfrmDemResMod2Exp::TfrmDemResMod2Exp(const QString& origem, const QString& linhaOrigem,
                                     QWidget* parent)
    : QDialog(parent), origem_(origem) {
  setObjectName(QStringLiteral("frmDemResMod2Exp"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Exportar configurações de relatório"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Empresa origem"), this));
  lblOrigem = new QLabel(linhaOrigem, this);
  lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
  lblOrigem->setFrameShape(QFrame::StyledPanel);
  v->addWidget(lblOrigem);
  auto* l = new QLabel(QStringLiteral("Empresa &destino"), this);
  cmbDestino = new QComboBox(this);
  cmbDestino->setObjectName(QStringLiteral("cmbDestino"));
  cmbDestino->setMinimumWidth(340);
  l->setBuddy(cmbDestino);
  v->addWidget(l);
  v->addWidget(cmbDestino);
  auto* h = new QHBoxLayout;
  h->addStretch();
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  h->addWidget(bbtnOk);
  h->addWidget(bbtnCancela);
  v->addLayout(h);
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true))
    for (gece.First(); !gece.Eof(); gece.Next())
      cmbDestino->addItem(Dre2Campo(gece, "CODIGO").trimmed() + QStringLiteral(" - ") +
                          Dre2Campo(gece, "NOME").trimmed());
  cmbDestino->setCurrentIndex(-1);
  connect(bbtnOk, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDemResMod2Exp::bbtnOkClick() {
  if (cmbDestino->currentIndex() < 0) {
    Dre2Aviso(QStringLiteral("Empresa \"destino\" não foi selecionada."), QStringLiteral("Atenção !"));
    cmbDestino->setFocus();
    return;
  }
  const QString destino = cmbDestino->currentText().left(4);
  if (destino == origem_) {
    Dre2Aviso(QStringLiteral("Empresa \"origem\" e \"destino\" são as mesmas."));
    cmbDestino->setFocus();
    return;
  }
  if (!ExisteConfiguracaoDre2(origem_)) return;
  if (ExisteConfiguracaoDre2(destino) &&
      ui::MessageBox(QStringLiteral("Empresa destino já possui arquivo de configurações, deseja "
                                    "sobrepor?"),
                     QStringLiteral("Confirmação!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
    return;
  bool copiou = false;
  try {
    copiou = CopiaConfiguracaoDre2(origem_, destino);
  } catch (const std::exception&) {
    ui::MessageBox(QStringLiteral("Problemas foram detectados ao exportar configurações, feche o "
                                  "sistema e tente novamente."),
                   QStringLiteral("Informação!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    return;
  }
  if (copiou)
    ui::MessageBox(QStringLiteral("Arquivo de configurações exportado com sucesso!"),
                   QStringLiteral("Informação!"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// ---- edit dialog --------------------------------------------------------------------------

TfrmDemResMod2Cad::TfrmDemResMod2Cad(const QString& empresa, const QString& ano,
                                     const QString& mascara, QWidget* parent)
    : TfrmPadraoCad(parent), empresa_(empresa), ano_(ano), mascara_(mascara) {
  setWindowTitle(QStringLiteral("Demostração Resultado - Modelo 2"));
  lblCodigo->setText(QStringLiteral("&Grupo :"));
  dbedtCodigo->SetDataField(QStringLiteral("GRUPO"));
  dbedtCodigo->SetMaxLength(2);
  dbedtCodigo->setFixedWidth(60);
  lblNome->setText(QStringLiteral("&Nome :"));
  dbedtNome->SetDataField(QStringLiteral("DESCR"));
  dbedtNome->SetMaxLength(40);
  dbCmbTipo = new TKitDBComboBox(this);
  dbCmbTipo->setObjectName(QStringLiteral("dbCmbTipo"));
  dbCmbTipo->SetDataField(QStringLiteral("TIPO"));
  dbCmbTipo->SetItems({QStringLiteral("1 - Grupo"), QStringLiteral("2 - Conta"),
                       QStringLiteral("3 - Total")});
  dbCmbTipo->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  dbCmbTipo->SetEnableValues(true);
  dbEdtItem = new TDBEdit(this);
  dbEdtItem->setObjectName(QStringLiteral("dbEdtItem"));
  dbEdtItem->SetDataField(QStringLiteral("ITEM"));
  dbEdtItem->SetMaxLength(2);
  dbEdtItem->setFixedWidth(60);
  edtConta = new TMaskEdit(this);
  edtConta->setObjectName(QStringLiteral("edtConta"));
  edtConta->SetEditMask(mascara_);
  AdicionaCampo(QStringLiteral("&Tipo :"), dbCmbTipo);
  AdicionaCampo(QStringLiteral("&Item :"), dbEdtItem);
  AdicionaCampo(QStringLiteral("&Conta :"), edtConta);
  lblItem = qobject_cast<QLabel*>(grdCampos->itemAtPosition(grdCampos->rowCount() - 2, 0)->widget());
  lblConta = qobject_cast<QLabel*>(grdCampos->itemAtPosition(grdCampos->rowCount() - 1, 0)->widget());

  // From the type of the current row.
  const QString tipo = DataSourceAtual && DataSourceAtual->DataSet()
                           ? Dre2Campo(*DataSourceAtual->DataSet(), "TIPO").trimmed()
                           : QString();
  MostraConta(tipo == QLatin1String("2"));
  if (tipo == QLatin1String("2")) {
    const QString descr = Dre2Campo(*DataSourceAtual->DataSet(), "DESCR").trimmed();
    const qsizetype branco = descr.indexOf(QLatin1Char(' '));
    edtConta->SetText(branco < 0 ? descr : descr.left(branco).trimmed());
  }
  dbCmbTipo->OnChange = [this] { ExecutaProtegido([this] { dbCmbTipoChange(); }); };
  // Choosing a group or total sets the item to "00": the new combination is checked as the
  // type is left, as after the group and the item.
  saidaTipo_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        auto noTipo = [this](QWidget* w) {
          return w && (w == dbCmbTipo || dbCmbTipo->isAncestorOf(w));
        };
        // towards OK the check runs there, once
        if (noTipo(antes) && !noTipo(agora) && agora != bbtnCancela && agora != bbtnOk &&
            isVisible())
          ExecutaProtegido([this] { dbCmbTipoExit(); });
      });
  connect(dbedtCodigo, &QLineEdit::editingFinished, this,
          [this] { ExecutaProtegido([this] { dbedtGrupoExit(); }); });
  connect(dbEdtItem, &QLineEdit::editingFinished, this,
          [this] { ExecutaProtegido([this] { dbEdtItemExit(); }); });
  edtConta->OnButtonClick = [this] { ExecutaProtegido([this] { edtContaButtonClick(); }); };
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      if (TField* f = dbedtCodigo->GetField())
        PesquisaDREMod2({f}, {QStringLiteral("GRUPO")}, empresa_);
    });
  };
}

TfrmDemResMod2Cad::~TfrmDemResMod2Cad() {
  // the focus moves while the controls go: no check on a half-destroyed form
  disconnect(saidaTipo_);
}

void TfrmDemResMod2Cad::MostraConta(bool conta) {
  lblNome->setText(conta ? QStringLiteral("Conta") : QStringLiteral("&Nome :"));
  dbEdtItem->setEnabled(conta);
  edtConta->setVisible(conta);
  lblConta->setVisible(conta);
  dbedtNome->setEnabled(!conta);
}

void TfrmDemResMod2Cad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  const bool inserindo = d && d->State() == dsInsert;
  dbedtCodigo->setEnabled(inserindo && !AbertoDeOutroForm);
  if (!inserindo) {
    dbCmbTipo->setEnabled(false);
    dbEdtItem->setEnabled(false);
    if (edtConta->isVisible())
      edtConta->setFocus();
    else
      dbedtNome->setFocus();
  }
}

void TfrmDemResMod2Cad::dbCmbTipoChange() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  const bool conta = dbCmbTipo->currentIndex() == 1;
  if (!conta && d && (d->State() == dsInsert || d->State() == dsEdit)) {
    // the type first: the record's change redraws the box from its field
    if (const QString tipo = dbCmbTipo->ReadComboValue(); !tipo.isEmpty())
      d->FieldByName(QStringLiteral("TIPO"))->SetAsString(tipo);
    d->FieldByName(QStringLiteral("ITEM"))->SetAsString(QStringLiteral("00"));
  }
  MostraConta(conta);
  if (conta) dbEdtItem->setFocus();
}

// Closing the dialog cancels the row first, and the edit that loses the focus then shows the
// browsed row: nothing is written then.
static bool Dre2Editando(const TDataSet* d) {
  return d && (d->State() == dsInsert || d->State() == dsEdit);
}

bool TfrmDemResMod2Cad::dbedtGrupoExit() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!Dre2Editando(d) || dbedtCodigo->Text().trimmed().isEmpty()) return true;
  d->FieldByName(QStringLiteral("GRUPO"))->SetAsString(ZerosEsquerda(dbedtCodigo->Text(), 2));
  return verifica();
}

void TfrmDemResMod2Cad::dbEdtItemExit() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!Dre2Editando(d) || dbEdtItem->Text().trimmed().isEmpty()) return;
  d->FieldByName(QStringLiteral("ITEM"))->SetAsString(ZerosEsquerda(dbEdtItem->Text(), 2));
  verifica();
}

void TfrmDemResMod2Cad::dbCmbTipoExit() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!Dre2Editando(d)) return;
  // the box writes its field as it loses the focus, which may come after this
  if (const QString tipo = dbCmbTipo->ReadComboValue(); !tipo.isEmpty())
    d->FieldByName(QStringLiteral("TIPO"))->SetAsString(tipo);
  verifica();
}

void TfrmDemResMod2Cad::edtContaButtonClick() {
  PesquisaPlanoContas({edtConta}, {QStringLiteral("CODIGO")}, empresa_, ano_, QString());
}

bool TfrmDemResMod2Cad::verifica() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d) return true;
  const QString grupo = Dre2Campo(*d, "GRUPO").trimmed(), tipo = Dre2Campo(*d, "TIPO").trimmed(),
                item = Dre2Campo(*d, "ITEM").trimmed();
  if (grupo.isEmpty() || tipo.isEmpty() || item.isEmpty() || d->State() != dsInsert) return true;
  TZrTable outra;
  AbreCgdr(outra, empresa_);
  if (!outra.LocalizaChave({grupo, tipo, item})) return true;
  if (ui::MessageBox(QStringLiteral("Esta combinação de grupo+tipo+item já existe. Deseja "
                                    "alterá-lo ?"),
                     QStringLiteral("Atenção !"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) {
    dbedtCodigo->setFocus();
    return false;
  }
  const QVariantList digitado = ValoresDoRegistro(*d);
  d->Cancel();
  auto* t = dynamic_cast<TZrTable*>(d);
  if (!t || !t->LocalizaChave({grupo, tipo, item})) {
    // Another station deleted the row while the question was open: the insert goes on.
    d->Append();
    AplicaValores(*d, digitado);
    Dre2Aviso(QStringLiteral("Esta combinação de grupo+tipo+item foi excluída em outra estação. "
                             "A inclusão continua."));
    dbedtCodigo->setFocus();
    return false;
  }
  d->Edit();
  dbedtCodigo->setEnabled(false);
  dbCmbTipo->setEnabled(false);
  dbEdtItem->setEnabled(false);
  MostraConta(tipo == QLatin1String("2"));
  if (tipo == QLatin1String("2")) {
    const QString descr = Dre2Campo(*d, "DESCR").trimmed();
    const qsizetype branco = descr.indexOf(QLatin1Char(' '));
    edtConta->SetText(branco < 0 ? descr : descr.left(branco));
    edtConta->setFocus();
  } else {
    dbedtNome->setFocus();
  }
  return true;
}

bool TfrmDemResMod2Cad::VerificaRegistro() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d) return false;
  const QString grupo = ZerosEsquerda(Dre2Campo(*d, "GRUPO"), 2);
  if (Dre2Campo(*d, "GRUPO").trimmed().isEmpty() || grupo == QLatin1String("00")) {
    Dre2Aviso(QStringLiteral("Grupo não foi preenchido corretamente."));
    dbedtCodigo->setFocus();
    return false;
  }
  d->FieldByName(QStringLiteral("GRUPO"))->SetAsString(grupo);
  const QString tipo = Dre2Campo(*d, "TIPO").trimmed();
  if (TextoTipoDre2(tipo).isEmpty()) {
    Dre2Aviso(QStringLiteral("Tipo não foi preenchido corretamente."));
    dbCmbTipo->setFocus();
    return false;
  }
  const QString item = ZerosEsquerda(Dre2Campo(*d, "ITEM"), 2);
  d->FieldByName(QStringLiteral("ITEM"))->SetAsString(tipo == QLatin1String("2") ? item
                                                                                 : QStringLiteral("00"));
  if (tipo == QLatin1String("2") && item == QLatin1String("00")) {
    Dre2Aviso(QStringLiteral("Item não pode ser \"00\" para o tipo \"Conta\"."));
    dbEdtItem->setFocus();
    return false;
  }
  // The statement prints every row of a combination: a second one would print twice. A
  // combination typed and confirmed at once never passed the checks on leaving the fields.
  if (d->State() == dsInsert && (!verifica() || d->State() != dsInsert)) return false;
  // The account as the chart stores it: a code typed short names its account.
  TContextoPlano plano;
  TContextoPlano::DaConfiguracao(empresa_, ano_, plano);
  const QString conta = NormalizaCodigoDigitado(edtConta->displayText(), plano).codigo.trimmed();
  if (edtConta->isVisibleTo(this) && conta.isEmpty()) {
    Dre2Aviso(QStringLiteral("Campo conta esta em branco."));
    edtConta->setFocus();
    return false;
  }
  if (!edtConta->isVisibleTo(this) && Dre2Campo(*d, "DESCR").trimmed().isEmpty()) {
    Dre2Aviso(QStringLiteral("Campo nome esta em branco."));
    dbedtNome->setFocus();
    return false;
  }
  if (edtConta->isVisibleTo(this)) {
    QString descr = conta;
    TZrTable pc;
    if (AbreArquivo(pc, QStringLiteral("CGPC"), empresa_, ano_, {}, false, false, true) &&
        pc.LocalizaChave({conta}))
      descr += QStringLiteral(" - ") + Dre2Campo(pc, "NOME").trimmed();
    d->FieldByName(QStringLiteral("DESCR"))->SetAsString(descr.left(40));
    edtConta->SetText(QString());
    MostraConta(false);
  }
  return true;
}

// ---- browse -------------------------------------------------------------------------------

TfrmDemResultMod2::TfrmDemResultMod2(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Demonstração de Resultado - Modelo 2"));
  empresa_ = EmpresaAtual;
  ano_ = AnoAtual;
  mascara_ = MascaraConta;
  nomeEmpresa_ = NomeEmpresaAtual;
  {
    TZrTable gece;
    if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
        gece.LocalizaChave({empresa_}))
      nomeEmpresa_ = Dre2Campo(gece, "NOME").trimmed();
  }
  if (!AbreTabela(QStringLiteral("CGDR"), empresa_)) return;
  // The grid's texts only: the edit form's controls take the stored values, or the type box
  // would find no value in "1 - Grupo" and show nothing once its field is written.
  tab->FieldByName(QStringLiteral("TIPO"))->OnGetText = [](TField& f, QString& texto, bool exibe) {
    texto = exibe ? TextoTipoDre2(f.AsString()) : f.AsString();
  };
  tab->FieldByName(QStringLiteral("DESCR"))->OnGetText = [this](TField& f, QString& texto,
                                                                bool exibe) {
    texto = exibe ? DescricaoCgdr(Dre2Campo(*tab, "TIPO"), f.AsString()) : f.AsString();
  };
  AdicionaColuna(QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 50);
  AdicionaColuna(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 80);
  AdicionaColuna(QStringLiteral("ITEM"), QStringLiteral("Item"), 40);
  AdicionaColuna(QStringLiteral("DESCR"), QStringLiteral("Descrição"), 300);

  mnuProcurar->setVisible(false);
  PageControl->setTabVisible(PageControl->indexOf(shtRelatorio), false);
  mnuRelatorio->disconnect();
  connect(mnuRelatorio, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuRelatorioCadClick(); }); });
  mnuExportar = NovaAcao(this, "mnuExportar", QStringLiteral("E&xportar"),
                         QKeySequence(QStringLiteral("Ctrl+E")),
                         QStringLiteral("Exportar configurações<Ctrl+E>|Exportar configurações"));
  TlBar->insertAction(mnuSair, mnuExportar);
  ppmnuConsulta->insertAction(mnuSair, mnuExportar);
  connect(mnuExportar, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuExportarClick(); }); });
}

TfrmPadraoCad* TfrmDemResultMod2::CriaCadastro() {
  return new TfrmDemResMod2Cad(empresa_, ano_, mascara_, this);
}

void TfrmDemResultMod2::mnuExportarClick() {
  TfrmDemResMod2Exp dlg(empresa_,
                        empresa_ + QStringLiteral(" - ") + nomeEmpresa_ + QStringLiteral("   ANO: ") + ano_,
                        this);
  ui::ExecDialog(dlg);
}

void TfrmDemResultMod2::mnuRelatorioCadClick() {
  std::unique_ptr<TReport> r = CriaListagemDre2(empresa_, nomeEmpresa_);
  ProcessaPreview(*r);
}

// ---- listing ------------------------------------------------------------------------------

std::unique_ptr<TReport> CriaListagemDre2(const QString& empresa, const QString& nome) {
  // The report's events own the rows they walk.
  struct TEstadoListagemDre2 {
    std::vector<TLinhaCgdr> linhas;
    size_t pos = 0;
    bool iniciado = false;
  };
  auto r = std::make_unique<TReport>();
  auto p = std::make_shared<TEstadoListagemDre2>();
  {
    TZrTable t;
    AbreCgdr(t, empresa);
    p->linhas = LeCgdr(t);
  }
  r->Title = QStringLiteral("CADASTRO DE DEMONSTRACAO DE RESULTADOS MODELO 2");
  r->Page.Orientation = TPageOrientation::Portrait;
  r->Font = QFont(QStringLiteral("Courier New"), 8);
  const int lh = r->LineHeight(r->Font);
  const int w = r->TextWidth(r->Font, QStringLiteral("M"));
  auto rot = [lh](TRBand* b, const QString& nome, const QString& texto, int x, int y, int larg,
                  TTextAlign al = TTextAlign::Left) {
    return b->AddLabel(nome, texto, x, y, larg, lh, al);
  };
  TRBand* cab = r->AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  cab->Height = 7 * lh;
  rot(cab, QStringLiteral("lblEmp"), QStringLiteral("EMPRESA: ") + empresa + QStringLiteral(" - ") + nome,
      0, 0, 70 * w);
  TRLabel* pag = rot(cab, QStringLiteral("lblPagina"), {}, 70 * w, 0, 20 * w, TTextAlign::Right);
  rot(cab, QStringLiteral("lblTitulo"), r->Title, 0, lh, 90 * w);
  rot(cab, QStringLiteral("lblCNPJ_IE"), TZrEmpresa().LinhaDocumentos(empresa, true, true, true), 0,
      2 * lh, 90 * w);
  rot(cab, QStringLiteral("lblLinha1"), QString(90, QLatin1Char('-')), 0, 4 * lh, 90 * w);
  rot(cab, QStringLiteral("lblGrupo"), QStringLiteral("GRUPO"), 0, 5 * lh, 6 * w);
  rot(cab, QStringLiteral("lblTipo"), QStringLiteral("TIPO"), 7 * w, 5 * lh, 12 * w);
  rot(cab, QStringLiteral("lblItem"), QStringLiteral("ITEM"), 20 * w, 5 * lh, 5 * w);
  rot(cab, QStringLiteral("lblDescr"), QStringLiteral("DESCRICAO / CONTA"), 26 * w, 5 * lh, 60 * w);
  rot(cab, QStringLiteral("lblLinha2"), QString(90, QLatin1Char('-')), 0, 6 * lh, 90 * w);
  TRBand* det = r->AddBand(TRBandType::Detail, QStringLiteral("Detalhe"));
  det->Height = lh;
  TRLabel* g = rot(det, QStringLiteral("dbGrupo"), {}, 0, 0, 6 * w);
  TRLabel* t = rot(det, QStringLiteral("dbTipo"), {}, 7 * w, 0, 12 * w);
  TRLabel* i = rot(det, QStringLiteral("dbItem"), {}, 20 * w, 0, 5 * w);
  TRLabel* d = rot(det, QStringLiteral("dbDescr"), {}, 26 * w, 0, 60 * w);
  det->BeforePrint = [p, g, t, i, d](TRBand&, bool& imprime) {
    imprime = p->pos < p->linhas.size();
    if (!imprime) return;
    const TLinhaCgdr& l = p->linhas[p->pos];
    g->Caption = l.GRUPO;
    t->Caption = TextoTipoDre2(l.TIPO);
    i->Caption = l.ITEM;
    d->Caption = DescricaoCgdr(l.TIPO, l.DESCR).trimmed();
  };
  r->BeforePrint = [p](TReport&) {
    p->pos = 0;
    p->iniciado = false;
  };
  r->OnStartPage = [p, pag](TReport& rel) {
    pag->Caption = QStringLiteral("PAGINA: ") + QString::number(rel.PageNumber());
  };
  r->OnNeedData = [p](TReport&, bool& mais) {
    if (p->iniciado) ++p->pos;
    p->iniciado = true;
    mais = p->pos < p->linhas.size();
  };
  return r;
}
