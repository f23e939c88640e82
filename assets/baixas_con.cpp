// The write-off browse and the work of its commands.
#include "assets/baixas_con.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "assets/baixa.h"
#include "assets/baixas_cad.h"
#include "assets/baixas_f2.h"
#include "assets/baixas_pesquisa.h"
#include "assets/depreciacao.h"
#include "assets/lancamentos.h"
#include "core/arquivoslivros.h"
#include "core/campos.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "journal/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "reporting/funcexport.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

std::function<void(const TFaixaRelatorioBaixas&)> ImprimeRelatorioBaixas;

namespace {

const QString kAtencaoBaixas = QStringLiteral("Atenção !");
const QString kMascaraNumeroBemCon = QStringLiteral("999\\.99\\.99999;0;_");

QStringList NomesMesesBaixas() {
  QStringList l;
  for (int m = 1; m <= 12; ++m)
    l << QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(NomeMesAtivo(m));
  return l;
}

}  // namespace

// ---- the window ---------------------------------------------------------------------------

TfrmBaixaBensCon::TfrmBaixaBensCon(QWidget* parent)
    : TfrmPadraoManut(parent),
      Empresa(EmpresaAtual),
      NomeEmpresa(NomeEmpresaAtual),
      Ano(AnoAtual),
      Mascara(MascaraConta) {
  setObjectName(QStringLiteral("TfrmBaixaBensCon"));
  setWindowTitle(QStringLiteral("Cadastro de Baixa de Bens: ") + Empresa + QStringLiteral(" - ") +
                 NomeEmpresa);
  tabPlanoContas = new TZrTable(this);
  tabBens = new TZrTable(this);
  tabConfgEmpresa = new TZrTable(this);
  tabLucroPrej = new TZrTable(this);
  tabSaldos = new TZrTable(this);
  tabSaldosAux = new TZrTable(this);

  mnuRecalculo =
      NovaAcao(this, "mnuRecalculo", QStringLiteral("Recálculo de &baixas"), Qt::Key_B,
               QStringLiteral("Recálculo de baixas<B>|Calcula novamente todas as baixas"));
  TlBar->insertAction(mnuProcurar, mnuRecalculo);
  ppmnuConsulta->addSeparator();
  ppmnuConsulta->addAction(mnuRecalculo);
  kitdbgrdConsulta->addAction(mnuRecalculo);  // B from the grid, as the base's letters
  connect(mnuRecalculo, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuRecalculoClick(); }); });

  pnlProgresso = new QWidget(shtConsulta);
  pnlProgresso->setObjectName(QStringLiteral("pnlProgresso"));
  auto* lp = new QHBoxLayout(pnlProgresso);
  lp->setContentsMargins(4, 2, 4, 2);
  lbProcesso = new QLabel(pnlProgresso);
  lbProcesso->setObjectName(QStringLiteral("lbProcesso"));
  pbProgresso = new QProgressBar(pnlProgresso);
  pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
  lp->addWidget(lbProcesso);
  lp->addWidget(pbProgresso, 1);
  pnlProgresso->hide();
  static_cast<QVBoxLayout*>(shtConsulta->layout())->addWidget(pnlProgresso);

  CriaPesquisa();
  // The base's listing page gives way to the write-off report's.
  grpOrdem->hide();
  grpIntervalo->hide();
  auto* lr = static_cast<QVBoxLayout*>(shtRelatorio->layout());
  lr->insertWidget(0, CriaPaginaRelatorioBaixas());
  QObject::disconnect(bbtnOkRel, &QPushButton::clicked, this, nullptr);
  connect(bbtnOkRel, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkRelatorioClick(); }); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] {
    if (PageControl->currentWidget() == shtRelatorio) ExecutaProtegido([this] { EntraRelatorio(); });
  });

  bool aberta = false;
  ExecutaProtegido([&] { aberta = AbreBaixasBens(*tab, Empresa, Ano, true); });
  if (!aberta) {
    QTimer::singleShot(0, this, [this] { Fecha(); });
    return;
  }
  tab->First();
  tab->FieldByName(CGAC::CONTA)->SetEditMask(Mascara);
  tab->FieldByName(CGAC::NUMEROBEM)->SetEditMask(kMascaraNumeroBemCon);
  AdicionaColuna(CGAC::CONTA, QStringLiteral("Conta"), 130);
  AdicionaColuna(CGAC::NUMEROBEM, QStringLiteral("Número"), 90);
  AdicionaColuna(CGAC::DATAAQUIS, QStringLiteral("Aquisição"), 80);
  AdicionaColuna(CGAB::BXDATA, QStringLiteral("Baixa / Venda"), 80);
  AdicionaColuna(CGAB::BXSEQ, QStringLiteral("Sequência"), 60);
  AdicionaColuna(CGAB::BXINDICE, QStringLiteral("Vr. do Índice"), 90);
  AdicionaColuna(CGAB::TIPOBAIXA, QStringLiteral("Tipo de Baixa"), 70);
  AdicionaColuna(CGAB::BXVRINF, QStringLiteral("Vr. / Bens Baixados"), 110);
  AdicionaColuna(CGAB::VALORVENDA, QStringLiteral("Vr. Venda"), 90);
  AdicionaColuna(CGAB::BXQTINDICE, QStringLiteral("Qtd. Ind. Baixado"), 100);
  AdicionaColuna(CGAB::CALCDEPR, QStringLiteral("Depreciação Real"), 90);
  AdicionaColuna(CGAB::BXQTINDDEP, QStringLiteral("Qtd. Ind. Depreciado"), 110);

  AbreTabelaBaixas(tabPlanoContas,
                   [this] { return AbreArquivo(*tabPlanoContas, "CGPC", Empresa, Ano, {}, false, false, true); },
                   "A tabela de planos de contas ser aberta ou criada !") &&
      AbreTabelaBaixas(tabBens, [this] { return AbreBens(*tabBens, Empresa, Ano); },
                       "A tabela de Bens não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabConfgEmpresa,
                       [this] { return AbreArquivo(*tabConfgEmpresa, "CGCF", Empresa, Ano, {}, false, false, true); },
                       "A tabela de configuração da empresa não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabSaldos, [this] { return AbreSaldosBens(*tabSaldos, Empresa, Ano); },
                       "A tabela de saldo de bens não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabSaldosAux, [this] { return AbreSaldosBens(*tabSaldosAux, Empresa, Ano); },
                       "A tabela de saldo de bens não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabLucroPrej,
                       [this] { return AbreLancamentosBaixa(*tabLucroPrej, Empresa, Ano); },
                       "A tabela de Lucro/Prejuizo não pode ser aberta ou criada !");
  resize(820, 460);
}

