// What the company tests share: standard charts and chart accounts written into a test data
// tree, the stored configuration read back, and the failure handler of the message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/ui/scoped_responder.h"
#include "registers/empresas_form.h"
#include "tests/core/registro_teste.h"

// A CGGP row: code, name, levels ("" for none), widths of levels 3.. and the options.
inline void PlanoPadrao(const QString& codigo, const QString& nome, const QString& graus,
                        std::initializer_list<const char*> larguras, const QString& opcoes = "SNS") {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGGP", "", "", "", false, false, true));
  t.Append();
  t.FieldByName("CODIGO")->SetAsString(codigo);
  t.FieldByName("NOME")->SetAsString(nome);
  if (!graus.isEmpty()) t.FieldByName("NUM_GRAUS")->SetAsString(graus);
  int g = 3;
  for (const char* l : larguras) t.FieldByName(QString("DIG_G%1").arg(g++))->SetAsString(l);
  t.FieldByName("ZEROSDIR")->SetAsString(opcoes.mid(0, 1));
  t.FieldByName("ZEROEGRAU")->SetAsString(opcoes.mid(1, 1));
  t.FieldByName("PTONOGRAU")->SetAsString(opcoes.mid(2, 1));
  t.FieldByName("CODGRP1")->SetAsString("1");
  t.FieldByName("CODGRP2")->SetAsString("2");
  t.FieldByName("CODGRP3")->SetAsString("3");
  t.FieldByName("CODGRP4")->SetAsString("4");
  t.FieldByName("CODGRP5")->SetAsString("5");
  t.Post();
}

// CGPG rows of a standard chart: "CONTA NECESSARIO TIPO NAME..." each.
inline void ContasPadrao(const QString& plano, const QStringList& linhas) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGPG", "", "", "", false, false, true));
  for (const QString& l : linhas) {
    const QStringList p = l.split(' ');
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(plano);
    t.FieldByName("CONTA")->SetAsString(p[0]);
    t.FieldByName("NECESSARIO")->SetAsString(p[1]);
    t.FieldByName("TIPO")->SetAsString(p[2]);
    t.FieldByName("NOME")->SetAsString(p.mid(3).join(' '));
    t.Post();
  }
}

// The company's chart for the year as "CODIGO:TIPO:NOME" lines, in file order.
inline QStringList ContasEmpresa(const QString& empresa, const QString& ano) {
  TZrTable t;
  EXPECT_TRUE(AbreArquivo(t, "CGPC", empresa, ano, "", false, false, true));
  QStringList r;
  t.SetIndexName("");
  for (t.First(); !t.Eof(); t.Next())
    r << t.FieldByName("CODIGO")->AsString().trimmed() + ":" +
             t.FieldByName("TIPO")->AsString().trimmed() + ":" +
             t.FieldByName("NOME")->AsString().trimmed();
  return r;
}

inline void ContaEmpresa(const QString& empresa, const QString& ano, const QString& conta) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGPC", empresa, ano, "", false, false, true));
  t.Append();
  t.FieldByName("CODIGO")->SetAsString(conta);
  t.FieldByName("NOME")->SetAsString("CONTA " + conta);
  t.FieldByName("TIPO")->SetAsString("A");
  t.Post();
}

// A field of the company's CGCF record for the year; "<none>" without a record.
inline QString CampoCGCF(const QString& empresa, const QString& ano, const char* nome) {
  TZrTable t;
  EXPECT_TRUE(AbreArquivo(t, "CGCF", empresa, ano, "", false, false, true));
  t.First();
  return t.IsEmpty() ? "<none>" : t.FieldByName(nome)->AsString().trimmed();
}

// Message boxes nobody expected fail the test.
inline void FalhaCaixa(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

// Expects the company dialog the browse opens next and runs fn on it as the user.
template <class F>
void NoCadastroEmpresa(platform::ui::ScopedResponder& answers, F fn) {
  answers.ExpectDialog([fn](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmEmpresasCad&>(dlg);
    MostraAtivo(cad);
    fn(cad);
    return cad.result();
  });
}
