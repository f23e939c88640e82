#include "registers/planorel.h"

#include "platform/report/report.h"

namespace {
constexpr int kCaractere = 19;  // 0.1 mm per character of the listings' font
constexpr int kLinha = 40;
}  // namespace

QString RegraTracejada(int largura, bool exportado, const QString& filtro) {
  QString r(largura, QLatin1Char('-'));
  // Spreadsheets and documents get at most a page's width of dashes.
  if (exportado && !filtro.contains(QStringLiteral("Text"), Qt::CaseInsensitive)) r = r.left(114);
  return r;
}

std::unique_ptr<TReport> MontaListagem(const std::shared_ptr<TListagem>& l) {
  auto r = std::make_unique<TReport>();
  r->Title = l->titulo;
  r->Font = QFont(QStringLiteral("Courier New"), 8);
  r->DataSet = l->dados;
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;

  TRBand* cab = r->AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  cab->Height = kLinha * int(1 + l->linhas.size());
  auto* esquerda = cab->Add<TRLabel>(QStringLiteral("lblData"));
  esquerda->Caption = l->esquerda;
  esquerda->Width = 500;
  esquerda->Height = kLinha;
  auto* titulo = cab->Add<TRLabel>(QStringLiteral("lblTitulo"));
  titulo->Caption = l->titulo;
  titulo->Left = 500;
  titulo->Width = largura - 900;
  titulo->Height = kLinha;
  titulo->Alignment = TTextAlign::Center;
  auto* pagina = cab->Add<TRLabel>(QStringLiteral("lblPagina"));
  pagina->Left = largura - 400;
  pagina->Width = 400;
  pagina->Height = kLinha;
  pagina->Alignment = TTextAlign::Right;
  pagina->OnPrint = [l](TRTextItem& item, QString& texto) {
    texto = l->rotuloPagina +
            QString::number(l->paginaInicial + item.Report().PageNumber()).rightJustified(4, '0');
  };
  for (int i = 0; i < l->linhas.size(); ++i) {
    auto* t = cab->Add<TRLabel>(QStringLiteral("lblLinha%1").arg(i));
    t->Caption = l->linhas[i];
    t->Top = kLinha * (i + 1);
    t->Width = largura;
    t->Height = kLinha;
  }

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
  auto primeira = std::make_shared<bool>(true);
  r->BeforePrint = [primeira](TReport&) { *primeira = true; };
  detalhe->BeforePrint = [l, textos, itens, primeira](TRBand& band, bool&) {
    *textos = l->linha ? l->linha() : QStringList();
    const bool branco = !*primeira && l->linhaEmBranco && l->linhaEmBranco();
    *primeira = false;
    band.Height = branco ? 2 * kLinha : kLinha;
    for (TRLabel* i : itens) i->Top = branco ? kLinha : 0;
  };
  if (l->subLinhas) {
    auto sub = std::make_shared<QStringList>();
    TRChildBand* filho = r->AddChild(detalhe, QStringLiteral("bndSubDetalhe"));
    auto* t = filho->Add<TRLabel>(QStringLiteral("lblSubDetalhe"));
    t->Left = 4 * kCaractere;
    t->Width = largura - t->Left;
    t->AutoStretch = true;
    t->OnPrint = [sub](TRTextItem&, QString& texto) { texto = sub->join('\n'); };
    filho->BeforePrint = [l, sub, t](TRBand& band, bool& imprime) {
      *sub = l->subLinhas();
      imprime = !sub->isEmpty();
      band.Height = kLinha * int(std::max<qsizetype>(sub->size(), 1));
      t->Height = band.Height;
    };
  }
  return r;
}
