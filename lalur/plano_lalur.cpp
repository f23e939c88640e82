#include "lalur/plano_lalur.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/desfazer.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "lalur/comum_interno.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

int ContaPlanoLalur(const QString& pasta, const QString& sql) {
  dbe::TQuery q;
  q.SetDatabaseName(pasta);
  q.SetSQL({sql});
  q.Open();
  q.First();
  return q.Eof() ? 0 : q.FieldByName(QStringLiteral("TOTAL"))->AsInteger();
}

QString SoDigitosPlanoLalur(const QString& texto) {
  QString r;
  for (QChar c : texto)
    if (c.isDigit()) r += c;
  return r;
}

}  // namespace

QString ClasseLinhaPlanoLalur(const QString& codigo) {
  switch (codigo.isEmpty() ? '0' : codigo.at(0).toLatin1()) {
    case '2':
      return QStringLiteral("ADIÇÕES");
    case '3':
      return QStringLiteral("EXCLUSÕES");
    case '4':
      return QStringLiteral("COMPENSAÇÕES");
    case '5':
      return QStringLiteral("CONTRIB. SOC. BASE CÁLC. NEG.");
    default:
      return {};
  }
}

bool LinhaFixaQueFaltaLalur(const QString& pasta, const QString& codigo) {
  const char* const fixas[] = {LinhaLalur::LucroPeriodo,      LinhaLalur::PrejuizoPeriodo,
                               LinhaLalur::LucroResultado,    LinhaLalur::LucroAntesCompensacao,
                               LinhaLalur::PrejuizoResultado, LinhaLalur::TotalCompensacao};
  bool fixa = false;
  for (const char* f : fixas) fixa = fixa || codigo == QLatin1String(f);
  return fixa && ContaPlanoLalur(pasta, QStringLiteral("SELECT COUNT(*) AS TOTAL FROM LAPL "
                                                       "WHERE CODIGO = '") +
                                            codigo + QStringLiteral("'")) == 0;
}

QString ImpedimentoExclusaoPlanoLalur(const QString& pasta, const QString& codigo,
                                      const QString& nome) {
  if (codigo.startsWith(QLatin1Char('1')))
    return QStringLiteral("Contas com digito inicial igual a \"1\" são contas fixas do sistema e "
                          "portanto, não é possível excluí-las.");
  const QString conta = codigo + QStringLiteral(" - ") + nome;
  if (GrauContaLalur(codigo) < 3 &&
      ContaPlanoLalur(pasta, QStringLiteral("SELECT COUNT(*) AS TOTAL FROM LAPL WHERE CODIGO "
                                            "LIKE '") +
                                 PrefixoContaLalur(codigo) + QStringLiteral("%'")) > 1)
    return QStringLiteral("A conta ") + conta +
           QStringLiteral(" não poderá ser excluída pois existem subcontas pertencentes a ela. ") +
           QStringLiteral("Para excluí-la, apague antes todas as suas contas inferiores.");
  QStringList partes;
  const QString onde = QStringLiteral(" WHERE CTALALUR = '") + codigo + QStringLiteral("'");
  if (ContaPlanoLalur(pasta, QStringLiteral("SELECT COUNT(*) AS TOTAL FROM LALA") + onde) > 0)
    partes << QStringLiteral("Parte A");
  if (ContaPlanoLalur(pasta, QStringLiteral("SELECT COUNT(*) AS TOTAL FROM LALI") + onde) > 0)
    partes << QStringLiteral("Parte B");
  if (partes.isEmpty()) return {};
  return QStringLiteral("A conta ") + conta +
         QStringLiteral(" não pode ser excluída pois possui lançamentos na ") +
         partes.join(QStringLiteral(" e ")) + QStringLiteral(" do Lalur.");
}

