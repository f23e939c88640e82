// The consultation's chart "Movimento anual": one series per style, one of them shown, each
// point a month (x the month number, y its balance, label its name). Used on screen and,
// rendered to a picture, on the printed page.
#pragma once

#include <QChartView>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class QAbstractSeries;
class QBarSeries;
class QBarSet;
class QLineSeries;
class QPieSeries;
class QScatterSeries;

// Styles by their numbers; 3 (arrows) has no series and is never chosen.
enum TEstiloGrafico : int { egBarras = 0, egPizza = 1, egLinhas = 2, egPontos = 4 };

// One point of the shown series as the chart holds it.
struct TPontoGrafico {
  double x = 0;
  double y = 0;
  QString rotulo;
};

class TGraficoMovimento : public QChartView {
 public:
  explicit TGraficoMovimento(QWidget* parent = nullptr);
  ~TGraficoMovimento() override;

  int Estilo() const { return estilo_; }
  // Shows the style's series (hiding the one shown) and fills it with the last balances.
  void DefineEstilo(int estilo);
  // Empties the shown series and fills it with the twelve balances (cents).
  void Preenche(const std::array<qint64, 12>& saldos);
  // The three-dimensional look has no counterpart in these charts: a drop shadow and shaded
  // fills stand for it.
  void Define3D(bool ligado);
  bool Tem3D() const { return tem3D_; }
  void DefineLegenda(bool visivel);
  // The points of the shown series.
  std::vector<TPontoGrafico> Pontos() const;
  // The chart drawn at this size (pixels), laid out at that size divided by escala; for a
  // chart that is not on screen.
  QImage Imagem(const QSize& tamanho, double escala);

 private:
  void Anexa(QAbstractSeries* serie);
  void Desanexa();
  void Reaplica3D();

  int estilo_ = egBarras;
  bool tem3D_ = false;
  std::array<qint64, 12> saldos_{};
  QBarSeries* barras_;  // each series owned by the chart or, while hidden, by this view
  QBarSet* conjunto_;
  QPieSeries* pizza_;
  QLineSeries* linhas_;
  QScatterSeries* pontos_;
  QAbstractSeries* atual_ = nullptr;
};
