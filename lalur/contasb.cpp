#include "lalur/contasb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "core/campos.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "lalur/comum_interno.h"
#include "lalur/conta_lalur.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/editsaida.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

QString AspasContasB(const QString& s) {
  return QStringLiteral("\"") + s + QStringLiteral("\"");
}

// The texts of one mark command.
struct TTextosMarcaB {
  const char* campo;
  const char* outroCampo;
  QChar grupo;
  QString desassocia, ocupada1, ocupada2, grupoTexto, pergunta;
};

TTextosMarcaB TextosMarcaB(bool csbcn) {
  if (csbcn)
    return {"CCCONT",
            "CCPREJ",
            QLatin1Char('5'),
            QStringLiteral(" da função de \"CONTRIBUIÇÃO SOCIAL BASE DE CÁLCULO NEGATIVA\". "
                           "Deseja prosseguir?"),
            QStringLiteral("configurada como \"TOTALIZADORA DE PREJUÍZOS\" e não pode ser "
                           "utilizada "),
            QStringLiteral("também para \"CONTRIBUIÇÃO SOCIAL BASE DE CÁLCULO NEGATIVA\"."),
            QStringLiteral("Para ser marcada como \"CONTRIBUIÇÃO SOCIAL BASE DE CÁLCULO "
                           "NEGATIVA\", esta conta(B) precisa estar associada a uma conta do "
                           "Plano Lalur pertencente ao grupo \"5\"."),
            QStringLiteral(" para \"CONTRIBUIÇÃO SOCIAL BASE DE CÁLCULO NEGATIVA\"?")};
  return {"CCPREJ",
          "CCCONT",
          QLatin1Char('4'),
          QStringLiteral(" da função de \"TOTALIZADORA DE PREJUÍZOS\". Deseja prosseguir?"),
          QStringLiteral("configurada para \"CONTRIBUIÇÃO SOCIAL BASE DE CÁLCULO NEGATIVA\" e "
                         "não pode ser utilizada "),
          QStringLiteral("também como \"TOTALIZADORA DE PREJUÍZOS\"."),
          QStringLiteral("Para ser marcada como \"TOTALIZADORA DE PREJUÍZOS\", esta conta(B) "
                         "precisa estar associada a uma conta do Plano Lalur pertencente ao "
                         "grupo \"4\"."),
          QStringLiteral(" para \"TOTALIZADORA DE PREJUÍZOS\"?")};
}

bool AbreConfigContasB(TZrTable& t, const QString& empresa, const QString& ano) {
  return AbreArquivo(t, QStringLiteral("CGCF"), empresa, ano, QString(), false, false, true) &&
         (t.First(), !t.Eof());
}

}  // namespace

QString TipoContaParteBTexto(const QString& tipo) {
  const QString t = tipo.trimmed();
  if (t == QLatin1String("D")) return QStringLiteral("1 - DEVEDORA");
  if (t == QLatin1String("C")) return QStringLiteral("2 - CREDORA");
  return {};
}

