// Writes a data tree <raiz>/ORBALISTRA/... of about `megabytes`; returns its bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

int64_t FazArvore(const std::string& raiz, int megabytes);
