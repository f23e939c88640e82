// A small register built on the base forms, over the test table CGTS of the catalogue
// fixture: code (6), name (30), value, quantity and date. Code "000009" is "in use" and
// cannot be deleted.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <ostream>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "tests/common/qstring_printer.h"
#include "uikit/kitmaskedits.h"

class TfrmTesteCad : public TfrmPadraoCad {
 public:
  explicit TfrmTesteCad(QWidget* parent = nullptr) : TfrmPadraoCad(parent) {
    setWindowTitle("Cadastro de Teste");
    ConsultaCodigo = {DiretorioDados, "CGTS", "", "", "", "", "6", "30", "Consulta Teste"};
  }

 protected:
  bool VerificaRegistro() override {
    if (!dbedtNome->GetField()->AsString().trimmed().isEmpty()) return true;
    platform::ui::MessageDlg("Informe o nome.", "Atenção !", platform::ui::mtWarning,
                             platform::ui::mbOK);
    dbedtNome->setFocus();
    return false;
  }
};

class TfrmTesteCon : public TfrmPadraoManut {
 public:
  explicit TfrmTesteCon(QWidget* parent = nullptr) : TfrmPadraoManut(parent) {
    setWindowTitle("Cadastro de Teste");
    if (!AbreTabela("CGTS")) return;
    AdicionaColuna("CODIGO", "Código", 70);
    AdicionaColuna("NOME", "Nome", 250);
  }

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmTesteCad(this); }
  bool PodeExcluir() override {
    if (tab->FieldByName("CODIGO")->AsString() != "000009") return true;
    platform::ui::MessageDlg("Registro em uso.", "Atenção !", platform::ui::mtWarning,
                             platform::ui::mbOK);
    return false;
  }
};

// Shows a dialog the responder received as the user would see it.
inline void MostraAtivo(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
}

// Types a record in the edit dialog and presses OK.
inline void DigitaRegistro(TfrmPadraoCad& d, const QString& codigo, const QString& nome) {
  d.dbedtCodigo->setFocus();
  QTest::keyClicks(d.dbedtCodigo, codigo);
  d.dbedtNome->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClicks(d.dbedtNome, nome);
  QTest::mouseClick(d.bbtnOk, Qt::LeftButton);
  QCoreApplication::processEvents();
}