TfrmLalurParteBCon::TfrmLalurParteBCon(QWidget* parent)
    : TfrmPadraoManut(parent),
      empresa(EmpresaAtual),
      ano(AnoAtual),
      nomeEmpresa(NomeEmpresaAtual) {
  setObjectName(QStringLiteral("frmLalurParteBCon"));
  setWindowTitle(QStringLiteral("Cadastro de Contas(B) LALUR (Parte B): ") + empresa +
                 QStringLiteral(" - ") + nomeEmpresa);
  tabLAPL = new TZrTable(this);
  tabLALB = new TZrTable(this);
  ExecutaProtegido([this] {
    AbrePlanoLalur(*tabLAPL, empresa, ano);
    AbreLancamentosParteB(*tabLALB, empresa, ano);
  });
  CampoNomeContaLalur(*tab, tabLAPL, QStringLiteral("DESCTALALUR"), LALI::CTALALUR);
  if (!AbreTabela(QString::fromLatin1(LALI::Arquivo), empresa, ano)) return;
  MascarasContaLalur(*tab, LALI::CODIGO, LALI::CTALALUR);
  tab->FieldByName(LALI::TIPOCONTA)->OnGetText = [](TField& f, QString& t, bool) {
    t = TipoContaParteBTexto(f.AsString());
  };
  AdicionaColuna(LALI::CODIGO, QStringLiteral("Código"), 55);
  AdicionaColuna(LALI::NOME, QStringLiteral("Nome"), 300);
  AdicionaColuna(LALI::TIPOCONTA, QStringLiteral("Tipo"), 100);
  AdicionaColuna(LALI::DATA, QStringLiteral("Data"), 75);
  ExecutaProtegido([this] { LeMarcas(ccCont, ccPrej); });

  constexpr TColor kAmarelo = 0x00E1FFFF;  // RGB 255,255,225
  constexpr TColor kVerde = 0x00E1FFDD;    // RGB 221,255,225
  kitdbgrdConsulta->OnGetCellParams = [this](TKitDBGrid*, TField* campo, TKitFont&,
                                             TColor& fundo, bool destaque) {
    if (destaque || !campo || campo->FieldName() == QLatin1String(LALI::CODIGO)) return;
    const QString codigo = tab->FieldByName(LALI::CODIGO)->AsString().trimmed();
    if (!codigo.isEmpty() && (codigo == ccCont || codigo == ccPrej))
      fundo = kVerde;
    else if (tab->FieldByName(LALI::AUTOMATICO)->AsString().trimmed() == QLatin1String("S"))
      fundo = kAmarelo;
  };

  mnuCentralizadoras = ppmnuConsulta->addMenu(QStringLiteral("Contas(B) Centralizadoras"));
  mnuItemAtuais = mnuCentralizadoras->addAction(
      QStringLiteral("Exibir Contas(B) Centralizaroras Atuais"));
  mnuItemAtuais->setObjectName(QStringLiteral("mnuItemAtuais"));
  mnuItemAtuais->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  mnuItemAtuais->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(mnuItemAtuais);
  mnuItemCSBCN = mnuCentralizadoras->addAction(QString());
  mnuItemCSBCN->setObjectName(QStringLiteral("mnuItemCSBCN"));
  mnuItemTotPrejuizo = mnuCentralizadoras->addAction(QString());
  mnuItemTotPrejuizo->setObjectName(QStringLiteral("mnuItemTotPrejuizo"));
  pppContas = new QMenu(this);
  pppContas->setObjectName(QStringLiteral("pppContas"));
  ppmnuAtuais = pppContas->addAction(QStringLiteral("Exibir Contas(B) Centralizadoras Atuais"));
  ppmnuAtuais->setObjectName(QStringLiteral("ppmnuAtuais"));
  ppmnuCSBCN = pppContas->addAction(QString());
  ppmnuCSBCN->setObjectName(QStringLiteral("ppmnuCSBCN"));
  ppmnuTotPrejuizo = pppContas->addAction(QString());
  ppmnuTotPrejuizo->setObjectName(QStringLiteral("ppmnuTotPrejuizo"));
  tlbtnContas = new QToolButton(TlBar);
  tlbtnContas->setObjectName(QStringLiteral("tlbtnContas"));
  tlbtnContas->setText(QStringLiteral("Contas(B)"));
  tlbtnContas->setToolTip(QStringLiteral("Contas(B) Centralizadoras"));
  tlbtnContas->setStatusTip(QStringLiteral("Exibir Contas(B) Centralizaroras atuais."));
  tlbtnContas->setMenu(pppContas);
  tlbtnContas->setPopupMode(QToolButton::MenuButtonPopup);
  TlBar->addWidget(tlbtnContas);
  for (QAction* a : {mnuItemAtuais, ppmnuAtuais})
    connect(a, &QAction::triggered, this, [this] { ExecutaProtegido([this] { ExibeMarcas(); }); });
  connect(tlbtnContas, &QToolButton::clicked, this,
          [this] { ExecutaProtegido([this] { ExibeMarcas(); }); });
  for (QAction* a : {mnuItemCSBCN, ppmnuCSBCN})
    connect(a, &QAction::triggered, this, [this] { ExecutaProtegido([this] { MarcaConta(true); }); });
  for (QAction* a : {mnuItemTotPrejuizo, ppmnuTotPrejuizo})
    connect(a, &QAction::triggered, this,
            [this] { ExecutaProtegido([this] { MarcaConta(false); }); });
  for (QMenu* m : {ppmnuConsulta, pppContas, mnuCentralizadoras})
    connect(m, &QMenu::aboutToShow, this, [this] { AtualizaCaptionsMarcas(); });
  AtualizaCaptionsMarcas();
}

