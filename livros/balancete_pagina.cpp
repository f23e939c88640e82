#include "livros/balancete_pagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/campos.h"
#include "core/contas.h"
#include "journal/documentos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "livros/balancete_layout.h"
#include "livros/conversaomoeda.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

using namespace platform::ui;

namespace {

void AvisoBalancete(const QString& texto) {
  MessageDlg(texto, QStringLiteral("Atenção!"), mtWarning, mbOK);
}

QComboBox* ListaBal(QWidget* dono, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(dono);
  c->setObjectName(QString::fromLatin1(nome));
  c->addItems(itens);
  return c;
}

TMaskEdit* EditBal(QWidget* dono, const char* nome) {
  auto* e = new TMaskEdit(dono);
  e->setObjectName(QString::fromLatin1(nome));
  return e;
}

TKitSpinEdit* SpinBal(QWidget* dono, const char* nome, int minimo, int maximo, int valor) {
  auto* s = new TKitSpinEdit(dono);
  s->setObjectName(QString::fromLatin1(nome));
  s->SetDecimal(0);
  s->MinValue = minimo;
  s->MaxValue = maximo;
  s->SetAsInteger(valor);
  return s;
}

void LinhaBal(QGridLayout* g, int linha, const QString& rotulo, QWidget* campo,
              QLabel** saida = nullptr) {
  auto* l = new QLabel(rotulo, campo->parentWidget());
  l->setBuddy(campo);
  g->addWidget(l, linha, 0);
  g->addWidget(campo, linha, 1);
  if (saida) *saida = l;
}

// Both data files of the report company's year must be there.
bool ExistemPlanoESaldos() {
  for (const char* arquivo : {"CGSC", "CGPC"}) {
    TZrTable t;
    t.SetZRArquivo(QString::fromLatin1(arquivo));
    t.SetZREmpCodigo(EmpresaRel);
    t.SetZREmp_Ano(AnoRel);
    try {
      t.MontaCaminho();
    } catch (const EInOutError&) {
      return false;
    }
    if (EmpresaRel.isEmpty() || !ExisteTabela(t.TableFileName())) return false;
  }
  return true;
}

// The digits per level of the report company, through a table of our own: the data module's
// CGCF belongs to the active company and must not be moved to another one.
void CarregaDigitosRel(TfrmCustPrevConfig& dlg) {
  TZrTable cgcf;
  TDigitosGrau d;
  CarregaDigitosGraus(dlg.tabEmp(), cgcf, d);
  for (int g = 1; g <= kMaxGrausConta; ++g) DigitosGrauRel[size_t(g - 1)] = d[g];
}

TDigitosGrau DigitosDoRel() {
  TDigitosGrau d;
  for (int g = 1; g <= kMaxGrausConta; ++g) d[g] = DigitosGrauRel[size_t(g - 1)];
  return d;
}

// The company's currency conversion, when it has a currency (ConversaoMoeda set).
void ConversaoDaEmpresa(TfrmCustPrevConfig& dlg, const QString& ini, const QString& fim,
                        const QString& tipo) {
  ConversaoMoeda = false;
  if (!dlg.LocalizaEmpresaRel()) return;
  CarregaDigitosRel(dlg);
  const QString moeda = TextoCampoSeHouver(dlg.tabEmp(), "MOEDA");
  if (!moeda.isEmpty()) ConversaoMoeda = ConverteMoeda(moeda, ini, tipo, fim);
}

QString LinhaMoeda() {
  if (!ConversaoMoeda) return {};
  return QStringLiteral("EMISSAO EM ") + NomeMoedaRel + QStringLiteral(": REF.: ") + DataRefMoeda +
         FormatFloat(QStringLiteral(" VALOR: #,##0.00"), TaxaMoeda);
}

QString MesTexto(int m) {
  return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

}  // namespace

// ---- page 0 ----------------------------------------------------------------------------

TPaginaBalIni::TPaginaBalIni(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("BI")) {
  setObjectName(QStringLiteral("tbsBalIni"));
  QWidget* a = areaOpcoes;
  QGridLayout* g = GradeOpcoes();
  BIcbxMes = ListaBal(
      a, "BIcbxMes",
      {QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
       QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
       QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
       QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),
       QStringLiteral("12 - Dezembro")});
  BIedtUltimaPag = EditBal(a, "BIedtUltimaPag");
  BIedtUltimaPag->SetMaxLength(6);
  TfrmCustPrevConfig::InstalaZeros(BIedtUltimaPag, 4);
  BIkitcmbContaIni = EditBal(a, "BIkitcmbContaIni");
  BIkitcmbContaFim = EditBal(a, "BIkitcmbContaFim");
  BIcmbResumo = ListaBal(a, "BIcmbResumo", {QStringLiteral("1 - Sim"), QStringLiteral("2 - Não")});
  BIcmbCodConta = ListaBal(a, "BIcmbCodConta",
                           {QStringLiteral("1 - Normal"), QStringLiteral("2 - Reduzido")});
  BIcmbSalto =
      ListaBal(a, "BIcmbSalto", {QStringLiteral("1 - Simples"), QStringLiteral("2 - Duplo")});
  BIcmbPag = ListaBal(a, "BIcmbPag", {QStringLiteral("1 - Padrão"), QStringLiteral("2 - Grupo")});
  LinhaBal(g, 0, QStringLiteral("&Mês de referência"), BIcbxMes);
  LinhaBal(g, 1, QStringLiteral("&Ultima página"), BIedtUltimaPag);
  LinhaBal(g, 2, QStringLiteral("Conta &inicial"), BIkitcmbContaIni);
  LinhaBal(g, 3, QStringLiteral("Conta &final"), BIkitcmbContaFim);
  LinhaBal(g, 4, QStringLiteral("&Numerar resumo"), BIcmbResumo);
  LinhaBal(g, 5, QStringLiteral("Código da con&ta"), BIcmbCodConta);
  LinhaBal(g, 6, QStringLiteral("Salto de lin&ha"), BIcmbSalto);
  LinhaBal(g, 7, QStringLiteral("Salto de &página"), BIcmbPag);
  g->setRowStretch(8, 1);
}

