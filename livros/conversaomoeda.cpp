#include "livros/conversaomoeda.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/pesquisa.h"
#include "janelas/tempo.h"
#include "journal/saldos.h"
#include "livros/custprevconfig.h"
#include "platform/dbe/query.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"

using namespace platform::ui;

namespace {

QString CodigoMoedaConv(const QString& moeda) {
  return PreencheZeros(moeda.trimmed(), 3, true);
}

// Balance key (account, month, kind) and its converted sides in cents.
using TChaveSaldoConv = std::tuple<QString, QString, QString>;
struct TLadosConv {
  qint64 debito = 0, credito = 0;
};

}  // namespace

double ValorMoedaNaData(const QString& moeda, const QDate& data) {
  if (!data.isValid()) return 0;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGMV"), {}, {}, {}, false, false, true)) return 0;
  const QString codigo = CodigoMoedaConv(moeda);
  const TField* fCod = t.FieldByName(QStringLiteral("CODIGO"));
  const TField* fData = t.FieldByName(QStringLiteral("DATA"));
  const TField* fValor = t.FieldByName(QStringLiteral("VALOR"));
  for (t.First(); !t.Eof(); t.Next())
    if (fCod->AsString().trimmed() == codigo && fData->AsDateTime().date() == data)
      return fValor->IsNull() ? 0 : fValor->AsFloat();
  return 0;
}

int GeraSaldosConvertidos(const QString& empresa, const QString& ano, const QString& contaIni,
                          const QString& contaFim, bool soAbertura, double taxa,
                          const TDigitosGrau& digitos, bool zerosDireita, bool zeroEGrau,
                          TfrmTEMPO* progresso) {
  // A zero rate would leave the stored values under a currency heading.
  if (!(taxa > 0) || !std::isfinite(taxa))
    throw std::invalid_argument("taxa de conversão inválida");

  // Converted analytic rows first, in cents; superiors are sums of those cents.
  std::map<TChaveSaldoConv, TLadosConv> linhas;
  {
    TZrTable pc;  // gives the company-year folder
    AbreArquivo(pc, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true);
    dbe::TQuery q;
    q.SetDatabaseName(pc.DatabaseName());
    QStringList sql{QStringLiteral("SELECT SC.CONTAS, SC.MES, SC.TIPO, SC.DEBITO, SC.CREDITO"),
                    QStringLiteral("FROM CGSC SC, CGPC PC"),
                    QStringLiteral("WHERE SC.CONTAS = PC.CODIGO")};
    if (soAbertura) sql << QStringLiteral("AND SC.MES = '00'");
    sql << QStringLiteral("AND PC.CODIGO BETWEEN :ContaIni AND :ContaFim")
        << QStringLiteral("AND PC.TIPO = 'A'") << QStringLiteral("ORDER BY SC.CONTAS");
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("ContaIni")).SetAsString(contaIni);
    q.ParamByName(QStringLiteral("ContaFim")).SetAsString(contaFim);
    q.Open();
    if (progresso) progresso->DefineMaximo(std::max(1, q.RecordCount()));
    const TField* fC = q.FieldByName(QStringLiteral("CONTAS"));
    const TField* fM = q.FieldByName(QStringLiteral("MES"));
    const TField* fT = q.FieldByName(QStringLiteral("TIPO"));
    const TField* fD = q.FieldByName(QStringLiteral("DEBITO"));
    const TField* fK = q.FieldByName(QStringLiteral("CREDITO"));
    for (q.First(); !q.Eof(); q.Next()) {
      const qint64 deb = fD->IsNull() ? 0 : Centavos(fD->AsFloat() / taxa);
      const qint64 cre = fK->IsNull() ? 0 : Centavos(fK->AsFloat() / taxa);
      const QString mes = fM->AsString().trimmed(), tipo = fT->AsString().trimmed();
      for (const QString& c :
           ContaESuperiores(fC->AsString().trimmed(), zerosDireita, zeroEGrau, digitos)) {
        TLadosConv& l = linhas[{c, mes, tipo}];
        l.debito += deb;
        l.credito += cre;
      }
      if (progresso) progresso->Avanca();
    }
  }

  // CGSCTM is rebuilt from scratch: an earlier conversion must leave nothing behind.
  TZrTable tm;
  tm.SetZRArquivo(QStringLiteral("CGSC"));
  tm.SetZREmpCodigo(empresa);
  tm.SetZREmp_Ano(ano);
  tm.SetZREmp_Mes(QStringLiteral("TM"));
  tm.MontaCaminho();
  for (const QString& f : {tm.TableFileName(), tm.IndexFileName()})
    if (!f.isEmpty() && !platform::os::UnlinkInTree(f) && errno != ENOENT)
      throw std::runtime_error(("CGSCTM não pode ser apagado: " + f).toStdString());
  tm.SetExclusive(true);
  AbreArquivo(tm, QStringLiteral("CGSC"), empresa, ano, QStringLiteral("TM"), false, false, true);
  dbe::TBatchScope lote;
  tm.EmptyTable();
  TField* fC = tm.FieldByName(QStringLiteral("CONTAS"));
  TField* fM = tm.FieldByName(QStringLiteral("MES"));
  TField* fT = tm.FieldByName(QStringLiteral("TIPO"));
  TField* fD = tm.FieldByName(QStringLiteral("DEBITO"));
  TField* fK = tm.FieldByName(QStringLiteral("CREDITO"));
  for (const auto& [chave, l] : linhas) {
    tm.Append();
    fC->SetAsString(std::get<0>(chave));
    fM->SetAsString(std::get<1>(chave));
    fT->SetAsString(std::get<2>(chave));
    fD->SetAsFloat(Reais(l.debito));
    fK->SetAsFloat(Reais(l.credito));
    tm.Post();
  }
  lote.End();
  return int(linhas.size());
}

