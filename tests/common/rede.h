// Tests run on the path of a network file system: no redo log, every write synced in place
// (ORBALISTRA_REDE=1), as an office whose data lie on a file server runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rede_teste {

// While it lives, tables opened (here and in forked stations) take their folders as on a
// network file system.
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

// A fixture whose cases run on both paths: Base's, on the path of the case's parameter
// (INSTANTIATE_TEST_SUITE_P(Caminho, Fixture, ::testing::Bool(), NomeCaminho)).
template <class Base>
class TNosDoisCaminhos : public Base, public ::testing::WithParamInterface<bool> {
 private:
  const TComoEmRede rede_{GetParam()};
};

inline std::string NomeCaminho(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Rede" : "Local";
}

}  // namespace rede_teste
