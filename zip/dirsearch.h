// Folder walking for the writer's masks: the files of a folder that match a pattern, optionally
// through every subfolder, and through folder levels that themselves hold wildcards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zip {

// What the search tells about a returned path.
struct TSearchRec {
  std::string name;  // name without folder
  int64_t size = 0;  // bytes of a returned file; 0 for a folder
  bool isDir = false;
};

// One open listing of one folder.
struct TSearchData;

// Next returns, in the order of the names in each folder, every file that matches the pattern
// (a name without extension is matched with a "." appended, so "*." finds names without one);
// when recursing, each subfolder's path followed by "/" before its contents. A start folder
// such as "data/*/" walks the subfolders whose names match the folder pattern. Symbolic links
// to folders are not entered.
class TDirSearch {
 public:
  TDirSearch(const std::string& folder, bool recurse, const std::string& pattern);
  ~TDirSearch();
  TDirSearch(const TDirSearch&) = delete;
  TDirSearch& operator=(const TDirSearch&) = delete;

  // The next path, or an empty string when the search is over.
  std::string Next(TSearchRec& rec);

 private:
  void Push(const std::string& folder, const std::string& pattern);

  std::vector<std::unique_ptr<TSearchData>> stack_;
  std::vector<std::string> folderPatterns_;
  std::string pattern_;
  bool recurse_;
};

}  // namespace zip