TfrmBaixaBensCon::~TfrmBaixaBensCon() {
  // The tables do not belong to their owner as Qt children.
  for (TZrTable* t : {tabPlanoContas, tabBens, tabConfgEmpresa, tabLucroPrej, tabSaldos, tabSaldosAux})
    delete t;
}

bool TfrmBaixaBensCon::AbreTabelaBaixas(TZrTable* t, const std::function<bool()>& abre,
                                        const char* mensagem) {
  bool ok = false;
  try {
    ok = abre();
  } catch (...) {
  }
  if (!ok) {
    MessageDlg(QString::fromUtf8(mensagem), kAtencaoBaixas, mtError, mbOK);
    t->Close();
  }
  return ok;
}

TTrabalhoAtivo TfrmBaixaBensCon::Trabalho(QStringList& meses89, QStringList& meses88) {
  TTrabalhoAtivo t = TTrabalhoAtivo::Sobre(tabBens, tabSaldos, tab, tabLucroPrej, tabConfgEmpresa,
                                          tabPlanoContas, &meses89, &meses88);
  t.Progresso.Rotulo = [this](const QString& s) {
    lbProcesso->setText(s);
    QCoreApplication::processEvents();
  };
  t.Progresso.Bem = [this](int pos, int max) {
    pbProgresso->setRange(0, qMax(max, 1));
    pbProgresso->setValue(pos);
  };
  return t;
}

