#include "livros/dre1.h"

#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <exception>
#include <stdexcept>

#include "core/assinatura.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

QString ValidaPeriodoDre1(const TOpcoesDre1& o) {
  if (!o.dataFim.isValid()) return QStringLiteral("Data do encerramento não foi informada.");
  if (!o.parcial) return {};
  if (!o.dataIni.isValid()) return QStringLiteral("Data de início do período não foi informada.");
  // The balances are those of the end date's year: a start in another year would mix years.
  if (o.dataIni.year() != o.dataFim.year())
    return QStringLiteral("A data inicial deve pertencer ao exercício da data final.");
  if (o.dataIni > o.dataFim)
    return QStringLiteral("A data inicial não pode ser posterior à data final.");
  return {};
}

TDre1Montada MontaDre1(const TOpcoesDre1& o) {
  TDre1Montada m;
  const QString ano = QString::number(o.dataFim.year());
  const TEmpresaDemonstracao emp = LeEmpresaDemonstracao(o.empresa);
  const TEstruturaDemonstracao e = LeEstruturaDemonstracao(o.empresa, ano);
  const std::vector<TContaDemonstracao> contas =
      LeContasDemonstracao(o.empresa, ano, e.grupos, {QStringLiteral("3"), QStringLiteral("4")});
  TZrTable saldos;
  if (!AbreArquivo(saldos, QStringLiteral("CGSC"), o.empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGSC");
  // Movement only: the closings' rows, monthly or annual, would wipe the months they close.
  const int mesFim = o.dataFim.month();
  const int mesAntes = o.parcial ? o.dataIni.month() - 1 : -1;
  auto valor = [&](const QString& codigo) {
    TSaldoMes fim;
    SaldoContaMes(codigo, mesFim, msMovimento, fim, e.grupos, saldos);
    qint64 v = Centavos(fim.SaldoAtual);
    if (mesAntes >= 0) {
      TSaldoMes antes;
      SaldoContaMes(codigo, mesAntes, msMovimento, antes, e.grupos, saldos);
      v -= Centavos(antes.SaldoAtual);
    }
    return v;
  };
  std::vector<qint64> totais;
  m.linhas = LinhasPartes(
      contas, e,
      {{QStringLiteral("3"), QStringLiteral("*****  R E C E I T A S  *****"),
        QStringLiteral("*****  T O T A L   R E C E I T A S")},
       {QStringLiteral("4"), QStringLiteral("*****  D E S P E S A S  *****"),
        QStringLiteral("*****  T O T A L   C U S T O S / D E S P E S A S")}},
      valor, o.analitico, totais);
  m.receitas = totais[0];
  m.custos = totais[1];

  const bool terceiroSetor = emp.TercSetor == QLatin1String("0");
  QString titulo = terceiroSetor ? QStringLiteral("DEMONSTRACAO DE SUPERAVIT/DEFICIT")
                                 : QStringLiteral("DEMONSTRACAO DE RESULTADOS");
  const QString fmt = QStringLiteral("dd/MM/yyyy");
  titulo += o.parcial ? QStringLiteral(" - ") + o.dataIni.toString(fmt) + QStringLiteral(" A ") +
                            o.dataFim.toString(fmt)
                      : QStringLiteral(" EM ") + o.dataFim.toString(fmt);
  m.cabecalho = {
      {o.analitico ? QStringLiteral("* ANALÍTICA *") : QStringLiteral("* SINTÉTICO *"), titulo,
       QStringLiteral("FOLHA : %P")},
      {o.parcial ? QStringLiteral("* PARCIAL *") : QStringLiteral("* ACUMULADO *"), {}, {}},
      {QStringLiteral("EMPRESA: ") + emp.Nome, {}, {}},
      {QStringLiteral("CNPJ: ") + (emp.NumDoc.isEmpty() ? QString() : FormataDocumento(emp.NumDoc, false)),
       {}, QStringLiteral("INSC.EST. : ") + emp.InscEst},
      {emp.NumRegOrg.isEmpty() ? QString() : QStringLiteral("NIRE : ") + emp.NumRegOrg, {}, {}},
  };

  TLinhaDemonstracao resultado;
  resultado.tipo = TLinhaDemonstracao::TotalParte;
  resultado.brancoAntes = true;
  resultado.texto = terceiroSetor
                        ? QStringLiteral("*****   ") +
                              (m.Resultado() >= 0 ? QStringLiteral("SUPERAVIT ") : QStringLiteral("DEFICIT ")) +
                              QStringLiteral("DO PERIODO   *****")
                        : QStringLiteral("*****   RESULTADO DO PERIODO   *****");
  resultado.valor = ValorDemonstracao(m.Resultado());
  m.linhas.push_back(resultado);

  QStringList socios, contador;
  AssinaturasTermos(o.empresa, socios, contador, false);
  std::vector<TLinhaDemonstracao> assinaturas;
  auto bloco = [&](const QStringList& l) {
    bool primeira = true;
    for (const QString& t : l) {
      TLinhaDemonstracao a;
      a.texto = t;
      a.centralizado = true;
      a.brancoAntes = primeira;
      primeira = false;
      assinaturas.push_back(a);
    }
  };
  if (o.contabilista) bloco(contador);
  if (o.socios) bloco(socios);
  if (!assinaturas.empty()) {
    assinaturas.front().novaPagina = !o.mesmaPagina;
    assinaturas.front().brancoAntes = true;
    m.linhas.insert(m.linhas.end(), assinaturas.begin(), assinaturas.end());
  }
  return m;
}

std::unique_ptr<TLayoutDemonstracao> CriaLayoutDre1(const TOpcoesDre1& o, TDre1Montada montada) {
  // "Informada": the first page bears the number typed; "Seq. Diário": the journal's next.
  const int ultima = o.seqDiario ? o.pagina : std::max(0, o.pagina - 1);
  auto l = std::make_unique<TLayoutDemonstracao>(QStringLiteral("DEM.RESULT.MODELO 1"),
                                                 std::move(montada.cabecalho),
                                                 std::move(montada.linhas), ultima);
  if (o.seqDiario) {
    const QString empresa = o.empresa;
    l->aoTerminar = [empresa](TReport& r, int ultimaImpressa) {
      GravaContadorEmpresa(r, empresa, QStringLiteral("DIARIO_PAG"), ultimaImpressa);
    };
  }
  return l;
}

// ---- the dialog -----------------------------------------------------------------------------

TfrmDemoResultConfRel::TfrmDemoResultConfRel(QWidget* dono) : TfrmPadRelMov(dono) {
  setObjectName(QStringLiteral("frmDemoResultConfRel"));
  setWindowTitle(QStringLiteral("Configurar Relatório"));
  DefineTitulo(QStringLiteral("DEM.RESULT.MODELO 1"));
  UsaTeclasProprias(true);
  auto* g = new QGridLayout(pnlOpcoes);
  g->setContentsMargins(0, 6, 0, 0);

  auto* tipo = new QGroupBox(QStringLiteral(" Tipo de &Resultado "), pnlOpcoes);
  cmbTpResult = new QComboBox(tipo);
  cmbTpResult->setObjectName(QStringLiteral("cmbTpResult"));
  cmbTpResult->addItems({QStringLiteral("1 - Acumulado"), QStringLiteral("2 - Parcial")});
  (new QHBoxLayout(tipo))->addWidget(cmbTpResult);
  dtini = NovoCampoData(pnlOpcoes, QStringLiteral("dtini"));
  dtfim = NovoCampoData(pnlOpcoes, QStringLiteral("dtfim"));
  cmbTpNumPag = new QComboBox(pnlOpcoes);
  cmbTpNumPag->setObjectName(QStringLiteral("cmbTpNumPag"));
  cmbTpNumPag->addItems({QStringLiteral("1 - Informada"), QStringLiteral("2 - Seq. Diário")});
  EdtNumPag = NovoCampoPagina(pnlOpcoes, QStringLiteral("EdtNumPag"));
  lblNumPag = new QLabel(QStringLiteral("Nú&mero da próxima página"), pnlOpcoes);
  lblNumPag->setBuddy(EdtNumPag);
  auto* lblIni = new QLabel(QStringLiteral("Data inicial"), pnlOpcoes);
  auto* lblFim = new QLabel(QStringLiteral("Data final"), pnlOpcoes);
  auto* lblTipoPag = new QLabel(QStringLiteral("&Numeração de página"), pnlOpcoes);
  lblTipoPag->setBuddy(cmbTpNumPag);
  auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), pnlOpcoes);
  ChkCont = NovaCaixa(imprimir, QStringLiteral("ChkCont"), QStringLiteral("Conta&bilista"));
  ChkSoc = NovaCaixa(imprimir, QStringLiteral("ChkSoc"), QStringLiteral("Sócio"));
  ChkAssin = NovaCaixa(imprimir, QStringLiteral("ChkAssin"), QStringLiteral("Ass. na mesma pá&gina"));
  ChkAna = NovaCaixa(imprimir, QStringLiteral("ChkAna"), QStringLiteral("Contas Analíticas"), true);
  auto* li = new QGridLayout(imprimir);
  li->addWidget(ChkCont, 0, 0);
  li->addWidget(ChkSoc, 0, 1);
  li->addWidget(ChkAssin, 1, 0);
  li->addWidget(ChkAna, 1, 1);

  g->addWidget(tipo, 0, 0, 2, 1);
  g->addWidget(lblIni, 0, 1);
  g->addWidget(dtini, 1, 1);
  g->addWidget(lblFim, 0, 2);
  g->addWidget(dtfim, 1, 2);
  g->addWidget(lblTipoPag, 2, 0);
  g->addWidget(cmbTpNumPag, 3, 0);
  g->addWidget(lblNumPag, 2, 1, 1, 2);
  g->addWidget(EdtNumPag, 3, 1);
  g->addWidget(imprimir, 4, 0, 1, 3);
  g->setRowStretch(5, 1);

  EdtNumPag->SetText(QStringLiteral("0001"));
  ChkAssin->setEnabled(false);
  AtivaCampo(dtini, false);
  pnlOpcoes->setEnabled(false);
  connect(cmbTpResult, &QComboBox::currentIndexChanged, this, [this] { cmbTpResultChange(); });
  connect(cmbTpNumPag, &QComboBox::currentIndexChanged, this, [this] { cmbTpNumPagChange(); });
  connect(ChkCont, &QCheckBox::clicked, this, [this] { ChkContClick(); });
  connect(ChkSoc, &QCheckBox::clicked, this, [this] { ChkContClick(); });
  dtini->OnExit = [this] { DataExit(dtini); };
  dtfim->OnExit = [this] { DataExit(dtfim); };
  bbtnOK->setEnabled(true);
  resize(460, 330);
}

