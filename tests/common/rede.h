// Tests run on the path of a network file system: no redo log, every write synced in place.
#pragma once

#include <cstdlib>

namespace rede_teste {

// While it lives, tables opened take their folders as on a network file system.
class TComoEmRede {
 public:
  explicit TComoEmRede(bool rede = true) : rede_(rede) {
    if (rede_) ::setenv("ORBALISTRA_REDE", "1", 1);
  }
  ~TComoEmRede() {
    if (rede_) ::unsetenv("ORBALISTRA_REDE");
  }
  TComoEmRede(const TComoEmRede&) = delete;
  TComoEmRede& operator=(const TComoEmRede&) = delete;

 private:
  bool rede_;
};

// A parameter's name in the cases' list: "Local" or "Rede".
inline const char* Caminho(bool rede) {
  return rede ? "Rede" : "Local";
}

}  // namespace rede_teste
