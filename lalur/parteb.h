// Part B steps of a LALUR run: automatic use of balances of the accounts of classes 2 and 3
// with their transfer into part A, the compensation of losses (class 4) and of negative
// social-contribution bases (class 5), and the recording of a period's loss or negative base.
// They run inside ProcessaLalur (lalur/processamento.h) on its context.
#pragma once

#include "lalur/tabelas.h"
