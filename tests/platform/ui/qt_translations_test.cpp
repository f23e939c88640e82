// Qt's own dialogs speak Portuguese once the translations are installed.
#include "platform/ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QDir>

namespace {

TEST(QtTranslations, FileDialogsAndStandardButtonsSpeakPortuguese) {
  if (!QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
           .exists(QStringLiteral("qtbase_pt_BR.qm")))
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  ASSERT_TRUE(platform::ui::InstallQtTranslations());
  EXPECT_TRUE(platform::ui::InstallQtTranslations());  // once is enough
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
  QFileDialog dlg(nullptr, QStringLiteral("Escolha"));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  QStringList rotulos;
  for (const QLabel* l : dlg.findChildren<QLabel*>()) rotulos << l->text();
  EXPECT_FALSE(rotulos.contains(QStringLiteral("Look in:"))) << rotulos.join('|').toStdString();
  EXPECT_FALSE(rotulos.contains(QStringLiteral("File &name:"))) << rotulos.join('|').toStdString();
}

}  // namespace
