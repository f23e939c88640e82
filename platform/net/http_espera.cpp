#include "platform/net/http_espera.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>

namespace net {

void ExecutaSemCongelar(const std::function<void()>& trabalho,
                        const std::function<void()>& aCadaPasso) {
  auto pronto = std::make_shared<std::atomic<bool>>(false);
  // Shared with the worker: it may still be inside set_value when get() below returns.
  auto fim = std::make_shared<std::promise<void>>();
  std::future<void> aguardado = fim->get_future();
  // The worker touches nothing of this thread's objects: the loop below polls the flag, so
  // no cross-thread call can reach a loop that has already returned.
  QThreadPool::globalInstance()->start([&trabalho, fim, pronto] {
    try {
      trabalho();
      fim->set_value();
    } catch (...) {
      fim->set_exception(std::current_exception());
    }
    pronto->store(true);
  });
  if (QCoreApplication::instance()) {
    QEventLoop laco;
    QTimer relogio;
    relogio.setInterval(50);
    int passos = 0;
    QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
      if (pronto->load()) {
        laco.quit();
        return;
      }
      if (aCadaPasso && ++passos % 2 == 0) aCadaPasso();
    });
    relogio.start();
    if (!pronto->load()) laco.exec();
  }
  // Also when the application left its loops early: the worker still uses our locals.
  aguardado.get();
}

void ExecutaAoFundo(QObject* contexto, std::function<std::function<void()>()> trabalho) {
  QPointer<QObject> guarda(contexto);
  QObject* app = QCoreApplication::instance();
  QThreadPool::globalInstance()->start([trabalho = std::move(trabalho), guarda, app]() mutable {
    std::function<void()> continuacao;
    try {
      continuacao = trabalho();
    } catch (...) {
      return;  // a background check has no one to tell
    }
    if (!continuacao || !app) return;
    // The application object outlives the global pool (its destructor waits for the pool).
    QMetaObject::invokeMethod(
        app,
        [guarda, continuacao = std::move(continuacao)] {
          if (guarda) continuacao();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace net