TfrmLalurParteBCon::~TfrmLalurParteBCon() {
  // The tables do not belong to their owner as Qt children.
  delete tabLAPL;
  delete tabLALB;
}

bool TfrmLalurParteBCon::LeMarcas(QString& cont, QString& prej) const {
  TZrTable t;
  if (!AbreConfigContasB(t, empresa, ano)) return false;
  cont = t.FieldByName(QStringLiteral("CCCONT"))->AsString().trimmed();
  prej = t.FieldByName(QStringLiteral("CCPREJ"))->AsString().trimmed();
  return true;
}

bool TfrmLalurParteBCon::TemLancamentos(const QString& codigo) {
  tabLALB->Refresh();
  return LocalizaValor(*tabLALB, QString::fromLatin1(LALB::CODIGO), codigo);
}

void TfrmLalurParteBCon::AtualizaCaptionsMarcas() {
  const QString codigo =
      tab->Active() && !tab->IsEmpty() ? tab->FieldByName(LALI::CODIGO)->AsString().trimmed()
                                       : QString();
  const bool cont = !codigo.isEmpty() && codigo == ccCont;
  const bool prej = !codigo.isEmpty() && codigo == ccPrej;
  const QString tc =
      (cont ? QStringLiteral("Desmarcar") : QStringLiteral("Marcar")) +
      QStringLiteral(" conta(B) selecionada como \"Totalizadora da Contrib. Soc. Base de Cálc. "
                     "Neg.\"");
  const QString tp = (prej ? QStringLiteral("Desmarcar") : QStringLiteral("Marcar")) +
                     QStringLiteral(" conta(B) selecionada como \"Totalizadora de Prejuízo\"");
  for (QAction* a : {mnuItemCSBCN, ppmnuCSBCN}) {
    a->setText(tc);
    a->setStatusTip(tc);
  }
  for (QAction* a : {mnuItemTotPrejuizo, ppmnuTotPrejuizo}) {
    a->setText(tp);
    a->setStatusTip(tp);
  }
}

void TfrmLalurParteBCon::ExibeMarcas() {
  QString cont, prej;
  LeMarcas(cont, prej);
  const TBookmark marca = tab->GetBookmark();
  auto comNome = [this](QString codigo) {
    if (!codigo.isEmpty() && LocalizaValor(*tab, QString::fromLatin1(LALI::CODIGO), codigo))
      codigo += QStringLiteral(" - ") + tab->FieldByName(LALI::NOME)->AsString().trimmed();
    return codigo;
  };
  cont = comNome(cont);
  prej = comNome(prej);
  if (!marca.isEmpty() && tab->BookmarkValid(marca)) tab->GotoBookmark(marca);
  ShowMessage(QStringLiteral("Contribuição Social Base de Cálculo Negativa\r.....Conta: \"") + cont +
              QStringLiteral("\".") + QStringLiteral("\r\r") +
              QStringLiteral("Totalizadora de Prejuízo") + QStringLiteral("\r") +
              QStringLiteral(".....Conta: \"") + prej + QStringLiteral("\".") +
              QStringLiteral("\r\r") +
              QStringLiteral("Obs.: As contas(B) estão marcadas com a cor \"VERDE CLARO\" na "
                             "grade de consulta."));
}