void TfrmBaixaBensCon::MostraProgresso(bool sim, const QString& texto) {
  lbProcesso->setText(texto);
  pbProgresso->setValue(0);
  pnlProgresso->setVisible(sim);
  if (sim) QCoreApplication::processEvents();
}

void TfrmBaixaBensCon::LeChavesBaixas() {
  ChavesBaixas.clear();
  if (!tab->Active()) return;
  const QByteArray marca = tab->GetBookmark();
  for (tab->First(); !tab->Eof(); tab->Next())
    if (!tab->IsDeleted())
      ChavesBaixas.push_back({ChaveBem(*tab), tab->FieldByName(CGAB::BXDATA)->AsDate(),
                              TextoCampo(*tab, CGAB::BXSEQ)});
  if (!marca.isEmpty()) tab->GotoBookmark(marca);
}

void TfrmBaixaBensCon::mnuIncluirClick() {
  LeChavesBaixas();
  TfrmPadraoManut::mnuIncluirClick();
}

void TfrmBaixaBensCon::mnuAlterarClick() {
  LeChavesBaixas();
  TfrmPadraoManut::mnuAlterarClick();
}

TfrmPadraoCad* TfrmBaixaBensCon::CriaCadastro() {
  auto* dlg = new TfrmBaixaBensCad(this);
  if (dlg->Falhou) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

// A write-off of a closed month stays: its journal document can no longer change.
bool TfrmBaixaBensCon::PodeExcluir() {
  const QDate d = tab->FieldByName(CGAB::BXDATA)->AsDate();
  if (d.isValid() && MesSobEncerramento(Empresa, Ano, d.month())) {
    MessageDlg(QStringLiteral("O mês de ") + NomeMesAtivo(d.month()) +
                   QStringLiteral(" está encerrado, não se pode excluir a baixa !"),
               kAtencaoBaixas, mtError, mbOK);
    return false;
  }
  return true;
}

void TfrmBaixaBensCon::ExcluiRegistro() {
  QStringList meses89, meses88;
  TTrabalhoAtivo t = Trabalho(meses89, meses88);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  tab->DisableControls();
  MostraProgresso(true, QStringLiteral("Excluindo baixa ..."));
  struct TRestauraExclusao {
    TfrmBaixaBensCon* f;
    ~TRestauraExclusao() {
      f->MostraProgresso(false);
      f->tab->EnableControls();
      QApplication::restoreOverrideCursor();
    }
  } restaura{this};
  ExcluiBaixaCompleta(t, *tab);
  AvisaMesesDesatualizados(MesesDocumentoDesatualizado(Empresa, Ano, meses88, meses89));
}

void TfrmBaixaBensCon::mnuRecalculoClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (MensagemBotoes(QStringLiteral("Esta opção vai refazer o cálculo de TODAS as baixas!\r"
                                    "Recomendamos usar esta opção apenas quando o processo normal\r"
                                    "de baixa foi interrompido, e neste caso também recomendamos refazer\r"
                                    "as depreciações."),
                     QStringLiteral("Atenção"), mtConfirmation,
                     {QStringLiteral("&Processar"), QStringLiteral("&Cancelar")},
                     mbYes | mbNo) != mrYes)
    return;
  if (const int mes = PrimeiroMesBaixaEncerrado(*tab, Empresa, Ano)) {
    MessageDlg(QStringLiteral("O mês de ") + NomeMesAtivo(mes) +
                   QStringLiteral(" está encerrado, não se pode refazer as baixas !"),
               kAtencaoBaixas, mtError, mbOK);
    return;
  }
  QStringList meses89, meses88;
  TTrabalhoAtivo t = Trabalho(meses89, meses88);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MostraProgresso(true, QStringLiteral("Calculo da baixa em progresso ..."));
  tab->DisableControls();
  mnuRecalculo->setEnabled(false);
  struct TRestauraRecalculo {
    TfrmBaixaBensCon* f;
    ~TRestauraRecalculo() {
      try {
        f->tab->First();
      } catch (...) {
      }
      f->tab->EnableControls();
      f->mnuRecalculo->setEnabled(true);
      QApplication::restoreOverrideCursor();
      f->MostraProgresso(false);
    }
  } restaura{this};
  try {
    RecalculaTodasBaixas(t, *tab,
                         [this](int feito, int total) {
                           pbProgresso->setRange(0, qMax(total, 1));
                           pbProgresso->setValue(feito);
                           QCoreApplication::processEvents();
                         },
                         {tabSaldosAux});
  } catch (const std::runtime_error& e) {
    MessageDlg(QString::fromUtf8(e.what()), kAtencaoBaixas, mtError, mbOK);
    return;
  }
  AvisaMesesDesatualizados(MesesDocumentoDesatualizado(Empresa, Ano, meses88, meses89));
}

