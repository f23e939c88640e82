#include "livros/termos_layout.h"

#include "livros/assinaturas_layout.h"

#include <algorithm>
#include <utility>

#include "core/assinatura.h"
#include "core/funcoes.h"
#include "platform/report/report.h"

namespace {

const QString kQuebra = QStringLiteral("<br>");

bool QuebraAqui(QChar c) {
  return c == u' ' || c == u'-' || c == u'\t';
}

// Every "$Name$" of the map replaced in one pass, so that a replacement holding a "$" mark is
// printed as it is; an unknown mark stays as typed.
QString SubstituiMarcas(const QString& texto, const std::vector<std::pair<QString, QString>>& marcas) {
  QString saida;
  qsizetype i = 0;
  while (i < texto.size()) {
    bool trocou = false;
    if (texto[i] == u'$')
      for (const auto& [marca, valor] : marcas)
        if (QStringView(texto).mid(i).startsWith(marca)) {
          saida += valor;
          i += marca.size();
          trocou = true;
          break;
        }
    if (!trocou) saida += texto[i++];
  }
  return saida;
}

QString Folha4(int n) {
  return PreencheZeros(static_cast<int64_t>(n), 4, true);
}

// Courier's advance is 0.6 of its size: the largest size up to `maximo` points at which the
// longest line fits the width (0.1 mm), so that wide signature blocks shrink, never clip.
double TamanhoQueCabe(const QStringList& linhas, int largura, double maximo) {
  qsizetype maior = 0;
  for (const QString& l : linhas) maior = std::max(maior, l.size());
  if (maior == 0) return maximo;
  const double pontos = largura / 254.0 * 72.0;
  return std::clamp(pontos / (0.6 * static_cast<double>(maior)), 4.0, maximo);
}

class TfrmRelTermos : public TLayoutRelatorio {
 public:
  TfrmRelTermos(TDadosTermos dados, std::function<QString()> folhaInicial)
      : d_(std::move(dados)), folhaInicial_(std::move(folhaInicial)) {
    Monta();
  }

  TReport& Relatorio() override { return r_; }
  QString Titulo() const override { return QStringLiteral("TERMOS"); }
  // The terms carry no report header: the company is identified in their own texts.
  void DefineCabecalho(const QString&, const QString&) override {}

 private:
  void Monta();
  void InicioDaExecucao();
  void PreencheTermo(const TTermoLinha& t);
  TRMemo* Texto(TRBand* banda, const QString& nome, int topo);