void TPaginaBalIni::Reinicia() {
  BIcbxMes->setCurrentIndex(0);
  Limpa(true);
}

void TPaginaBalIni::Desabilita() {
  Limpa(false);
}

void TPaginaBalIni::Limpa(bool habilita) {
  BIedtUltimaPag->SetText(QString());
  BIkitcmbContaIni->SetText(QString());
  BIkitcmbContaFim->SetText(QString());
  for (QWidget* w : std::initializer_list<QWidget*>{BIcbxMes, BIedtUltimaPag, BIkitcmbContaIni,
                                                    BIkitcmbContaFim, BIcmbResumo, BIcmbCodConta,
                                                    BIcmbSalto, BIcmbPag})
    w->setEnabled(habilita);
}

void TPaginaBalIni::EmpresaEscolhida() {
  const QString pag = TextoCampoSeHouver(Dialogo().tabEmp(), "DIARIO_PAG");
  BIedtUltimaPag->SetText(!pag.isEmpty()            ? pag
                          : rdgEmpAti->isChecked() ? QStringLiteral("2")
                                                   : QStringLiteral("0001"));
  Dialogo().PreparaCamposConta(BIkitcmbContaIni, BIkitcmbContaFim);
}

bool TPaginaBalIni::Recusa() {
  if (!ExistemPlanoESaldos()) {
    AvisoBalancete(QStringLiteral("Não existem dados a serem impressos."));
    BIcbxMes->setFocus();
    return true;
  }
  if (Dialogo().ValidaEmpresaContas(*this, BIkitcmbContaIni, BIkitcmbContaFim)) return true;
  if (RecusaLimiteFolhas(BIedtUltimaPag)) return true;
  bool ok = false;
  BIedtUltimaPag->Text().trimmed().toInt(&ok);
  if (!ok) {
    AvisoBalancete(QStringLiteral("Informe o número da ultima página corretamente."));
    BIedtUltimaPag->setFocus();
    return true;
  }
  return false;
}