// ---- search -------------------------------------------------------------------------------

void TfrmBaixaBensCon::CriaPesquisa() {
  pesquisa_ = new TPesquisaBaixas(this, {PnlProcura, rbtnCodigo, rbtnDesc, medtProc, kitdbgrdConsulta},
                                  [this] { return static_cast<dbe::TTable*>(tab); }, nullptr, true,
                                  TContextoPlano::DaEmpresaAtiva());
  medtNumBem = pesquisa_->medtNumBem;
  dtedtDtConsulta = pesquisa_->dtedtDtConsulta;
}

void TfrmBaixaBensCon::rbtnBensClick() { pesquisa_->Bens(); }

void TfrmBaixaBensCon::rbtnDatasClick() { pesquisa_->Datas(); }

void TfrmBaixaBensCon::Procura() { pesquisa_->Procura(); }

// ---- report page --------------------------------------------------------------------------

QWidget* TfrmBaixaBensCon::CriaPaginaRelatorioBaixas() {
  auto* w = new QWidget(shtRelatorio);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* rgrpOrdemRel = new QGroupBox(QStringLiteral("Ordem"), w);
  rgrpOrdemRel->setObjectName(QStringLiteral("rgrpOrdemRel"));
  rbtnOrdemBaixas = new QRadioButton(QStringLiteral("Ordenar por Baixas"), rgrpOrdemRel);
  rbtnOrdemData = new QRadioButton(QStringLiteral("Ordenar por Data"), rgrpOrdemRel);
  rbtnOrdemBaixas->setChecked(true);
  auto* lo = new QHBoxLayout(rgrpOrdemRel);
  lo->addWidget(rbtnOrdemBaixas);
  lo->addWidget(rbtnOrdemData);
  lo->addStretch(1);
  ckbImpLanc = new QCheckBox(QStringLiteral("Imprime lançamentos ?"), w);
  ckbImpLanc->setObjectName(QStringLiteral("ckbImpLanc"));
  ckbImpLanc->setChecked(true);

  grpBens = new QGroupBox(QStringLiteral(" Intervalo de Baixas "), w);
  grpBens->setObjectName(QStringLiteral("grpBens"));
  auto* lb = new QGridLayout(grpBens);
  const auto conta = [this](const char* nome) {
    auto* e = new TComboEdit(grpBens);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDirectInput(false);
    e->ClickKey = VK_F2;
    e->SetButtonHint(QStringLiteral("<F2>-Consulta bens cadastrados desta empresa."));
    e->SetEditMask(Mascara);
    e->setFixedWidth(170);
    return e;
  };
  cbedtContaIni = conta("cbedtContaIni");
  cbedtContaFim = conta("cbedtContaFim");
  lblNumIni = new QLabel(grpBens);
  lblAquisIni = new QLabel(grpBens);
  lblNumFim = new QLabel(grpBens);
  lblAquisFim = new QLabel(grpBens);
  lb->addWidget(new QLabel(QStringLiteral("Conta"), grpBens), 0, 1);
  lb->addWidget(new QLabel(QStringLiteral("Número"), grpBens), 0, 2);
  lb->addWidget(new QLabel(QStringLiteral("Aquisição"), grpBens), 0, 3);
  lb->addWidget(new QLabel(QStringLiteral("Inicial :"), grpBens), 1, 0);
  lb->addWidget(cbedtContaIni, 1, 1);
  lb->addWidget(lblNumIni, 1, 2);
  lb->addWidget(lblAquisIni, 1, 3);
  lb->addWidget(new QLabel(QStringLiteral("Final :"), grpBens), 2, 0);
  lb->addWidget(cbedtContaFim, 2, 1);
  lb->addWidget(lblNumFim, 2, 2);
  lb->addWidget(lblAquisFim, 2, 3);
  lb->setColumnStretch(4, 1);

  grpData = new QGroupBox(QStringLiteral(" Intervalo de Datas "), w);
  grpData->setObjectName(QStringLiteral("grpData"));
  auto* ld = new QHBoxLayout(grpData);
  cbxMesIni = new QComboBox(grpData);
  cbxMesIni->setObjectName(QStringLiteral("cbxMesIni"));
  cbxMesFim = new QComboBox(grpData);
  cbxMesFim->setObjectName(QStringLiteral("cbxMesFim"));
  for (QComboBox* c : {cbxMesIni, cbxMesFim}) c->addItems(NomesMesesBaixas());
  cbxMesFim->setCurrentIndex(11);
  ld->addWidget(new QLabel(QStringLiteral("Mês Inicial"), grpData));
  ld->addWidget(cbxMesIni);
  ld->addWidget(new QLabel(QStringLiteral("Mês Final"), grpData));
  ld->addWidget(cbxMesFim);
  ld->addStretch(1);
  grpData->setEnabled(false);

  l->addWidget(rgrpOrdemRel);
  l->addWidget(ckbImpLanc);
  l->addWidget(grpBens);
  l->addWidget(grpData);

  connect(rbtnOrdemBaixas, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { rbtnOrdemClick(); }); });
  connect(rbtnOrdemData, &QRadioButton::clicked, this, [this] { ExecutaProtegido([this] { rbtnOrdemClick(); }); });
  cbedtContaIni->OnButtonClick = [this] { ExecutaProtegido([this] { cbedtContaIniButtonClick(); }); };
  cbedtContaFim->OnButtonClick = [this] { ExecutaProtegido([this] { cbedtContaFimButtonClick(); }); };
  const int ano = Ano.toInt();
  connect(cbxMesIni, &QComboBox::currentIndexChanged, this,
          [this, ano](int i) { mesIni_ = QDate(ano > 0 ? ano : 2000, i + 1, 1); });
  connect(cbxMesFim, &QComboBox::currentIndexChanged, this,
          [this, ano](int i) { mesFim_ = QDate(ano > 0 ? ano : 2000, i + 1, 1); });
  return w;
}

