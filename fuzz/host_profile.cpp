// Host profiles on any bytes: every value kept must fit its field and stay one line.
#include "driver/host_profile.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "io/memory_source.hpp"

namespace {

using replypad::HostProfile;

void parse_into(std::string bytes, HostProfile& profile) {
  replypad::MemorySource source(std::move(bytes));
  replypad::parse_host_profile(source, profile);
}

HostProfile parse(std::string bytes) {
  HostProfile profile;
  parse_into(std::move(bytes), profile);
  return profile;
}

// A LF would split the PAD line the value lands in; a NUL ended the C-string field it was.
void check_value(const std::string& value, std::size_t room) {
  FUZZ_CHECK(value.size() <= room);
  FUZZ_CHECK(value.find_first_of(std::string_view("\n\0", 2)) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const HostProfile profile = parse(bytes);

  check_value(profile.quote_mark, replypad::kQuoteMarkMax);
  check_value(profile.nickname, replypad::kNicknameMax);
  check_value(profile.my_id, replypad::kMyIdMax);
  for (const std::string& line : profile.mae_lines) check_value(line, replypad::kControlValueMax);
  for (const std::string& line : profile.ato_lines) check_value(line, replypad::kControlValueMax);
  for (const std::string& row : profile.sig_table) check_value(row, replypad::kSigRowMax);

  // What a profile sets depends on its lines alone: read twice, it sets the same.
  HostProfile twice = profile;
  parse_into(bytes, twice);
  FUZZ_CHECK(twice == profile);
  // A Ctrl-Z ends the file.
  FUZZ_CHECK(parse(bytes + "\x1a"
                           "PAD:ON\r\nMAE:\r\nafter\r\n") == profile);
  return 0;
}
