// The opening records of the SPED ECD file: 0000, 0001, 0007, 0990, I001, I010, I030. The
// FCONT file uses 0000 (file kind "LALU" in mode 1) and I001.
#pragma once

#include <QDate>
#include <QString>

#include "livros/cadastroempresa.h"

namespace sped {

struct TContextoSped;

// The company's register row and its city, as the opening records need them.
struct TEmpresaSped : TCadastroEmpresa {
  bool CidadeEncontrada = false;  // its COD_MUN is in GECD
  QString CidadeCodigo, CidadeUF, CidadeNome;
};

// Reads GECE and GECD (shared tables; never created).
TEmpresaSped LeEmpresaSped(const QString& empresa);

// 0000. False, with the reason in ctx.Erros, when the company is not registered or its city is
// not ("Município inválido no cadastro da empresa!").
bool GeraRegistro0000(TContextoSped& ctx);
void GeraRegistro0001(TContextoSped& ctx);
void GeraRegistro0007(TContextoSped& ctx);
void GeraRegistro0990(TContextoSped& ctx);
void GeraRegistroI001(TContextoSped& ctx);
void GeraRegistroI010(TContextoSped& ctx);
// I030 with QTD_LIN "0"; the writer puts the file's line total there when concluding.
void GeraRegistroI030(TContextoSped& ctx);

}  // namespace sped
