// The row helpers the journal uses live in the core, for every subsystem.
#pragma once

#include "core/campos.h"