TfrmDemoResultConfRel::~TfrmDemoResultConfRel() = default;

void TfrmDemoResultConfRel::FormShow() {
  TfrmPadRelMov::FormShow();
  cmbEmpChange();
}

void TfrmDemoResultConfRel::rdgEmpAtiClick() {
  TfrmPadRelMov::rdgEmpAtiClick();
  cmbEmpChange();
}

void TfrmDemoResultConfRel::rdgSelEmpClick() {
  TfrmPadRelMov::rdgSelEmpClick();
  cmbEmpChange();
}

void TfrmDemoResultConfRel::cmbEmpChange() {
  pnlOpcoes->setEnabled(HabilComponente());
  cmbTpNumPagChange();
}

void TfrmDemoResultConfRel::cmbTpResultChange() {
  AtivaCampo(dtini, cmbTpResult->currentIndex() == 1);
}

QString TfrmDemoResultConfRel::BuscaSeqDiario() const {
  const QString empresa = EmpresaEscolhida();
  const QString pagina = empresa.isEmpty() ? QString() : LeContadorEmpresa(empresa, QStringLiteral("DIARIO_PAG"));
  return pagina.isEmpty() ? QStringLiteral("0000") : PreencheZeros(pagina, 4, true);
}

void TfrmDemoResultConfRel::cmbTpNumPagChange() {
  if (cmbTpNumPag->currentIndex() == 1) {
    EdtNumPag->SetText(BuscaSeqDiario());
    lblNumPag->setText(QStringLiteral("Nú&mero da última página"));
    EdtNumPag->setToolTip(QStringLiteral("Número da última página"));
    EdtNumPag->setStatusTip(QStringLiteral("Informe o número da última página."));
  } else {
    EdtNumPag->SetText(QStringLiteral("0001"));
    lblNumPag->setText(QStringLiteral("Nú&mero da próxima página"));
    EdtNumPag->setToolTip(QStringLiteral("Número da próxima página"));
    EdtNumPag->setStatusTip(QStringLiteral("Informe o número da próxima página."));
  }
}

