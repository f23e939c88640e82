#include "livros/listalanc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "core/arquivoslivros.h"
#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/dmmain.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/documentos.h"
#include "journal/documentos_con.h"
#include "journal/lancamentos_con.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kittypes.h"

using namespace platform::ui;

namespace {

// The sort field goes into the ORDER BY: only a field of the entry file may.
bool CampoDeLancamento(const QString& campo) {
  static const std::set<QString> kCampos = {
      QString::fromLatin1(CGLA::LANC),    QString::fromLatin1(CGLA::DOC),
      QString::fromLatin1(CGLA::DATA),    QString::fromLatin1(CGLA::LANC_PAD),
      QString::fromLatin1(CGLA::DEB),     QString::fromLatin1(CGLA::CRED),
      QString::fromLatin1(CGLA::VALOR),   QString::fromLatin1(CGLA::CODHIST),
      QString::fromLatin1(CGLA::DEB_ACE), QString::fromLatin1(CGLA::CRE_ACE)};
  return kCampos.count(campo.toUpper()) > 0;
}

QString ArquivoDoMes(const char* familia, int mes) {
  return QString::fromLatin1(familia) + PreencheZeros(mes, 2, true);
}

// CGHL of the data directory: DLPA history code -> description.
std::map<QString, QString> LeHistoricosDLPA() {
  std::map<QString, QString> m;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGHL"), {}, {}, {}, false, false, true)) return m;
  for (t.First(); !t.Eof(); t.Next()) m[TextoCampo(t, "CODIGO")] = TextoCampo(t, "DESCRICAO");
  return m;
}

}  // namespace

// ---- origin --------------------------------------------------------------------------------

TOrigemListagemLanc OrigemDoMes(TMesLancamentos& mes, const QString& indiceLanc,
                                const QString& textoMes, const QString& textoAno) {
  TOrigemListagemLanc o;
  o.Mes = mes.Contexto();
  o.Pasta = mes.PastaAno();
  o.TextoMes = textoMes;
  o.TextoAno = textoAno;
  if (!indiceLanc.isEmpty()) {
    // The browse put its table on the sorted column's tag: its first key field.
    TZrTable& lanc = mes.Lancamentos();
    const QString campo = CamposDoIndice(lanc).section(QLatin1Char(','), 1, 1).trimmed();
    if (CampoDeLancamento(campo)) o.CampoOrdem = campo.toUpper();
  }
  // A cursor of its own on the histories the month uses: the browse's stays where it is.
  TZrTable h;
  if (AbreArquivo(h, QStringLiteral("CGHP"), EmpresaDosHistoricos(o.Mes.Empresa), {}, {}, false,
                  false, true))
    for (h.First(); !h.Eof(); h.Next())
      o.Historicos[TextoCampo(h, "CODIGO")] = {TextoCampo(h, "NOME"), TextoCampo(h, "HISTDLPA")};
  return o;
}

TOrigemListagemLanc OrigemDoBrowse(TfrmLancamentosContabeisCon& browse) {
  return OrigemDoMes(*browse.Mes(), browse.IndiceLanc, browse.cbxMes->currentText(),
                     browse.cbxAno->currentText());
}

// ---- texts ---------------------------------------------------------------------------------

QString TituloListagemLanc(const QString& textoMes, const QString& textoAno) {
  QString mes = textoMes.mid(5);
  for (QChar& c : mes)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return QStringLiteral("LISTAGEM DE LANCAMENTOS  -  REF.:  ") + mes + QLatin1Char('/') + textoAno;
}

QString HistoricoListagemLanc(const TDadosListagemLanc& d, const TLancListagem& l) {
  QString t = l.CODHIST;
  const auto it = d.NomesHistoricos.find(l.CODHIST);
  if (it != d.NomesHistoricos.end()) t += QLatin1Char('-') + it->second;
  return t + QLatin1Char(' ') + l.HIST;
}

QString ContaListagemLanc(const TLancListagem& l, bool credito, bool reduzido) {
  if (!reduzido) return credito ? l.CRED : l.DEB;
  return credito ? l.CRE_ACE + QLatin1Char('.') + l.CRE_AUX : l.DEB_ACE + QLatin1Char('.') + l.DEB_AUX;
}

// ---- reading -------------------------------------------------------------------------------

