// What a station installs before it opens a data tree: the handlers that put right what a dead
// station left half written (platform/dbe/opmark.h), the journal's first, then each
// subsystem's own runs; and the telling of whole-file runs a kill cut short
// (platform/dbe/swaprecovery.h). The program and every benchmark that opens a tree call this one
// function, so that a tree is opened, and repaired, the same way by both.
#pragma once

void InstalaRecuperacoes();
