// The DLPA run. The amounts are gathered once per OK (ApuraDLPA) and the report's records are
// walked by OnNeedData over the printed lines:
//
//   Cabecalho (page header)   title, sheet, company, documents, rule
//   bndSalAnt (column header) the balance brought forward, on every page
//   BandCGHL  (detail)        one record per line: blank, group description, history
//   bndSumary (summary)       the final balance; ChildBand1..4 the signature blocks
#include "livros/dlpa_layout.h"
#include "core/campos.h"

#include "livros/assinaturas_layout.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "core/assinatura.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "reporting/regua.h"
#include "uikit/kitmaskedits.h"

namespace {

constexpr int kDlpaLargura = 1900;       // body width on A4 portrait, 0.1 mm
constexpr int kDlpaColValor = 1450;
constexpr int kDlpaReguaNatural = 129;   // dashes on paper and in plain text
constexpr int kDlpaReguaExportada = 114;
constexpr int kDlpaReguaTela = 718;      // screen pixels

QString DlpaValor(qint64 centavos) {
  QString s = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
  if (!s.startsWith(QLatin1Char('('))) s += QLatin1Char(' ');
  return s;
}

void DlpaAbre(TZrTable& t, const QString& arquivo, const QString& empresa, const QString& ano) {
  if (!AbreArquivo(t, arquivo, empresa, ano, {}, false, false, true))
    throw std::runtime_error(arquivo.toStdString());
}

// The standard-history table in force, given as a path: the data directory's own or a
// company's.
void DlpaAbreHistoricos(TZrTable& t, const QString& caminho) {
  const QString pasta = QDir::cleanPath(QFileInfo(caminho).absolutePath());
  const QString dados = QDir::cleanPath(QDir(DiretorioDados).absolutePath());
  const QString empresa = pasta == dados ? QString() : QFileInfo(pasta).fileName();
  DlpaAbre(t, QStringLiteral("CGHP"), empresa, {});
}

enum class TTipoLinhaDLPA { Branco, Grupo, Historico };
struct TLinhaImpressaDLPA {
  TTipoLinhaDLPA tipo;
  QString texto;
  qint64 valor = 0;
};

class TfrmDLPARel : public TLayoutRelatorio {
 public:
  TfrmDLPARel(const TDadosDLPA& dados, TPaginaDLPA& pagina, TApuracaoDLPA apuracao)
      : d_(dados), pagina_(pagina), a_(std::move(apuracao)) {
    for (const TGrupoDLPA& g : a_.grupos) {
      linhas_.push_back({TTipoLinhaDLPA::Branco, {}, 0});
      linhas_.push_back({TTipoLinhaDLPA::Grupo, g.descricao, 0});
      for (const THistoricoDLPA& h : g.historicos)
        linhas_.push_back({TTipoLinhaDLPA::Historico, h.descricao, h.valor});
    }
    if (a_.residual != 0) {
      linhas_.push_back({TTipoLinhaDLPA::Branco, {}, 0});
      linhas_.push_back({TTipoLinhaDLPA::Historico, TextoResidualDLPA(), a_.residual});
    }
    Monta();
  }

  TReport& Relatorio() override { return r_; }
  QString Titulo() const override { return d_.lblTitle; }
  void DefineCabecalho(const QString& empresa, const QString& documentos) override {
    lblEmp_->Caption = empresa;
    lblCNPJ_IE_->Caption = documentos;
  }

 private:
  TRLabel* Rotulo(TRBand* b, const QString& nome, int x, int y, int w,
                  TTextAlign al = TTextAlign::Left) {
    return b->AddLabel(nome, {}, x, y, w, linha_, al);
  }
  void Regua(TRBand* b, const QString& nome, int y) {
    auto* l = Rotulo(b, nome, 0, y, kDlpaLargura);
    l->Caption = QString(kDlpaReguaNatural, QLatin1Char('-'));
    l->OnPrint = [](TRTextItem& item, QString& texto) {  // lblLinhaPrint
      const TReport& r = item.Report();
      texto = CortaRegua(
          r, QString(kDlpaReguaNatural, QLatin1Char('-')),
          CaracteresNaLargura(r, item.Font, QLatin1Char('-'), PixelsToUnits(kDlpaReguaTela)),
          kDlpaReguaExportada);
    };
  }
  void Monta();