void TfrmLalurParteBCon::MarcaConta(bool csbcn) {
  if (!tab->Active() || tab->IsEmpty()) return;
  const TTextosMarcaB t = TextosMarcaB(csbcn);
  QString& copia = csbcn ? ccCont : ccPrej;
  const QString& outra = csbcn ? ccPrej : ccCont;
  const QString codigo = tab->FieldByName(LALI::CODIGO)->AsString().trimmed();
  const QString conta = AspasContasB(codigo + QStringLiteral(" - ") +
                                     tab->FieldByName(LALI::NOME)->AsString().trimmed());
  TZrTable cgcf;
  if (!AbreConfigContasB(cgcf, empresa, ano)) return;
  TField* campo = cgcf.FieldByName(QString::fromLatin1(t.campo));
  auto grava = [&](const QString& valor) {
    cgcf.Edit();
    campo->SetAsString(valor);
    cgcf.Post();
    copia = valor;
    kitdbgrdConsulta->update();
    kitdbgrdConsulta->viewport()->update();
  };
  if (codigo == copia) {
    if (MessageDlg(QStringLiteral("Este procedimento irá desassociar a conta ") + conta +
                       t.desassocia,
                   QStringLiteral("Atenção !"), mtConfirmation, mbYesNo, mbYes) == mrYes)
      grava(QString());
    return;
  }
  if (!outra.isEmpty() && codigo == outra) {
    AvisoLalur(QStringLiteral("A conta(B) ") + conta + QStringLiteral(" está ") + t.ocupada1 +
                   t.ocupada2 + QStringLiteral("\r") + QStringLiteral("Selecione outra conta(B)."),
               nullptr, mtWarning);
    return;
  }
  if (ClasseContaParteB(tab->FieldByName(LALI::CTALALUR)->AsString().trimmed()) != t.grupo) {
    AvisoLalur(t.grupoTexto, nullptr, mtWarning);
    return;
  }
  const QString atual = campo->AsString().trimmed();
  const QString prefixo =
      atual.isEmpty() ? QString()
                      : QStringLiteral("A conta(B) de código ") + AspasContasB(atual) +
                            QStringLiteral(" já está configurada para este propósito.") +
                            QStringLiteral("\r");
  if (MessageDlg(prefixo + QStringLiteral("Quer realmente marcar a conta(B) ") + conta +
                     t.pergunta,
                 QStringLiteral("Atenção !"), mtConfirmation, mbYesNo) == mrYes)
    grava(codigo);
}

bool TfrmLalurParteBCon::Automatico(const QString& fim) {
  if (tab->FieldByName(LALI::AUTOMATICO)->AsString().trimmed() != QLatin1String("S")) return false;
  AvisoLalur(QStringLiteral("A conta(B) ") +
             AspasContasB(tab->FieldByName(LALI::CODIGO)->AsString().trimmed()) + fim);
  return true;
}

void TfrmLalurParteBCon::mnuAlterarClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (Automatico(QStringLiteral(" foi gerada pelo sistema e portanto não pode ser alterada.")))
    return;
  TfrmPadraoManut::mnuAlterarClick();
}

TfrmPadraoCad* TfrmLalurParteBCon::CriaCadastro() {
  const bool travada = tab->State() == dsEdit &&
                       TemLancamentos(tab->FieldByName(LALI::CODIGO)->AsString().trimmed());
  return new TfrmLalurParteBCad(this, travada);
}

bool TfrmLalurParteBCon::PodeExcluir() {
  if (Automatico(QStringLiteral(" foi gerada pelo sistema e não poderá ser excluída."))) return false;
  const QString codigo = tab->FieldByName(LALI::CODIGO)->AsString().trimmed();
  if (!TemLancamentos(codigo)) return true;
  AvisoLalur(QStringLiteral("A conta(B) ") + AspasContasB(codigo) +
             QStringLiteral(" não pode ser excluída pois possui lançamentos."));
  return false;
}

std::unique_ptr<TReport> TfrmLalurParteBCon::CriaRelatorio(const TIntervaloRelatorio&) {
  auto listagem = RelatorioListagem(QStringLiteral("RELATORIO DE ITENS DA PARTE B"),
                                   {{LALI::CODIGO, QStringLiteral("COD."), 6},
                                    {LALI::NOME, QStringLiteral("DESCRICAO"), 50},
                                    {LALI::TIPOCONTA, QStringLiteral("TIPO"), 13},
                                    {LALI::DATA, QStringLiteral("DATA"), 10}});
  CabecalhoEmpresaLalur(*listagem, empresa, nomeEmpresa);
  return listagem;
}

// ---- edit dialog ---------------------------------------------------------------------------

