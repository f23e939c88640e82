#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ORBALISTRA - Contabilidade"));
  window.setCentralWidget(new QMdiArea(&window));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