  TDadosDLPA d_;
  TPaginaDLPA& pagina_;  // borrowed: the page outlives the layout of its OK
  TApuracaoDLPA a_;
  std::vector<TLinhaImpressaDLPA> linhas_;
  TReport r_;
  int linha_ = 40;
  // run state
  qint64 SaldoDLPA = 0;
  int PaginaDLPA = 0;
  size_t pos_ = 0;
  bool iniciado_ = false;
  bool folhaValida_ = false;  // the page field held a sheet number: the counter may be written
  TRLabel *lblTitle_ = nullptr, *lblFolha_ = nullptr, *lblEmp_ = nullptr, *lblCNPJ_IE_ = nullptr;
  TRLabel *lblTexto_ = nullptr, *lblValor_ = nullptr, *lblSumario_ = nullptr,
          *lblSaldoFinal_ = nullptr;
  TBlocoAssinaturas assinaturas_;
};

void TfrmDLPARel::Monta() {
  r_.Title = QStringLiteral("DLPA");
  r_.Page.Orientation = TPageOrientation::Portrait;
  r_.Font = QFont(QStringLiteral("Courier New"), 8);
  linha_ = r_.LineHeight(r_.Font);

  TRBand* cab = r_.AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  cab->Height = 5 * linha_;
  lblTitle_ = Rotulo(cab, QStringLiteral("lblTitle"), 0, 0, kDlpaColValor);
  lblTitle_->Caption = d_.lblTitle;
  lblFolha_ = Rotulo(cab, QStringLiteral("lblFolha"), kDlpaColValor, 0,
                     kDlpaLargura - kDlpaColValor, TTextAlign::Right);
  lblEmp_ = Rotulo(cab, QStringLiteral("lblEmp"), 0, 2 * linha_, kDlpaLargura);
  lblCNPJ_IE_ = Rotulo(cab, QStringLiteral("lblCNPJ_IE"), 0, 3 * linha_, kDlpaLargura);
  Regua(cab, QStringLiteral("lblLinha1"), 4 * linha_);

  TRBand* sa = r_.AddBand(TRBandType::ColumnHeader, QStringLiteral("bndSalAnt"));
  sa->Height = linha_;
  Rotulo(sa, QStringLiteral("lblSA"), 0, 0, kDlpaColValor)->Caption = d_.lblSA;
  Rotulo(sa, QStringLiteral("lblSaldoAnterior"), kDlpaColValor, 0, kDlpaLargura - kDlpaColValor,
         TTextAlign::Right)
      ->Caption = DlpaValor(d_.saldoInicial);

  TRBand* det = r_.AddBand(TRBandType::Detail, QStringLiteral("BandCGHL"));
  det->Height = linha_;
  lblTexto_ = Rotulo(det, QStringLiteral("rpdbDescricao"), 0, 0, kDlpaColValor);
  lblValor_ = Rotulo(det, QStringLiteral("lblValor"), kDlpaColValor, 0,
                     kDlpaLargura - kDlpaColValor, TTextAlign::Right);
  det->BeforePrint = [this](TRBand&, bool& imprime) {
    imprime = pos_ < linhas_.size();
    if (!imprime) return;
    const TLinhaImpressaDLPA& l = linhas_[pos_];
    lblTexto_->Caption = l.tipo == TTipoLinhaDLPA::Historico ? QStringLiteral("   ") + l.texto
                                                               : l.texto;
    lblValor_->Caption = l.tipo == TTipoLinhaDLPA::Historico ? DlpaValor(l.valor) : QString();
  };

  TRBand* sum = r_.AddBand(TRBandType::Summary, QStringLiteral("bndSumary"));
  sum->Height = 2 * linha_;
  lblSumario_ = Rotulo(sum, QStringLiteral("lblSumario"), 0, linha_, kDlpaColValor);
  lblSaldoFinal_ = Rotulo(sum, QStringLiteral("lblSaldoFinal"), kDlpaColValor, linha_,
                          kDlpaLargura - kDlpaColValor, TTextAlign::Right);
  sum->BeforePrint = [this](TRBand&, bool&) {  // bndSumaryBeforePrint
    SaldoDLPA = a_.saldoFinal;
    lblSumario_->Caption = SaldoDLPA >= 0 ? QStringLiteral("LUCROS ACUMULADOS")
                                          : QStringLiteral("PREJUIZOS ACUMULADOS");
    lblSaldoFinal_->Caption = DlpaValor(SaldoDLPA);
  };
  assinaturas_ = CriaBlocoAssinaturas(r_, sum, kDlpaLargura, linha_);

  r_.BeforePrint = [this](TReport&) {  // ReportBeforePrint
    SaldoDLPA = d_.saldoInicial;
    pos_ = 0;
    iniciado_ = false;
    const std::optional<int> n =
        pagina_.LPedtNumPag ? FolhaDoLivro(pagina_.LPedtNumPag->Text()) : std::nullopt;
    folhaValida_ = n.has_value();
    PaginaDLPA = n.value_or(1);
    if (!d_.sequenciaDiario) PaginaDLPA -= 1;
    QStringList socios, contador;
    AssinaturasTermos(d_.empresa, socios, contador, false);
    assinaturas_.Preenche(contador, socios, d_.ImprimeContadorDLPA, d_.ImprimeSociosDLPA);
  };
  r_.OnStartPage = [this](TReport&) {  // ReportStartPage
    ++PaginaDLPA;
    // Past 9999 the sheet keeps its number: four digits are the least, not the most.
    lblFolha_->Caption =
        QStringLiteral("FOLHA: ") + QString::number(PaginaDLPA).rightJustified(4, QLatin1Char('0'));
  };
  r_.OnNeedData = [this](TReport&, bool& mais) {
    if (iniciado_) ++pos_;
    iniciado_ = true;
    mais = pos_ < linhas_.size();
  };
  r_.AfterPrint = [this](TReport& rel) {  // ReportAfterPrint
    if (d_.sequenciaDiario && folhaValida_ && rel.PageSet() && !rel.PageSet()->Cancelled())
      GravaContadorLivro(rel, QStringLiteral("DIARIO_PAG"), PaginaDLPA);
  };
}

}  // namespace

