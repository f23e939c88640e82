// The write-off browse and the work of its commands.
#include "assets/baixas_con.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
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
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "assets/baixa.h"
#include "assets/baixas_cad.h"
#include "assets/baixas_f2.h"
#include "assets/baixas_pesquisa.h"
#include "assets/depreciacao.h"
#include "assets/lancamentos.h"
#include "core/arquivoslivros.h"
#include "core/campos.h"
#include "core/consultaf2.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/padroes.h"
#include "core/painelprocura.h"
#include "core/posse.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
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

// The debit account of the write-off's stored sale line (empty when none).
QString ContaVendaGravada(TZrTable& cgal, TZrTable& cgab) {
  const TChaveBem chave = ChaveBem(cgab);
  cgal.SetIndexName(QString::fromLatin1(CGAL::TagA));
  const bool achou = cgal.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS,
                                   cgab.FieldByName(CGAB::BXDATA)->AsDate(),
                                   TextoCampo(cgab, CGAB::BXSEQ), QStringLiteral("6")});
  return achou ? TextoCampo(cgal, CGAL::CONTADEB) : QString();
}

bool DocumentoNoMes(const QString& empresa, const QString& ano, int mes, const QString& doc) {
  TZrTable lanc;
  if (!AbreLancamentosMes(lanc, empresa, ano, mes)) return false;
  for (lanc.First(); !lanc.Eof(); lanc.Next())
    if (!lanc.IsDeleted() && TextoCampo(lanc, CGLA::DOC) == doc) return true;
  return false;
}

QStringList NomesMesesBaixas() {
  QStringList l;
  for (int m = 1; m <= 12; ++m)
    l << QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(NomeMesAtivo(m));
  return l;
}

}  // namespace

// ---- the work ---------------------------------------------------------------------------

QString PalavrasBaixa(bool grava, const TChaveBem& chave, const QDate& data, const QString& seq,
                      const QString& contaDebitoVenda) {
  // The words are split at blanks: none may hold one, nor be empty.
  const auto palavra = [](QString p) {
    p = p.trimmed().replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('-'));
    return p.isEmpty() ? QStringLiteral("-") : p;
  };
  return QStringLiteral("ATIVO BAIXA %1 %2 %3 %4 %5 %6 %7")
      .arg(grava ? QStringLiteral("GRAVA") : QStringLiteral("EXCLUI"), palavra(chave.CONTA),
           palavra(chave.NUMEROBEM), palavra(chave.DATAAQUIS.toString(Qt::ISODate)),
           palavra(data.toString(Qt::ISODate)), palavra(seq), palavra(contaDebitoVenda));
}

void GravaBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab, const QString& contaDebitoVenda,
                        double indice, const QVariantList& original) {
  const bool inserindo = cgab.State() == dsInsert;
  const TChaveBem chave = ChaveBem(cgab);
  const QDate data = cgab.FieldByName(CGAB::BXDATA)->AsDate();
  const QString seq = TextoCampo(cgab, CGAB::BXSEQ);
  const auto localiza = [&] {
    cgab.SetIndexName(QString::fromLatin1(CGAB::TagA));
    return cgab.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, data, seq});
  };
  // The row and what it makes are one operation: a station killed between them leaves its
  // words for the next one.
  dbe::TSyncScope escopo;
  dbe::NameOperation(cgab, PalavrasBaixa(true, chave, data, seq, contaDebitoVenda));
  TDesfazer desfazer;
  if (cgab.State() == dsInsert || cgab.State() == dsEdit) cgab.Post();
  desfazer.Registra([&, inserindo] {
    if (!localiza()) return;
    if (inserindo) {
      cgab.Delete();
      return;
    }
    if (original.isEmpty()) return;
    cgab.Edit();
    for (int i = 0; i < cgab.FieldCount() && i < original.size(); ++i)
      cgab.Fields()[i]->SetValue(original[i]);
    cgab.Post();
  });
  localiza();
  CalculaBaixa(trabalho, cgab, contaDebitoVenda, nullptr, mbxGrava, indice);
  desfazer.Confirma();
  escopo.End();
}

void ExcluiBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab) {
  const double indice = cgab.FieldByName(CGAB::BXINDICE)->AsFloat();
  const QString contaVenda =
      trabalho.LucroPrej ? ContaVendaGravada(*trabalho.LucroPrej, cgab) : QString();
  dbe::TSyncScope escopo;
  dbe::NameOperation(cgab, PalavrasBaixa(false, ChaveBem(cgab),
                                         cgab.FieldByName(CGAB::BXDATA)->AsDate(),
                                         TextoCampo(cgab, CGAB::BXSEQ), contaVenda));
  ExcluiBaixa(trabalho, cgab, indice);
  try {
    cgab.Delete();
  } catch (...) {
    // The write-off stays: its rows and lines are calculated again as they were.
    try {
      if (cgab.State() != dsBrowse) cgab.Cancel();
      CalculaBaixa(trabalho, cgab, contaVenda, nullptr, mbxGrava, indice);
    } catch (...) {
    }
    throw;
  }
  escopo.End();
}

TBaixaRefeita RecuperaBaixaInterrompida(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                                        const TChaveBem& chave, const QDate& data,
                                        const QString& seq, const QString& contaDebitoVenda) {
  if (!trabalho.Bens) throw std::logic_error("tabela de bens não aberta");
  TBaixaRefeita r;
  dbe::TSyncScope escopo;
  // Its month's document no longer agrees with the lines, whatever the dead station wrote.
  trabalho.RegistraMes(trabalho.Meses99988, data.month());
  cgab.SetIndexName(QString::fromLatin1(CGAB::TagA));
  if (cgab.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, data, seq})) {
    r.Cadastrada = true;
    QString conta = contaDebitoVenda;
    if (conta.isEmpty() && trabalho.LucroPrej) conta = ContaVendaGravada(*trabalho.LucroPrej, cgab);
    r.SemContaVenda = conta.isEmpty() && CentavosDoCampo(cgab.FieldByName(CGAB::VALORVENDA)) != 0;
    CalculaBaixa(trabalho, cgab, conta, nullptr, mbxGrava,
                 cgab.FieldByName(CGAB::BXINDICE)->AsFloat());
  } else {
    ExcluiBaixa(trabalho, chave, data, seq);
    // The dead station may have brought part of the later rows up to date already.
    TZrTable& bens = *trabalho.Bens;
    bens.SetIndexName(QString::fromLatin1(CGAC::TagChave));
    if (bens.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS}))
      RecalculaCadeiaBem(trabalho, bens, QDate(data.year(), data.month(), 1), QString(), QString());
  }
  escopo.End();
  return r;
}

int PrimeiroMesBaixaEncerrado(TZrTable& cgab, const QString& empresa, const QString& ano) {
  std::array<bool, 13> visto{};
  const QByteArray marca = cgab.GetBookmark();
  int achado = 0;
  for (cgab.First(); !cgab.Eof(); cgab.Next()) {
    const QDate d = cgab.FieldByName(CGAB::BXDATA)->AsDate();
    if (!d.isValid() || visto[size_t(d.month())]) continue;
    visto[size_t(d.month())] = true;
    if (MesSobEncerramento(empresa, ano, d.month()) && (achado == 0 || d.month() < achado))
      achado = d.month();
  }
  if (!marca.isEmpty()) cgab.GotoBookmark(marca);
  return achado;
}

