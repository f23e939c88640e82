// Running a blocking transfer without freezing the window: either on a worker thread while
// the calling (GUI) thread keeps processing its events, or wholly in the background with a
// continuation run later on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace net {

// Runs `trabalho` on a worker thread and returns when it has finished; meanwhile this thread
// processes its events (paint, input, timers) and calls `aCadaPasso`, when given, about ten
// times a second. The caller keeps its window from starting a second request meanwhile.
void ExecutaSemCongelar(const std::function<void()>& trabalho,
                        const std::function<void()>& aCadaPasso = {});

// Starts `trabalho` on a worker thread and returns at once. What it returns is run later on
// the GUI thread, unless `contexto` has been destroyed by then.
void ExecutaAoFundo(QObject* contexto, std::function<std::function<void()>()> trabalho);

}  // namespace net