void TfrmDemoResultConfRel::DataExit(TDateEdit* campo) {
  if (focusWidget() == bbtnCancela || QString(campo->Text()).remove(QLatin1Char('/')).trimmed().isEmpty())
    return;
  const QDate data = campo->GetDate();
  // The calendar of the books starts on 31/12/1899: an earlier date is no day of theirs.
  if (data.isValid() && data < QDate(1899, 12, 31))
    MessageDlg(QStringLiteral("Data inválida !"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
  if (!data.isValid() || data < QDate(1899, 12, 31)) {
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
    return;
  }
  dtfimExit();
}

void TfrmDemoResultConfRel::dtfimExit() {
  if (focusWidget() == bbtnCancela) return;
  const QDate ini = dtini->GetDate(), fim = dtfim->GetDate();
  if (dtini->isEnabled() && ini.isValid() && fim.isValid() && ini >= fim) dtfim->SetDate(ini);
}

void TfrmDemoResultConfRel::ChkContClick() {
  const bool algum = ChkCont->isChecked() || ChkSoc->isChecked();
  ChkAssin->setEnabled(algum);
  if (!algum) ChkAssin->setChecked(false);
}

void TfrmDemoResultConfRel::bbtnOKClick() {
  if (rdgSelEmp->isChecked() && cmbEmp->currentText().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Empresa não foi informada!"), QStringLiteral("Atenção !"),
               mtInformation, mbOK);
    cmbEmp->setFocus();
    return;
  }
  TOpcoesDre1 o;
  o.empresa = EmpresaEscolhida();
  o.parcial = cmbTpResult->currentIndex() == 1;
  o.dataIni = dtini->GetDate();
  o.dataFim = dtfim->GetDate();
  o.seqDiario = cmbTpNumPag->currentIndex() == 1;
  o.analitico = ChkAna->isChecked();
  o.contabilista = ChkCont->isChecked();
  o.socios = ChkSoc->isChecked();
  o.mesmaPagina = ChkAssin->isChecked();
  if (const QString erro = ValidaPeriodoDre1(o); !erro.isEmpty()) {
    MessageDlg(erro, QStringLiteral("Atenção !"), mtWarning, mbOK);
    (o.dataFim.isValid() ? dtini : dtfim)->setFocus();
    return;
  }
  bool numero = false;
  o.pagina = EdtNumPag->Text().trimmed().toInt(&numero);
  if (!numero || o.pagina < 0) {
    MessageDlg(QStringLiteral("Número de página inválido."), QStringLiteral("Atenção !"), mtWarning, mbOK);
    EdtNumPag->setFocus();
    return;
  }
  const QDate de = o.parcial ? o.dataIni : o.dataFim;
  if (!VerificaDiferencasDocumentos(de.month(), de.year(), o.dataFim.month(), o.empresa,
                                    o.dataFim.year()))
    return;
  // A failure is told, never shown as an empty statement.
  QString falha;
  ExecutaDemonstracao([&] {
    TDre1Montada m;
    try {
      m = MontaDre1(o);
    } catch (const std::runtime_error&) {
      falha = QStringLiteral("Arquivo CGPC danificado, refaça a configuração da empresa.");
      return;
    }
    auto layout = CriaLayoutDre1(o, std::move(m));
    try {
      MostraRelatorio(layout->Relatorio(), lblTitRel->text());
    } catch (const std::exception& e) {
      falha = QStringLiteral("O relatório não pôde ser emitido.\r") + QString::fromLocal8Bit(e.what());
    }
  });
  if (!falha.isEmpty()) {
    MessageDlg(falha, QStringLiteral("Erro"), mtError, mbOK);
    return;
  }
  EdtNumPag->SetText(o.seqDiario ? BuscaSeqDiario() : QStringLiteral("0001"));
}