namespace {

// The engine's error in the user's words; its own text goes to the error log.
QString MotivoRecalculo(const std::exception& e) {
  TRegistroErro r;
  r.Nome = QStringLiteral("Recálculo de baixas");
  r.Data = QDate::currentDate();
  r.Hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  r.Mensagem = QString::fromUtf8(e.what()).left(254);
  GravaLogErros(r);
  if (const auto* d = dynamic_cast<const dbe::EDbeError*>(&e)) {
    switch (d->kind()) {
      case dbe::TDbeErrorKind::RecordLocked:
        return QStringLiteral("um registro está bloqueado por outra estação");
      case dbe::TDbeErrorKind::TableBusy:
        return QStringLiteral("um arquivo está em uso em outra janela ou estação");
      case dbe::TDbeErrorKind::WriteFailed:
        return QStringLiteral("não foi possível gravar no disco");
      default:
        break;
    }
  }
  return QStringLiteral("erro interno, registrado no log de erros");
}

void RecalculaNasTabelas(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                         const std::function<void(int, int)>& pulso) {
  dbe::TBatchScope escopo;
  TZrTable& saldos = *trabalho.Saldos;
  saldos.CancelRange();
  saldos.SetIndexName(QString::fromLatin1(CGAS::TagA));
  // Every row but a month's depreciation goes: the write-offs write theirs again.
  saldos.First();
  while (!saldos.Eof()) {
    if (!saldos.IsDeleted() &&
        TextoCampo(saldos, CGAS::FLAG) != QLatin1String(CGAS::FlagDepreciacao))
      saldos.Delete();
    else
      saldos.Next();
  }
  const int total = cgab.RecordCount();
  int feito = 0;
  for (cgab.First(); !cgab.Eof(); cgab.Next()) {
    if (cgab.IsDeleted()) continue;
    CalculaBaixa(trabalho, cgab, QString(), nullptr, mbxGrava,
                 cgab.FieldByName(CGAB::BXINDICE)->AsFloat());
    if (pulso) pulso(++feito, total);
  }
  escopo.End();
}

}  // namespace

void RecalculaTodasBaixas(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                          const std::function<void(int, int)>& pulso,
                          const std::vector<TZrTable*>& outras) {
  if (!trabalho.Saldos) throw std::logic_error("tabela de saldos do ativo não aberta");
  // The tables the recalculation writes, copied before its first write with a journalled swap
  // armed to put them back: a failure midway (or a process that dies) leaves them as they were.
  std::vector<TZrTable*> escritas;
  for (TZrTable* t : {trabalho.Bens, trabalho.Saldos, &cgab, trabalho.LucroPrej})
    if (t && t->Active() && std::find(escritas.begin(), escritas.end(), t) == escritas.end())
      escritas.push_back(t);
  // Every table of the caller on the year's files: closed while the hold is asked for (a table
  // still open then is another window's) and while the copies go back.
  std::vector<TZrTable*> todas = escritas;
  for (TZrTable* t : {trabalho.ConfigEmpresa, trabalho.PlanoContas}) todas.push_back(t);
  todas.insert(todas.end(), outras.begin(), outras.end());
  const auto fecha = [&todas] {
    std::vector<TZrTable*> abertas;
    for (TZrTable* t : todas) {
      if (!t || !t->Active() || std::find(abertas.begin(), abertas.end(), t) != abertas.end())
        continue;
      try {
        if (t->State() != dsBrowse) t->Cancel();
      } catch (...) {
      }
      t->Close();
      abertas.push_back(t);
    }
    return abertas;
  };
  const auto reabre = [](const std::vector<TZrTable*>& abertas) {
    for (TZrTable* t : abertas) {
      try {
        t->Open();
      } catch (...) {
      }
    }
  };
  const QString pasta = cgab.DatabaseName();
  dbe::TFolderHold posse;
  {
    const std::vector<TZrTable*> abertas = fecha();
    try {
      posse.Take({pasta}, 0, dbe::TOwnTables::Refuse);
    } catch (const dbe::EFolderHeld& e) {
      reabre(abertas);
      throw std::runtime_error(
          (QStringLiteral("O recálculo das baixas não pôde ser feito. ") + MensagemEmUso(e))
              .toStdString());
    }
    reabre(abertas);
  }
  TDesfazArquivos desfaz(pasta);
  QStringList guardadas;
  for (TZrTable* t : escritas) {
    const QString nome = QFileInfo(t->TableName()).completeBaseName().toUpper();
    if (guardadas.contains(nome)) continue;
    guardadas << nome;
    desfaz.Guarda(t->DatabaseName(), nome);
  }
  desfaz.Arma();
  try {
    RecalculaNasTabelas(trabalho, cgab, pulso);
    desfaz.Confirma();
    return;
  } catch (const std::exception& e) {
    const QString motivo = MotivoRecalculo(e);
    const std::vector<TZrTable*> abertas = fecha();
    const bool desfeito = desfaz.Restaura();
    reabre(abertas);
    throw std::runtime_error(
        (QStringLiteral("Não foi possível refazer o cálculo das baixas: %1.\r").arg(motivo) +
         (desfeito ? QStringLiteral("As baixas e seus saldos continuam como estavam.")
                   : QStringLiteral("As baixas e seus saldos voltarão a ser como estavam na "
                                    "próxima vez que o ano for aberto.")))
            .toStdString());
  }
}