int CopiaPlanoPadraoLalur(TZrTable& plano) {
  TZrTable padrao;
  if (!AbrePlanoLalur(padrao, QString(), QString())) return 0;
  TDesfazer desfazer;
  QStringList copiados;
  desfazer.Registra([&plano, &copiados] {
    for (const QString& c : copiados)
      if (LocalizaValor(plano, QString::fromLatin1(LAPL::CODIGO), c)) plano.Delete();
  });
  for (padrao.First(); !padrao.Eof(); padrao.Next()) {
    plano.Append();
    for (int i = 0; i < padrao.FieldCount(); ++i) {
      const TField* origem = padrao.Fields()[i];
      if (TField* destino = plano.FindField(origem->FieldName()); destino && !origem->IsNull())
        destino->SetValue(origem->Value());
    }
    plano.Post();
    copiados << padrao.FieldByName(LAPL::CODIGO)->AsString().trimmed();
  }
  desfazer.Confirma();
  return int(copiados.size());
}

// ---- browse window -------------------------------------------------------------------------

TfrmLalurPlanoCon::TfrmLalurPlanoCon(QWidget* parent)
    : TfrmPadraoManut(parent),
      empresa(EmpresaAtual),
      ano(AnoAtual),
      nomeEmpresa(NomeEmpresaAtual),
      mascara(MascaraConta) {
  setObjectName(QStringLiteral("frmLalurPlanoCon"));
  setWindowTitle(QStringLiteral("Plano de Contas do LALUR"));
  tabCGPC = new TZrTable(this);
  ExecutaProtegido([this] {
    // The other LALUR tables exist with the current structure before any LALUR work.
    TZrTable outra;
    AbreAjustesParteA(outra, empresa, ano);
    AbreLancamentosParteB(outra, empresa, ano);
    AbreContasParteB(outra, empresa, ano);
    AbreArquivo(*tabCGPC, QStringLiteral("CGPC"), empresa, ano, QString(), false, false, true);
  });
  TField* desc = tab->CreateField(ftString, QStringLiteral("CONTADESC"), 60, fkLookup);
  desc->SetLookupDataSet(tabCGPC);
  desc->SetKeyFields(QString::fromLatin1(LAPL::CONTA));
  desc->SetLookupKeyFields(QStringLiteral("CODIGO"));
  desc->SetLookupResultField(QStringLiteral("NOME"));
  if (!AbreTabela(QString::fromLatin1(LAPL::Arquivo), empresa, ano)) return;
  tab->FieldByName(LAPL::CODIGO)->SetEditMask(QString::fromLatin1(LAPL::MascaraCodigo));
  tab->FieldByName(LAPL::CONTA)->SetEditMask(mascara);
  if (tab->IsEmpty()) ExecutaProtegido([this] { CopiaPlanoPadraoLalur(*tab); });
  tab->First();
  AdicionaColuna(LAPL::CODIGO, QStringLiteral("Código"), 60);
  AdicionaColuna(LAPL::NOME, QStringLiteral("Nome"), 260);
  AdicionaColuna(LAPL::DESATIVAR, QStringLiteral("Inativação"), 75);
  AdicionaColuna(LAPL::CONTA, QStringLiteral("Conta da Contabilidade"), 130);
  AdicionaColuna(QStringLiteral("CONTADESC"), QStringLiteral("Descrição da Conta"), 220);

  auto* grp = new QGroupBox(QStringLiteral(" Opções de Impressão "), shtRelatorio);
  grp->setObjectName(QStringLiteral("grpOpcoes"));
  ckbOpc1 = new QCheckBox(
      QStringLiteral("Somente Contas Lalur associadas às Contas da CONTABILIDADE."), grp);
  ckbOpc1->setObjectName(QStringLiteral("ckbOpc1"));
  ckbOpc2 = new QCheckBox(QStringLiteral("Somente Contas Lalur pertencentes à CONTRIBUIÇÃO "
                                         "SOCIAL BASE DE CÁLCULO NEGATIVA."),
                          grp);
  ckbOpc2->setObjectName(QStringLiteral("ckbOpc2"));
  auto* lg = new QVBoxLayout(grp);
  lg->addWidget(ckbOpc1);
  lg->addWidget(ckbOpc2);
  if (auto* v = qobject_cast<QVBoxLayout*>(shtRelatorio->layout())) v->insertWidget(2, grp);
  tab->OnFilterRecord = [this](TDataSet& d, bool& aceita) {
    aceita = !listando_ ||
             ((!ckbOpc2->isChecked() ||
               d.FieldByName(LAPL::DELCSBCN)->AsString().trimmed() == QLatin1String("S")) &&
              (!ckbOpc1->isChecked() ||
               !TiraMascara(d.FieldByName(LAPL::CONTA)->AsString()).trimmed().isEmpty()));
  };
  // Runs after the base's listing: the options' filter ends with it.
  connect(bbtnOkRel, &QPushButton::clicked, this, [this] { FimListagem(); });
}