TDadosListagemLanc LeListagemLancamentos(const TOrigemListagemLanc& o,
                                         const TOpcoesListagemLanc& opcoes) {
  TDadosListagemLanc d;
  d.Opcoes = opcoes;
  d.Titulo = TituloListagemLanc(o.TextoMes, o.TextoAno);
  d.lblEmp = QStringLiteral("EMPRESA: ") + o.Mes.Empresa + QStringLiteral(" - ") + o.Mes.NomeEmpresa;
  d.lblCNPJ_IE = TZrEmpresa().LinhaDocumentos(o.Mes.Empresa, true, true, true);
  for (const auto& [codigo, h] : o.Historicos) d.NomesHistoricos[codigo] = h.nome;
  const int mes = o.Mes.NumeroMes();
  const std::map<QString, QString> dlpa =
      opcoes.SomenteDLPA ? LeHistoricosDLPA() : std::map<QString, QString>{};

  // The documents come from the entries: a document whose totals row is missing (the month
  // waits for its reprocessing) is listed as well.
  dbe::TQuery q;
  q.SetDatabaseName(o.Pasta);
  q.SetSQL({QStringLiteral("SELECT"),
            QStringLiteral("        DOC, LANC, DEB, DEB_ACE, DEB_AUX, CRED, CRE_ACE, CRE_AUX, "
                           "DATA, VALOR, CODHIST, HIST"),
            QStringLiteral("FROM"), ArquivoDoMes(CGLA::Arquivo, mes),
            QStringLiteral("WHERE"), QStringLiteral("        DOC BETWEEN :D1 AND :D2"),
            QStringLiteral("ORDER BY"),
            QStringLiteral("        DOC, ") +
                (o.CampoOrdem.isEmpty() ? QStringLiteral("LANC") : o.CampoOrdem + QStringLiteral(", LANC"))});
  q.ParamByName(QStringLiteral("D1")).SetAsString(opcoes.DocIni);
  q.ParamByName(QStringLiteral("D2")).SetAsString(opcoes.DocFim);
  q.Open();
  std::map<QString, size_t> posicao;
  for (q.First(); !q.Eof(); q.Next()) {
    TLancListagem l;
    l.LANC = TextoCampo(q, CGLA::LANC);
    l.DEB = TextoCampo(q, CGLA::DEB);
    l.DEB_ACE = TextoCampo(q, CGLA::DEB_ACE);
    l.DEB_AUX = TextoCampo(q, CGLA::DEB_AUX);
    l.CRED = TextoCampo(q, CGLA::CRED);
    l.CRE_ACE = TextoCampo(q, CGLA::CRE_ACE);
    l.CRE_AUX = TextoCampo(q, CGLA::CRE_AUX);
    l.CODHIST = TextoCampo(q, CGLA::CODHIST);
    l.HIST = TextoCampo(q, CGLA::HIST);
    l.DATA = q.FieldByName(QString::fromLatin1(CGLA::DATA))->AsDate();
    l.VALOR = LeCentavos(q, CGLA::VALOR);
    if (opcoes.SomenteDLPA) {
      // Only the entries whose standard history names a DLPA history that exists.
      const auto h = o.Historicos.find(l.CODHIST);
      if (h == o.Historicos.end() || h->second.dlpa.isEmpty()) continue;
      const auto hl = dlpa.find(h->second.dlpa);
      if (hl == dlpa.end()) continue;
      l.CodigoDLPA = hl->first;
      l.DescricaoDLPA = hl->second;
    }
    const QString doc = TextoCampo(q, CGLA::DOC);
    auto [it, novo] = posicao.emplace(doc, d.Documentos.size());
    if (novo) d.Documentos.push_back({doc, 0, 0, 0, 0, QString(), {}});
    TDocListagem& documento = d.Documentos[it->second];
    documento.SOMAVALCAL += l.VALOR;
    if (!l.DEB.isEmpty()) documento.SOMAVALDEB += l.VALOR;
    if (!l.CRED.isEmpty()) documento.SOMAVALCRE += l.VALOR;
    if (l.DEB.isEmpty() || l.CRED.isEmpty()) documento.PARTIDA = QString::fromLatin1(CGLS::PartidaDobrada);
    documento.Lancamentos.push_back(std::move(l));
  }
  q.Close();

  // The typed total and the kind of entry are the document's own, when it has its row.
  const QString totais = ArquivoDoMes(CGLS::Arquivo, mes);
  if (ExisteTabela(o.Pasta + totais + QStringLiteral(".DBF"))) {
    dbe::TQuery t;
    t.SetDatabaseName(o.Pasta);
    t.SetSQL({QStringLiteral("SELECT CODIGO, SOMAVALINF, PARTIDA"), QStringLiteral("FROM"), totais,
              QStringLiteral("WHERE CODIGO BETWEEN :D1 AND :D2")});
    t.ParamByName(QStringLiteral("D1")).SetAsString(opcoes.DocIni);
    t.ParamByName(QStringLiteral("D2")).SetAsString(opcoes.DocFim);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      const auto it = posicao.find(TextoCampo(t, CGLS::CODIGO));
      if (it == posicao.end()) continue;
      TDocListagem& documento = d.Documentos[it->second];
      documento.SOMAVALINF = LeCentavos(t, CGLS::SOMAVALINF);
      const QString partida = TextoCampo(t, CGLS::PARTIDA);
      if (!partida.isEmpty()) documento.PARTIDA = partida;
    }
  }
  for (TDocListagem& documento : d.Documentos)
    if (documento.PARTIDA.isEmpty()) documento.PARTIDA = QString::fromLatin1(CGLS::PartidaSimples);
  return d;
}