QStringList MesesDocumentoDesatualizado(const QString& empresa, const QString& ano,
                                        const QStringList& meses88, const QStringList& meses89) {
  QStringList r;
  for (int m = 1; m <= 12; ++m) {
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    const bool em88 = meses88.contains(mm), em89 = meses89.contains(mm);
    if (!em88 && !em89) continue;
    if ((em88 && DocumentoNoMes(empresa, ano, m, QString::fromLatin1(DocAtivoBaixas))) ||
        (em89 && DocumentoNoMes(empresa, ano, m, QString::fromLatin1(DocAtivoDepreciacao))))
      r << NomeMesAtivo(m);
  }
  return r;
}

QString TextoMesesDesatualizados(const QStringList& meses) {
  return QStringLiteral("Os lançamentos do ativo já gerados em ") + meses.join(QStringLiteral(", ")) +
         QStringLiteral(" não conferem mais com as baixas.\r"
                        "Refaça esses meses em \"Lançamentos do Ativo\".");
}

void AvisaMesesDesatualizados(const QStringList& meses) {
  if (meses.isEmpty()) return;
  MessageDlg(TextoMesesDesatualizados(meses), kAtencaoBaixas, mtWarning, mbOK);
}

QString ChaveFaixaBaixa(const QString& conta, const QString& numero, const QDate& aquisicao,
                        const QDate& mes) {
  const auto dia = [](const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
  };
  return conta.leftJustified(kLarguraContaTabela, QLatin1Char(' '), true) +
         numero.leftJustified(10, QLatin1Char(' '), true) + dia(aquisicao) + dia(mes);
}

// ---- the window ---------------------------------------------------------------------------