TfrmLalurPlanoCon::~TfrmLalurPlanoCon() {
  delete tabCGPC;  // the table does not belong to its owner as a Qt child
}

void TfrmLalurPlanoCon::showEvent(QShowEvent* event) {
  TfrmPadraoManut::showEvent(event);
  setWindowTitle(QStringLiteral("Plano de Contas do LALUR: ") + empresa + QStringLiteral(" - ") +
                 nomeEmpresa);
}

TfrmPadraoCad* TfrmLalurPlanoCon::CriaCadastro() {
  return new TfrmLalurPlanoCad(this);
}

bool TfrmLalurPlanoCon::PodeExcluir() {
  const QString motivo = ImpedimentoExclusaoPlanoLalur(
      tab->DatabaseName(), tab->FieldByName(LAPL::CODIGO)->AsString().trimmed(),
      tab->FieldByName(LAPL::NOME)->AsString().trimmed());
  if (motivo.isEmpty()) return true;
  AvisoLalur(motivo);
  return false;
}

std::unique_ptr<TReport> TfrmLalurPlanoCon::CriaRelatorio(const TIntervaloRelatorio&) {
  listando_ = ckbOpc1->isChecked() || ckbOpc2->isChecked();
  if (listando_) {
    tab->SetFiltered(false);
    tab->SetFiltered(true);
    tab->First();
  }
  auto listagem = RelatorioListagem(QStringLiteral("RELATORIO DE PLANO DE CONTAS LALUR (PARTE A)"),
                                   {{LAPL::CODIGO, QStringLiteral("CONTA"), 7},
                                    {LAPL::NOME, QStringLiteral("NOME"), 40},
                                    {LAPL::CONTA, QStringLiteral("CONTA CONTABIL"), 20},
                                    {QStringLiteral("CONTADESC"), QStringLiteral("DESCRICAO"), 30}});
  CabecalhoEmpresaLalur(*listagem, empresa, nomeEmpresa);
  return listagem;
}

void TfrmLalurPlanoCon::FimListagem() {
  if (!listando_) return;
  listando_ = false;
  tab->SetFiltered(false);
  tab->First();
}

// ---- edit dialog ---------------------------------------------------------------------------