bool ConverteMoeda(const QString& moeda, const QString& contaIni, const QString& tipo,
                   const QString& contaFim) {
  DataRefMoeda.clear();
  const QString codigo = CodigoMoedaConv(moeda);
  {
    TZrTable mi;
    AbreArquivo(mi, QStringLiteral("CGMI"), {}, {}, {}, false, false, true);
    mi.SetIndexName(QStringLiteral("CGMIA"));
    if (!mi.LocalizaChave({codigo})) {
      MessageDlg(QStringLiteral(
                     "O código da Moeda informado no cadastro desta empresa não existe. Cadastre a "
                     "Moeda no módulo de (Índices Moedas Nomes) antes de imprimir o relatório "
                     "convertido para a Moeda desejada."),
                 QStringLiteral("Atenção!"), mtWarning, mbOK);
      return false;
    }
    NomeMoedaRel = mi.FieldByName(QStringLiteral("NOME"))->AsString().trimmed() +
                   QStringLiteral(" (") +
                   mi.FieldByName(QStringLiteral("SIGLA"))->AsString().trimmed() +
                   QStringLiteral(")");
  }
  if (MessageDlg(QStringLiteral("Esta empresa está configurada para imprimir este relatório com a "
                                "moeda ") +
                     NomeMoedaRel + QStringLiteral(". Deseja con") +
                     QStringLiteral("verter o relatório para esta moeda ?"),
                 QStringLiteral("Atenção !"), mtConfirmation, mbYesNo) != mrYes)
    return false;
  QDate data;
  {
    TfrmBalancMenDataRef dlg(codigo);
    ExecDialog(dlg);
    if (dlg.Tag() == 1) {
      data = dlg.cmbDatas->GetDate();
      DataRefMoeda = data.toString(QStringLiteral("dd/MM/yyyy"));
    }
  }
  QCoreApplication::processEvents();
  if (DataRefMoeda.isEmpty()) return false;

  TaxaMoeda = ValorMoedaNaData(codigo, data);
  if (!(TaxaMoeda > 0)) {
    MessageDlg(QStringLiteral("O valor da moeda ") + NomeMoedaRel +
                   QStringLiteral(" na data de referência ") + DataRefMoeda +
                   QStringLiteral(" é zero. O relatório não pode ser convertido; ele será "
                                  "emitido nos valores originais."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return false;
  }
  TDigitosGrau digitos;
  for (int g = 1; g <= kMaxGrausConta; ++g) digitos[g] = DigitosGrauRel[size_t(g - 1)];
  TTempoAberto tempo(QStringLiteral("Gerando relatório em nova moeda.."), 0);
  tempo->lblDesc->setText(QStringLiteral("Convertendo valores do relatório..."));
  GeraSaldosConvertidos(EmpresaRel, AnoRel, contaIni, contaFim, tipo == QLatin1String("BI"),
                        TaxaMoeda, digitos, ZerosDireitaRel, ZeroEGrauRel, tempo.get());
  return true;
}

// ---- reference date --------------------------------------------------------------------

TfrmBalancMenDataRef::TfrmBalancMenDataRef(const QString& moeda, QWidget* dono)
    : QDialog(dono), moeda_(CodigoMoedaConv(moeda)) {
  setObjectName(QStringLiteral("frmBalancMenDataRef"));
  setWindowTitle(QStringLiteral("Conversão de Moedas"));
  auto* l = new QVBoxLayout(this);
  auto* rotulo = new QLabel(QStringLiteral("Informe a data de referencia:"), this);
  l->addWidget(rotulo);
  auto* linha = new QHBoxLayout;
  cmbDatas = new TDateEdit(this);
  cmbDatas->setObjectName(QStringLiteral("cmbDatas"));
  cmbDatas->setToolTip(QStringLiteral("Informe a data de referencia."));
  cmbDatas->setProperty("Tag", moeda_.toInt());
  rotulo->setBuddy(cmbDatas);
  btnConsulta = new QToolButton(this);
  btnConsulta->setObjectName(QStringLiteral("btnConsulta"));
  btnConsulta->setText(QStringLiteral("..."));
  btnConsulta->setToolTip(QStringLiteral("Consulta rápida."));
  btnConsulta->setFocusPolicy(Qt::NoFocus);
  linha->addWidget(cmbDatas, 1);
  linha->addWidget(btnConsulta);
  l->addLayout(linha);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnOk->setDefault(true);
  bbtnCanc = new QPushButton(QStringLiteral("&Cancelar"), this);
  bbtnCanc->setObjectName(QStringLiteral("bbtnCanc"));
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCanc);
  l->addLayout(botoes);

  cmbDatas->ClickKey = VK_F2;
  cmbDatas->OnButtonClick = [this] { ExecutaProtegido([this] { cmbDatasButtonClick(); }); };
  cmbDatas->OnExit = [this] { ExecutaProtegido([this] { cmbDatasExit(); }); };
  connect(btnConsulta, &QToolButton::clicked, this,
          [this] { ExecutaProtegido([this] { cmbDatasButtonClick(); }); });
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCanc, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBalancMenDataRef::cmbDatasButtonClick() {
  pesquisaAberta_ = true;
  PesquisaValoresIndices({cmbDatas}, {QStringLiteral("DATA")},
                         QStringLiteral("CODIGO = '") + moeda_ + QStringLiteral("'"));
  pesquisaAberta_ = false;
}

void TfrmBalancMenDataRef::cmbDatasExit() {
  if (pesquisaAberta_ || (focusWidget() == bbtnCanc)) return;
  const QDate d = cmbDatas->GetDate();
  if (d.isValid()) {
    cmbDatas->SetDate(d);
    return;
  }
  MessageDlg(QStringLiteral("Data Inválida!"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
  cmbDatas->setFocus();
}

void TfrmBalancMenDataRef::bbtnOkClick() {
  const QDate d = cmbDatas->GetDate();
  if (!d.isValid()) {
    MessageDlg(QStringLiteral("Data inválida. Proceda a correção !"), QStringLiteral("Atenção !"),
               mtInformation, mbOK);
    cmbDatas->setFocus();
    return;
  }
  // A value of 0 is a recorded value too: ConverteMoeda refuses it with its own message.
  bool achou = false;
  {
    TZrTable t;
    if (AbreArquivo(t, QStringLiteral("CGMV"), {}, {}, {}, false, false, true))
      for (t.First(); !t.Eof() && !achou; t.Next())
        achou = t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() == moeda_ &&
                t.FieldByName(QStringLiteral("DATA"))->AsDateTime().date() == d;
  }
  if (achou) {
    tag_ = 1;
    accept();
    return;
  }
  MessageDlg(QStringLiteral("A moeda utilizada por esta empresa é: ") + moeda_ +
                 QStringLiteral(" - ") + NomeMoedaRel + QStringLiteral(". A data de referência ") +
                 QLatin1Char('"') + d.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('"') +
                 QStringLiteral(" não esta cadastrada no modulo de Moeda") +
                 QStringLiteral("s Valores."),
             QStringLiteral("Atenção !"), mtInformation, mbOK);
  cmbDatas->setFocus();
}
