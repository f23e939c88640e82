// A scratch folder of this process under the system's temporary folder, for the targets that
// must hand their input to a reader as files. Removed when the process ends, so that fuzzing
// and the regression step leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzScratchDir(const char* name) {
  // Never destroyed: the exit handler runs after the statics' destructors may have.
  static const std::string* const dir = [name] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                    (std::string(name) + "_" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return new std::string(p.string());
  }();
  static const int removal = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(*dir, ec);
  });
  (void)removal;
  return *dir;
}
