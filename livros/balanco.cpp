#include "livros/balanco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "core/assinatura.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/documentos.h"
#include "journal/saldos.h"
#include "livros/custprevconfig.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

const char* const kDeclaracaoCompleta[] = {
    "RESSALVANDO QUE A RESPONSABILIDADE DO PROFISSIONAL CONTA-",
    "BILISTA FICA RESTRITA APENAS AO ASPECTO MERAMENTE TECNICO",
    "DESDE QUE  RECONHECIDAMENTE OPEROU COM ELEMENTOS, DADOS E",
    "COMPROVANTES  FORNECIDOS  PELA  GERENCIA DA FIRMA, QUE SE",
    "RESPONSABILIZA PELA  SUA EXATIDAO E  VERACIDADE, BEM COMO",
    "PELOS  ESTOQUES CONSIDERADOS LEVANTADOS PELA REFERIDA GE-",
    "RENCIA E SOB SUA TOTAL E EXCLUSIVA RESPONSABILIDADE.     ",
};

TLinhaDemonstracao CentradaBalanco(const QString& texto, bool brancoAntes = false) {
  TLinhaDemonstracao l;
  l.tipo = TLinhaDemonstracao::Texto;
  l.texto = texto;
  l.centralizado = true;
  l.brancoAntes = brancoAntes;
  return l;
}

}  // namespace