TfrmBaixaBensCon::TfrmBaixaBensCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("TfrmBaixaBensCon"));
  setWindowTitle(QStringLiteral("Cadastro de Baixa de Bens: ") + EmpresaAtual + QStringLiteral(" - ") +
                 NomeEmpresaAtual);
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
  ExecutaProtegido([&] { aberta = AbreBaixasBens(*tab, EmpresaAtual, AnoAtual, true); });
  if (!aberta) {
    QTimer::singleShot(0, this, [this] { Fecha(); });
    return;
  }
  tab->First();
  tab->FieldByName(CGAC::CONTA)->SetEditMask(MascaraConta);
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
                   [this] { return AbreArquivo(*tabPlanoContas, "CGPC", EmpresaAtual, AnoAtual, {}, false, false, true); },
                   "A tabela de planos de contas ser aberta ou criada !") &&
      AbreTabelaBaixas(tabBens, [this] { return AbreBens(*tabBens, EmpresaAtual, AnoAtual); },
                       "A tabela de Bens não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabConfgEmpresa,
                       [this] { return AbreArquivo(*tabConfgEmpresa, "CGCF", EmpresaAtual, AnoAtual, {}, false, false, true); },
                       "A tabela de configuração da empresa não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabSaldos, [this] { return AbreSaldosBens(*tabSaldos, EmpresaAtual, AnoAtual); },
                       "A tabela de saldo de bens não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabSaldosAux, [this] { return AbreSaldosBens(*tabSaldosAux, EmpresaAtual, AnoAtual); },
                       "A tabela de saldo de bens não pode ser aberta ou criada !") &&
      AbreTabelaBaixas(tabLucroPrej,
                       [this] { return AbreLancamentosBaixa(*tabLucroPrej, EmpresaAtual, AnoAtual); },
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
  if (d.isValid() && MesSobEncerramento(EmpresaAtual, AnoAtual, d.month())) {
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
  AvisaMesesDesatualizados(MesesDocumentoDesatualizado(EmpresaAtual, AnoAtual, meses88, meses89));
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
  if (const int mes = PrimeiroMesBaixaEncerrado(*tab, EmpresaAtual, AnoAtual)) {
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
  AvisaMesesDesatualizados(MesesDocumentoDesatualizado(EmpresaAtual, AnoAtual, meses88, meses89));
}

// ---- search -------------------------------------------------------------------------------

void TfrmBaixaBensCon::CriaPesquisa() {
  pesquisa_ = new TPesquisaBaixas(this, {PnlProcura, rbtnCodigo, rbtnDesc, medtProc, kitdbgrdConsulta},
                                  [this] { return static_cast<dbe::TTable*>(tab); }, nullptr, true);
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
    e->SetEditMask(MascaraConta);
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
  const int ano = AnoAtual.toInt();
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
  mesIni_ = QDate(AnoAtual.toInt(), cbxMesIni->currentIndex() + 1, 1);
}

void TfrmBaixaBensCon::DefineContaFim() {
  cbedtContaFim->SetText(TextoCampo(*tab, CGAC::CONTA));
  numFim_ = TextoCampo(*tab, CGAC::NUMEROBEM);
  aquisFim_ = tab->FieldByName(CGAC::DATAAQUIS)->AsDate();
  lblNumFim->setText(tab->FieldByName(CGAC::NUMEROBEM)->DisplayText());
  lblAquisFim->setText(aquisFim_.toString(QStringLiteral("dd/MM/yyyy")));
  const QDate bx = tab->FieldByName(CGAB::BXDATA)->AsDate();
  if (bx.isValid()) cbxMesFim->setCurrentIndex(bx.month() - 1);
  mesFim_ = QDate(AnoAtual.toInt(), cbxMesFim->currentIndex() + 1, 1);
}

void TfrmBaixaBensCon::cbedtContaIniButtonClick() {
  const QString antes = cbedtContaIni->Text();
  const QString r = ConsultaBaixasBens(ds, cbedtContaIni, {0});
  if (!RetornoPesquisa.isEmpty() || r != antes) DefineContaIni();
}

void TfrmBaixaBensCon::cbedtContaFimButtonClick() {
  if (cbedtContaIni->Text().trimmed().isEmpty()) {
    cbedtContaIni->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString antes = cbedtContaFim->Text();
  const QString r = ConsultaBaixasBens(ds, cbedtContaFim, {0});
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
  // Compared field by field at fixed widths, so accounts of different lengths and dates
  // order as they do in the index.
  if (ChaveFaixaBaixa(f.ContaIni, f.NumeroIni, aquisIni_, mesIni_) >
      ChaveFaixaBaixa(f.ContaFim, f.NumeroFim, aquisFim_, mesFim_)) {
    MessageDlg(QStringLiteral("Intervalo de baixas invalido. Verifique !"), kAtencaoBaixas, mtInformation, mbOK);
    return;
  }
  if (ImprimeRelatorioBaixas) ImprimeRelatorioBaixas(f);
}
