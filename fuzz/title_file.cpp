// The NIF title file on any bytes: both halves of the table, and the look-up by position.
#include "writers/nif/title_file.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "io/memory_source.hpp"
#include "texts/fields.hpp"

namespace {

using replypad::TitleHalf;
using Rows = std::array<replypad::TitleRow, replypad::kTitleRows>;

constexpr std::size_t kCodeMax = 8;
constexpr std::size_t kNameMax = 9;

void read_half(const std::string& bytes, TitleHalf half, Rows& rows) {
  replypad::MemorySource source(bytes);
  replypad::read_title_half(source, half, rows);
}

// Codes and names stand between quotes on one line, and each fits its room.
void check_text(const std::string& text, std::size_t room) {
  FUZZ_CHECK(text.size() <= room);
  FUZZ_CHECK(text.find_first_of(std::string_view("\"\n\0", 3)) == std::string::npos);
}

bool same_half(const Rows& a, const Rows& b, TitleHalf half) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (half == TitleHalf::hp && (a[i].hp_code != b[i].hp_code || a[i].hp_name != b[i].hp_name))
      return false;
    if (half == TitleHalf::pt && (a[i].pt_code != b[i].pt_code || a[i].pt_name != b[i].pt_name))
      return false;
  }
  return true;
}

// The name of the first row whose code is the position's first 8 bytes.
std::string expected_title(const Rows& rows, TitleHalf half, std::string_view position) {
  const std::string wanted = replypad::cut_text(position, kCodeMax);
  for (const replypad::TitleRow& row : rows) {
    const bool hp = half == TitleHalf::hp;
    if ((hp ? row.hp_code : row.pt_code) == wanted) return hp ? row.hp_name : row.pt_name;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::fuzz::FuzzInput input(data, size);
  const std::string position = input.field();
  const std::string bytes = input.rest();

  Rows hp_only;
  read_half(bytes, TitleHalf::hp, hp_only);
  Rows both;
  read_half(bytes, TitleHalf::pt, both);
  const Rows pt_only = both;
  read_half(bytes, TitleHalf::hp, both);
  // Each half is read on its own: reading one leaves the other as it was.
  FUZZ_CHECK(same_half(both, hp_only, TitleHalf::hp));
  FUZZ_CHECK(same_half(both, pt_only, TitleHalf::pt));

  for (const replypad::TitleRow& row : both) {
    check_text(row.hp_code, kCodeMax);
    check_text(row.hp_name, kNameMax);
    check_text(row.pt_code, kCodeMax);
    check_text(row.pt_name, kNameMax);
  }
  for (TitleHalf half : {TitleHalf::hp, TitleHalf::pt})
    FUZZ_CHECK(replypad::find_title(both, half, position) == expected_title(both, half, position));
  return 0;
}