  TDadosTermos d_;
  std::function<QString()> folhaInicial_;
  TReport r_;
  int FolhaTermo = 1;
  size_t atual_ = 0;   // index of the term being printed
  bool iniciado_ = false;  // NeedData asked for the first record of the run
  TRLabel* lblFolha_ = nullptr;
  TRLabel* dbTitulo_ = nullptr;
  TRMemo *dbTextoIni_ = nullptr, *dbTextoEnd_ = nullptr, *dbTextoDoc_ = nullptr;
  TRMemo *dbObsTermos_ = nullptr, *dbLocal_ = nullptr;
  TBlocoAssinaturas assinaturas_;
  int largura_ = 0;   // body width
  int coluna_ = 0;    // left of the 70-character column
  int larguraColuna_ = 0;
};

TRMemo* TfrmRelTermos::Texto(TRBand* banda, const QString& nome, int topo) {
  auto* m = banda->Add<TRMemo>(nome);
  m->WordWrap = false;  // the lines come broken at 70 characters
  m->Left = coluna_;
  m->Top = topo;
  m->Width = larguraColuna_;
  m->Height = r_.LineHeight(m->Font);
  return m;
}

void TfrmRelTermos::Monta() {
  r_.Title = QStringLiteral("Termos");
  r_.Page.Orientation = TPageOrientation::Portrait;
  r_.Font = QFont(QStringLiteral("Courier New"), 10);
  largura_ = r_.Page.Width() - r_.Page.LeftMargin - r_.Page.RightMargin;
  larguraColuna_ = r_.TextWidth(r_.Font, QString(kLarguraTermo, QLatin1Char('M'))) + 10;
  coluna_ = std::max(0, (largura_ - larguraColuna_) / 2);
  const int linha = r_.LineHeight(r_.Font);

  TRBand* cab = r_.AddBand(TRBandType::PageHeader, QStringLiteral("Cabecalho"));
  cab->Height = 2 * linha;
  lblFolha_ = cab->Add<TRLabel>(QStringLiteral("lblFolha"));
  lblFolha_->Alignment = TTextAlign::Right;
  lblFolha_->Left = coluna_;
  lblFolha_->Width = larguraColuna_;
  lblFolha_->Height = linha;

  TRBand* det = r_.AddBand(TRBandType::Detail, QStringLiteral("Detalhe"));
  det->ForceNewPage = true;  // every term on its own sheet
  dbTitulo_ = det->Add<TRLabel>(QStringLiteral("dbTitulo"));
  dbTitulo_->Font = QFont(QStringLiteral("Courier New"), 12, QFont::Bold);
  dbTitulo_->Alignment = TTextAlign::Center;
  dbTitulo_->WordWrap = true;
  dbTitulo_->AutoStretch = true;
  dbTitulo_->Top = 3 * linha;
  dbTitulo_->Width = largura_;
  dbTitulo_->Height = r_.LineHeight(dbTitulo_->Font);
  det->Height = dbTitulo_->Top + dbTitulo_->Height;
  det->BeforePrint = [this](TRBand&, bool& imprime) {
    imprime = atual_ < d_.Termos.size();
    if (imprime) PreencheTermo(d_.Termos[atual_]);
  };

  // One band per text, so that a text that grows pushes the next one down.
  TRBand* pai = det;
  auto texto = [&](const QString& banda, const QString& item, TRMemo*& destino) {
    TRBand* b = r_.AddChild(pai, banda);
    destino = Texto(b, item, 2 * linha);
    b->Height = destino->Top + destino->Height;
    pai = b;
  };
  texto(QStringLiteral("bndDeclaracao"), QStringLiteral("dbTextoIni"), dbTextoIni_);
  texto(QStringLiteral("bndEndereco"), QStringLiteral("dbTextoEnd"), dbTextoEnd_);
  texto(QStringLiteral("bndDocumentos"), QStringLiteral("dbTextoDoc"), dbTextoDoc_);
  texto(QStringLiteral("bndObservacao"), QStringLiteral("dbObsTermos"), dbObsTermos_);
  texto(QStringLiteral("bndLocal"), QStringLiteral("dbLocal"), dbLocal_);

  assinaturas_ = CriaBlocoAssinaturas(r_, pai, largura_, linha);

  r_.BeforePrint = [this](TReport&) { InicioDaExecucao(); };
  r_.OnNeedData = [this](TReport&, bool& mais) {
    if (iniciado_) ++atual_;
    iniciado_ = true;
    mais = atual_ < d_.Termos.size();
  };
  // The first term stands on the opening sheet, every further one after the book's body.
  r_.OnStartPage = [this](TReport&) {
    lblFolha_->Caption = QStringLiteral("Folha: ") + Folha4(FolhaTermo);
    FolhaTermo = d_.FolhaFimTermo + 1;
  };
}

void TfrmRelTermos::InicioDaExecucao() {
  atual_ = 0;
  iniciado_ = false;
  bool ok = false;
  const int folha = folhaInicial_ ? folhaInicial_().trimmed().toInt(&ok) : 0;
  FolhaTermo = ok ? folha : 1;

  QStringList socios, contador;
  AssinaturasTermos(d_.EmpresaTermo, socios, contador, true);
  assinaturas_.Preenche(contador, socios, d_.ImprimeContadorTermo, d_.ImprimeSociosTermo);
  const QFont base(QStringLiteral("Courier New"), 10);
  for (TRMemo* m : {assinaturas_.rpmContador, assinaturas_.rpmSocios}) {
    m->Font = base;
    m->Font.setPointSizeF(TamanhoQueCabe(m->Lines, largura_, 10));
    m->Height = r_.LineHeight(m->Font);
  }
}

void TfrmRelTermos::PreencheTermo(const TTermoLinha& t) {
  dbTitulo_->Caption = t.TITULO.trimmed();
  dbTextoIni_->Lines = LinhasTermo(TextoDeclaracaoTermo(d_, t.Abertura()));
  dbTextoEnd_->Lines = LinhasTermo(TextoEnderecoTermo(d_, t.TEXTO_END));
  dbTextoDoc_->Lines = LinhasTermo(TextoDocumentosTermo(d_, t.TEXTO_DOC));
  dbObsTermos_->Lines = LinhasTermo(t.OBSTERMOS.trimmed());
  dbLocal_->Lines = LinhasTermo(t.LOCAL.trimmed());
}

}  // namespace