void TfrmBaixaBensCon::EntraRelatorio() {
  if (!tab->Active()) return;
  tab->SetIndexName(QString::fromLatin1(CGAB::TagA));
  if (!cbedtContaIni->Text().trimmed().isEmpty() || tab->IsEmpty()) return;
  tab->First();
  DefineContaIni();
  tab->Last();
  DefineContaFim();
}

void TfrmBaixaBensCon::DefineContaIni() {
  cbedtContaIni->SetText(TextoCampo(*tab, CGAC::CONTA));
  numIni_ = TextoCampo(*tab, CGAC::NUMEROBEM);
  aquisIni_ = tab->FieldByName(CGAC::DATAAQUIS)->AsDate();
  lblNumIni->setText(tab->FieldByName(CGAC::NUMEROBEM)->DisplayText());
  lblAquisIni->setText(aquisIni_.toString(QStringLiteral("dd/MM/yyyy")));
  const QDate bx = tab->FieldByName(CGAB::BXDATA)->AsDate();
  if (bx.isValid()) cbxMesIni->setCurrentIndex(bx.month() - 1);
  mesIni_ = QDate(Ano.toInt(), cbxMesIni->currentIndex() + 1, 1);
}

void TfrmBaixaBensCon::DefineContaFim() {
  cbedtContaFim->SetText(TextoCampo(*tab, CGAC::CONTA));
  numFim_ = TextoCampo(*tab, CGAC::NUMEROBEM);
  aquisFim_ = tab->FieldByName(CGAC::DATAAQUIS)->AsDate();
  lblNumFim->setText(tab->FieldByName(CGAC::NUMEROBEM)->DisplayText());
  lblAquisFim->setText(aquisFim_.toString(QStringLiteral("dd/MM/yyyy")));
  const QDate bx = tab->FieldByName(CGAB::BXDATA)->AsDate();
  if (bx.isValid()) cbxMesFim->setCurrentIndex(bx.month() - 1);
  mesFim_ = QDate(Ano.toInt(), cbxMesFim->currentIndex() + 1, 1);
}

