// The layout of the entries listing. The body is a list of printed lines (a document's
// heading, one per entry, the document's totals) handed to the engine one by one; the column
// header at the top of a page repeats the heading of a document that runs on from the page
// before.
#include <QDateTime>
#include <algorithm>

#include "core/dinheiro.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "reporting/gradecaracteres.h"
#include "livros/listalanc.h"
#include "reporting/textfilter.h"

namespace {

// One printed line of the body.
struct TLinhaCorpoLanc {
  enum TTipo { Cabecalho, Lancamento, Totais } tipo;
  size_t doc = 0;
  size_t lanc = 0;
};

QString ValorListaLanc(qint64 centavos) {
  return FormatFloat(QStringLiteral("#,##0.00"), Reais(centavos));
}


// Columns in characters.
constexpr int kListaColLanc = 0, kListaColDia = 7, kListaColDeb = 11, kListaColCred = 32,
              kListaColValor = 53, kListaLargValor = 14, kListaColHist = 69;
constexpr int kRegraListaLanc = 129;

}  // namespace

struct TfrmLancamentosContabeisRel::TEstado {
  TDadosListagemLanc d;
  std::vector<TLinhaCorpoLanc> linhas;
  TPassoLinhas passo;
  TReport r;
  TGradeCaracteres grade;

  // The items of a document's heading (the column header and the document's own heading).
  struct TCabecalhoDoc {
    TRLabel* documento;
  };
  TCabecalhoDoc cabPagina{}, cabDoc{};
  TRLabel *dataHora = nullptr;

  TRLabel* Rotulo(TRBand* b, const QString& nome, int col, int largura, int linha,
                  TTextAlign alinha = TTextAlign::Left) {
    return grade.Rotulo(b, nome, col, largura, linha, alinha);
  }
  void Regra(TRBand* b, const QString& nome, int linha) {
    grade.Regua(b, nome, linha, grade.colunas, kRegraListaLanc);
  }
  TCabecalhoDoc CabecalhoDoc(TRBand* b, const QString& sufixo) {
    const bool dlpa = d.Opcoes.SomenteDLPA;
    TCabecalhoDoc c;
    c.documento = Rotulo(b, QStringLiteral("RpDBText6") + sufixo, 0, 40, 0);
    const struct {
      const char* texto;
      int col, largura;
    } titulos[] = {{"LANC.", kListaColLanc, 6},
                   {"DIA", kListaColDia, 3},
                   {"DEBITO", kListaColDeb, 20},
                   {"CREDITO", kListaColCred, 20}};
    int i = 0;
    for (const auto& t : titulos)
      Rotulo(b, QStringLiteral("lblTit%1").arg(i++) + sufixo, t.col, t.largura, 1)->Caption =
          QString::fromLatin1(t.texto);
    Rotulo(b, QStringLiteral("lblValor") + sufixo, kListaColValor, kListaLargValor, 1,
           TTextAlign::Right)
        ->Caption = QStringLiteral("VALOR");
    Rotulo(b, QStringLiteral("lblHist") + sufixo, kListaColHist, grade.colunas - kListaColHist, 1)
        ->Caption = QStringLiteral("HISTORICO E COMPLEMENTO");
    if (dlpa)
      Rotulo(b, QStringLiteral("lblDLPA") + sufixo, kListaColHist, grade.colunas - kListaColHist, 2)
          ->Caption = QStringLiteral("CODIGO E HISTORICO DLPA");
    Regra(b, QStringLiteral("rlbLinha") + sufixo, dlpa ? 3 : 2);
    b->Height = (dlpa ? 4 : 3) * grade.altura;
    return c;
  }
  const TLinhaCorpoLanc* Linha() const {
    return passo.Iniciado() && passo.Atual() < linhas.size() ? &linhas[passo.Atual()] : nullptr;
  }

  void MontaLinhas();
  void Monta();
};

void TfrmLancamentosContabeisRel::TEstado::MontaLinhas() {
  for (size_t i = 0; i < d.Documentos.size(); ++i) {
    if (d.Documentos[i].Lancamentos.empty()) continue;
    linhas.push_back({TLinhaCorpoLanc::Cabecalho, i, 0});
    for (size_t j = 0; j < d.Documentos[i].Lancamentos.size(); ++j)
      linhas.push_back({TLinhaCorpoLanc::Lancamento, i, j});
    // With the DLPA option the totals of the whole document would not add up to the lines.
    if (!d.Opcoes.SomenteDLPA) linhas.push_back({TLinhaCorpoLanc::Totais, i, 0});
  }
}

