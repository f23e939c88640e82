// An accounting office's station for the year-of-books test: the program's folder with the
// catalogue and the shipped tables the build writes, an empty data tree named by layout.ini,
// and the program started as main() starts it (the menu commands of every subsystem, the
// login, the data module, the main window and its set-up). One station serves every step of
// the suite, in order; a step that fails leaves the later ones skipped.
//
//   <raiz>/programa/            layout.ini, inicio.log, GERAL.STR, CONTABIL.STR, TabelasIniciais/
//   <raiz>/ORBALISTRA/Dados/    the data directory, empty at the start
//   <raiz>/estacao/             the station's error log and registry store
//   <raiz>/saida/               PDFs, government files, backup archives
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "app/comandos_programa.h"
#include "assets/comandos.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/relatorios.h"
#include "govfiles/comandos.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "journal/comandos.h"
#include "lalur/comandos.h"
#include "livros/comandos.h"
#include "maintenance/comandos.h"
#include "maintenance/suporte_comandos.h"
#include "platform/os/registry.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "registers/comandos.h"
#include "reporting/preview.h"
#include "tests/common/qstring_printer.h"

namespace e2e {

inline void FalhaCaixa(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

// Copies a folder tree (files and sub-folders).
inline bool CopiaArvore(const QString& de, const QString& para) {
  QDir origem(de);
  if (!origem.exists() || !QDir().mkpath(para)) return false;
  for (const QFileInfo& f : origem.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString alvo = QDir(para).filePath(f.fileName());
    if (f.isDir() ? !CopiaArvore(f.filePath(), alvo)
                  : !(QFile::remove(alvo), QFile::copy(f.filePath(), alvo)))
      return false;
  }
  return true;
}

// Runs a peer program; its exit code (-1 when it cannot run) and output.
struct TSaidaPeer {
  int codigo = -1;
  QString texto;
};
inline TSaidaPeer RodaPeer(const QString& programa, const QStringList& args) {
  TSaidaPeer s;
  if (!QFileInfo(programa).isExecutable()) return s;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programa, args);
  if (!p.waitForFinished(60000)) return s;
  s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  s.texto = QString::fromUtf8(p.readAll());
  return s;
}

class TEstacao {
 public:
  TEstacao() {
    const QDir raiz(tmp_.path());
    programa = raiz.filePath("programa");
    dados = raiz.filePath("ORBALISTRA/Dados");
    estacao = raiz.filePath("estacao");
    saida = raiz.filePath("saida");
    for (const QString& p : {programa, dados, estacao, saida}) QDir().mkpath(p);
#ifdef ORB_CATALOGUE_DIR
    for (const char* nome : {"GERAL.STR", "CONTABIL.STR"})
      QFile::copy(QDir(ORB_CATALOGUE_DIR).filePath(nome), QDir(programa).filePath(nome));
    CopiaArvore(QDir(ORB_CATALOGUE_DIR).filePath("TabelasIniciais"),
                QDir(programa).filePath("TabelasIniciais"));
#endif
    QSettings(QDir(programa).filePath("layout.ini"), QSettings::IniFormat)
        .setValue("SISTEMA/Dados", dados);
    anterior_ = QDir::currentPath();
  }
  ~TEstacao() {
    QDir::setCurrent(anterior_);
    DefinePastaPrograma({});
    DefineArquivoLayoutIni({});
    DefinePastaLogErros({});
    platform::os::Registry::SetStoreFolder({});
  }
  TEstacao(const TEstacao&) = delete;
  TEstacao& operator=(const TEstacao&) = delete;

  bool Completa() const {
    return QFileInfo::exists(QDir(programa).filePath("CONTABIL.STR")) &&
           QFileInfo::exists(QDir(programa).filePath("TabelasIniciais/Dados/CGGP.DBF"));
  }
  QString Raiz() const { return tmp_.path(); }

  QString programa, dados, estacao, saida;

