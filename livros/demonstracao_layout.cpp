#include "livros/demonstracao_layout.h"

#include <QFont>
#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "core/contas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/report/report.h"
#include "livros/padrelmov.h"
#include "reporting/textfilter.h"

namespace {

QString TextoCampoDem(const TDataSet& t, const QString& nome) {
  const TField* f = t.FindField(nome);
  return f ? f->AsString().trimmed() : QString();
}

int InteiroDem(const QString& texto, int padrao) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : padrao;
}

}  // namespace

TEstruturaDemonstracao LeEstruturaDemonstracao(const QString& empresa, const QString& ano) {
  TEstruturaDemonstracao e;
  TZrTable cf;
  if (!AbreArquivo(cf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGCF");
  cf.First();
  if (cf.Eof()) throw std::runtime_error("CGCF");
  for (int g = 1; g <= kMaxGrausConta; ++g)
    e.digitos[g] = std::max(0, InteiroDem(TextoCampoDem(cf, QStringLiteral("DIG_G%1").arg(g)), 0));
  e.numGraus = InteiroDem(TextoCampoDem(cf, QStringLiteral("NUM_GRAUS")), 5);
  if (e.digitos.NumGraus() > 0) e.numGraus = std::min(e.numGraus, e.digitos.NumGraus());
  if (e.numGraus < 1 || e.digitos.NumGraus() == 0) throw std::runtime_error("CGCF");
  e.zeroEGrau = LeZeroEGrau(TextoCampoDem(cf, QStringLiteral("ZEROEGRAU")));
  CarregaGruposConta(empresa, ano, e.grupos);
  return e;
}

QList<int> DigitosDoTipo(const TGruposConta& grupos, const QString& tipo) {
  QList<int> v;
  for (int n = 1; n <= 9; ++n)
    if (grupos[n].trimmed() == tipo) v << n;
  return v;
}

std::vector<TContaDemonstracao> LeContasDemonstracao(const QString& empresa, const QString& ano,
                                                     const TGruposConta& grupos,
                                                     const QStringList& partes) {
  std::vector<TContaDemonstracao> v;
  TZrTable pc;
  if (!AbreArquivo(pc, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGPC");
  for (pc.First(); !pc.Eof(); pc.Next()) {
    if (pc.IsDeleted()) continue;
    const QString codigo = TextoCampoDem(pc, QStringLiteral("CODIGO"));
    if (codigo.isEmpty() || !codigo.at(0).isDigit()) continue;
    const QString grupo = grupos[codigo.at(0).digitValue()].trimmed();
    if (!partes.contains(grupo)) continue;
    v.push_back({codigo, TextoCampoDem(pc, QStringLiteral("NOME")),
                 TextoCampoDem(pc, QStringLiteral("TIPO")), grupo});
  }
  // Each part in the order the parts were asked, and by code inside it.
  std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
    const auto pa = partes.indexOf(a.grupo), pb = partes.indexOf(b.grupo);
    return pa != pb ? pa < pb : a.codigo < b.codigo;
  });
  return v;
}

// ---- the walk over the level groups ---------------------------------------------------------
//
// Level group k (1 <= k < numGraus, at most 14) holds the accounts whose codes share the first
// W(k) digits. Entering a group of level 2 whose first account is that level's own account
// prints a heading; every group of level >= 2 opened by its own account keeps "TOTAL name"
// and that account's amount, and prints them when it ends, provided a printable account line
// (a non-zero analytic or deepest-level account) occurred inside it.

std::vector<TLinhaDemonstracao> LinhasPartes(const std::vector<TContaDemonstracao>& contas,
                                             const TEstruturaDemonstracao& e,
                                             const std::vector<TParteDemonstracao>& partes,
                                             const std::function<qint64(const QString&)>& valor,
                                             bool analitico, std::vector<qint64>& totais) {
  std::vector<TLinhaDemonstracao> linhas;
  totais.assign(partes.size(), 0);
  const int grupos = std::clamp(e.numGraus - 1, 1, 14);
  std::map<QString, qint64> cache;
  auto valorDe = [&](const QString& codigo) {
    auto it = cache.find(codigo);
    if (it == cache.end()) it = cache.emplace(codigo, valor(codigo)).first;
    return it->second;
  };

  for (size_t p = 0; p < partes.size(); ++p) {
    const TParteDemonstracao& parte = partes[p];
    std::vector<const TContaDemonstracao*> rows;
    for (const auto& c : contas)
      if (c.grupo == parte.grupo) rows.push_back(&c);
    const size_t inicio = linhas.size();
    if (!rows.empty() && GrauConta(rows.front()->codigo, e.zeroEGrau, e.digitos) == 1)
      linhas.push_back({TLinhaDemonstracao::Titulo, parte.titulo, {}, false, false, true});

    std::array<QString, 16> chave, caption;
    std::array<qint64, 16> montante{};
    std::array<bool, 16> ligado{};
    bool novoBloco = true;
    auto fecha = [&](int de) {  // ends the groups de..grupos, innermost first
      for (int k = grupos; k >= std::max(de, 2); --k) {
        if (ligado[k] && !caption[k].isEmpty()) {
          if (k == 2)
            linhas.push_back({TLinhaDemonstracao::Regua, {}, QStringLiteral("----------------")});
          linhas.push_back({TLinhaDemonstracao::Total, caption[k], ValorDemonstracao(montante[k])});
          novoBloco = true;
        }
        ligado[k] = false;
        caption[k].clear();
      }
    };
    for (size_t i = 0; i < rows.size(); ++i) {
      const TContaDemonstracao& r = *rows[i];
      const int nivel = GrauConta(r.codigo, e.zeroEGrau, e.digitos);
      int muda = grupos + 1;
      for (int k = 1; k <= grupos; ++k)
        if (i == 0 || r.codigo.left(e.digitos.Soma(k)) != chave[k]) {
          muda = k;
          break;
        }
      if (muda <= grupos) {
        fecha(muda);
        for (int k = muda; k <= grupos; ++k) {
          chave[k] = r.codigo.left(e.digitos.Soma(k));
          if (k < 2 || nivel != k) continue;
          const qint64 v = valorDe(r.codigo);
          if (k == 2 && v != 0)
            linhas.push_back({TLinhaDemonstracao::Cabecalho, r.nome, {}, true});
          // An analytic account has no sub-accounts to total: its own line says it all.
          if (r.tipo == QLatin1String("A")) continue;
          caption[k] = QString(e.numGraus - k, QLatin1Char('*')) + QString(k, QLatin1Char(' ')) +
                       QStringLiteral("TOTAL  ") + r.nome;
          montante[k] = v;
        }
      }
      if (nivel == e.numGraus || r.tipo == QLatin1String("A")) {
        const qint64 v = valorDe(r.codigo);
        if (v != 0) {
          for (int k = 2; k <= grupos; ++k) ligado[k] = true;
          if (analitico) {
            const QString nome = QString(std::max(0, nivel - 1) * 2, QLatin1Char(' ')) + r.nome;
            linhas.push_back({TLinhaDemonstracao::Conta, nome, ValorDemonstracao(v), novoBloco});
            novoBloco = false;
          }
        }
      }
    }
    fecha(1);
    // The part's total: its level-1 accounts, each the digit padded to the codes' length.
    const int largura = rows.empty() ? 1 : int(rows.front()->codigo.size());
    qint64 total = 0;
    for (int n = 1; n <= 9; ++n)
      if (e.grupos[n].trimmed() == parte.grupo)
        total += valorDe(PreencheDireita(QString::number(n), largura, QLatin1Char('0')));
    totais[p] = total;
    linhas.push_back({TLinhaDemonstracao::Regua, {}, QStringLiteral("================"), true});
    linhas.push_back({TLinhaDemonstracao::TotalParte, parte.captionTotal, ValorDemonstracao(total)});
    if (linhas.size() > inicio) linhas[inicio].novaPagina = p > 0;
  }
  return linhas;
}

// ---- the layout -----------------------------------------------------------------------------

struct TLayoutDemonstracao::TDados {
  TReport r;
  std::vector<TLinhaCabecalhoDem> cabecalho;
  std::vector<TLinhaDemonstracao> linhas;
  int ultimaPagina = 0;
  size_t atual = 0;
  bool iniciado = false;
  int coluna = 17, altura = 35, colunas = 110;
};

namespace {

TRLabel* RotuloDem(TRBand* b, const QString& nome, int coluna, int largura, int linha,
                   int larguraColuna, int altura, TTextAlign alinha = TTextAlign::Left) {
  return b->AddLabel(nome, {}, coluna * larguraColuna, linha * altura, largura * larguraColuna,
                     altura, alinha);
}

// Long rules keep their length on paper and in plain text, and are cut to the page elsewhere.
QString CortaLinhaDem(const TReport& r, const QString& texto, int colunas) {
  if (texto.size() <= colunas || r.Output() == TReportOutput::Printer) return texto;
  if (r.Output() == TReportOutput::Export && r.FilterName() == tzrRptTextFilter::kFilterName)
    return texto;
  return texto.left(colunas);
}

}  // namespace

TLayoutDemonstracao::TLayoutDemonstracao(const QString& titulo,
                                         std::vector<TLinhaCabecalhoDem> cabecalho,
                                         std::vector<TLinhaDemonstracao> linhas, int ultimaPagina)
    : d_(std::make_unique<TDados>()) {
  TDados& d = *d_;
  d.cabecalho = std::move(cabecalho);
  d.linhas = std::move(linhas);
  d.ultimaPagina = std::max(0, ultimaPagina);
  TReport& r = d.r;
  r.Title = titulo;
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Page.Orientation = TPageOrientation::Portrait;
  d.coluna = std::max(1, r.TextWidth(r.Font, QString(100, QLatin1Char('M'))) / 100);
  d.altura = r.LineHeight(r.Font);
  d.colunas = (r.Page.Width() - r.Page.LeftMargin - r.Page.RightMargin) / d.coluna;
  const int C = d.colunas, cw = d.coluna, lh = d.altura;

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("rbDatail"));
  const int n = int(d.cabecalho.size());
  cab->Height = (n + 1) * lh;
  // "%P4": the sheet number zero-filled to four digits; "%P": as it is.
  auto pagina = [this](QString t) {
    const int numero = d_->ultimaPagina + d_->r.PageNumber();
    return t.replace(QStringLiteral("%P4"), QString::number(numero).rightJustified(4, QLatin1Char('0')))
        .replace(QStringLiteral("%P"), QString::number(numero));
  };
  for (int i = 0; i < n; ++i) {
    const TLinhaCabecalhoDem& c = d.cabecalho[size_t(i)];
    auto* e = RotuloDem(cab, QStringLiteral("RpCabEsq%1").arg(i), 0, C, i, cw, lh);
    e->OnPrint = [this, i, pagina](TRTextItem&, QString& t) { t = CortaLinhaDem(d_->r, pagina(d_->cabecalho[size_t(i)].esquerda), d_->colunas);
    };
    if (!c.centro.isEmpty()) {
      auto* m = RotuloDem(cab, QStringLiteral("RpCabCentro%1").arg(i), 0, C, i, cw, lh,
                          TTextAlign::Center);
      m->OnPrint = [this, i, pagina](TRTextItem&, QString& t) { t = pagina(d_->cabecalho[size_t(i)].centro); };
    }
    auto* dir = RotuloDem(cab, QStringLiteral("RpCabDir%1").arg(i), 0, C, i, cw, lh, TTextAlign::Right);
    dir->OnPrint = [this, i, pagina](TRTextItem&, QString& t) { t = pagina(d_->cabecalho[size_t(i)].direita); };
  }

  // Account lines: the amount in the first column; totals in the second, at the right.
  const int valorLargura = 22;
  const int fimTotais = C, fimContas = C - valorLargura - 2;
  TRBand* det = r.AddBand(TRBandType::Detail, QStringLiteral("rpDetalhe1"));
  det->Height = lh;
  TRLabel* texto = RotuloDem(det, QStringLiteral("RpLblNome"), 0, C, 0, cw, lh);
  TRLabel* valor = RotuloDem(det, QStringLiteral("RpLblSD_Analitica"), 0, valorLargura, 0, cw, lh,
                             TTextAlign::Right);
  det->BeforePrint = [=, this](TRBand& b, bool& imprime) {
    imprime = d_->atual < d_->linhas.size();
    if (!imprime) return;
    const TLinhaDemonstracao& l = d_->linhas[d_->atual];
    const int acima = l.brancoAntes ? 1 : 0;
    b.ForceNewPage = l.novaPagina;
    b.Height = (1 + acima) * lh;
    texto->Top = valor->Top = acima * lh;
    texto->Caption = CortaLinhaDem(d_->r, l.texto, C);
    texto->Alignment = l.centralizado ? TTextAlign::Center : TTextAlign::Left;
    texto->Width = (l.tipo == TLinhaDemonstracao::Conta ? fimContas - valorLargura : C) * cw;
    valor->Caption = l.valor;
    const int fim = l.tipo == TLinhaDemonstracao::Conta ? fimContas : fimTotais;
    valor->Left = (fim - valorLargura) * cw;
  };
  r.BeforePrint = [this](TReport&) {
    d_->atual = 0;
    d_->iniciado = false;
  };
  r.OnNeedData = [this](TReport&, bool& mais) {
    if (d_->iniciado) ++d_->atual;
    d_->iniciado = true;
    mais = d_->atual < d_->linhas.size();
  };
  r.AfterPrint = [this](TReport& rel) {
    if (aoTerminar) aoTerminar(rel, UltimaPaginaImpressa());
  };
}

TLayoutDemonstracao::~TLayoutDemonstracao() = default;

TReport& TLayoutDemonstracao::Relatorio() {
  return d_->r;
}

int TLayoutDemonstracao::UltimaPaginaImpressa() const {
  const TPageSet* s = d_->r.PageSet();
  return d_->ultimaPagina + (s ? s->PageCount() : 0);
}

QString DocumentoComRotulo(const QString& numDoc) {
  return numDoc.trimmed().isEmpty() ? QString() : FormataDocumento(numDoc, true);
}

QString NomeCidade(const QString& codMun) {
  if (codMun.trimmed().isEmpty()) return {};
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("GECD"), {}, {}, {}, true, false, true)) return {};
  if (!t.LocalizaChave({codMun.trimmed()})) return {};
  return TextoCampoDem(t, QStringLiteral("NOME"));
}

QString NomeMesDemonstracao(int mes) {
  static const char* const kMesesDem[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",
                                          "MAIO",    "JUNHO",     "JULHO",    "AGOSTO",
                                          "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};
  return mes >= 1 && mes <= 12 ? QString::fromLatin1(kMesesDem[mes - 1]) : QString();
}