TBalancoMontado MontaBalanco(const TOpcoesBalanco& o) {
  TBalancoMontado m;
  const QString ano = QString::number(o.data.year());
  const TEmpresaDemonstracao emp = LeEmpresaDemonstracao(o.empresa);
  const TEstruturaDemonstracao e = LeEstruturaDemonstracao(o.empresa, ano);
  const std::vector<TContaDemonstracao> contas =
      LeContasDemonstracao(o.empresa, ano, e.grupos, {QStringLiteral("1"), QStringLiteral("2")});
  TZrTable saldos;
  if (!AbreArquivo(saldos, QStringLiteral("CGSC"), o.empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGSC");
  const int modo = o.consolidado ? msSemMensal : msSemAnual;
  auto valor = [&](const QString& codigo) {
    TSaldoMes s;
    SaldoContaMes(codigo, o.data.month(), modo, s, e.grupos, saldos);
    return Centavos(s.SaldoAtual);
  };
  std::vector<qint64> totais;
  m.linhas = LinhasPartes(
      contas, e,
      {{QStringLiteral("1"), QStringLiteral("*****  A T I V O  *****"),
        QStringLiteral("**** TOTAL    A  T  I  V  O")},
       {QStringLiteral("2"), QStringLiteral("*****  P A S S I V O  *****"),
        QStringLiteral("**** TOTAL P A S S I V O")}},
      valor, o.analitico, totais);
  m.ativo = totais[0];
  m.passivo = totais[1];

  m.cabecalho = {
      {o.analitico ? QStringLiteral("* ANALÍTICA *") : QStringLiteral("* SINTÉTICO *"),
       QStringLiteral("BALANCO PATRIMONIAL"), QStringLiteral("FOLHA: %P")},
      {{}, QStringLiteral("EM ") + o.data.toString(QStringLiteral("dd/MM/yyyy")), {}},
      {},
      {emp.Nome, {}, {}},
      {DocumentoComRotulo(emp.NumDoc), {}, QStringLiteral("INSC.EST. : ") + emp.InscEst},
      {emp.NumRegOrg.isEmpty() ? QString() : QStringLiteral("NIRE : ") + emp.NumRegOrg, {}, {}},
  };

  // Closing pages. The declaration states that assets and liabilities add up to one amount:
  // when they differ it would be false, so a warning stands in its place.
  std::vector<TLinhaDemonstracao> fim;
  if (o.historico >= 2 && m.Fecha()) {
    fim.push_back(CentradaBalanco(QStringLiteral("RECONHECEMOS A  EXATIDAO DO PRESENTE BALANCO PATRIMONIAL,")));
    fim.push_back(CentradaBalanco(QStringLiteral("SOMANDO SEU ATIVO E PASSIVO R$") +
                                  PreencheEsquerda(ValorDemonstracao(m.passivo), 27, QLatin1Char(' '))));
    if (o.historico == 3)
      for (const char* l : kDeclaracaoCompleta) fim.push_back(CentradaBalanco(QString::fromLatin1(l)));
  } else if (o.historico >= 2) {
    fim.push_back(CentradaBalanco(QStringLiteral("ATENCAO: O ATIVO (R$ ") +
                                  ValorDemonstracao(m.ativo).trimmed() +
                                  QStringLiteral(") DIFERE DO PASSIVO (R$ ") +
                                  ValorDemonstracao(m.passivo).trimmed() + QStringLiteral(")")));
  }
  fim.push_back(CentradaBalanco(
      QStringLiteral("%1, %2 DE %3 DE %4")
          .arg(NomeCidade(emp.CodMun), QStringLiteral("%1").arg(o.data.day(), 2, 10, QLatin1Char('0')),
               NomeMesDemonstracao(o.data.month()), QString::number(o.data.year())),
      true));
  QStringList socios, contador;
  AssinaturasTermos(o.empresa, socios, contador, false);
  bool primeira = true;
  auto assinaturas = [&](const QStringList& l) {
    for (const QString& t : l) {
      fim.push_back(CentradaBalanco(t, primeira));
      primeira = false;
    }
  };
  if (o.contabilista) assinaturas(contador);
  if (o.socios) {
    primeira = true;
    assinaturas(socios);
  }
  fim.front().novaPagina = true;
  m.linhas.insert(m.linhas.end(), fim.begin(), fim.end());
  return m;
}

std::unique_ptr<TLayoutDemonstracao> CriaLayoutBalanco(const TOpcoesBalanco& o,
                                                       TBalancoMontado montado) {
  auto l = std::make_unique<TLayoutDemonstracao>(QStringLiteral("BALANCO PATRIMONIAL"),
                                                 std::move(montado.cabecalho),
                                                 std::move(montado.linhas), o.ultimaPagina);
  const QString empresa = o.empresa;
  l->aoTerminar = [empresa](TReport& r, int ultima) {
    GravaContadorEmpresa(r, empresa, QStringLiteral("DIARIO_PAG"), ultima);
  };
  return l;
}

// ---- the dialog -----------------------------------------------------------------------------

TfrmRelBalancoPat::TfrmRelBalancoPat(QWidget* dono) : TfrmPadRelMov(dono) {
  setObjectName(QStringLiteral("frmRelBalancoPat"));
  setWindowTitle(QStringLiteral("Configurar Relatório"));
  DefineTitulo(QStringLiteral("BALANÇO PATRIMONIAL"));
  UsaTeclasProprias(true);
  auto* g = new QGridLayout(pnlOpcoes);
  g->setContentsMargins(0, 6, 0, 0);
  auto rotulo = [this](const QString& t, QWidget* campo) {
    return NovoRotulo(t, campo, pnlOpcoes);
  };
  DataBal = NovoCampoData(pnlOpcoes, QStringLiteral("DataBal"));
  cmbTpEmissao = new QComboBox(pnlOpcoes);
  cmbTpEmissao->setObjectName(QStringLiteral("cmbTpEmissao"));
  cmbTpEmissao->addItems({QStringLiteral("1 - Analítico"), QStringLiteral("2 - Sintética")});
  cmbTpHist = new QComboBox(pnlOpcoes);
  cmbTpHist->setObjectName(QStringLiteral("cmbTpHist"));
  cmbTpHist->addItems(
      {QStringLiteral("1 - Não"), QStringLiteral("2 - Simples"), QStringLiteral("3 - Completo")});
  cmbTpHist->setCurrentIndex(2);
  MEdtNumPag = NovoCampoPagina(pnlOpcoes, QStringLiteral("MEdtNumPag"));
  g->addWidget(rotulo(QStringLiteral("Data do &balanço"), DataBal), 0, 0);
  g->addWidget(DataBal, 1, 0);
  g->addWidget(rotulo(QStringLiteral("&Tipo de emissão"), cmbTpEmissao), 0, 1);
  g->addWidget(cmbTpEmissao, 1, 1);
  g->addWidget(rotulo(QStringLiteral("&Histórico do Balanço"), cmbTpHist), 2, 0);
  g->addWidget(cmbTpHist, 3, 0);
  g->addWidget(rotulo(QStringLiteral("Últ.página do &diário"), MEdtNumPag), 2, 1);
  g->addWidget(MEdtNumPag, 3, 1);
  auto* saldo = new QGroupBox(QStringLiteral(" S&aldo "), pnlOpcoes);
  chbConsolidado = NovaCaixa(saldo, QStringLiteral("chbConsolidado"), QStringLiteral("Consolidado"));
  (new QHBoxLayout(saldo))->addWidget(chbConsolidado);
  auto* imprimir = new QGroupBox(QStringLiteral(" Imprimi&r "), pnlOpcoes);
  chkCont = NovaCaixa(imprimir, QStringLiteral("chkCont"), QStringLiteral("Contabilista"));
  chkSoc = NovaCaixa(imprimir, QStringLiteral("chkSoc"), QStringLiteral("Sócios"));
  auto* li = new QHBoxLayout(imprimir);
  li->addWidget(chkCont);
  li->addWidget(chkSoc);
  g->addWidget(saldo, 4, 0);
  g->addWidget(imprimir, 4, 1);
  g->setRowStretch(5, 1);

  for (QWidget* w : {static_cast<QWidget*>(DataBal), static_cast<QWidget*>(cmbTpEmissao),
                     static_cast<QWidget*>(cmbTpHist), static_cast<QWidget*>(MEdtNumPag),
                     static_cast<QWidget*>(chkCont), static_cast<QWidget*>(chkSoc)})
    AtivaCampo(w, false);
  chbConsolidado->setEnabled(false);
  DataBal->OnExit = [this] { DataBalExit(); };
  connect(DataBal, &QLineEdit::textChanged, this, [this] { DataBalExit(); });
  bbtnOK->setEnabled(true);
  resize(420, 330);
}

TfrmRelBalancoPat::~TfrmRelBalancoPat() = default;

void TfrmRelBalancoPat::FormShow() {
  TfrmPadRelMov::FormShow();
  cmbEmpChange();
}

// The page field belongs to the company: it follows every change of the company choice, so
// one company's last page never numbers another's sheets.
void TfrmRelBalancoPat::rdgEmpAtiClick() {
  TfrmPadRelMov::rdgEmpAtiClick();
  cmbEmpChange();
}

void TfrmRelBalancoPat::rdgSelEmpClick() {
  TfrmPadRelMov::rdgSelEmpClick();
  cmbEmpChange();
}

void TfrmRelBalancoPat::cmbEmpChange() {
  const bool ativo = HabilComponente();
  for (QWidget* w : {static_cast<QWidget*>(DataBal), static_cast<QWidget*>(cmbTpEmissao),
                     static_cast<QWidget*>(cmbTpHist), static_cast<QWidget*>(MEdtNumPag),
                     static_cast<QWidget*>(chkCont), static_cast<QWidget*>(chkSoc)})
    AtivaCampo(w, ativo);
  const QString empresa = EmpresaEscolhida();
  MEdtNumPag->SetText(empresa.isEmpty() ? QString()
                                        : LeContadorEmpresa(empresa, QStringLiteral("DIARIO_PAG")));
  DataBalExit();
}

void TfrmRelBalancoPat::DataBalExit() {
  const QDate d = DataBal->GetDate();
  const bool dezembro = d.isValid() && d.month() == 12 && DataBal->isEnabled();
  chbConsolidado->setEnabled(dezembro);
  if (!dezembro) chbConsolidado->setChecked(false);
}

void TfrmRelBalancoPat::bbtnOKClick() {
  if (rdgSelEmp->isChecked() && cmbEmp->currentText().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Empresa não foi informada!"), QStringLiteral("Atenção !"),
               mtInformation, mbOK);
    cmbEmp->setFocus();
    return;
  }
  const QDate data = DataBal->GetDate();
  if (!data.isValid()) {
    MessageDlg(QStringLiteral("Data do balanço não foi informada corretamente."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    DataBal->setFocus();
    return;
  }
  if (RecusaLimiteFolhas(MEdtNumPag)) return;
  bool numero = false;
  const int ultima = MEdtNumPag->Text().trimmed().toInt(&numero);
  if (!numero || ultima < 0) {
    MessageDlg(QStringLiteral("Informe o número da ultima página do diário."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    MEdtNumPag->setFocus();
    return;
  }
  TOpcoesBalanco o;
  o.empresa = EmpresaEscolhida();
  o.data = data;
  o.consolidado = chbConsolidado->isChecked() && data.month() == 12;
  o.analitico = cmbTpEmissao->currentIndex() != 1;
  o.historico = cmbTpHist->currentIndex() + 1;
  o.ultimaPagina = ultima;
  o.contabilista = chkCont->isChecked();
  o.socios = chkSoc->isChecked();
  if (!VerificaDiferencasDocumentos(data.month(), data.year(), data.month(), o.empresa, data.year()))
    return;
  ExecutaDemonstracao([&] {
    TBalancoMontado m;
    try {
      m = MontaBalanco(o);
    } catch (const std::runtime_error&) {
      MessageDlg(QStringLiteral("Arquivo CGPC danificado, refaça a configuração da empresa."),
                 QStringLiteral("Erro"), mtError, mbOK);
      return;
    }
    if (!m.Fecha() && o.historico >= 2)
      MessageDlg(QStringLiteral("O total do Ativo (R$ ") + ValorDemonstracao(m.ativo).trimmed() +
                     QStringLiteral(") difere do total do Passivo e Patrimônio Líquido (R$ ") +
                     ValorDemonstracao(m.passivo).trimmed() +
                     QStringLiteral(").\rA declaração de exatidão não será impressa."),
                 QStringLiteral("Atenção !"), mtWarning, mbOK);
    auto layout = CriaLayoutBalanco(o, std::move(m));
    MostraRelatorio(layout->Relatorio(), lblTitRel->text());
  });
  const QString pagina = LeContadorEmpresa(o.empresa, QStringLiteral("DIARIO_PAG"));
  if (!pagina.isEmpty()) MEdtNumPag->SetText(pagina);
}
