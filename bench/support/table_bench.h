// Shared by the benchmarks that write a table of their own: the table created from the fields
// and tags given (the tags in its production index) and opened exclusively.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

struct BenchField {
  const char* name;
  char type;
  int length;
  int decimals = 0;
};

// Answers the fields of the open table in the order given.
inline std::vector<TField*> CreateBenchTable(
    dbe::TTable& t, std::initializer_list<BenchField> fields,
    std::initializer_list<std::pair<const char*, const char*>> tags) {
  for (const BenchField& f : fields) t.DBFFieldDefs().Add(f.name, f.type, f.length, f.decimals);
  for (const auto& [name, expression] : tags) t.IndexDefs().Add(name, expression);
  t.CreateTable();
  t.SetExclusive(true);
  t.Open();
  std::vector<TField*> open;
  for (const BenchField& f : fields) open.push_back(t.FieldByName(f.name));
  return open;
}
