// A fuzz target without libFuzzer: each input of a corpus folder once, in the sanitizer build,
// so that a crash once found and fixed stays fixed without a second, clang-built copy of the
// libraries. The input is handed over in a buffer of its exact size, as libFuzzer does, so an
// overrun of it is the sanitizer's to catch.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DO_CORPUS\n", argv[0]);
    return 2;
  }
  const std::filesystem::path pasta = argv[1];
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const char* pendentes = std::getenv("ORB_FUZZ_PENDING");
  const bool comPendentes = pendentes && std::strcmp(pendentes, "1") == 0;
  std::vector<std::filesystem::path> entradas;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(pasta, ec)) {
    if (!e.is_regular_file()) continue;
    if (!comPendentes && e.path().filename().string().rfind("pending-crash-", 0) == 0) continue;
    entradas.push_back(e.path());
  }
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", pasta.c_str(), ec.message().c_str());
    return 2;
  }
  std::sort(entradas.begin(), entradas.end());
  for (const auto& caminho : entradas) {
    std::ifstream f(caminho, std::ios::binary);
    const std::vector<char> lido{std::istreambuf_iterator<char>(f), {}};
    if (!f.eof() && f.fail()) {
      std::fprintf(stderr, "%s: não foi possível ler\n", caminho.c_str());
      return 2;
    }
    const auto copia = std::make_unique<uint8_t[]>(lido.size());
    std::memcpy(copia.get(), lido.data(), lido.size());
    std::fprintf(stderr, "%s\n", caminho.filename().c_str());
    LLVMFuzzerTestOneInput(copia.get(), lido.size());
  }
  std::printf("fuzz: %s %zu entradas\n", pasta.filename().c_str(), entradas.size());
  return 0;
}