// ---- dialog --------------------------------------------------------------------------------

TfrmLancamentosContabeisRelOpc::TfrmLancamentosContabeisRelOpc(TOrigemListagemLanc origem,
                                                               QWidget* parent)
    : QDialog(parent), origem_(std::move(origem)) {
  setObjectName(QStringLiteral("frmLancamentosContabeisRelOpc"));
  setWindowTitle(QStringLiteral("Listagem de Lançamentos"));
  auto* v = new QVBoxLayout(this);

  auto* grupo = new QGroupBox(QStringLiteral(" Documentos "), this);
  auto* f = new QFormLayout(grupo);
  auto campoDoc = [this](const char* nome) {
    auto* e = new TMaskEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetEditMask(QStringLiteral("99999;0;_"));
    e->ClickKey = VK_F2;
    e->SetButtonHint(QStringLiteral("Consulta de documentos..."));
    e->OnExit = [this, e] { docExit(e); };
    e->OnButtonClick = [this, e] { ExecutaProtegido([this, e] { consultaDoc(e); }); };
    return e;
  };
  docIni = campoDoc("docIni");
  docFim = campoDoc("docFim");
  docIni->SetText(QStringLiteral("00001"));
  docFim->SetText(QStringLiteral("99999"));
  auto* lIni = new QLabel(QStringLiteral("Inicia&l"), grupo);
  lIni->setBuddy(docIni);
  auto* lFim = new QLabel(QStringLiteral("&Final"), grupo);
  lFim->setBuddy(docFim);
  f->addRow(lIni, docIni);
  f->addRow(lFim, docFim);
  v->addWidget(grupo);

  ckbCodRed = new QCheckBox(QStringLiteral("Có&digo reduzido da conta"), this);
  ckbCodRed->setObjectName(QStringLiteral("ckbCodRed"));
  ckbDLPA = new QCheckBox(QStringLiteral("&Somente lançamentos com Históricos de DLPA"), this);
  ckbDLPA->setObjectName(QStringLiteral("ckbDLPA"));
  ckbSaltaPag = new QCheckBox(QStringLiteral("S&alta página por documento"), this);
  ckbSaltaPag->setObjectName(QStringLiteral("ckbSaltaPag"));
  for (QCheckBox* c : {ckbCodRed, ckbDLPA, ckbSaltaPag}) v->addWidget(c);
  v->addStretch();

  v->addLayout(BotoesOkCancela(this, bbtnOK, bbtnCancela));
  connect(bbtnOK, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOKClick(); }); });
}

TfrmLancamentosContabeisRelOpc::~TfrmLancamentosContabeisRelOpc() = default;

void TfrmLancamentosContabeisRelOpc::docExit(TMaskEdit* campo) {
  campo->SetText(PreencheZeros(campo->Text().trimmed(), 5, true));
}

void TfrmLancamentosContabeisRelOpc::consultaDoc(TMaskEdit* campo) {
  const QString doc = EscolheDocumento(this, origem_.Mes,
                                       campo == docIni ? QStringLiteral("CF1") : QStringLiteral("CF2"));
  if (!doc.isEmpty()) campo->SetText(doc);
}

TOpcoesListagemLanc TfrmLancamentosContabeisRelOpc::Opcoes() const {
  TOpcoesListagemLanc o;
  // A field left without its exit (OK pressed with Enter) is filled the same way.
  o.DocIni = PreencheZeros(docIni->Text().trimmed(), 5, true);
  o.DocFim = PreencheZeros(docFim->Text().trimmed(), 5, true);
  o.CodigoReduzido = ckbCodRed->isChecked();
  o.SomenteDLPA = ckbDLPA->isChecked();
  o.SaltaPagina = ckbSaltaPag->isChecked();
  return o;
}

void TfrmLancamentosContabeisRelOpc::bbtnOKClick() {
  struct TBotaoOk {
    QPushButton* b;
    ~TBotaoOk() { b->setEnabled(true); }
  } volta{bbtnOK};
  bbtnOK->setEnabled(false);
  TfrmLancamentosContabeisRel layout(LeListagemLancamentos(origem_, Opcoes()));
  ProcessaPreviewCondensado(layout.Relatorio());
}

void MostraListagemLancamentos(TfrmLancamentosContabeisCon& browse) {
  TfrmLancamentosContabeisRelOpc dlg(OrigemDoBrowse(browse), &browse);
  ExecDialog(dlg);
}