TfrmLalurPlanoCad::TfrmLalurPlanoCad(TfrmLalurPlanoCon* browse)
    : TfrmPadraoCad(browse), browse_(browse) {
  setObjectName(QStringLiteral("frmLalurPlanoCad"));
  setWindowTitle(browse->windowTitle());
  ConsultaCodigo = {DiretorioDados,       QString::fromLatin1(LAPL::Arquivo),
                    browse->empresa,      browse->ano,
                    QString(),            QString::fromLatin1(LAPL::MascaraCodigo),
                    QStringLiteral("9"),  QStringLiteral("36"),
                    QStringLiteral("Consultando Contas do LALUR")};
  dbedtDataInativa = new TDBDateEdit(this);
  dbedtDataInativa->setObjectName(QStringLiteral("dbedtDataInativa"));
  dbedtDataInativa->SetDataField(QString::fromLatin1(LAPL::DESATIVAR));
  kitdbedtConta = new TDBEdit(this);
  kitdbedtConta->setObjectName(QStringLiteral("kitdbedtConta"));
  kitdbedtConta->SetDataField(QString::fromLatin1(LAPL::CONTA));
  kitdbedtConta->ClickKey = VK_F2;
  lblTipoConta = new QLabel(QStringLiteral("TIPO DE CONTA"), this);
  lblTipoConta->setObjectName(QStringLiteral("lblTipoConta"));
  ckbCSBCN = new QCheckBox(QStringLiteral("Excluir da Contribuição Social Base de Cálculo Negativa"),
                           this);
  ckbCSBCN->setObjectName(QStringLiteral("ckbCSBCN"));
  grdCampos->addWidget(lblTipoConta, 0, 2);
  AdicionaCampo(QStringLiteral("&Inativação"), dbedtDataInativa);
  AdicionaCampo(QStringLiteral("Có&digo da Conta"), kitdbedtConta);
  AdicionaCampo(QString(), ckbCSBCN, 2);

  TDataSet& d = *browse->tab;
  fixa_ = d.FieldByName(LAPL::CODIGO)->AsString().startsWith(QLatin1Char('1'));
  ckbCSBCN->setChecked(d.State() != dsInsert &&
                       d.FieldByName(LAPL::DELCSBCN)->AsString().trimmed() == QLatin1String("S"));
  dbedtCodigo->OnChange = [this] { ExecutaProtegido([this] { CodigoMudou(); }); };
  dbedtCodigo->OnButtonClick = [this, browse] {
    ExecutaProtegido([this, browse] {
      PesquisaLalurPlano({dbedtCodigo}, {QString::fromLatin1(LAPL::CODIGO)}, browse->empresa,
                         browse->ano, QStringLiteral("CODIGO <> '1*'"));
    });
  };
  kitdbedtConta->OnButtonClick = [this, browse] {
    ExecutaProtegido([this, browse] {
      PesquisaPlanoContas({kitdbedtConta}, {QStringLiteral("CODIGO")}, browse->empresa,
                          browse->ano, QString());
    });
  };
}

void TfrmLalurPlanoCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  const QString codigo = browse_->tab->FieldByName(LAPL::CODIGO)->AsString().trimmed();
  const bool grupo = codigo.size() == 5 && codigo.endsWith(QLatin1String("0000"));
  const bool esconde = fixa_ || grupo;
  for (QWidget* w : {static_cast<QWidget*>(dbedtDataInativa), static_cast<QWidget*>(kitdbedtConta)}) {
    w->setVisible(!esconde);
    int linha = 0, coluna = 0, l = 0, c = 0;
    grdCampos->getItemPosition(grdCampos->indexOf(w), &linha, &coluna, &l, &c);
    if (QLayoutItem* rotulo = grdCampos->itemAtPosition(linha, 0); rotulo && rotulo->widget())
      rotulo->widget()->setVisible(!esconde);
  }
  dbedtNome->setEnabled(!grupo || fixa_);
  if (fixa_) lblTipoConta->setText(QStringLiteral("LUCRO / PREJUÍZO"));
  else
    lblTipoConta->setText(ClasseLinhaPlanoLalur(codigo).isEmpty() ? QStringLiteral("TIPO DE CONTA")
                                                                  : ClasseLinhaPlanoLalur(codigo));
  if (esconde) adjustSize();
}