 private:
  QTemporaryDir tmp_;
  QString anterior_;
};

// The program started as main() starts it, kept running between the steps.
class TPrograma {
 public:
  explicit TPrograma(TEstacao& e) {
    DefinePastaPrograma(e.programa);
    DefineArquivoLayoutIni(QDir(e.programa).filePath("layout.ini"));
    DefinePastaLogErros(e.estacao);
    platform::os::Registry::SetStoreFolder(e.estacao);
    LimpaComandos();
    RegistraComandosDoPrograma();
    // main() also installs the update check, which asks the maker's web server: left out, a
    // test reaches no network.
    platform::ui::FieldNavigationHook::Install();
    QDir::setCurrent(e.programa);
    AbreLogInicio(e.programa);
    ok_ = VerificaMotor(e.programa);
  }
  ~TPrograma() {
    if (principal_) principal_->close();
    principal_.reset();
    dm_.reset();
    FechaLogInicio();
    TfrmZRPrintPreview::EmailComposer = nullptr;
    platform::ui::FieldNavigationHook::Uninstall();
    LimpaComandos();
    LimpaEmpresaAtiva();
  }

  // The login of a station without users, the data module and the main window with its
  // set-up done; false when any of them failed.
  bool Inicia() {
    if (!ok_) return false;
    bool entrou = false;
    {
      platform::ui::ScopedResponder r(FalhaCaixa);
      r.ExpectDialog([&](QDialog& dlg) {
        auto& login = static_cast<TfrmSplashScreen&>(dlg);
        EXPECT_EQ(login.Modo(), TModoLogin::SemUsuarios);
        login.Valida();
        entrou = login.LoginAceito();
        return entrou ? int(QDialog::Accepted) : int(QDialog::Rejected);
      });
      TfrmSplashScreen login;
      if (platform::ui::ExecDialog(login) != QDialog::Accepted || !entrou) return false;
    }
    dm_ = std::make_unique<TdmMain>();
    principal_ = std::make_unique<TfrmTorvik>();
    principal_->show();
    QApplication::setActiveWindow(principal_.get());
    for (int i = 0; i < 2000 && !principal_->SetupConcluido(); ++i)
      QCoreApplication::processEvents();
    return principal_->SetupConcluido();
  }

  TfrmTorvik& Principal() { return *principal_; }

 private:
  bool ok_ = false;
  std::unique_ptr<TdmMain> dm_;
  std::unique_ptr<TfrmTorvik> principal_;
};

// Runs a menu item as the user clicks it: the main window's action.
inline void Menu(const QString& nome) {
  ASSERT_NE(frmTorvik, nullptr);
  QAction* a = frmTorvik->ItemMenu(nome);
  ASSERT_NE(a, nullptr) << nome.toStdString();
  ASSERT_TRUE(a->isEnabled()) << nome.toStdString();
  a->trigger();
  QCoreApplication::processEvents();
}

// The open child window whose form is a T, or null.
template <class T>
T* Janela() {
  if (!frmTorvik) return nullptr;
  for (QMdiSubWindow* s : frmTorvik->mdiArea->subWindowList())
    if (auto* t = qobject_cast<T*>(s->widget())) return t;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// Closes a child window as the user does, and lets it go.
inline void Fecha(QWidget* w) {
  if (!w) return;
  QPointer<QWidget> p(w);
  QWidget* alvo = w;
  if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) alvo = s;
  alvo->close();
  for (int i = 0; i < 20 && p; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// Shows a dialog the responder received as the user would see it.
inline void Ativa(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
}

// Types into a control after giving it the focus, then moves the focus on as Tab would.
inline void Digita(QWidget* campo, const QString& texto, QWidget* depois = nullptr) {
  campo->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClicks(campo, texto);
  if (depois) {
    depois->setFocus();
    QCoreApplication::processEvents();
  }
}

// Runs a menu item whose command opens a modal dialog of class T, and works it with fn.
template <class T, class F>
void NoDialogo(platform::ui::ScopedResponder& r, const QString& item, F fn) {
  r.ExpectDialog([fn](QDialog& d) {
    auto* t = dynamic_cast<T*>(&d);
    EXPECT_NE(t, nullptr) << d.metaObject()->className();
    if (!t) return int(QDialog::Rejected);
    Ativa(*t);
    fn(*t);
    return t->result();
  });
  Menu(item);
  EXPECT_EQ(r.Pending(), 0) << item.toStdString();
}

}  // namespace e2e
