#include "registers/copiaplano_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"
#include "uikit/kitmaskedits.h"
#include "uikit/modalminimiser.h"

using namespace platform::ui;

namespace {

QStringList Meses() {
  QStringList l;
  for (int m = 1; m <= 12; ++m)
    l << QString::number(m).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - ") +
             NomeMes(m);
  return l;
}

}  // namespace

TfrmCopiaPlanoCon::TfrmCopiaPlanoCon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCopiaPlanoCon"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Cópias entre empresas"));
  cboEmpOrigem = new QComboBox(this);
  cboAnoOrigem = new QComboBox(this);
  cboEmpDestino = new QComboBox(this);
  cboAnoDestino = new QComboBox(this);
  QStringList empresas;
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true))
    for (gece.First(); !gece.Eof(); gece.Next())
      empresas << gece.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() +
                      QStringLiteral(" - ") +
                      gece.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  cboEmpOrigem->addItems(empresas);
  cboEmpDestino->addItems(empresas);
  cboEmpOrigem->setCurrentIndex(-1);
  cboEmpDestino->setCurrentIndex(-1);
  auto* empresasBox = new QGroupBox(QStringLiteral("Empresas"), this);
  auto* g = new QGridLayout(empresasBox);
  auto rotulo = [this](const QString& t, QWidget* b) { return NovoRotulo(t, b, this); };
  g->addWidget(rotulo(QStringLiteral("Orige&m"), cboEmpOrigem), 0, 0);
  g->addWidget(cboEmpOrigem, 0, 1);
  g->addWidget(cboAnoOrigem, 0, 2);
  g->addWidget(rotulo(QStringLiteral("Desti&no"), cboEmpDestino), 1, 0);
  g->addWidget(cboEmpDestino, 1, 1);
  g->addWidget(cboAnoDestino, 1, 2);
  g->setColumnStretch(1, 1);
  lblDescricao = new QLabel(this);
  lblDescricao->setWordWrap(true);
  lblDescricao->setMinimumHeight(48);
  lblProgresso = new QLabel(this);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(lblProgresso, 1);
  botoes->addWidget(bbtnOk);
  botoes->addWidget(cancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(empresasBox);
  l->addWidget(CriaOpcoes());
  l->addWidget(lblDescricao);
  l->addLayout(botoes);

  connect(cboEmpOrigem, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cboEmpOrigemChange(); }); });
  connect(cboAnoOrigem, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cboAnoOrigemChange(); }); });
  connect(cboEmpDestino, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cboEmpDestinoChange(); }); });
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  HabilitaOpcoes(false);
}

