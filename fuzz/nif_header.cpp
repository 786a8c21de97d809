// The NIF header recognisers and header fields on the first two lines of any article.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "writers/nif/header_recognisers.hpp"
#include "writers/nif/nif_writer.hpp"

namespace {

using replypad::NifHeaderKind;

constexpr std::size_t kArticleRead = 255;
// No layout looks past this column.
constexpr std::size_t kLastTestedColumn = 53;

// The layout of the first recogniser that fits, asked one by one.
NifHeaderKind first_fitting(std::string_view line) {
  using Recogniser = bool (*)(std::string_view);
  const std::array<std::pair<Recogniser, NifHeaderKind>, 6> in_order{{
      {replypad::is_short_pair_header, NifHeaderKind::ShortPair},
      {replypad::is_long_pair_header, NifHeaderKind::LongPair},
      {replypad::is_sender_date_header, NifHeaderKind::SenderDate},
      {replypad::is_sender_full_date_header, NifHeaderKind::SenderDate},
      {replypad::is_bracket_date_header, NifHeaderKind::BracketDate},
      {replypad::is_short_date_header, NifHeaderKind::ShortDate},
  }};
  for (const auto& [fits, kind] : in_order)
    if (fits(line)) return kind;
  return NifHeaderKind::NoHeader;
}

// A field goes into a PAD line of its own: a LF in it would split that line. (A CR before the
// last one of a header line stays: only the last CR ends the copy.)
void check_field(const std::string& field, std::size_t room) {
  FUZZ_CHECK(field.size() <= room);
  FUZZ_CHECK(field.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::MemorySource source(std::string(reinterpret_cast<const char*>(data), size));
  replypad::LineReader article(source, replypad::LineMode::binary);
  std::string line1, line2;
  article.read_line(line1, kArticleRead);
  article.read_line(line2, kArticleRead);

  const NifHeaderKind kind = replypad::recognise_nif_header(line1);
  FUZZ_CHECK(kind == first_fitting(line1));
  // The layouts are fixed columns: the bytes after the last one tested do not count.
  if (line1.size() > kLastTestedColumn + 1) {
    std::string changed = line1;
    for (std::size_t i = kLastTestedColumn + 1; i < changed.size(); ++i)
      changed[i] = changed[i] == ' ' ? 'x' : ' ';
    FUZZ_CHECK(replypad::recognise_nif_header(changed) == kind);
  }

  const std::string copy1 = replypad::nif_header_copy(line1, replypad::kNifFirstCopyWidth);
  const std::string copy2 = replypad::nif_header_copy(line2, replypad::kNifSecondCopyWidth);
  FUZZ_CHECK(copy1.size() == replypad::kNifFirstCopyWidth);
  FUZZ_CHECK(copy2.size() == replypad::kNifSecondCopyWidth);
  // A copy is the line's text: it ends at a NUL, as the C string it was, and before the line end.
  for (const std::string* copy : {&copy1, &copy2})
    FUZZ_CHECK(copy->find_first_of(std::string_view("\n\0", 2)) == std::string::npos);

  const replypad::NifFields fields = replypad::nif_fields(kind, copy1, copy2);
  check_field(fields.article_number, 5);
  check_field(fields.quote_number, 5);
  check_field(fields.sender_id, 8);
  check_field(fields.mail_subject, 40);
  check_field(fields.pt_subject, 39);
  check_field(fields.com_subject, 40);
  check_field(fields.message_code, 2);
  return 0;
}
