#include "journal/consultamov_grafico.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>

#include "core/dinheiro.h"
#include "journal/consultamov.h"

namespace {

const QString kNomeSerie = QStringLiteral("Saldo das Contas");

// The axis has room for the first three letters of each month.
QString NomeCurto(int mes) {
  return NomeMesConsulta(mes).left(3);
}

QStringList NomesCurtos() {
  QStringList nomes;
  for (int m = 1; m <= 12; ++m) nomes << NomeCurto(m);
  return nomes;
}

QBrush Preenchimento(const QColor& cor, bool sombreado) {
  if (!sombreado) return QBrush(cor);
  QLinearGradient g(0, 0, 1, 0);
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, cor.lighter(150));
  g.setColorAt(1, cor.darker(140));
  return QBrush(g);
}

}  // namespace

TGraficoMovimento::TGraficoMovimento(QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("chtMovimento"));
  setRenderHint(QPainter::Antialiasing);
  chart()->setTitle(QStringLiteral("Movimento anual"));
  chart()->setAnimationOptions(QChart::NoAnimation);
  barras_ = new QBarSeries(this);
  conjunto_ = new QBarSet(kNomeSerie);
  barras_->append(conjunto_);
  pizza_ = new QPieSeries(this);
  pizza_->setName(kNomeSerie);
  linhas_ = new QLineSeries(this);
  linhas_->setName(kNomeSerie);
  linhas_->setPointsVisible(true);
  pontos_ = new QScatterSeries(this);
  pontos_->setName(kNomeSerie);
  pontos_->setMarkerSize(10);
  Anexa(barras_);
}

TGraficoMovimento::~TGraficoMovimento() = default;

void TGraficoMovimento::Desanexa() {
  if (!atual_) return;
  for (QAbstractAxis* eixo : chart()->axes()) {
    chart()->removeAxis(eixo);
    delete eixo;
  }
  chart()->removeSeries(atual_);
  atual_->setParent(this);  // hidden series stay with the view
  atual_ = nullptr;
}

void TGraficoMovimento::Anexa(QAbstractSeries* serie) {
  chart()->addSeries(serie);
  atual_ = serie;
  // Twelve slices name their months beside the pie; one series names itself above the plot.
  chart()->legend()->setAlignment(serie == pizza_ ? Qt::AlignRight : Qt::AlignTop);
  if (serie == pizza_) return;
  auto* y = new QValueAxis;
  y->setLabelFormat(QStringLiteral("%.2f"));
  chart()->addAxis(y, Qt::AlignLeft);
  if (serie == barras_) {
    auto* x = new QBarCategoryAxis;
    x->append(NomesCurtos());
    chart()->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
  } else {
    // x is the month's number, labelled with its name.
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    x->setStartValue(0.5);
    for (int m = 1; m <= 12; ++m) x->append(NomeCurto(m), m + 0.5);
    x->setRange(0.5, 12.5);
    chart()->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
  }
  serie->attachAxis(y);
}

void TGraficoMovimento::DefineEstilo(int estilo) {
  QAbstractSeries* serie = estilo == egPizza    ? static_cast<QAbstractSeries*>(pizza_)
                           : estilo == egLinhas ? static_cast<QAbstractSeries*>(linhas_)
                           : estilo == egPontos ? static_cast<QAbstractSeries*>(pontos_)
                                                : static_cast<QAbstractSeries*>(barras_);
  estilo_ = serie == barras_ ? int(egBarras) : estilo;
  Desanexa();
  Anexa(serie);
  Preenche(saldos_);
}

void TGraficoMovimento::Preenche(const std::array<qint64, 12>& saldos) {
  saldos_ = saldos;
  double menor = 0, maior = 0;
  if (atual_ == barras_) {
    conjunto_->remove(0, conjunto_->count());
    for (qint64 s : saldos) conjunto_->append(Reais(s));
  } else if (atual_ == pizza_) {
    pizza_->clear();
    // A slice is a size: a balance against the account's nature counts by its amount.
    for (int m = 1; m <= 12; ++m)
      pizza_->append(NomeMesConsulta(m), std::abs(Reais(saldos[size_t(m - 1)])));
    pizza_->setLabelsVisible(true);
  } else {
    auto* xy = static_cast<QXYSeries*>(atual_);
    xy->clear();
    for (int m = 1; m <= 12; ++m) xy->append(m, Reais(saldos[size_t(m - 1)]));
  }
  for (qint64 s : saldos) {
    menor = std::min(menor, Reais(s));
    maior = std::max(maior, Reais(s));
  }
  for (QAbstractAxis* eixo : chart()->axes(Qt::Vertical))
    if (auto* y = qobject_cast<QValueAxis*>(eixo)) {
      y->setRange(menor, maior > menor ? maior : menor + 1);
      y->applyNiceNumbers();
    }
  Reaplica3D();
}

void TGraficoMovimento::Define3D(bool ligado) {
  tem3D_ = ligado;
  Reaplica3D();
}

void TGraficoMovimento::Reaplica3D() {
  chart()->setDropShadowEnabled(tem3D_);
  conjunto_->setBrush(Preenchimento(QColor(0x20, 0x60, 0xc0), tem3D_));
  const QList<QPieSlice*> fatias = pizza_->slices();
  for (int i = 0; i < fatias.size(); ++i)
    fatias[i]->setBrush(Preenchimento(QColor::fromHsv((i * 30) % 360, 170, 220), tem3D_));
}

void TGraficoMovimento::DefineLegenda(bool visivel) {
  chart()->legend()->setVisible(visivel);
}

std::vector<TPontoGrafico> TGraficoMovimento::Pontos() const {
  std::vector<TPontoGrafico> v;
  if (atual_ == barras_) {
    for (int i = 0; i < conjunto_->count(); ++i)
      v.push_back({double(i + 1), conjunto_->at(i), NomeMesConsulta(i + 1)});
  } else if (atual_ == pizza_) {
    const QList<QPieSlice*> fatias = pizza_->slices();
    for (int i = 0; i < fatias.size(); ++i)
      v.push_back({double(i + 1), fatias[i]->value(), fatias[i]->label()});
  } else {
    const QList<QPointF> pts = static_cast<const QXYSeries*>(atual_)->points();
    for (const QPointF& p : pts) v.push_back({p.x(), p.y(), NomeMesConsulta(qRound(p.x()))});
  }
  return v;
}

QImage TGraficoMovimento::Imagem(const QSize& tamanho, double escala) {
  // Laid out at a screen's size without ever reaching the screen, then drawn enlarged, so
  // the texts keep their proportion to the chart.
  setAttribute(Qt::WA_DontShowOnScreen);
  resize((QSizeF(tamanho) / escala).toSize());
  show();
  // The items of axes taken off go by deferred deletion, which a nested processing of events
  // leaves waiting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  QImage imagem(tamanho, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter p(&imagem);
  p.setRenderHint(QPainter::Antialiasing);
  scene()->render(&p, QRectF(QPointF(0, 0), tamanho), sceneRect());
  p.end();
  hide();
  return imagem;
}
