// The menu commands of the journal, balances and closings: each window registers its item here.
#pragma once

void RegistraComandosLancamentos();