QWidget* TfrmCopiaPlanoCon::CriaOpcoes() {
  auto* box = new QGroupBox(QStringLiteral("Opções"), this);
  auto* g = new QGridLayout(box);
  medtContaIni = new TMaskEdit(box);
  medtContaFim = new TMaskEdit(box);
  struct Opcao {
    QCheckBox** caixa;
    const char* texto;
    const char* dica;
  };
  const Opcao opcoes[] = {
      {&chkExcluir, "Excl&uir intervalo no destino",
       "Esta opção força a exclusão de todas as contas que se encontram no intervalo "
       "especificado para a cópia do Plano..."},
      {&chkSobrepor, "S&obrepor contas existentes",
       "Caso exista uma conta na empresa destino, igual a da empresa origem, será substituido ou "
       "não da empresa destino..."},
      {&chkGrupos, "Copiar &Grupos de Contas",
       "Copia as informações que dizem qual grupo de contas será definido como Ativo, Passivo, "
       "Receitas, Despesas e Resultados."},
      {&chkChaves, "Copiar Contas &Chaves",
       "Copia as contas-chaves responsáveis pelos lançamentos do encerramento e também para uso "
       "no Ativo."},
      {&chkHistoricos, "Copiar configurações de &Históricos",
       "Copia os códigos dos históricos responsáveis pelo encerramento e pelos lançamentos da "
       "planilha de lucro e perda na venda de bens do ativo e a tabela de históriocos padrão da "
       "empresa (se houver)."},
      {&chkLivroCaixa, "Copiar configurações do &Livro Caixa",
       "Copia a lista das contas associadas ao livro caixa."},
      {&chkCentros, "Copiar Cen&tros de Custo",
       "Copia os centros de custo cadastrados incluindo as associações com o plano de contas."},
      {&chkDRE2, "Copiar configurações da Demostração de R&esultados Modelo 2",
       "Copia os grupos configurados da desmontração de resultados modelo 2."},
      {&chkDLPA, "Copiar configurações da D.L.&P.A.",
       "Cópia das configurações da demonstração de lucros e prejuizos acumulados:\n - Grupos da "
       "D.L.P.A.\n - Históriocos da D.L.P.A.\n - Associações como plano de contas da\n    "
       "empresa"},
      {&chkMovimento, "E&xportar Movimento Mensal",
       "Somente se não houver nenhum mês com lançamentos na empresa destino, esta opção copia os "
       "movimentos para a mesma."},
      {&chkSaldos, "Copia&r os Saldos iniciais",
       "Esta opção faz a copia dos saldos iniciais das contas definidas no intervalo a ser "
       "exportado, sem exportar os movimentos."},
  };
  auto rotulo = [box](const QString& t, QWidget* b) { return NovoRotulo(t, b, box); };
  g->addWidget(rotulo(QStringLiteral("Conta &Inicial"), medtContaIni), 0, 0);
  g->addWidget(medtContaIni, 0, 1);
  g->addWidget(rotulo(QStringLiteral("Conta &Final"), medtContaFim), 0, 2);
  g->addWidget(medtContaFim, 0, 3);
  medtContaIni->setToolTip(QStringLiteral(
      "Informe a conta para o Intervalo Inicial do Plano de Contas da empresa origem a ser "
      "copiado para o Plano de Contas da empresa destino..."));
  medtContaFim->setToolTip(QStringLiteral(
      "Informe a conta para o Intervalo Final do Plano de Contas da empresa origem a ser copiado "
      "para o Plano de Contas da empresa destino..."));
  int linha = 1;
  for (const Opcao& o : opcoes) {
    *o.caixa = new QCheckBox(QString::fromUtf8(o.texto), box);
    (*o.caixa)->setToolTip(QString::fromUtf8(o.dica));
    (*o.caixa)->installEventFilter(this);
    g->addWidget(*o.caixa, linha++, 0, 1, 4);
  }
  medtContaIni->installEventFilter(this);
  medtContaFim->installEventFilter(this);
  cboMesIni = new QComboBox(box);
  cboMesFim = new QComboBox(box);
  cboMesIni->addItems(Meses());
  cboMesFim->addItems(Meses());
  g->addWidget(rotulo(QStringLiteral("Mê&s Inicial"), cboMesIni), linha, 0);
  g->addWidget(cboMesIni, linha, 1);
  g->addWidget(rotulo(QStringLiteral("Mês Fin&al"), cboMesFim), linha, 2);
  g->addWidget(cboMesFim, linha, 3);
  for (TMaskEdit* e : {medtContaIni, medtContaFim}) {
    e->ClickKey = VK_F2;
    e->OnButtonClick = [this, e] {
      ExecutaProtegido([this, e] {
        PesquisaPlanoContas({e}, {QStringLiteral("CODIGO")}, cboEmpOrigem->currentText().left(4),
                            cboAnoOrigem->currentText(), {});
      });
    };
  }
  connect(chkExcluir, &QCheckBox::toggled, this, [this](bool sim) {
    chkSobrepor->setChecked(false);
    chkSobrepor->setEnabled(!sim);
  });
  connect(chkDLPA, &QCheckBox::toggled, this, [this](bool sim) {
    if (sim) chkHistoricos->setChecked(true);
    chkHistoricos->setEnabled(!sim);
  });
  connect(chkMovimento, &QCheckBox::toggled, this, [this](bool sim) {
    cboMesIni->setEnabled(sim);
    cboMesFim->setEnabled(sim);
    cboMesIni->setCurrentIndex(sim ? 0 : -1);
    cboMesFim->setCurrentIndex(sim ? 11 : -1);
  });
  cboMesIni->setCurrentIndex(-1);
  cboMesFim->setCurrentIndex(-1);
  cboMesIni->setEnabled(false);
  cboMesFim->setEnabled(false);
  return box;
}

bool TfrmCopiaPlanoCon::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter)
    if (auto* w = qobject_cast<QWidget*>(watched)) lblDescricao->setText(w->toolTip());
  if (event->type() == QEvent::Leave) lblDescricao->clear();
  return QDialog::eventFilter(watched, event);
}

void TfrmCopiaPlanoCon::HabilitaOpcoes(bool sim) {
  for (QWidget* w : {static_cast<QWidget*>(medtContaIni), static_cast<QWidget*>(medtContaFim),
                     static_cast<QWidget*>(chkExcluir), static_cast<QWidget*>(chkSobrepor),
                     static_cast<QWidget*>(chkGrupos), static_cast<QWidget*>(chkChaves),
                     static_cast<QWidget*>(chkHistoricos), static_cast<QWidget*>(chkLivroCaixa),
                     static_cast<QWidget*>(chkCentros), static_cast<QWidget*>(chkDRE2),
                     static_cast<QWidget*>(chkDLPA), static_cast<QWidget*>(chkMovimento),
                     static_cast<QWidget*>(chkSaldos)}) {
    w->setEnabled(sim);
    if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(false);
  }
  if (!sim) {
    medtContaIni->SetText(QString());
    medtContaFim->SetText(QString());
  }
}

void TfrmCopiaPlanoCon::cboEmpOrigemChange() {
  {
    // Filling the list chooses no year: the user does.
    const QSignalBlocker calado(cboAnoOrigem);
    cboAnoOrigem->clear();
    const QString emp = cboEmpOrigem->currentText().left(4);
    if (!emp.isEmpty())
      cboAnoOrigem->addItems(
          ListaPastas(DiretorioDados + emp, true).split(QLatin1Char(','), Qt::SkipEmptyParts));
    cboAnoOrigem->setCurrentIndex(-1);
  }
  HabilitaOpcoes(false);
}