// A quote opens a quotation only at the start of a word and when the text closes it: the
// apostrophe of a name (D'OESTE) or a lone quote would hold the rest of the text unbroken.
static bool AbreCitacao(const QString& texto, qsizetype j) {
  const bool inicio = j == 0 || texto[j - 1] == u' ' || texto[j - 1] == u'\t' ||
                      texto[j - 1] == u'-' || texto[j - 1] == u'(';
  return inicio && texto.indexOf(texto[j], j + 1) > j;
}

QStringList QuebraTexto(const QString& texto, int largura) {
  QStringList linhas;
  const qsizetype n = texto.size();
  qsizetype i = 0;
  if (largura < 1) largura = 1;
  while (i < n) {
    if (n - i <= largura) {
      linhas << texto.mid(i);
      break;
    }
    qsizetype corte = -1;
    QChar aspas;
    for (qsizetype j = i; j < i + largura; ++j) {
      const QChar c = texto[j];
      if (!aspas.isNull()) {
        if (c == aspas) aspas = QChar();
        continue;
      }
      if ((c == u'\'' || c == u'"') && AbreCitacao(texto, j))
        aspas = c;
      else if (QuebraAqui(c))
        corte = j;
    }
    // A word (or a quoted run) wider than the line: cut it hard rather than lose its end.
    if (corte < 0) corte = i + largura - 1;
    linhas << texto.mid(i, corte - i + 1);
    i = corte + 1;
    while (i < n && (texto[i] == u' ' || texto[i] == u'\t')) ++i;
  }
  if (linhas.isEmpty()) linhas << QString();
  return linhas;
}

QStringList LinhasTermo(const QString& texto) {
  QStringList saida;
  for (const QString& pedaco : texto.split(kQuebra))
    for (const QString& l : QuebraTexto(pedaco, kLarguraTermo))
      saida << PreencheDireita(l, kLarguraTermo, QLatin1Char(' '));
  return saida;
}

QString TextoDeclaracaoTermo(const TDadosTermos& d, bool abertura) {
  const QString t = QStringLiteral(
      "Contem este livro $LivroTot$ folhas, numeradas eletronicamente, de numero $LivroIni$ a "
      "$LivroFim$ e %1 para $LivroTit$ numero $LivroNum$, com operacoes realizadas de $DataIni$ "
      "a $DataFim$, do contribuinte abaixo identificado.")
                        .arg(abertura ? QStringLiteral("servira") : QStringLiteral("serviu"));
  return SubstituiMarcas(
      t, {{QStringLiteral("$LivroTit$"), d.LivroTitTermo},
          {QStringLiteral("$LivroNum$"), d.LivroNumTermo},
          {QStringLiteral("$LivroTot$"), Folha4(d.FolhaFimTermo - d.FolhaIniTermo + 2)},
          {QStringLiteral("$LivroFim$"), Folha4(d.FolhaFimTermo + 1)},
          {QStringLiteral("$LivroIni$"), Folha4(d.FolhaIniTermo)},
          {QStringLiteral("$DataIni$"), d.DataIniTermo},
          {QStringLiteral("$DataFim$"), d.DataFimTermo}});
}

QString TextoEnderecoTermo(const TDadosTermos& d, const QString& armazenado) {
  return SubstituiMarcas(armazenado.trimmed(),
                         {{QStringLiteral("$NomeEmp$"), d.NomeEmpresaTermo},
                          {QStringLiteral("$Endereco$"), d.EnderecoTermo},
                          {QStringLiteral("$CidadeUf$"), QStringLiteral("Municipio de ") +
                                                             d.CidadeTermo +
                                                             QStringLiteral(", estado de ") +
                                                             d.UfCepTermo}});
}

QString TextoDocumentosTermo(const TDadosTermos& d, const QString& armazenado) {
  return SubstituiMarcas(armazenado.trimmed(), {{QStringLiteral("$cnpj$"), d.CnpjTermo},
                                                {QStringLiteral("$InscEst$"), d.InscEstTermo},
                                                {QStringLiteral("$Orgao$"), d.OrgaoTermo},
                                                {QStringLiteral("$NumReg$"), d.NumRegTermo},
                                                {QStringLiteral("$DataReg$"), d.DataRegTermo}});
}

std::unique_ptr<TLayoutRelatorio> CriaLayoutTermos(TDadosTermos dados,
                                                   std::function<QString()> folhaInicial) {
  return std::make_unique<TfrmRelTermos>(std::move(dados), std::move(folhaInicial));
}
