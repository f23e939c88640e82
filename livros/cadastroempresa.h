// A company's row of the register GECE, as the statements and the government files read it.
#pragma once

#include <QDate>
#include <QString>

class TZrTable;

struct TCadastroEmpresa {
  bool Encontrada = false;    // the company is in GECE
  QString Codigo, Nome, Ano;  // Ano: ANOCTB, the company's current fiscal year
  QString TipoDoc, NumDoc, InscEst, InscMun, CodMun, NumRegOrg, TercSetor, DiarioPag, Contador;
  QDate DataRegOrg;
};

// The fields of gece's current row (trimmed; one the register lacks reads empty), found. The
// code is the caller's: the one it asked for.
TCadastroEmpresa CadastroEmpresaDaLinha(TZrTable& gece);
