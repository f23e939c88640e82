// The LALUR's part in putting right what a station killed in the middle of an operation left
// (core/recuperacao.h): a removal is finished; a processing leaves its closing, and every later
// one, as not issued, for the user to process again.
#pragma once

// Registers the part; the program calls it once at its start.
void InstalaRecuperacaoLalur();
