// The fixed assets' part in putting right what a station killed in the middle of an operation
// left (core/recuperacao.h): a month's depreciation calculation or removal is run again, and
// so are the monthly postings of the asset documents.
#pragma once

// Registers the part; the program calls it once at its start.
void InstalaRecuperacaoAtivo();