QString TextoResidualDLPA() {
  return QStringLiteral("OUTRAS MOVIMENTACOES (HISTORICOS SEM D.L.P.A.)");
}

TApuracaoDLPA ApuraDLPA(const TDadosDLPA& dados) {
  TApuracaoDLPA a;
  TZrTable cgdl, cghl, cghp, cgdx;
  DlpaAbre(cgdl, QStringLiteral("CGDL"), {}, {});
  DlpaAbre(cghl, QStringLiteral("CGHL"), {}, {});
  DlpaAbreHistoricos(cghp, dados.arquivoHistoricos);
  DlpaAbre(cgdx, QStringLiteral("CGDX"), dados.empresa, dados.ano);

  std::map<QString, QString> grupos;  // CGDL code -> description, code order
  for (cgdl.First(); !cgdl.Eof(); cgdl.Next())
    grupos[TextoCampo(cgdl, "CODIGO")] = TextoCampo(cgdl, "DESCRICAO");
  // CGHL code -> (group, description) of the histories that can print.
  std::map<QString, std::pair<QString, QString>> historicos;
  for (cghl.First(); !cghl.Eof(); cghl.Next()) {
    const QString grupo = TextoCampo(cghl, "CODGRUPO");
    if (grupos.count(grupo))
      historicos[TextoCampo(cghl, "CODIGO")] = {grupo, TextoCampo(cghl, "DESCRICAO")};
  }
  std::map<QString, QString> dlpaDoPadrao;  // CGHP code -> CGHL code
  for (cghp.First(); !cghp.Eof(); cghp.Next())
    dlpaDoPadrao[TextoCampo(cghp, "CODIGO")] = TextoCampo(cghp, "HISTDLPA");
  std::set<QString> contas;
  for (cgdx.First(); !cgdx.Eof(); cgdx.Next()) contas.insert(TextoCampo(cgdx, "CONTA"));

  std::map<QString, qint64> porHistorico;
  const QString pasta = QDir(DiretorioDados).filePath(dados.empresa + QLatin1Char('/') + dados.ano);
  for (int mes = dados.mesIni; mes <= dados.mesFim; ++mes) {
    // A missing month has no movement; opening it would create it.
    if (!ExisteTabela(pasta + QStringLiteral("/CGLA") + TextoMes(mes) + QStringLiteral(".DBF")))
      continue;
    TZrTable la;
    if (!AbreLancamentosMes(la, dados.empresa, dados.ano, mes))
      throw std::runtime_error("CGLA" + TextoMes(mes).toStdString());
    for (la.First(); !la.Eof(); la.Next()) {
      const bool anual = TextoCampo(la, "DOC") == QLatin1String("99999");
      if (anual != dados.consolidado) continue;
      const qint64 valor = Centavos(la.FieldByName(QStringLiteral("VALOR"))->AsFloat());
      qint64 efeito = 0;
      if (contas.count(TextoCampo(la, "CRED"))) efeito += valor;
      if (contas.count(TextoCampo(la, "DEB"))) efeito -= valor;
      if (efeito == 0) continue;
      const auto p = dlpaDoPadrao.find(TextoCampo(la, "CODHIST"));
      if (p != dlpaDoPadrao.end() && historicos.count(p->second))
        porHistorico[p->second] += efeito;
      else
        a.residual += efeito;
    }
  }

  a.saldoFinal = dados.saldoInicial + a.residual;
  for (const auto& [codGrupo, descGrupo] : grupos) {
    TGrupoDLPA g{codGrupo, descGrupo, {}};
    for (const auto& [codHist, h] : historicos) {
      if (h.first != codGrupo) continue;
      const auto v = porHistorico.find(codHist);
      if (v == porHistorico.end() || v->second == 0) continue;
      g.historicos.push_back({codHist, h.second, v->second});
      a.saldoFinal += v->second;
    }
    if (!g.historicos.empty()) a.grupos.push_back(std::move(g));
  }
  return a;
}

std::unique_ptr<TLayoutRelatorio> CriaLayoutDLPA(const TDadosDLPA& dados, TPaginaDLPA& pagina) {
  TApuracaoDLPA a;
  try {
    a = ApuraDLPA(dados);
  } catch (const std::exception&) {
    AvisoDlpa(
        QStringLiteral("Não foi possível gerar corretamente este relatório por problemas "
                       "nos dados dos lançamentos mensais. Reorganize os arquivos mensais "
                       "desta empresa e tente imprimir o relatório novamente."));
    return nullptr;
  }
  return std::make_unique<TfrmDLPARel>(dados, pagina, std::move(a));
}