TfrmLalurParteBCad::TfrmLalurParteBCad(TfrmLalurParteBCon* browse, bool travada)
    : TfrmPadraoCad(browse), browse_(browse), travada_(travada) {
  setObjectName(QStringLiteral("frmLalurParteBCad"));
  setWindowTitle(browse->windowTitle());
  ConsultaCodigo = {DiretorioDados,       QString::fromLatin1(LALI::Arquivo),
                    browse->empresa,      browse->ano,
                    QString(),            QStringLiteral("99999;0;_"),
                    QStringLiteral("9"),  QStringLiteral("36"),
                    QStringLiteral("Consulta Contas(B) Lalur (Parte B)")};
  dbcmbTipoCta = new QComboBox(this);
  dbcmbTipoCta->setObjectName(QStringLiteral("dbcmbTipoCta"));
  dbcmbTipoCta->addItems({QStringLiteral("1 - DEVEDORA"), QStringLiteral("2 - CREDORA")});
  dbedtData = new TDBDateEdit(this);
  dbedtData->setObjectName(QStringLiteral("dbedtData"));
  dbedtData->SetDataField(QString::fromLatin1(LALI::DATA));
  CriaContaLalur(this, LALI::CTALALUR, dbedtConta, dbtxtConta);
  dbEdtPercUso = new TDBEditSaida(this);
  dbEdtPercUso->setObjectName(QStringLiteral("dbEdtPercUso"));
  dbEdtPercUso->SetDataField(QString::fromLatin1(LALI::PERUSOSLD));
  auto* conta = new QWidget(this);
  auto* hc = new QHBoxLayout(conta);
  hc->setContentsMargins(0, 0, 0, 0);
  hc->addWidget(dbedtConta);
  hc->addWidget(dbtxtConta, 1);
  AdicionaCampo(QStringLiteral("&Tipo da Conta"), dbcmbTipoCta);
  AdicionaCampo(QStringLiteral("&Data"), dbedtData);
  AdicionaCampo(QStringLiteral("Conta &Lalur"), conta, 2);
  AdicionaCampo(QStringLiteral("&Percentual de utilização"), dbEdtPercUso);
  lblPerUsoSld = qobject_cast<QLabel*>(
      grdCampos->itemAtPosition(grdCampos->rowCount() - 1, 0)->widget());
  if (lblPerUsoSld) lblPerUsoSld->setObjectName(QStringLiteral("lblPerUsoSld"));
  dbedtCodigo->OnButtonClick = [this] {
    ExecutaProtegido([this] {
      PesquisaLalurParteB({dbedtCodigo}, {QString::fromLatin1(LALI::CODIGO)}, browse_->empresa,
                          browse_->ano, QString());
    });
  };
  LigaContaLalur(dbedtConta, dbtxtConta, browse_->tabLAPL, &browse_->empresa, &browse_->ano);
  dbedtConta->Saida = [this] {
    return QApplication::focusWidget() == bbtnCancela || dbedtContaExit();
  };
  dbEdtPercUso->Saida = [this] { return dbEdtPercUsoExit(); };
  connect(dbcmbTipoCta, &QComboBox::activated, this, [this](int i) {
    if (!DataSourceAtual) return;
    TDataSet& d = *DataSourceAtual->DataSet();
    if (d.State() == dsEdit || d.State() == dsInsert)
      d.FieldByName(LALI::TIPOCONTA)->SetAsString(i == 1 ? QStringLiteral("C") : QStringLiteral("D"));
  });
}

void TfrmLalurParteBCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  LigaEdits(this, DataSourceAtual);
  TDataSet& d = *DataSourceAtual->DataSet();
  dataAntiga_ = d.State() == dsInsert ? QDate() : d.FieldByName(LALI::DATA)->AsDate();
  const QString tipo = d.FieldByName(LALI::TIPOCONTA)->AsString().trimmed();
  dbcmbTipoCta->setCurrentIndex(tipo == QLatin1String("C") ? 1 : 0);
  AplicaHabilitacao();
  if (travada_)
    for (QWidget* w : {static_cast<QWidget*>(dbcmbTipoCta), static_cast<QWidget*>(dbedtData),
                       static_cast<QWidget*>(dbedtConta), static_cast<QWidget*>(dbEdtPercUso)})
      w->setEnabled(false);
}

void TfrmLalurParteBCad::AplicaHabilitacao() {
  TDataSet& d = *DataSourceAtual->DataSet();
  const QString codigo = d.FieldByName(LALI::CODIGO)->AsString().trimmed();
  const bool marcada = !codigo.isEmpty() && (codigo == browse_->ccCont || codigo == browse_->ccPrej);
  dbedtConta->setEnabled(!marcada && !travada_);
  const QChar classe = ClasseContaParteB(d.FieldByName(LALI::CTALALUR)->AsString().trimmed());
  const bool perc = classe != QLatin1Char('4') && classe != QLatin1Char('5');
  dbEdtPercUso->setEnabled(perc && !travada_);
  if (lblPerUsoSld) lblPerUsoSld->setEnabled(perc);
  QPalette p = dbEdtPercUso->palette();
  p.setColor(QPalette::Base, perc ? palette().color(QPalette::Base)
                                  : palette().color(QPalette::Inactive, QPalette::Window));
  dbEdtPercUso->setPalette(p);
  if (!perc && (d.State() == dsInsert || d.State() == dsEdit) &&
      !d.FieldByName(LALI::PERUSOSLD)->IsNull())
    d.FieldByName(LALI::PERUSOSLD)->Clear();
}

