#include "zip/dirsearch.h"

#include <algorithm>

#include <QFile>

#include "platform/os/treepath.h"
#include "zip/ziputil.h"

namespace zip {

struct TSearchData {
  struct Entry {
    std::string name;
    bool isDir = false;
    int64_t size = 0;
  };
  std::string folder;   // ends with the delimiter
  std::string pattern;  // what the entries are matched against
  std::vector<Entry> entries;
  size_t index = 0;
};

TDirSearch::TDirSearch(const std::string& folder, bool recurse, const std::string& pattern)
    : pattern_(pattern), recurse_(recurse) {
  std::string start = AppendPathDelim(folder.empty() ? std::string(".") : folder);
  if (HasWildcards(start)) {
    // Cut at the delimiter before the first component with wildcards; that component and the
    // ones after it match folder names level by level.
    std::string plain;
    size_t at = 0;
    bool inPatterns = false;
    while (at < start.size()) {
      size_t next = start.find(kPathDelim, at);
      std::string part = start.substr(at, next - at);
      if (!inPatterns && HasWildcards(part)) inPatterns = true;
      if (inPatterns) {
        if (!part.empty()) folderPatterns_.push_back(part);
      } else {
        plain += part + kPathDelim;
      }
      at = next + 1;
    }
    start = plain.empty() ? std::string("./") : plain;
  }
  Push(start, folderPatterns_.empty() ? pattern_ : folderPatterns_.front());
}

TDirSearch::~TDirSearch() = default;

void TDirSearch::Push(const std::string& folder, const std::string& pattern) {
  auto data = std::make_unique<TSearchData>();
  data->folder = folder;
  data->pattern = pattern;
  // Read beneath the tree without following a link: a link planted among the files is left
  // out, so an archive never takes what it leads to.
  for (const auto& found : platform::os::EntriesInTree(QFile::decodeName(folder.c_str()))) {
    TSearchData::Entry e;
    e.name = QFile::encodeName(found.name).toStdString();
    if (found.IsFolder()) {
      e.isDir = true;
    } else if (found.IsFile()) {
      e.size = int64_t(found.st.st_size);
    } else {
      continue;  // links, devices
    }
    data->entries.push_back(std::move(e));
  }
  std::sort(data->entries.begin(), data->entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  stack_.push_back(std::move(data));
}

std::string TDirSearch::Next(TSearchRec& rec) {
  while (!stack_.empty()) {
    TSearchData& top = *stack_.back();
    const size_t level = stack_.size() - 1;
    if (top.index >= top.entries.size()) {
      stack_.pop_back();
      if (!stack_.empty()) ++stack_.back()->index;  // past the folder just finished
      continue;
    }
    const auto& e = top.entries[top.index];
    if (level < folderPatterns_.size()) {
      if (e.isDir && IsMatch(top.pattern, e.name)) {
        Push(top.folder + e.name + kPathDelim,
             level + 1 < folderPatterns_.size() ? folderPatterns_[level + 1] : pattern_);
      } else {
        ++top.index;
      }
      continue;
    }
    if (e.isDir) {
      if (!recurse_) {
        ++top.index;
        continue;
      }
      std::string path = top.folder + e.name + kPathDelim;
      rec = TSearchRec{e.name, 0, true};
      Push(path, pattern_);
      return path;
    }
    ++top.index;
    // A name without an extension is matched with a "." appended, so "*." finds it.
    std::string matchName = e.name.find('.') == std::string::npos ? e.name + "." : e.name;
    if (IsMatch(top.pattern, matchName)) {
      rec = TSearchRec{e.name, e.size, false};
      return top.folder + e.name;
    }
  }
  return {};
}

}  // namespace zip
