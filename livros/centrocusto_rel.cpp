#include "livros/centrocusto_rel.h"

#include <algorithm>
#include <utility>

#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "reporting/gradecaracteres.h"
#include "livros/campos_interno.h"
#include "reporting/textfilter.h"

namespace {

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                "Maio",    "Junho",     "Julho",    "Agosto",
                                "Setembro", "Outubro",  "Novembro", "Dezembro"};

QString Conta(const TDadosCentroCusto& d, const QString& conta) {
  return d.Mascara.isEmpty() || conta.isEmpty() ? conta : ApplyEditMask(d.Mascara, conta);
}

QString Nome(const std::map<QString, QString>& nomes, const QString& codigo) {
  const auto it = nomes.find(codigo);
  return it == nomes.end() ? QString() : it->second;
}

QString ItemConta(const TDadosCentroCusto& d, const TLancamentoCC& l) {
  return Conta(d, l.CONTA) + QStringLiteral(" - ") + Nome(d.NomesContas, l.CONTA);
}

QString ItemCentro(const TDadosCentroCusto& d, const TLancamentoCC& l) {
  return l.CENTCUSTO + QStringLiteral(" - ") + Nome(d.NomesCentros, l.CENTCUSTO);
}


class TfrmCentroCustoRel02 : public TLayoutRelatorio {
 public:
  explicit TfrmCentroCustoRel02(TDadosCentroCusto dados)
      : d_(std::move(dados)), linhas_(LinhasCentroCusto(d_)) {
    Monta();
  }
  TReport& Relatorio() override { return r_; }
  QString Titulo() const override { return lblTitulo_->Caption; }
  void DefineCabecalho(const QString& empresa, const QString& documentos) override {
    lblEmp_->Caption = empresa.startsWith(QLatin1String("EMPRESA: "))
                           ? empresa
                           : QStringLiteral("EMPRESA: ") + empresa;
    lblCNPJ_IE_->Caption = documentos;
  }

 private:
  void Monta();
  TRLabel* Rotulo(TRBand* b, const QString& nome, int coluna, int largura, int linha,
                  TTextAlign alinha = TTextAlign::Left) {
    return grade_.Rotulo(b, nome, coluna, largura, linha, alinha);
  }

  TDadosCentroCusto d_;
  std::vector<TLinhaCC> linhas_;
  TPassoLinhas passo_;
  TReport r_;
  TGradeCaracteres grade_;
  TRLabel *lblTitulo_ = nullptr, *lblEmp_ = nullptr, *lblCNPJ_IE_ = nullptr;
};

// Columns, in characters: entry 0-5, item 7-68, debit ending at 92, credit ending at 112.
void TfrmCentroCustoRel02::Monta() {
  r_.Title = QStringLiteral("Centro de Custos");
  grade_.Prepara(r_);
  const int colunas = grade_.colunas;
  const int coluna = grade_.coluna, altura = grade_.altura;

  TRBand* cab = r_.AddBand(TRBandType::PageHeader, QStringLiteral("CabecalhoDePagina"));
  cab->Height = 4 * altura;
  lblTitulo_ = Rotulo(cab, QStringLiteral("lblTitulo"), 0, colunas, 0, TTextAlign::Center);
  lblTitulo_->Caption = d_.lblTitulo;
  cab->AddSysData(QStringLiteral("rpPagina"), TRSysDataKind::PageNumber, QStringLiteral("PAGINA: "),
                  (colunas - 16) * coluna, 0, 16 * coluna, altura, TTextAlign::Right);
  lblEmp_ = Rotulo(cab, QStringLiteral("lblEmp"), 0, colunas, 1);
  lblEmp_->Caption = d_.lblEmp;
  lblCNPJ_IE_ = Rotulo(cab, QStringLiteral("lblCNPJ_IE"), 0, colunas, 2);
  lblCNPJ_IE_->Caption = d_.lblCNPJ_IE;
  grade_.Regua(cab, QStringLiteral("RpLinhaHeader"), 3, 136, 136);

  const QString centro = QStringLiteral("CENTRO DE CUSTO"), conta = QStringLiteral("CONTA");
  TRBand* col = r_.AddBand(TRBandType::ColumnHeader, QStringLiteral("rpCabecalho"));
  col->Height = 3 * altura;
  Rotulo(col, QStringLiteral("rplTipo"), 0, 60, 0)->Caption = d_.PorConta ? conta : centro;
  Rotulo(col, QStringLiteral("lblLanc"), 0, 6, 1)->Caption = QStringLiteral("LANC.");
  Rotulo(col, QStringLiteral("rplConta"), 7, 60, 1)->Caption = d_.PorConta ? centro : conta;
  Rotulo(col, QStringLiteral("lblDebito"), 73, 20, 1, TTextAlign::Right)->Caption =
      QStringLiteral("DEBITO ");
  Rotulo(col, QStringLiteral("lblCredito"), 93, 20, 1, TTextAlign::Right)->Caption =
      QStringLiteral("CREDITO ");
  grade_.Regua(col, QStringLiteral("RpLinhaColunas"), 2, 136, 136);

  TRBand* det = r_.AddBand(TRBandType::Detail, QStringLiteral("rpbDadosAnal"));
  det->Height = altura;
  TRLabel* lanc = Rotulo(det, QStringLiteral("dbNumLanc"), 0, 6, 0);
  TRLabel* item = Rotulo(det, QStringLiteral("dbItem"), 7, 62, 0);
  TRLabel* deb = Rotulo(det, QStringLiteral("dbValDeb"), 73, 20, 0, TTextAlign::Right);
  TRLabel* cre = Rotulo(det, QStringLiteral("dbValCre"), 93, 20, 0, TTextAlign::Right);
  det->BeforePrint = [=, this](TRBand& b, bool& imprime) {
    imprime = passo_.Atual() < linhas_.size();
    if (!imprime) return;
    const TLinhaCC& l = linhas_[passo_.Atual()];
    const bool grupo = l.tipo == TLinhaCC::Grupo;
    const bool totais = l.tipo == TLinhaCC::Totais;
    // A group's heading stands apart from the group before; its totals close it.
    item->Top = grupo ? altura : 0;
    item->Left = (grupo ? 0 : 7) * coluna;
    item->Width = (grupo ? colunas : 62) * coluna;
    item->Caption = totais ? QStringLiteral("TOTAIS:") : l.item;
    lanc->Caption = l.lanc;
    deb->Caption = grupo ? QString() : ValorCentroCusto(l.debito);
    cre->Caption = grupo ? QString() : ValorCentroCusto(l.credito);
    b.Height = (grupo ? 2 : 1) * altura;
  };

  r_.BeforePrint = [this](TReport&) { passo_.Reinicia(); };
  r_.OnNeedData = [this](TReport&, bool& mais) { mais = passo_.Proxima(linhas_.size()); };
}

}  // namespace

