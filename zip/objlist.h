// Object lists: an array of object pointers that owns its items or only refers to them, and a
// sorted descendant that keeps its items in the order of a comparison and finds them by
// binary search. The archive's entry list and its sorted views are built on these.
#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "zip/zipexcept.h"

namespace zip {

namespace detail {
[[noreturn]] void ListIndexError(long index);
[[noreturn]] void ListError(const std::string& message);
std::string ClassNameOf(const std::type_info& type);
constexpr int kMaxListSize = 536870910;
}  // namespace detail

// When OwnsObjects is true (the default), the list deletes the items it frees; otherwise the
// items belong to someone else and must outlive their presence in the list.
template <class T>
class TObjectList {
 public:
  explicit TObjectList(bool ownsObjects = true) : owns_(ownsObjects) {}
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  virtual ~TObjectList() { FreeAll(); }

  bool OwnsObjects() const { return owns_; }
  void SetOwnsObjects(bool owns) { owns_ = owns; }
  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return static_cast<int>(items_.capacity()); }

  T* Items(int index) const {
    CheckIndex(index, Count() - 1);
    return items_[index];
  }
  T* operator[](int index) const { return Items(index); }

  // Replaces the item at index; the previous one is not freed.
  virtual void Put(int index, T* item) {
    CheckIndex(index, Count() - 1);
    items_[index] = item;
  }
  // Appends; returns the position. Takes ownership when the list owns its items.
  virtual int Add(T* item) {
    Insert(Count(), item);
    return Count() - 1;
  }
  // Index may be 0 to Count(); later items move up.
  virtual void Insert(int index, T* item) {
    CheckIndex(index, Count());
    if (Count() == Capacity()) Grow();
    items_.insert(items_.begin() + index, item);
  }
  // Removes the item at index, freeing it when owned.
  void Delete(int index) {
    CheckIndex(index, Count() - 1);
    T* item = items_[index];
    items_.erase(items_.begin() + index);
    FreeItem(item);
  }
  // Removes the item at index without freeing it; the caller takes it over.
  T* Extract(int index) {
    CheckIndex(index, Count() - 1);
    T* item = items_[index];
    items_.erase(items_.begin() + index);
    return item;
  }
  // Empties the list without freeing the items.
  void DeleteAll() {
    items_.clear();
    items_.shrink_to_fit();
  }
  // Frees every item (when owned) and empties the list.
  void FreeAll() {
    for (T* item : items_) FreeItem(item);
    DeleteAll();
  }
  virtual int IndexOf(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == item) return static_cast<int>(i);
    return -1;
  }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }
  // The item after (forward) or before item; nullptr past either end. With item nullptr, the
  // first or the last item. An item not in the list raises EListError.
  T* Neighbour(const T* item, bool forward) const {
    if (items_.empty()) return nullptr;
    if (!item) return forward ? items_.front() : items_.back();
    int i = TObjectList::IndexOf(item);
    if (i < 0)
      detail::ListError("tObject " + detail::ClassNameOf(typeid(*item)) + " not in item list");
    i += forward ? 1 : -1;
    return (i < 0 || i >= Count()) ? nullptr : items_[i];
  }
  void SetCapacity(int n) {
    if (n < Count() || n > detail::kMaxListSize) detail::ListIndexError(n);
    std::vector<T*> fresh;
    fresh.reserve(n);
    fresh.assign(items_.begin(), items_.end());
    items_.swap(fresh);
  }
  void SetCount(int n) {
    if (n < 0 || n > detail::kMaxListSize) detail::ListIndexError(n);
    items_.resize(n, nullptr);
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  virtual void FreeItem(T* item) {
    if (owns_) delete item;
  }
  void InsertAt(int index, T* item) { TObjectList::Insert(index, item); }
  static void CheckIndex(int index, int max) {
    if (index < 0 || index > max) detail::ListIndexError(index);
  }

 private:
  // Small lists grow by 4, middling by 8, larger by 16 items at a time.
  void Grow() {
    int cap = Capacity();
    // A quarter more past 64 keeps adding n items at O(n) copies (a directory of 70,000
    // entries grew in 16-item steps before).
    int delta = cap < 5 ? 4 : (cap <= 8 ? 8 : (cap <= 64 ? 16 : cap / 4));
    SetCapacity(cap + delta);
  }

  std::vector<T*> items_;
  bool owns_;
};

enum class TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// Items are kept so that Compare(item already in list, new item) ascends; a new item goes
// before the first item that compares zero or positive with it.
template <class T>
class TSortedObjectList : public TObjectList<T> {
 public:
  explicit TSortedObjectList(TDuplicates duplicates, bool ownsObjects = true)
      : TObjectList<T>(ownsObjects), duplicates_(duplicates) {}

  TDuplicates Duplicates() const { return duplicates_; }

  // Negative, zero or positive as item (in the list) orders before, with or after key.
  virtual int Compare(const T& item, const T& key) const = 0;

  // Binary search. True when an item equal to key exists; index is its position (the leftmost
  // equal one when duplicates are accepted) or the place where key belongs.
  bool Search(const T& key, int& index) const {
    int lo = 0;
    int hi = this->Count() - 1;
    bool found = false;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      int c = Compare(*this->Items(mid), key);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          if (duplicates_ != TDuplicates::dupAccept) lo = mid;
        }
      }
    }
    index = lo;
    return found;
  }

  // Places item by its key whatever the index. An equal item makes the list drop the new one
  // (ignore; it is freed when owned), raise EListError "Duplicate Object index" (refuse; the
  // item stays with the caller) or insert it before the equal ones (accept).
  void Insert(int /*index*/, T* item) override {
    int at = 0;
    if (Search(*item, at)) {
      if (duplicates_ == TDuplicates::dupIgnore) {
        this->FreeItem(item);
        return;
      }
      if (duplicates_ == TDuplicates::dupError) detail::ListError("Duplicate Object index");
    }
    this->InsertAt(at, item);
  }
  // Always 0, whatever the position the item took.
  int Add(T* item) override {
    Insert(0, item);
    return 0;
  }
  int IndexOf(const T* item) const override {
    int at = 0;
    return (item && Search(*item, at)) ? at : -1;
  }
  void Put(int, T*) override { detail::ListError("Cannot <Put> an Object in a sorted list!"); }

 private:
  TDuplicates duplicates_;
};

}  // namespace zip