std::unique_ptr<TfrmSaldosIniciaisBalancIni> TPaginaBalIni::MontaLayout() {
  auto l = std::make_unique<TfrmSaldosIniciaisBalancIni>();
  TZrTable pasta;  // the company-year folder
  AbreArquivo(pasta, QStringLiteral("CGPC"), EmpresaRel, AnoRel, {}, false, false, true);
  dbe::TQuery& q = l->qryBalancete();
  q.Close();
  q.SetDatabaseName(pasta.DatabaseName());
  QStringList sql = q.SQL();
  sql[3] = ConversaoMoeda ? QStringLiteral("  CGPC T1, CGSCTM T2")
                          : QStringLiteral("  CGPC T1, CGSC T2");
  q.SetSQL(sql);
  q.ParamByName(QStringLiteral("ContaIni"))
      .SetAsString(TfrmCustPrevConfig::CodigoDoCampo(BIkitcmbContaIni));
  q.ParamByName(QStringLiteral("ContaFim"))
      .SetAsString(TfrmCustPrevConfig::CodigoDoCampo(BIkitcmbContaFim));
  q.Open();
  l->CalculaTotais(GruposRel);
  l->lblMOEDA->Caption = LinhaMoeda();
  l->rpdbConta->Tag = BIcmbCodConta->currentIndex();
  l->lblTitulo->Tag = BIcmbSalto->currentIndex();
  l->lblTagNumResumo->Tag = BIcmbResumo->currentIndex();
  l->lblEmp->Tag = BIcmbPag->currentIndex();
  l->Mascara = MascaraRel;
  l->NumGraus = NumGrausRel > 0 ? NumGrausRel : 5;
  l->ZeroEGrau = ZeroEGrauRel;
  if (Dialogo().LocalizaEmpresaRel()) CarregaDigitosRel(Dialogo());
  l->Digitos = DigitosDoRel();
  // Only the letters a to z are upper-cased: "Março" gives "MARçO".
  QString mes = BIcbxMes->currentText().mid(5);
  for (QChar& c : mes)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  l->lblTitulo->Caption =
      QStringLiteral("B A L A N C E T E    I N I C I A L   -   ") + mes + QStringLiteral(" DE ") + AnoRel;
  TMaskEdit* pag = BIedtUltimaPag;
  l->UltimaPagina = [pag] { return pag->Text(); };
  return l;
}

