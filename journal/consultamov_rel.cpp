#include "journal/consultamov_rel.h"

#include <QDate>

#include "core/dmmain.h"
#include "journal/consultamov_grafico.h"
#include "platform/report/report.h"

namespace {

constexpr int kLinha = 45;           // 0.1 mm
constexpr int kLargura = 1900;       // the printed width; 718 screen pixels
constexpr int kAlturaGrafico = 1150;
const QSize kPixelsGrafico(1140, 660);  // 150 dpi over the band

TRLabel* Rotulo(TRBand* band, const QString& nome, const QString& texto, int x, int y, int w) {
  return band->AddLabel(nome, texto, x, y, w, kLinha);
}

// The separator under the head: a rule on paper and screen, dashes in exported files (70 for
// plain text, 114 for the others).
void Separador(TRBand* band, int y) {
  auto* linha = band->Add<TRShape>(QStringLiteral("shpSeparador"));
  linha->Top = y + kLinha / 2;
  linha->Width = kLargura;
  linha->Height = 1;
  auto* tracos = Rotulo(band, QStringLiteral("lblSeparador"), {}, 0, y, kLargura);
  band->BeforePrint = [linha, tracos](TRBand& b, bool&) {
    const bool exportado = b.Report().Output() == TReportOutput::Export;
    linha->Enabled = !exportado;
    tracos->Enabled = exportado;
    const bool texto = b.Report().FilterName().startsWith(QStringLiteral("Text"), Qt::CaseInsensitive);
    tracos->Caption = QString(texto ? 70 : 114, QLatin1Char('-'));
  };
}

const int kColunas[4][2] = {{0, 400}, {400, 500}, {900, 500}, {1400, 500}};  // left, width

void Colunas(TRBand* band, const QString& prefixo, const QStringList& textos) {
  for (int c = 0; c < 4; ++c) {
    auto* l = Rotulo(band, prefixo + QString::number(c), textos.value(c), kColunas[c][0], 0,
                     kColunas[c][1]);
    if (c > 0) l->Alignment = TTextAlign::Right;
  }
}

}  // namespace

TfrmConsultaMovimentoRel::TfrmConsultaMovimentoRel(TDadosConsultaRel dados)
    : dados_(std::make_shared<const TDadosConsultaRel>(std::move(dados))) {
  if (!dados_->grafico) return;
  TGraficoMovimento g;
  g.DefineEstilo(dados_->estilo);
  g.Preenche(dados_->saldos);
  g.Define3D(dados_->tem3D);
  g.DefineLegenda(dados_->legenda);
  grafico_ = g.Imagem(kPixelsGrafico, 1.5);
}

TfrmConsultaMovimentoRel::~TfrmConsultaMovimentoRel() = default;

QStringList TfrmConsultaMovimentoRel::Cabecalho() const {
  const TDadosConsultaRel& d = *dados_;
  QString conta = QStringLiteral("Código da Conta: ") + d.conta;
  if (!d.reduzido.isEmpty()) conta += QStringLiteral("    Código Reduzido: ") + d.reduzido;
  return {QStringLiteral("EMPRESA: ") + d.empresa + QStringLiteral(" - ") + d.nomeEmpresa,
          TZrEmpresa().LinhaDocumentos(d.empresa, true, true, true), conta,
          QStringLiteral("Saldo Inicial: ") + d.saldoInicial};
}

std::unique_ptr<TReport> TfrmConsultaMovimentoRel::Relatorio() const {
  auto r = std::make_unique<TReport>();
  r->Title = QStringLiteral("Consulta Movimento");
  r->Font = QFont(QStringLiteral("Courier New"), 9);
  auto d = dados_;

  TRBand* cab = r->AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  auto* titulo = Rotulo(cab, QStringLiteral("lblTitulo"),
                        QStringLiteral("C O N S U L T A    M O V I M E N T O"), 0, 0, kLargura);
  titulo->Alignment = TTextAlign::Center;
  titulo->Font.setBold(true);
  const QStringList linhas = Cabecalho();
  for (int i = 0; i < linhas.size(); ++i)
    Rotulo(cab, QStringLiteral("lblCabecalho%1").arg(i), linhas[i], 0, kLinha * (i + 1), kLargura);
  Separador(cab, kLinha * int(linhas.size() + 1));
  cab->Height = kLinha * int(linhas.size() + 2);

  if (!d->grafico) {
    TRBand* titulos = r->AddBand(TRBandType::ColumnHeader, QStringLiteral("bndTitulos"));
    titulos->Height = kLinha;
    Colunas(titulos, QStringLiteral("lblTitulo"),
            {QStringLiteral("Mês"), QStringLiteral("Mov. a Débito"), QStringLiteral("Mov. a Crédito"),
             QStringLiteral("Saldo das Contas")});
    TRBand* detalhe = r->AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
    detalhe->Height = kLinha;
    Colunas(detalhe, QStringLiteral("lblCampo"), {});
    auto pos = std::make_shared<int>(0);
    r->BeforePrint = [pos](TReport&) { *pos = 0; };
    r->OnNeedData = [d, pos, detalhe](TReport&, bool& mais) {
      mais = *pos < 12;
      if (!mais) return;
      const QStringList& linha = d->linhas[size_t((*pos)++)];
      for (int c = 0; c < 4; ++c)
        static_cast<TRLabel*>(detalhe->Items()[size_t(c)].get())->Caption = linha.value(c);
    };
  } else {
    r->OnNeedData = [](TReport&, bool& mais) { mais = false; };
    TRBand* banda = r->AddBand(TRBandType::Summary, QStringLiteral("bndGrafico"));
    banda->Height = kAlturaGrafico;
    auto* imagem = banda->Add<TRImage>(QStringLiteral("imgGrafico"));
    imagem->Top = 50;
    imagem->Width = kLargura;
    imagem->Height = kAlturaGrafico - 50;
    imagem->Picture = grafico_;
  }

  TRBand* rodape = r->AddBand(TRBandType::PageFooter, QStringLiteral("bndRodape"));
  rodape->Height = kLinha;
  Rotulo(rodape, QStringLiteral("lblData"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
         0, 0, 500);
  rodape->AddSysData(QStringLiteral("sysPagina"), TRSysDataKind::PageNumber,
                     QStringLiteral("Página: "), kLargura - 500, 0, 500, kLinha, TTextAlign::Right);
  return r;
}