void TfrmBaixaBensCon::cbedtContaIniButtonClick() {
  const QString antes = cbedtContaIni->Text();
  const QString r = ConsultaBaixasBens(ds, cbedtContaIni, Empresa, Ano, Mascara, {0});
  if (!RetornoPesquisa.isEmpty() || r != antes) DefineContaIni();
}

void TfrmBaixaBensCon::cbedtContaFimButtonClick() {
  if (cbedtContaIni->Text().trimmed().isEmpty()) {
    cbedtContaIni->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString antes = cbedtContaFim->Text();
  const QString r = ConsultaBaixasBens(ds, cbedtContaFim, Empresa, Ano, Mascara, {0});
  if (!RetornoPesquisa.isEmpty() || r != antes) DefineContaFim();
}

void TfrmBaixaBensCon::rbtnOrdemClick() {
  const bool porData = rbtnOrdemData->isChecked();
  grpBens->setEnabled(!porData);
  grpData->setEnabled(porData);
  if (!porData) {
    cbxMesIni->setCurrentIndex(0);
    cbxMesFim->setCurrentIndex(11);
    return;
  }
  if (!tab->Active() || tab->IsEmpty()) return;
  tab->SetIndexName(QString::fromLatin1(CGAB::TagA));
  tab->First();
  DefineContaIni();
  tab->Last();
  DefineContaFim();
}

void TfrmBaixaBensCon::bbtnOkRelatorioClick() {
  if (cbedtContaIni->Text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Campos referentes ao intervalo de baixas\rDevem ser preechidos. Verifique !"),
               kAtencaoBaixas, mtInformation, mbOK);
    return;
  }
  TFaixaRelatorioBaixas f;
  f.PorData = rbtnOrdemData->isChecked();
  f.Lancamentos = ckbImpLanc->isChecked();
  f.ContaIni = TiraMascara(cbedtContaIni->Text()).trimmed();
  f.ContaFim = TiraMascara(cbedtContaFim->Text()).trimmed();
  f.NumeroIni = numIni_;
  f.NumeroFim = numFim_;
  f.AquisicaoIni = aquisIni_.toString(QStringLiteral("dd/MM/yyyy"));
  f.AquisicaoFim = aquisFim_.toString(QStringLiteral("dd/MM/yyyy"));
  f.MesIni = cbxMesIni->currentIndex() + 1;
  f.MesFim = cbxMesFim->currentIndex() + 1;
  f.Empresa = Empresa;
  f.NomeEmpresa = NomeEmpresa;
  f.Ano = Ano;
  f.Mascara = Mascara;
  // Compared field by field at fixed widths, so accounts of different lengths and dates
  // order as they do in the index.
  if (ChaveFaixaBaixa(f.ContaIni, f.NumeroIni, aquisIni_, mesIni_) >
      ChaveFaixaBaixa(f.ContaFim, f.NumeroFim, aquisFim_, mesFim_)) {
    MessageDlg(QStringLiteral("Intervalo de baixas invalido. Verifique !"), kAtencaoBaixas, mtInformation, mbOK);
    return;
  }
  if (ImprimeRelatorioBaixas) ImprimeRelatorioBaixas(f);
}