void TPaginaBalIni::Ok() {
  if (Recusa()) return;
  ConversaoDaEmpresa(Dialogo(), TfrmCustPrevConfig::CodigoDoCampo(BIkitcmbContaIni),
                     TfrmCustPrevConfig::CodigoDoCampo(BIkitcmbContaFim), QStringLiteral("BI"));
  try {
    Dialogo().ExecutaRelatorio(
        *this, [this]() -> std::unique_ptr<TLayoutRelatorio> { return MontaLayout(); }, false,
        BIedtUltimaPag, QStringLiteral("DIARIO_PAG"));
  } catch (const std::exception&) {
    MessageDlg(QStringLiteral("Empresa selecionada possiu algum tipo de configuração incorreta que "
                              "impede a impressão deste relatório. Verifique o Plano, Saldos, o "
                              "cadastro da empresa e tente novamente."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    Dialogo().reject();
  }
}

// ---- page 1 ----------------------------------------------------------------------------

TPaginaBalMen::TPaginaBalMen(TfrmCustPrevConfig& dialogo)
    : TPaginaRelatorio(dialogo, QStringLiteral("BM")) {
  setObjectName(QStringLiteral("tbsBalMen"));
  QWidget* a = areaOpcoes;
  QGridLayout* g = GradeOpcoes();
  BMmesIni = SpinBal(a, "BMmesIni", 1, 12, 1);
  BMmesFim = SpinBal(a, "BMmesFim", 1, 12, 12);
  BMcmbOrdem = ListaBal(a, "BMcmbOrdem",
                        {QStringLiteral("01 - Cód. da conta"), QStringLiteral("02 - Alfabética")});
  BMcmbContaIni = EditBal(a, "BMcmbContaIni");
  BMcmbContaFim = EditBal(a, "BMcmbContaFim");
  BMcmbEmissao = ListaBal(a, "BMcmbEmissao",
                          {QStringLiteral("01 - Analítica"), QStringLiteral("02 - Sintética")});
  BMcmbResumo = ListaBal(a, "BMcmbResumo", {QStringLiteral("01 - Sim"), QStringLiteral("02 - Não")});
  BMcmbNumPag = ListaBal(a, "BMcmbNumPag",
                         {QStringLiteral("01 - Informada"), QStringLiteral("02 - Seq. Diário")});
  BMedtNumPag = EditBal(a, "BMedtNumPag");
  BMedtNumPag->SetMaxLength(6);
  TfrmCustPrevConfig::InstalaZeros(BMedtNumPag, 4);
  BMcmbTipoMov = ListaBal(a, "BMcmbTipoMov",
                          {QStringLiteral("01 - Movimento mensal"),
                           QStringLiteral("02 - Movimento acumulado")});
  BMcmbCodConta = ListaBal(a, "BMcmbCodConta",
                           {QStringLiteral("01 - Normal"), QStringLiteral("02 - Reduzido")});
  BMcmbEnc = ListaBal(a, "BMcmbEnc",
                      {QStringLiteral("1 - Anteriores"), QStringLiteral("2 - Mensal"),
                       QStringLiteral("3 - Consolidado")});
  BMcmbSalto =
      ListaBal(a, "BMcmbSalto", {QStringLiteral("01 - Simples"), QStringLiteral("02 - Duplo")});
  BMcmbSaltoPag =
      ListaBal(a, "BMcmbSaltoPag", {QStringLiteral("01 - Padrão"), QStringLiteral("02 - Grupos")});
  BMcontabilista = new QCheckBox(QStringLiteral("IMPRIMIR CONTADOR"), a);
  BMcontabilista->setObjectName(QStringLiteral("BMcontabilista"));
  BMsocios = new QCheckBox(QStringLiteral("IMPRIMIR SÓCIOS"), a);
  BMsocios->setObjectName(QStringLiteral("BMsocios"));
  BMtruncaDescConta = new QCheckBox(QStringLiteral("TRUNCAR A DESCRIÇÃO DA CONTA"), a);
  BMtruncaDescConta->setObjectName(QStringLiteral("BMtruncaDescConta"));
  BMtruncaDescConta->setChecked(true);
  spedtTamanhoCampos = SpinBal(a, "spedtTamanhoCampos", 14, 20, 14);

  int n = 0;
  LinhaBal(g, n++, QStringLiteral("&Mês inicial"), BMmesIni);
  LinhaBal(g, n++, QStringLiteral("Mês fin&al"), BMmesFim);
  LinhaBal(g, n++, QStringLiteral("Or&dem"), BMcmbOrdem);
  LinhaBal(g, n++, QStringLiteral("Conta &inicial"), BMcmbContaIni);
  LinhaBal(g, n++, QStringLiteral("Conta &final"), BMcmbContaFim);
  LinhaBal(g, n++, QStringLiteral("&Emissão"), BMcmbEmissao);
  LinhaBal(g, n++, QStringLiteral("&Numerar Resumo"), BMcmbResumo);
  LinhaBal(g, n++, QStringLiteral("Numeração Pág."), BMcmbNumPag);
  LinhaBal(g, n++, QStringLiteral("Página Inicial"), BMedtNumPag, &BMlblNumPag);
  LinhaBal(g, n++, QStringLiteral("&Tipo de Movimento"), BMcmbTipoMov, &BMlblTipoMov);
  LinhaBal(g, n++, QStringLiteral("Código da Conta"), BMcmbCodConta);
  LinhaBal(g, n++, QStringLiteral("Incluir Encerramentos"), BMcmbEnc);
  LinhaBal(g, n++, QStringLiteral("&Salto de linha"), BMcmbSalto);
  LinhaBal(g, n++, QStringLiteral("Salto de Página"), BMcmbSaltoPag);
  g->addWidget(BMcontabilista, n++, 0, 1, 2);
  g->addWidget(BMsocios, n++, 0, 1, 2);
  g->addWidget(BMtruncaDescConta, n++, 0, 1, 2);
  LinhaBal(g, n++, QStringLiteral("TAMANHO DOS CAMPOS NUMÉRICOS:"), spedtTamanhoCampos);
  g->setRowStretch(n, 1);

  BMmesIni->OnExit = [this] { BMmesIniExit(); };
  BMmesIni->OnTopClick = [this] { BMmesIniExit(); };
  BMmesFim->OnExit = [this] { BMmesFimExit(); };
  BMmesFim->OnBottomClick = [this] { BMmesFimExit(); };
  BMmesIni->OnChange = [this] { BMmesChange(); };
  BMmesFim->OnChange = [this] { BMmesChange(); };
  QObject::connect(BMcmbNumPag, &QComboBox::currentIndexChanged, this,
                   [this](int) { ExecutaProtegido([this] { BMcmbNumPagChange(); }); });
  BMmesChange();
}

void TPaginaBalMen::BMmesIniExit() {
  if (BMmesFim->GetAsInteger() <= BMmesIni->GetAsInteger())
    BMmesFim->SetAsInteger(BMmesIni->GetAsInteger());
}

void TPaginaBalMen::BMmesFimExit() {
  if (BMmesIni->GetAsInteger() >= BMmesFim->GetAsInteger())
    BMmesIni->SetAsInteger(BMmesFim->GetAsInteger());
}

void TPaginaBalMen::BMmesChange() {
  if (!BMcmbTipoMov) return;
  const bool iguais = BMmesIni->isEnabled() && BMmesFim->isEnabled() &&
                      BMmesIni->GetAsInteger() == BMmesFim->GetAsInteger();
  if (iguais) BMcmbTipoMov->setCurrentIndex(0);
  BMcmbTipoMov->setEnabled(!iguais);
  BMlblTipoMov->setEnabled(!iguais);
}

void TPaginaBalMen::BMcmbNumPagChange() {
  if (BMcmbNumPag->currentIndex() == 1) {
    BMlblNumPag->setText(QStringLiteral("Ultima Página"));
    if (Dialogo().LocalizaEmpresaRel())
      BMedtNumPag->SetText(TextoCampoSeHouver(Dialogo().tabEmp(), "DIARIO_PAG"));
  } else {
    BMedtNumPag->SetText(QStringLiteral("0001"));
    BMlblNumPag->setText(QStringLiteral("Página Inicial"));
  }
}

void TPaginaBalMen::Reinicia() {
  for (QWidget* w : areaOpcoes->findChildren<QWidget*>()) w->setEnabled(true);
  BMmesIni->SetAsInteger(1);
  BMmesFim->SetAsInteger(12);
  for (QComboBox* c : {BMcmbOrdem, BMcmbEmissao, BMcmbResumo, BMcmbNumPag, BMcmbCodConta,
                       BMcmbSaltoPag, BMcmbTipoMov, BMcmbSalto})
    c->setCurrentIndex(0);
  BMcmbEnc->setCurrentIndex(1);
  BMcmbContaIni->SetText(QString());
  BMcmbContaFim->SetText(QString());
  BMedtNumPag->SetText(QStringLiteral("0001"));
  BMmesChange();
}

void TPaginaBalMen::Desabilita() {
  BMcmbContaIni->SetText(QString());
  BMcmbContaFim->SetText(QString());
  BMedtNumPag->SetText(QString());
  for (QWidget* w : areaOpcoes->findChildren<QWidget*>()) w->setEnabled(false);
}

void TPaginaBalMen::EmpresaEscolhida() {
  Dialogo().PreparaCamposConta(BMcmbContaIni, BMcmbContaFim);
  if (BMcmbNumPag->currentIndex() == 1) BMcmbNumPagChange();
}

bool TPaginaBalMen::Recusa() {
  if (!ExistemPlanoESaldos()) {
    AvisoBalancete(QStringLiteral("Falta(m) arquivo(s) da empresa (Plano e/ou Saldos)."));
    BMmesIni->setFocus();
    return true;
  }
  if (BMmesIni->GetAsInteger() > BMmesFim->GetAsInteger()) {
    AvisoBalancete(QStringLiteral("Mês final é menor que mês inicial. Proceda a correção."));
    BMmesFim->setFocus();
    return true;
  }
  if (Dialogo().ValidaEmpresaContas(*this, BMcmbContaIni, BMcmbContaFim)) return true;
  // "Seq. Diário" rewrites the journal's counter from this field: a non-number would restart it.
  if (RecusaLimiteFolhas(BMedtNumPag)) return true;
  if (!FolhaDoLivro(BMedtNumPag->Text())) {
    AvisoBalancete(QStringLiteral("Informe o número da ultima página corretamente."));
    BMedtNumPag->setFocus();
    return true;
  }
  return false;
}

std::unique_ptr<TfrmBalancMen> TPaginaBalMen::MontaLayout() {
  const int mesIni = BMmesIni->GetAsInteger(), mesFim = BMmesFim->GetAsInteger();
  auto l = std::make_unique<TfrmBalancMen>();
  l->TamanhoCampos = spedtTamanhoCampos->GetAsInteger();
  l->AjustaColunas();
  l->TruncaDescricao = BMtruncaDescConta->isChecked();
  l->MesIniTexto = MesTexto(mesIni);

  AbreArquivo(l->tabPlano(), QStringLiteral("CGPC"), EmpresaRel, AnoRel, {}, false, false, true);
  l->tabPlano().SetIndexName(QStringLiteral("CGPCA"));
  l->OrdemAlfabetica = BMcmbOrdem->currentIndex() == 1;
  AbreArquivo(l->TabSaldos(), QStringLiteral("CGSC"), EmpresaRel, AnoRel,
              ConversaoMoeda ? QStringLiteral("TM") : QString(), false, false, true);
  l->TabSaldos().SetIndexName(QStringLiteral("CGSCA"));
  l->lblMOEDA->Caption = LinhaMoeda();
  if (Dialogo().LocalizaEmpresaRel()) CarregaDigitosRel(Dialogo());
  l->DigitosGrauBalancete = DigitosDoRel();

  if (BMcmbTipoMov->currentIndex() == 1) {
    l->MesIni = l->MesFim = mesIni;
    l->Acumulado = true;
    l->MesTituloIni = qint16(mesIni);
    l->MesTituloFim = qint16(mesFim);
    const QString tabela = ConversaoMoeda ? QStringLiteral("CGSCTM") : QStringLiteral("CGSC");
    dbe::TQuery& q = l->SomaSaldos();
    q.SetDatabaseName(l->TabSaldos().DatabaseName());
    // The amounts keep their cents, and every column keeps its name.
    q.SetSQL({QStringLiteral("SELECT CONTAS, MES, TIPO, CAST(DEBITO AS NUMERIC(15,2)) DEBITO, "
                             "CAST(CREDITO AS NUMERIC(15,2)) CREDITO FROM ") +
                  tabela + QStringLiteral(" WHERE MES BETWEEN '00' AND :MesAnterior"),
              QStringLiteral("UNION ALL"),
              QStringLiteral("SELECT CONTAS, '") + MesTexto(mesIni) +
                  QStringLiteral("' MES, TIPO, CAST(SUM(DEBITO) AS NUMERIC(15,2)) DEBITO, "
                                 "CAST(SUM(CREDITO) AS NUMERIC(15,2)) CREDITO FROM ") +
                  tabela +
                  QStringLiteral(" WHERE MES BETWEEN :MesInicial AND :MesFinal GROUP BY CONTAS, TIPO"),
              QStringLiteral("ORDER BY CONTAS, MES, TIPO")});
    q.ParamByName(QStringLiteral("MesAnterior")).SetAsString(MesTexto(mesIni - 1));
    q.ParamByName(QStringLiteral("MesInicial")).SetAsString(MesTexto(mesIni));
    q.ParamByName(QStringLiteral("MesFinal")).SetAsString(MesTexto(mesFim));
    q.Open();
  } else {
    l->MesIni = mesIni;
    l->MesFim = mesFim;
    l->Acumulado = false;
  }
  l->ContaIni = TfrmCustPrevConfig::CodigoDoCampo(BMcmbContaIni);
  l->ContaFim = TfrmCustPrevConfig::CodigoDoCampo(BMcmbContaFim);
  CarregaGruposConta(EmpresaRel, AnoRel, l->Grupos);
  l->SaltoSimples = BMcmbSalto->currentIndex() == 0;
  l->SaltoPorGrupo = BMcmbSaltoPag->currentIndex() == 1;
  l->NumeraResumo = BMcmbResumo->currentIndex() == 0;
  l->Analitico = BMcmbEmissao->currentIndex() == 0;
  l->CodigoReduzido = BMcmbCodConta->currentIndex() == 1;
  l->ImprimeContador = BMcontabilista->isChecked();
  l->ImprimeSocios = BMsocios->isChecked();
  static const int kModos[] = {1, 3, 4};
  l->ModoEncerramento = kModos[std::clamp(BMcmbEnc->currentIndex(), 0, 2)];
  l->SequenciaDiario = BMcmbNumPag->currentIndex() == 1;
  TMaskEdit* num = BMedtNumPag;
  l->NumeroPagina = [num] { return num->Text(); };
  l->Mascara = MascaraRel;
  l->NumGraus = NumGrausRel > 0 ? NumGrausRel : 5;
  l->ZeroEGrau = ZeroEGrauRel;
  l->Ano = AnoRel;

  l->CarregaMeses();
  if (l->meses.empty()) {
    AvisoBalancete(QStringLiteral("Os meses do período não possuem movimento!"));
    return nullptr;
  }
  l->Prepara();
  return l;
}

void TPaginaBalMen::Ok() {
  if (Recusa()) return;
  const int mesIni = BMmesIni->GetAsInteger(), mesFim = BMmesFim->GetAsInteger();
  if (!VerificaDiferencasDocumentos(mesIni, AnoRel.toInt(), mesFim, EmpresaRel, AnoRel.toInt()))
    return;
  ConversaoDaEmpresa(Dialogo(), TfrmCustPrevConfig::CodigoDoCampo(BMcmbContaIni),
                     TfrmCustPrevConfig::CodigoDoCampo(BMcmbContaFim), QStringLiteral("BM"));
  // The dialog's chart is closed while the report holds its own, and reopened afterwards.
  struct TReabrePlano {
    TZrTable& t;
    ~TReabrePlano() {
      try {
        AbreArquivo(t, QStringLiteral("CGPC"), EmpresaRel, AnoRel, {}, false, false, true);
        if (TField* c = t.FindField(QStringLiteral("CODIGO"))) c->SetEditMask(MascaraRel);
      } catch (...) {
      }
    }
  } reabre{Dialogo().tabPC()};
  Dialogo().tabPC().Close();
  const bool sequencia = BMcmbNumPag->currentIndex() == 1;
  Dialogo().ExecutaRelatorio(
      *this, [this]() -> std::unique_ptr<TLayoutRelatorio> { return MontaLayout(); }, false,
      sequencia ? BMedtNumPag : nullptr, sequencia ? QStringLiteral("DIARIO_PAG") : QString());
}

TPaginaRelatorio* CriaPaginaBalIni(TfrmCustPrevConfig& dialogo) {
  return new TPaginaBalIni(dialogo);
}

TPaginaRelatorio* CriaPaginaBalMen(TfrmCustPrevConfig& dialogo) {
  return new TPaginaBalMen(dialogo);
}