void TfrmCopiaPlanoCon::cboAnoOrigemChange() {
  const QString emp = cboEmpOrigem->currentText().left(4);
  const QString ano = cboAnoOrigem->currentText();
  if (emp.isEmpty() || ano.isEmpty()) return;
  TContextoPlano c;
  c.Empresa = emp;
  c.Ano = ano;
  TContextoPlano::DaConfiguracao(emp, ano, c);
  mascara_ = c.Mascara;
  medtContaIni->SetEditMask(mascara_);
  medtContaFim->SetEditMask(mascara_);
  if (!ArquivoAnoExiste(c, QStringLiteral("CGPC"))) {
    MessageDlg(QStringLiteral("Ano da Empresa origem não possui Plano de Contas."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    cboAnoOrigem->setCurrentIndex(-1);
    HabilitaOpcoes(false);
    return;
  }
  TZrTable plano;
  AbrePlanoContas(plano, c);
  // Counted by walking the table: a deleted row is no account.
  int contas = 0;
  for (plano.First(); !plano.Eof() && contas < 2; plano.Next()) ++contas;
  if (contas < 2) {
    MessageDlg(QStringLiteral("Empresa origem não possui plano de contas."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    HabilitaOpcoes(false);
    return;
  }
  HabilitaOpcoes(true);
  plano.First();
  medtContaIni->SetText(plano.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
  plano.Last();
  medtContaFim->SetText(plano.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
}

void TfrmCopiaPlanoCon::cboEmpDestinoChange() {
  cboAnoDestino->clear();
  const QString emp = cboEmpDestino->currentText().left(4);
  if (emp.isEmpty()) return;
  cboAnoDestino->addItems(
      ListaPastas(DiretorioDados + emp, true).split(QLatin1Char(','), Qt::SkipEmptyParts));
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({emp})) {
    const QString ano = gece.FieldByName(QStringLiteral("ANOCTB"))->AsString().trimmed();
    if (cboAnoDestino->findText(ano) < 0 && !ano.isEmpty()) cboAnoDestino->addItem(ano);
    cboAnoDestino->setCurrentText(ano);
  }
}

TOpcoesCopiaPlano TfrmCopiaPlanoCon::Opcoes() const {
  TOpcoesCopiaPlano o;
  o.empOrigem = cboEmpOrigem->currentText().left(4);
  o.anoOrigem = cboAnoOrigem->currentText();
  o.empDestino = cboEmpDestino->currentText().left(4);
  o.anoDestino = cboAnoDestino->currentText();
  o.contaInicial = medtContaIni->displayText();
  o.contaFinal = medtContaFim->displayText();
  o.excluirIntervalo = chkExcluir->isChecked();
  o.sobrepor = chkSobrepor->isChecked();
  o.grupos = chkGrupos->isChecked();
  o.contasChaves = chkChaves->isChecked();
  o.historicos = chkHistoricos->isChecked();
  o.livroCaixa = chkLivroCaixa->isChecked();
  o.centros = chkCentros->isChecked();
  o.dre2 = chkDRE2->isChecked();
  o.dlpa = chkDLPA->isChecked();
  o.movimento = chkMovimento->isChecked();
  o.saldosIniciais = chkSaldos->isChecked();
  o.mesInicial = cboMesIni->currentIndex() + 1;
  o.mesFinal = cboMesFim->currentIndex() + 1;
  return o;
}

void TfrmCopiaPlanoCon::bbtnOkClick() {
  const TOpcoesCopiaPlano o = Opcoes();
  TCopiaPlano copia;
  QString campo;
  const QString motivo = copia.Verifica(o, &campo);
  if (!motivo.isEmpty()) {
    if (campo == QLatin1String("tabela"))
      MessageDlg(motivo, QStringLiteral("Erro"), mtError, mbOK);
    else
      MessageDlg(motivo, QStringLiteral("Atenção !"), mtWarning, mbOK);
    QWidget* foco = campo == QLatin1String("destino") ? static_cast<QWidget*>(cboEmpDestino)
                    : campo == QLatin1String("conta") ? static_cast<QWidget*>(medtContaIni)
                    : campo == QLatin1String("mes")   ? static_cast<QWidget*>(cboMesIni)
                                                      : static_cast<QWidget*>(cboEmpOrigem);
    foco->setFocus();
    return;
  }
  if (MessageDlg(QStringLiteral("O plano de contas será sobreposto na empresa/ano destino !\r"
                                "Deseja realmente continuar ?"),
                 QStringLiteral("Atenção!"), mtConfirmation, mbYesNo) != mrYes)
    return;
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  copia.Progresso = [this](const QString& texto) {
    lblProgresso->setText(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  QString erro;
  const bool ok = copia.Executa(o, erro);
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  lblProgresso->clear();
  if (ok)
    MessageDlg(
        QStringLiteral("O Plano de Contas e suas configurações foram copiados com sucesso !"),
        QStringLiteral("Atenção !"), mtInformation, mbOK);
  else
    MessageDlg(erro, QStringLiteral("Erro"), mtError, mbOK);
}
