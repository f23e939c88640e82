#include "zip/objlist.h"

#include <gtest/gtest.h>

using namespace zip;

namespace {

int live = 0;

struct Item {
  Item(int k, int i = 0) : key(k), id(i) { ++live; }
  ~Item() { --live; }
  int key;
  int id;
};

class SortedItems : public TSortedObjectList<Item> {
 public:
  using TSortedObjectList::TSortedObjectList;
  int Compare(const Item& a, const Item& b) const override { return a.key - b.key; }
};

}  // namespace

// Adding n items costs O(n) copies: the directory of a large backup is read in one go.
TEST(ObjectList, LargeListsGrowGeometrically) {
  TObjectList<Item> big(false);
  int grown = 0;
  for (int i = 0, cap = 0; i < 100000; ++i, cap = big.Capacity()) {
    big.Add(nullptr);
    grown += big.Capacity() != cap;
  }
  EXPECT_LT(grown, 50);
}

TEST(ObjectList, OwnershipGrowthAndIndexErrors) {
  live = 0;
  {
    TObjectList<Item> list;
    std::vector<int> capacities;
    for (int i = 0; i < 17; ++i) {
      EXPECT_EQ(list.Add(new Item(i)), i);
      capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities[0], 4);
    EXPECT_EQ(capacities[4], 8);
    EXPECT_EQ(capacities[8], 16);
    EXPECT_EQ(capacities[16], 32);
    list.Insert(0, new Item(-1));
    EXPECT_EQ(list.First()->key, -1);
    EXPECT_EQ(list.Last()->key, 16);
    list.Delete(0);
    EXPECT_EQ(live, 17);
    try {
      list.Items(17);
      FAIL();
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), "List index out of bounds (17)");
    }
    EXPECT_THROW(list.SetCapacity(3), EListError);
    EXPECT_THROW(list.Insert(19, nullptr), EListError);
  }
  EXPECT_EQ(live, 0);
  Item outside(7);
  {
    TObjectList<Item> view(false);
    view.Add(&outside);
    view.Put(0, &outside);
  }
  EXPECT_EQ(live, 1);
}

TEST(ObjectList, Neighbours) {
  TObjectList<Item> list;
  Item* a = new Item(1);
  Item* b = new Item(2);
  EXPECT_EQ(list.Neighbour(nullptr, true), nullptr);
  list.Add(a);
  list.Add(b);
  EXPECT_EQ(list.Neighbour(nullptr, true), a);
  EXPECT_EQ(list.Neighbour(nullptr, false), b);
  EXPECT_EQ(list.Neighbour(a, true), b);
  EXPECT_EQ(list.Neighbour(b, true), nullptr);
  EXPECT_EQ(list.Neighbour(a, false), nullptr);
  Item stranger(3);
  try {
    list.Neighbour(&stranger, true);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_NE(std::string(e.what()).find("not in item list"), std::string::npos);
  }
}

TEST(SortedObjectList, DuplicatePolicies) {
  live = 0;
  {
    SortedItems refuse(TDuplicates::dupError);
    for (int k : {5, 1, 3}) EXPECT_EQ(refuse.Add(new Item(k)), 0);
    EXPECT_EQ(refuse[0]->key, 1);
    EXPECT_EQ(refuse[2]->key, 5);
    auto dup = std::make_unique<Item>(3);
    try {
      refuse.Add(dup.get());
      FAIL();
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), "Duplicate Object index");
    }
    EXPECT_EQ(refuse.Count(), 3);
    EXPECT_THROW(refuse.Put(0, dup.get()), EListError);
    EXPECT_EQ(refuse.IndexOf(dup.get()), 1);  // found by key
    Item four(4);
    int at = -1;
    EXPECT_FALSE(refuse.Search(four, at));
    EXPECT_EQ(at, 2);

    SortedItems ignore(TDuplicates::dupIgnore);
    ignore.Add(new Item(3, 1));
    ignore.Add(new Item(3, 2));
    EXPECT_EQ(ignore.Count(), 1);
    EXPECT_EQ(ignore[0]->id, 1);

    SortedItems accept(TDuplicates::dupAccept);
    accept.Add(new Item(3, 1));
    accept.Add(new Item(9, 0));
    accept.Add(new Item(3, 2));
    ASSERT_EQ(accept.Count(), 3);
    EXPECT_EQ(accept[0]->id, 2);  // the newer one first
    EXPECT_EQ(accept[1]->id, 1);
  }
  EXPECT_EQ(live, 0);
}
