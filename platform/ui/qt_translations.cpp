#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

bool InstallQtTranslations() {
  if (!QCoreApplication::instance()) return false;
  static QTranslator* instalado = nullptr;
  if (instalado) return true;
  auto* traducao = new QTranslator(QCoreApplication::instance());
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  QCoreApplication::installTranslator(traducao);
  instalado = traducao;
  return true;
}

}  // namespace platform::ui