void TfrmLancamentosContabeisRel::TEstado::Monta() {
  r.Title = QStringLiteral("Listagem de Lançamentos");
  grade.Prepara(r);
  const int coluna = grade.coluna, altura = grade.altura, colunas = grade.colunas;
  const bool dlpa = d.Opcoes.SomenteDLPA;

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("CabecalhoDePagina"));
  cab->Height = 5 * altura;
  Rotulo(cab, QStringLiteral("lblTitulo"), 0, colunas, 0, TTextAlign::Center)->Caption = d.Titulo;
  cab->AddSysData(QStringLiteral("rpPagina"), TRSysDataKind::PageNumber, QStringLiteral("PAG.:"),
                  (colunas - 12) * coluna, 0, 12 * coluna, altura, TTextAlign::Right);
  Rotulo(cab, QStringLiteral("lblEmp"), 0, colunas - 32, 2)->Caption = d.lblEmp;
  dataHora = Rotulo(cab, QStringLiteral("lblDataHora"), colunas - 32, 32, 2, TTextAlign::Right);
  Rotulo(cab, QStringLiteral("lblCNPJ_IE"), 0, colunas, 3)->Caption = d.lblCNPJ_IE;
  Regra(cab, QStringLiteral("rlbLinhaCab"), 4);

  TRBand* col = r.AddBand(TRBandType::ColumnHeader, QStringLiteral("rpbcCabLanc"));
  cabPagina = CabecalhoDoc(col, QStringLiteral("Pag"));
  // Only a document already under way repeats its heading; one that starts here brings its own.
  col->BeforePrint = [this](TRBand&, bool& imprime) {
    const TLinhaCorpoLanc* l = Linha();
    imprime = l && l->tipo != TLinhaCorpoLanc::Cabecalho;
    if (imprime)
      cabPagina.documento->Caption = QStringLiteral("DOCUMENTO : ") + d.Documentos[l->doc].CODIGO;
  };

  TRBand* det = r.AddBand(TRBandType::Detail, QStringLiteral("rpDetalhe"));
  det->Height = 0;  // the lines are its children

  TRChildBand* cabLanc = r.AddChild(det, QStringLiteral("rpbcCabLanc1"));
  cabDoc = CabecalhoDoc(cabLanc, QString());
  cabLanc->BeforePrint = [this](TRBand& b, bool& imprime) {
    const TLinhaCorpoLanc* l = Linha();
    imprime = l && l->tipo == TLinhaCorpoLanc::Cabecalho;
    if (!imprime) return;
    b.ForceNewPage = d.Opcoes.SaltaPagina;
    cabDoc.documento->Caption = QStringLiteral("DOCUMENTO : ") + d.Documentos[l->doc].CODIGO;
  };

  TRChildBand* band = r.AddChild(cabLanc, QStringLiteral("BandLanc"));
  band->Height = (dlpa ? 2 : 1) * altura;
  TRLabel* lanc = Rotulo(band, QStringLiteral("dbLanc"), kListaColLanc, 5, 0);
  TRLabel* dia = Rotulo(band, QStringLiteral("RpDBText7"), kListaColDia, 3, 0);
  TRLabel* deb = Rotulo(band, QStringLiteral("dbDeb"), kListaColDeb, 20, 0);
  TRLabel* cre = Rotulo(band, QStringLiteral("dbCred"), kListaColCred, 20, 0);
  cre->Tag = 1;
  TRLabel* valor = Rotulo(band, QStringLiteral("dbValor"), kListaColValor, kListaLargValor, 0,
                          TTextAlign::Right);
  const int largHist = colunas - kListaColHist;
  TRLabel* hist = Rotulo(band, QStringLiteral("RpDBText14"), kListaColHist, largHist, 0);
  TRLabel* dlpaCod = Rotulo(band, QStringLiteral("dbCodigoDLPA"), kListaColHist, 4, 1);
  TRLabel* dlpaDesc =
      Rotulo(band, QStringLiteral("dbDescricaoDLPA"), kListaColHist + 4, largHist - 4, 1);
  dlpaCod->Enabled = dlpaDesc->Enabled = dlpa;
  band->BeforePrint = [=, this](TRBand&, bool& imprime) {
    const TLinhaCorpoLanc* l = Linha();
    imprime = l && l->tipo == TLinhaCorpoLanc::Lancamento;
    if (!imprime) return;
    const TLancListagem& x = d.Documentos[l->doc].Lancamentos[l->lanc];
    const bool reduzido = d.Opcoes.CodigoReduzido;
    lanc->Caption = x.LANC;
    dia->Caption = x.DATA.toString(QStringLiteral("dd/MM/yyyy")).left(2);
    deb->Caption = ContaListagemLanc(x, deb->Tag == 1, reduzido);
    cre->Caption = ContaListagemLanc(x, cre->Tag == 1, reduzido);
    valor->Caption = ValorListaLanc(x.VALOR);
    // Cut hard to the column: the line never runs into the margin.
    hist->Caption = HistoricoListagemLanc(d, x).left(largHist);
    dlpaCod->Caption = x.CodigoDLPA;
    dlpaDesc->Caption = x.DescricaoDLPA;
  };

  TRChildBand* tot = r.AddChild(band, QStringLiteral("rpfTotDoc"));
  tot->Height = 5 * altura;
  TRLabel* totDoc = Rotulo(tot, QStringLiteral("lblTotDoc"), 0, 40, 1);
  const char* const titulos[] = {"VLR INFORMADO", "VLR A DEBITO", "VLR A CREDITO", "VLR CALCULADO"};
  std::vector<TRLabel*> valores;
  for (int i = 0; i < 4; ++i) {
    Rotulo(tot, QStringLiteral("lblTot%1").arg(i), 20 + 17 * i, 16, 2, TTextAlign::Right)->Caption =
        QString::fromLatin1(titulos[i]);
    valores.push_back(
        Rotulo(tot, QStringLiteral("dbTot%1").arg(i), 20 + 17 * i, 16, 3, TTextAlign::Right));
  }
  Rotulo(tot, QStringLiteral("lblPartida"), 20 + 17 * 4 + 2, 8, 2)->Caption = QStringLiteral("PARTIDA");
  TRLabel* partida = Rotulo(tot, QStringLiteral("RpDBText13"), 20 + 17 * 4 + 2, 8, 3);
  Regra(tot, QStringLiteral("rlbLinhaTot"), 4);
  tot->BeforePrint = [=, this](TRBand&, bool& imprime) {
    const TLinhaCorpoLanc* l = Linha();
    imprime = l && l->tipo == TLinhaCorpoLanc::Totais;
    if (!imprime) return;
    const TDocListagem& doc = d.Documentos[l->doc];
    totDoc->Caption = QStringLiteral("TOTAIS DO DOCUMENTO : ") + doc.CODIGO;
    const qint64 v[] = {doc.SOMAVALINF, doc.SOMAVALDEB, doc.SOMAVALCRE, doc.SOMAVALCAL};
    for (int i = 0; i < 4; ++i) valores[size_t(i)]->Caption = ValorListaLanc(v[i]);
    partida->Caption = doc.PARTIDA == QLatin1String("S") ? QStringLiteral("SIMPLES")
                                                         : QStringLiteral("DOBRADA");
  };

  r.BeforePrint = [this](TReport&) {
    passo.Reinicia();
    const QDateTime agora = QDateTime::currentDateTime();
    dataHora->Caption = QStringLiteral("DATA ") + agora.toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral("  HORA ") + agora.toString(QStringLiteral("hh:mm:ss"));
  };
  r.OnNeedData = [this](TReport&, bool& mais) { mais = passo.Proxima(linhas.size()); };
}

TfrmLancamentosContabeisRel::TfrmLancamentosContabeisRel(TDadosListagemLanc dados)
    : e_(std::make_unique<TEstado>()) {
  e_->d = std::move(dados);
  e_->MontaLinhas();
  e_->Monta();
}

TfrmLancamentosContabeisRel::~TfrmLancamentosContabeisRel() = default;

TReport& TfrmLancamentosContabeisRel::Relatorio() {
  return e_->r;
}