QString ItemMesCentroCusto(int mes) {
  if (mes < 1 || mes > 12) return QString();
  return QStringLiteral("%1 - %2").arg(mes, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[mes - 1]));
}

QString TituloCentroCusto(int mes) {
  return QStringLiteral("LANCAMENTOS DE CENTRO DE CUSTOS - ") + ItemMesCentroCusto(mes).mid(5).toUpper();
}

QString ValorCentroCusto(qint64 centavos) {
  const QString t = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
  return t.startsWith(QLatin1Char('(')) ? t : t + QLatin1Char(' ');
}

TDadosCentroCusto LeCentroCusto(const QString& empresa, const QString& ano, int mes,
                                bool porConta, bool analitico, const QString& mascara) {
  TDadosCentroCusto d;
  d.PorConta = porConta;
  d.Analitico = analitico;
  d.Mascara = mascara;
  d.lblTitulo = TituloCentroCusto(mes);
  TZrTable lanc, plano, centros;
  if (!AbreCentroCustoMes(lanc, empresa, ano, mes)) throw std::runtime_error("CGLC");
  lanc.SetIndexName(porConta ? QStringLiteral("CGLCB") : QStringLiteral("CGLCC"));
  for (lanc.First(); !lanc.Eof(); lanc.Next())
    d.Linhas.push_back({Campo(lanc, "NUMLANC"), Campo(lanc, "CONTA"), Campo(lanc, "CENTCUSTO"),
                        LeCentavos(lanc, "VALDEB"), LeCentavos(lanc, "VALCRE")});
  if (AbreArquivo(plano, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true))
    for (const TLancamentoCC& l : d.Linhas)
      if (!d.NomesContas.count(l.CONTA) && plano.LocalizaChave({l.CONTA}))
        d.NomesContas[l.CONTA] = Campo(plano, "NOME");
  if (AbreArquivo(centros, QStringLiteral("CGCC"), empresa, ano, {}, false, false, true))
    for (const TLancamentoCC& l : d.Linhas)
      if (!d.NomesCentros.count(l.CENTCUSTO) && centros.LocalizaChave({l.CENTCUSTO}))
        d.NomesCentros[l.CENTCUSTO] = Campo(centros, "NOME");
  return d;
}

std::vector<TLinhaCC> LinhasCentroCusto(const TDadosCentroCusto& d) {
  std::vector<TLinhaCC> saida;
  auto externo = [&](const TLancamentoCC& l) { return d.PorConta ? l.CONTA : l.CENTCUSTO; };
  auto interno = [&](const TLancamentoCC& l) {
    return d.PorConta ? ItemCentro(d, l) : ItemConta(d, l);
  };
  size_t i = 0;
  while (i < d.Linhas.size()) {
    const TLancamentoCC& primeiro = d.Linhas[i];
    saida.push_back({TLinhaCC::Grupo, {},
                     d.PorConta ? ItemConta(d, primeiro) : ItemCentro(d, primeiro), 0, 0});
    TLinhaCC totais{TLinhaCC::Totais, {}, {}, 0, 0};
    while (i < d.Linhas.size() && externo(d.Linhas[i]) == externo(primeiro)) {
      const TLancamentoCC& par = d.Linhas[i];
      TLinhaCC sintetico{TLinhaCC::Sintetico, {}, interno(par), 0, 0};
      while (i < d.Linhas.size() && d.Linhas[i].CONTA == par.CONTA &&
             d.Linhas[i].CENTCUSTO == par.CENTCUSTO) {
        const TLancamentoCC& l = d.Linhas[i];
        if (d.Analitico)
          saida.push_back({TLinhaCC::Detalhe, l.NUMLANC, interno(l), l.VALDEB, l.VALCRE});
        sintetico.debito += l.VALDEB;
        sintetico.credito += l.VALCRE;
        ++i;
      }
      if (!d.Analitico) saida.push_back(sintetico);
      totais.debito += sintetico.debito;
      totais.credito += sintetico.credito;
    }
    saida.push_back(totais);
  }
  return saida;
}

std::unique_ptr<TLayoutRelatorio> CriaLayoutCentroCusto(TDadosCentroCusto dados) {
  return std::make_unique<TfrmCentroCustoRel02>(std::move(dados));
}
