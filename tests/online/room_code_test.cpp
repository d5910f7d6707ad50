// Room codes and seat tokens: their alphabet, their spread, and what a typed code folds to.
#include "online/room_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

TEST(RoomCode, UsesOnlyTheReadableAlphabetAndEveryLetterOfIt) {
  std::map<char, int> seen;
  std::set<std::string> codes;
  for (int i = 0; i < 2000; ++i) {
    const std::optional<std::string> code = online::newRoomCode();
    ASSERT_TRUE(code);
    ASSERT_EQ(code->size(), online::kCodeLength);
    for (const char c : *code) {
      EXPECT_EQ(online::kCodeAlphabet.find(c) != std::string_view::npos, true) << *code;
      ++seen[c];
    }
    codes.insert(*code);
  }
  for (const char c : std::string_view("0O1I")) EXPECT_EQ(seen.count(c), 0u) << c;
  // 16,000 letters over 32: every letter turns up (a letter never drawn would mean lost bits).
  EXPECT_EQ(seen.size(), 32u);
  // 40 bits: two thousand codes never repeat in practice (the chance is about 2e-6).
  EXPECT_EQ(codes.size(), 2000u);
  EXPECT_GE(online::kCodeLength * 5, 30u);
}

TEST(RoomCode, TokensAreHexAndDiffer) {
  const auto a = online::newSeatToken(), b = online::newSeatToken();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
}

// The source gives at most 256 bytes a call: a longer fill is made of several, and every part of
// it is filled (a part left as it was would be bytes anyone could foresee).
TEST(RoomCode, ALongFillIsRandomToItsEnd) {
  std::vector<unsigned char> a(1000, 0), b(1000, 0);
  ASSERT_TRUE(online::secureRandomBytes(a.data(), a.size()));
  ASSERT_TRUE(online::secureRandomBytes(b.data(), b.size()));
  for (size_t from = 0; from < a.size(); from += 250) {
    const size_t to = std::min(a.size(), from + 250);
    EXPECT_FALSE(std::equal(a.begin() + from, a.begin() + to, b.begin() + from)) << "bytes " << from << " to " << to;
    EXPECT_NE(std::count(a.begin() + from, a.begin() + to, 0), static_cast<long>(to - from)) << from;
  }
}

TEST(RoomCode, TypedCodesFoldOrAreRefused) {
  struct Case {
    const char* typed;
    const char* code;  // empty: refused
  };
  const Case cases[] = {
      {"ABCD2345", "ABCD2345"}, {"abcd2345", "ABCD2345"}, {"abcd-2345", "ABCD2345"}, {" AB CD 23 45 ", "ABCD2345"},
      {"ABCD234", ""},          {"ABCD23456", ""},        {"ABCD234O", ""},          {"ABCD2341", ""},
      {"ABCDI345", ""},         {"", ""},                 {"ABCD234\xc3\x89", ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got = online::normalizeRoomCode(c.typed);
    if (std::string(c.code).empty())
      EXPECT_FALSE(got) << c.typed;
    else
      EXPECT_EQ(got.value_or("(refused)"), c.code) << c.typed;
  }
}

}  // namespace
