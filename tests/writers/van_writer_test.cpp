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

}  // namespace
}  // namespace replypad
