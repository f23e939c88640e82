// Pictures of the users and profiles windows, the user edit dialog, the permission tree and
// the audit viewer, for a person to look at. Written only when ORB_SCREENSHOT_DIR names a
// folder (run under a virtual X server).
#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include "core/dmmain.h"
#include "janelas/auditoria.h"
#include "janelas/auditoria_form.h"
#include "janelas/perfis_form.h"
#include "janelas/permissoes_form.h"
#include "janelas/usuarios_form.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/acesso_teste.h"
#include "uikit/dateedit.h"

namespace {

QString Foto(const char* nome) {
  return QDir(qEnvironmentVariable("ORB_SCREENSHOT_DIR")).filePath(QString::fromLatin1(nome));
}

TEST(TelasAcesso, UsersProfilesPermissionTreeAndAuditViewer) {
  if (qEnvironmentVariable("ORB_SCREENSHOT_DIR").isEmpty())
    GTEST_SKIP() << "ORB_SCREENSHOT_DIR not set";
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  TdmMain dm;
  LinhaPerfil("001", "ADMINISTRADORES");
  LinhaPerfil("002", "LANCADORES");
  Permite("CTPA", "002", {"mnuGeral", "mnuGeralEmp", "mnuMovimentos", "mnuLancCont"});
  LinhaUsuario("001", "ANA SOUZA", "ANA", "001");
  LinhaUsuario("002", "JOAO D'AVILA", "JOAO", "002");
  LinhaUsuario("003", "MARIA LIMA", "MARIA");
  Permite("CTUA", "001", ItensMenuPermissao());
  Permite("CTUA", "002", {"mnuGeral", "mnuGeralEmp", "mnuMovimentos", "mnuLancCont"});
  UsuarioAtual = "ANA001";
  GravaAuditoria("ANA001", "Usuários do sistema");
  GravaAuditoria("JOAO002", "Lançamentos Contábeis");

  QMdiArea area;
  area.resize(900, 520);
  area.show();
  auto* usuarios = new TfrmUsuariosCon;
  QMdiSubWindow* sub = area.addSubWindow(usuarios);
  sub->resize(820, 440);
  sub->show();
  QTest::qWait(300);
  EXPECT_TRUE(area.grab().save(Foto("usuarios.png")));

  {
    platform::ui::ScopedResponder answers;
    answers.ExpectDialog([&](QDialog& dlg) {
      MostraAtivo(dlg);
      QTest::qWait(300);
      EXPECT_TRUE(dlg.grab().save(Foto("usuario_cadastro.png")));
      return QDialog::Rejected;
    });
    usuarios->mnuAlterarClick();
  }
  sub->close();

  auto* perfis = new TfrmPerfilCon;
  sub = area.addSubWindow(perfis);
  sub->resize(620, 400);
  sub->show();
  QTest::qWait(300);
  EXPECT_TRUE(area.grab().save(Foto("perfis.png")));
  sub->close();

  auto* auditoria = new TfrmAuditoria;
  sub = area.addSubWindow(auditoria);
  sub->resize(860, 420);
  sub->show();
  auditoria->dtpInicio->SetDate(QDate::currentDate().addDays(-30));
  auditoria->dtpFinal->SetDate(QDate::currentDate());
  auditoria->DatasChange();
  QTest::qWait(300);
  EXPECT_TRUE(area.grab().save(Foto("auditoria.png")));
  sub->close();

  TfrmPermissoes permissoes;
  permissoes.show();
  permissoes.grdUsuarios->setCurrentCell(1, 0);
  QTest::qWait(300);
  EXPECT_TRUE(permissoes.grab().save(Foto("permissoes.png")));
  UsuarioAtual.clear();
}

}  // namespace
