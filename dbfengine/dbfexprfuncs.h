// Internal to the expression parser: the function names of the language and their types.
#pragma once

#include <string>

#include "platform/db/dbtypes.h"

namespace dbfengine {

enum TExprFunction : int {
  kFnUPPER,
  kFnLOWER,
  kFnANSIUPPER,
  kFnANSILOWER,
  kFnDTOS,
  kFnDTTOS,
  kFnSTR,
  kFnVAL,
  kFnSTRZERO,
  kFnSPACE,
  kFnLEFT,
  kFnRIGHT,
  kFnIIF,  // IF and IIF
  kFnSUBSTR,
  kFnSTUFF,
  kFnSTRTRAN,
  kFnALLTRIM,
  kFnLTRIM,
  kFnRTRIM,
  kFnYEAR,
  kFnMONTH,
  kFnDAY,
  kFnHOUR,
  kFnMINUTE,
  kFnSECOND,
  kFnGETDATE,
  kFnDATE,
  kFnTIME,
  kFnSUM,
  kFnMIN,
  kFnMAX,
  kFnAVG,
  kFnCOUNT,
};

// upperName: the name upper-cased. -1 when it names no function.
int FindExprFunction(const std::string& upperName);
bool IsAggregateFunction(int func);
// firstArg: the type of the first argument (ftUnknown without arguments).
TFieldType FunctionResultType(int func, TFieldType firstArg);

}  // namespace dbfengine
