// Tests of the VAN writer's own rules: the SIGSIK lookup and the double-byte-safe cut. The
// templates themselves are compared whole by the van_* end-to-end fixtures.
#include "writers/van_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace replypad {
namespace {

using Table = std::array<std::string, kSigRows>;

// A table as the profile leaves it: the given rows, every other one 79 "0".
Table table_with(const std::vector<std::pair<std::size_t, std::string>>& rows) {
  Table table;
  table.fill(std::string(kSigRowMax, '0'));
  for (const auto& [index, row] : rows) table[index] = row;
  return table;
}

// 21 bytes without a ";" before the key's column.
const std::string kLead = "SIG circle           ";

TEST(VanSigLookup, FourthFieldOfTheFirstRowHoldingTheKeyAtColumn21) {
  ASSERT_EQ(kLead.size(), 21u);
  const struct {
    const char* name;
    Table table;
    std::string key;
    std::string code;
  } cases[] = {
      // The first field runs from column 0 over the key to the first ";".
      {"fields P Q R S", table_with({{4, kLead + "CIRCLE1;P;Q;R;S"}}), "CIRCLE1", "R"},
      {"empty fields do not count", table_with({{4, kLead + "CIRCLE1;P;;Q;R"}}), "CIRCLE1", "R"},
      {"leading separators skipped", table_with({{0, ";;" + kLead.substr(2) + "CIRCLE1;P;Q;R"}}),
       "CIRCLE1", "R"},
      {"a run of separators", table_with({{0, kLead + "CIRCLE1;;;P;;;Q;;;R;;;"}}), "CIRCLE1", "R"},
      {"fewer than four fields", table_with({{0, kLead + "CIRCLE1;P;Q"}}), "CIRCLE1", ""},
      {"fourth field ends the row", table_with({{0, kLead + "CIRCLE1;P;Q;R"}}), "CIRCLE1", "R"},
      {"the first matching row wins",
       table_with({{2, kLead + "CIRCLE1;a;b;first"}, {3, kLead + "CIRCLE1;a;b;second"}}), "CIRCLE1",
       "first"},
      {"key one column early does not match",
       table_with({{0, kLead.substr(1) + "CIRCLE1;P;Q;R"}, {1, kLead + "CIRCLE1;x;y;z"}}),
       "CIRCLE1", "z"},
      {"the row need only begin with the key", table_with({{0, kLead + "CIRCLE12;P;Q;R"}}),
       "CIRCLE1", "R"},
      {"letter case counts", table_with({{0, kLead + "circle1;P;Q;R"}}), "CIRCLE1", "CIRCLE1"},
      {"no matching row: the key itself", table_with({{0, kLead + "OTHER;P;Q;R"}}), "CIRCLE1",
       "CIRCLE1"},
      {"row shorter than column 21", table_with({{0, "CIRCLE1;P;Q;R"}}), "CIRCLE1", "CIRCLE1"},
      // Unfilled rows are 79 zeros: one field, so no code.
      {"zero identifier meets an unfilled row", table_with({}), "0000", ""},
      {"empty key takes the first row", table_with({{0, "A;B;C;D;E"}}), "", "D"},
      {"row of separators only", table_with({{0, kLead + ";;;;;;;;"}}), "", ""},
      {"row cut at a NUL", table_with({{0, kLead + std::string("CIRCLE1;P;Q\0R", 13)}}), "CIRCLE1",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lookup_sig_code(c.table, c.key), c.code);
  }
}

TEST(VanDoubleByteCut, TrueOnlyWhenTheLastByteKeptOpensACharacter) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::size_t n;
    bool inside;
  } cases[] = {
      {"ABC", 2, false},
      {"A\x82\xa0", 2, true},   // あ begins at byte 1
      {"A\x82\xa0", 3, false},  // the cut falls after it
      {"\x82\xa0\x82\xa0", 3, true},
      {"\x82\xa0\x82\xa0", 4, false},
      // A second byte is never taken for a first byte, even in the first-byte range.
      {"\x81\x81", 2, false},
      {"\x81\x81\x81", 3, true},
      {"A\x81@B", 3, false},
      // The first-byte ranges 81-9F and E0-FC, and their neighbours.
      {"A\x80", 2, false},
      {"A\x81", 2, true},
      {"A\x9f", 2, true},
      {"A\xa0", 2, false},
      {"A\xb1", 2, false},  // half-width katakana is one byte
      {"A\xdf", 2, false},
      {"A\xe0", 2, true},
      {"A\xfc", 2, true},
      {"A\xfd", 2, false},
      // Past its end the text reads as NULs: a last first byte takes a NUL as its second.
      {"\x82", 1, true},
      {"\x82", 5, false},
      {"AB", 26, false},
      {"", 26, false},
      {"\x82\xa0", 0, false},
      {"A\0\x82"s, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text) + " cut after " + std::to_string(c.n));
    EXPECT_EQ(ends_inside_double_byte(c.text, c.n), c.inside);
  }
}

}  // namespace
}  // namespace replypad