bool TfrmLalurParteBCad::dbedtContaExit() {
  TDataSet& d = *DataSourceAtual->DataSet();
  const QString conta =
      GravaContaLalurDigitada(d, LALI::CTALALUR, dbedtConta, browse_->empresa, browse_->ano);
  if (conta.isEmpty()) return true;
  if (conta == QLatin1String("00000")) return false;
  if (conta.startsWith(QLatin1Char('1'))) {
    dbedtConta->SetText(QString());
    d.FieldByName(LALI::CTALALUR)->Clear();
    AvisoLalur(QStringLiteral("A conta LALUR deve ser de adição, exclusão ou compensação!"));
    return false;
  }
  AplicaHabilitacao();
  if (d.FieldByName(LALI::NOME)->AsString().trimmed().isEmpty())
    d.FieldByName(LALI::NOME)->SetAsString(dbtxtConta->Text());
  return true;
}

bool TfrmLalurParteBCad::dbEdtPercUsoExit() {
  TField* f = DataSourceAtual->DataSet()->FieldByName(LALI::PERUSOSLD);
  if (f->IsNull() || (f->AsFloat() >= 0 && f->AsFloat() <= 99)) return true;
  AvisoLalur(QStringLiteral("O percentual de uso deve ser entre 0 e 99%."), nullptr, mtError);
  return false;
}

bool TfrmLalurParteBCad::VerificaRegistro() {
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.FieldByName(LALI::CODIGO)->AsString().trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Código\" não foi preenchido."), dbedtCodigo);
    return false;
  }
  if (d.State() == dsInsert) {
    // A code confirmed straight from its edit never passed the exit check.
    bool fica = false;
    ConsultaCodigoF2(ConsultaCodigo, dbedtCodigo, false, true, &fica);
    if (fica || d.State() != dsInsert) {
      dbedtCodigo->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  const QString conta = d.FieldByName(LALI::CTALALUR)->AsString().trimmed();
  if (conta.isEmpty() || ContaLalurZerada(conta)) {
    AvisoLalur(QStringLiteral("O Campo \"Conta\" não foi preenchido."), dbedtConta);
    return false;
  }
  if (!ContaNoPlanoLalur(*browse_->tabLAPL, conta, dbedtConta)) return false;
  if (conta.startsWith(QLatin1Char('1'))) {
    AvisoLalur(QStringLiteral("A conta LALUR deve ser de adição, exclusão ou compensação!"),
               dbedtConta);
    return false;
  }
  if (!ValidaDataDBEdit(dbedtData)) return false;
  const QDate data = d.FieldByName(LALI::DATA)->AsDate();
  // An account carried over from an earlier year keeps its date: only a new or changed date
  // must lie in the working year.
  if ((d.State() == dsInsert || data != dataAntiga_) &&
      QString::number(data.year()) != browse_->ano) {
    AvisoLalur(QStringLiteral("A data ") +
                   AspasContasB(data.toString(QStringLiteral("dd/MM/yyyy"))) +
                   QStringLiteral(" não corresponde ao ano corrente da empresa que é ") +
                   AspasContasB(browse_->ano) + QStringLiteral("."),
               dbedtData);
    return false;
  }
  if (d.FieldByName(LALI::NOME)->AsString().trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Nome\" não foi preenchido."), dbedtNome);
    return false;
  }
  if (!dbEdtPercUsoExit()) {
    dbEdtPercUso->setFocus(Qt::OtherFocusReason);
    return false;
  }
  d.FieldByName(LALI::TIPOCONTA)
      ->SetAsString(dbcmbTipoCta->currentIndex() == 1 ? QStringLiteral("C") : QStringLiteral("D"));
  if (d.FieldByName(LALI::AUTOMATICO)->AsString().trimmed().isEmpty())
    d.FieldByName(LALI::AUTOMATICO)->SetAsString(QStringLiteral("N"));
  return true;
}

bool TfrmLalurParteBCad::GravaRegistro(TDataSet& dados) {
  if (!TfrmPadraoCad::GravaRegistro(dados)) return false;
  dbcmbTipoCta->setCurrentIndex(0);
  return true;
}
