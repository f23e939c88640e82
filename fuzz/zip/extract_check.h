// Shared by the reader targets: extracts every small entry into `target`, failing the run when
// the reader would write a file outside it.
#pragma once

#include <cstdlib>
#include <string>

#include "zip/zipreader.h"

inline void ExtractSmallEntries(zip::TZipReader& r, const std::string& target, bool recreateDirs) {
  static std::string root;  // the callback below cannot capture
  root = target + "/";
  r.SetDestDir(target);
  r.DoAll = true;
  r.RecreateDirs = recreateDirs;
  r.OverwriteMode = zip::TZipOverwriteMode::Always;
  r.OnStartUnZip = [](zip::TZipReader* s, int index, std::string& name, bool& skip) {
    skip = s->Entry(index).UncompressedSize > (1u << 20);
    if (name.rfind(root, 0) != 0) std::abort();
  };
  r.UnZip();
}
