#include "zip/dirsearch.h"

namespace zip {
struct TSearchData {};
TDirSearch::TDirSearch(const std::string&, bool recurse, const std::string& pattern)
    : pattern_(pattern), recurse_(recurse) {}
TDirSearch::~TDirSearch() = default;
std::string TDirSearch::Next(TSearchRec&) {
  return {};
}
void TDirSearch::Push(const std::string&, const std::string&) {}
}  // namespace zip
