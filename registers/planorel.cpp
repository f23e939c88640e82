#include "registers/planorel.h"

#include "platform/report/report.h"

namespace {
constexpr int kCaractere = 19;  // 0.1 mm per character of the listings' font
constexpr int kLinha = 40;
}  // namespace

QString RegraTracejada(int largura, bool exportado, const QString& filtro) {
  QString regra(largura, QLatin1Char('-'));
  // Spreadsheets and documents get at most a page's width of dashes.
  if (exportado && !filtro.startsWith(QStringLiteral("Text"), Qt::CaseInsensitive))
    regra = regra.left(114);
  return regra;
}

namespace {

void MontaCabecalho(TReport& r, const std::shared_ptr<TListagem>& l, int largura) {
  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  cab->Height = kLinha * int(1 + l->cabecalho.size());
  cab->AddLabel(QStringLiteral("lblData"), l->esquerda, 0, 0, 500, kLinha);
  cab->AddLabel(QStringLiteral("lblTitulo"), l->titulo, 500, 0, largura - 900, kLinha,
                TTextAlign::Center);
  auto* pagina = cab->AddLabel(QStringLiteral("lblPagina"), {}, largura - 400, 0, 400, kLinha,
                               TTextAlign::Right);
  pagina->OnPrint = [l](TRTextItem& item, QString& texto) {
    texto = l->rotuloPagina + QString::number(l->paginaInicial + item.Report().PageNumber())
                                  .rightJustified(4, QLatin1Char('0'));
  };
  for (int i = 0; i < l->cabecalho.size(); ++i)
    cab->AddLabel(QStringLiteral("lblLinha%1").arg(i), l->cabecalho[i], 0, kLinha * (i + 1),
                  largura, kLinha);
}

}  // namespace

std::unique_ptr<TReport> MontaListagem(const std::shared_ptr<TListagem>& l) {
  auto r = std::make_unique<TReport>();
  r->Title = l->titulo;
  r->Font = QFont(QStringLiteral("Courier New"), 8);
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;
  MontaCabecalho(*r, l, largura);

  int total = 0;
  for (const TColunaRel& c : l->colunas) total += c.largura + 1;
  TRBand* titulos = r->AddBand(TRBandType::ColumnHeader, QStringLiteral("bndTitulos"));
  titulos->Height = 2 * kLinha;
  auto* regra = titulos->Add<TRLabel>(QStringLiteral("rlbLinha"));
  regra->Top = kLinha;
  regra->Width = largura;
  regra->Height = kLinha;
  regra->OnPrint = [total](TRTextItem& item, QString& texto) {
    texto = RegraTracejada(total, item.Report().Output() == TReportOutput::Export,
                           item.Report().FilterName());
  };

  TRBand* detalhe = r->AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
  detalhe->Height = kLinha;
  auto textos = std::make_shared<QStringList>();
  std::vector<TRLabel*> itens;
  int x = 0;
  for (size_t i = 0; i < l->colunas.size(); ++i) {
    const TColunaRel& c = l->colunas[i];
    auto* t = titulos->Add<TRLabel>(QStringLiteral("lblColuna%1").arg(i));
    t->Caption = c.titulo;
    t->Left = x;
    t->Width = c.largura * kCaractere;
    t->Height = kLinha;
    auto* d = detalhe->Add<TRLabel>(QStringLiteral("lblCampo%1").arg(i));
    d->Left = x;
    d->Width = c.largura * kCaractere;
    d->Height = kLinha;
    d->OnPrint = [textos, i](TRTextItem&, QString& texto) { texto = textos->value(int(i)); };
    itens.push_back(d);
    x += (c.largura + 1) * kCaractere;
  }

  // The accounts are handed to the engine one by one; the position restarts with each run.
  auto pos = std::make_shared<size_t>(0);
  r->BeforePrint = [pos](TReport&) { *pos = 0; };
  r->OnNeedData = [l, pos, textos](TReport&, bool& mais) {
    mais = *pos < l->linhas.size();
    if (mais) *textos = l->linhas[(*pos)++].textos;
  };
  detalhe->BeforePrint = [l, pos, itens](TRBand& band, bool&) {
    const bool branco = *pos > 1 && l->linhas[*pos - 1].branco;
    band.Height = branco ? 2 * kLinha : kLinha;
    for (TRLabel* i : itens) i->Top = branco ? kLinha : 0;
  };
  TRChildBand* filho = r->AddChild(detalhe, QStringLiteral("bndSubDetalhe"));
  auto* sub = filho->Add<TRLabel>(QStringLiteral("lblSubDetalhe"));
  sub->Left = 4 * kCaractere;
  sub->Width = largura - sub->Left;
  filho->BeforePrint = [l, pos, sub](TRBand& band, bool& imprime) {
    const QStringList& linhas = l->linhas[*pos - 1].sub;
    imprime = !linhas.isEmpty();
    band.Height = kLinha * int(std::max<qsizetype>(linhas.size(), 1));
    sub->Height = band.Height;
    sub->Caption = linhas.join(QLatin1Char('\n'));
  };
  return r;
}