void TfrmLalurPlanoCad::CodigoMudou() {
  if (mudando_ || !DataSourceAtual) return;
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.State() != dsInsert && d.State() != dsEdit) return;
  if (fixa_) {
    lblTipoConta->setText(QStringLiteral("LUCRO / PREJUÍZO"));
    return;
  }
  const QString codigo = SoDigitosPlanoLalur(dbedtCodigo->Text());
  auto limpa = [this] {
    mudando_ = true;
    dbedtCodigo->SetText(QString());
    mudando_ = false;
    lblTipoConta->clear();
  };
  if (codigo.isEmpty()) {
    lblTipoConta->clear();
    return;
  }
  const QChar c = codigo.at(0);
  QWidget* foco = QApplication::focusWidget();
  // Showing a stored line is no typing: its code is only labelled.
  if (foco != dbedtCodigo) {
    lblTipoConta->setText(ClasseLinhaPlanoLalur(codigo));
    return;
  }
  if (c == QLatin1Char('1')) {
    // Judged when whole: a fixed line the chart lacks may be added, any other is refused.
    if (codigo.size() < 5 || LinhaFixaQueFaltaLalur(browse_->tab->DatabaseName(), codigo)) {
      lblTipoConta->setText(QStringLiteral("LUCRO / PREJUÍZO"));
      return;
    }
    if (foco != bbtnCancela)
      AvisoLalur(
          QStringLiteral("Contas com o digito inicial igual a \"1\" são contas fixas "
                         "do sistema, portanto, não é permitida a inserção ou "
                         "exclusão das mesmas."));
    limpa();
    return;
  }
  const QString classe = ClasseLinhaPlanoLalur(codigo);
  if (classe.isEmpty()) {
    limpa();
    return;
  }
  lblTipoConta->setText(classe);
  if (codigo.size() == 5 && codigo.endsWith(QLatin1String("0000")) && foco &&
      foco != bbtnCancela) {
    AvisoLalur(
        QStringLiteral("Esta conta é fixa no sistema, portanto, não é permitida a "
                       "inserção, alteração ou exclusão."));
    limpa();
  }
}

bool TfrmLalurPlanoCad::dbedtCodigoExit() {
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.State() != dsInsert) return TfrmPadraoCad::dbedtCodigoExit();
  QString codigo = SoDigitosPlanoLalur(dbedtCodigo->Text());
  if (!codigo.isEmpty() && codigo.count(QLatin1Char('0')) == codigo.size()) {
    d.FieldByName(LAPL::CODIGO)->SetAsString(QString());
    codigo.clear();
  }
  if (codigo.isEmpty()) {
    AvisoLalur(QStringLiteral("Código da conta ainda não foi preenchido. Proceda a correção !"),
               nullptr, mtWarning);
    return false;
  }
  if (codigo.size() < 5) {
    AvisoLalur(QStringLiteral("Código da conta precisa possuir cinco digitos válidos. "
                              "Proceda a correção !"),
               nullptr, mtWarning);
    return false;
  }
  return TfrmPadraoCad::dbedtCodigoExit();
}

bool TfrmLalurPlanoCad::VerificaRegistro() {
  TDataSet& d = *DataSourceAtual->DataSet();
  const QString codigo = d.FieldByName(LAPL::CODIGO)->AsString().trimmed();
  if (codigo.isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Código\" não foi preenchido."), dbedtCodigo);
    return false;
  }
  if (d.State() == dsInsert) {
    if (codigo.startsWith(QLatin1Char('1')) &&
        !LinhaFixaQueFaltaLalur(browse_->tab->DatabaseName(), codigo)) {
      AvisoLalur(QStringLiteral("Contas com o digito inicial igual a \"1\" são contas fixas "
                                "do sistema, portanto, não é permitida a inserção ou "
                                "exclusão das mesmas."),
                 dbedtCodigo);
      return false;
    }
    if (codigo.size() < 5) {
      AvisoLalur(QStringLiteral("Código da conta precisa possuir cinco digitos válidos. "
                                "Proceda a correção !"),
                 dbedtCodigo, mtWarning);
      return false;
    }
    // A code typed and confirmed straight from the edit never passed its exit check.
    bool fica = false;
    ConsultaCodigoF2(ConsultaCodigo, dbedtCodigo, false, true, &fica);
    if (fica || d.State() != dsInsert) {
      dbedtCodigo->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  if (d.FieldByName(LAPL::NOME)->AsString().trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Nome\" não foi preenchido."), dbedtNome);
    return false;
  }
  d.FieldByName(LAPL::DELCSBCN)->SetAsString(ckbCSBCN->isChecked() ? QStringLiteral("S")
                                                                   : QStringLiteral("N"));
  return true;
}
