// The images a held table keeps answer as a map of record number to image would, through
// growth, erasures that shift the keys after them, and clears.
#include "platform/dbe/heldrecords.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace dbe {
namespace {

std::string ImageOf(uint32_t recNo, uint32_t version, size_t len) {
  std::string s(len, char('a' + recNo % 26));
  const std::string tag = std::to_string(recNo) + ":" + std::to_string(version);
  s.replace(0, std::min(len, tag.size()), tag.substr(0, len));
  return s;
}

void ExpectSame(THeldRecords& held, const std::unordered_map<uint32_t, std::string>& model,
                uint32_t maxRec) {
  ASSERT_EQ(held.size(), model.size());
  for (uint32_t r = 0; r <= maxRec; ++r) {
    const auto m = model.find(r);
    ASSERT_EQ(held.count(r), m != model.end() ? 1u : 0u) << r;
    const auto it = held.find(r);
    ASSERT_EQ(it != held.end(), m != model.end()) << r;
    if (m != model.end()) {
      EXPECT_EQ(std::string(it->second.data(), m->second.size()), m->second) << r;
    }
  }
}

TEST(HeldRecords, AnswerAsAMapThroughPutsErasuresAndClears) {
  struct TCase {
    uint32_t maxRec;  // few: the probes collide and erasures shift long runs
    size_t len;
    int steps;
  };
  for (const TCase c : {TCase{40, 7, 4000}, TCase{3000, 53, 30000}, TCase{200000, 300, 20000}}) {
    SCOPED_TRACE(c.maxRec);
    THeldRecords held;
    std::unordered_map<uint32_t, std::string> model;
    std::mt19937 rng(c.maxRec);
    for (int step = 0; step < c.steps; ++step) {
      const uint32_t r = std::uniform_int_distribution<uint32_t>(0, c.maxRec)(rng);
      const std::string image = ImageOf(r, uint32_t(step), c.len);
      switch (std::uniform_int_distribution<int>(0, 19)(rng)) {
        case 0:
          if (step % 97 == 0) {
            held.clear();
            model.clear();
          }
          break;
        case 1: case 2: case 3: case 4: case 5:
          held.erase(r);
          model.erase(r);
          break;
        case 6: case 7: case 8: case 9: case 10: case 11:
          held.try_emplace(r, image.data(), image.size());
          if (r != 0) model.try_emplace(r, image);
          break;
        default:
          held[r].assign(image.data(), image.size());
          if (r != 0) model[r] = image;
      }
      if (step % 1000 == 999) ExpectSame(held, model, std::min<uint32_t>(c.maxRec, 5000));
    }
    ExpectSame(held, model, std::min<uint32_t>(c.maxRec, 5000));
    for (const auto& [r, image] : model)
      ASSERT_EQ(std::string(held[r].data(), image.size()), image) << r;
  }
}

TEST(HeldRecords, ImagesOfAnotherLengthReplaceTheOthers) {
  THeldRecords held;
  const std::string a = ImageOf(5, 0, 10), b = ImageOf(6, 0, 20);
  held[5].assign(a.data(), a.size());
  held[6].assign(b.data(), b.size());
  EXPECT_EQ(held.size(), 1u);
  EXPECT_EQ(held.count(5), 0u);
  EXPECT_EQ(std::string(held[6].data(), b.size()), b);
}

}  // namespace
}  // namespace dbe
