// Each host's template writer on any article, position string, profile, title file, key and
// PAD file, run as the driver runs it, over the in-memory fakes of the unit tests.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "driver/host_profile.hpp"
#include "fuzz_input.hpp"
#include "io/control_text.hpp"
#include "io/line_reader.hpp"
#include "io/memory_source.hpp"
#include "pad/fixed_lines.hpp"
#include "support/fakes.hpp"
#include "texts/fields.hpp"
#include "writers/big_writer.hpp"
#include "writers/erk_writer.hpp"
#include "writers/nif/nif_writer.hpp"
#include "writers/rtb_writer.hpp"
#include "writers/van_writer.hpp"

namespace {

using replypad::HostKind;
using replypad::TemplateResult;

constexpr const char* kArticlePath = "/log/ART.TXT";
constexpr const char* kPadPath = "/home/u/REPLY.PAD";
constexpr const char* kTitlePath = "/ctl/wnif.dat";

struct Host {
  HostKind kind;
  TemplateResult (*write)(replypad::Run&);
};
constexpr Host kHosts[] = {
    {HostKind::Rtb, replypad::write_rtb_template}, {HostKind::Erk, replypad::write_erk_template},
    {HostKind::Big, replypad::write_big_template}, {HostKind::Van, replypad::write_van_template},
    {HostKind::Nif, replypad::write_nif_template},
};

// The byte after the host: what the PAD file, the title file and the terminal are like.
constexpr std::uint8_t kPadExists = 1;
constexpr std::uint8_t kTitleFileExists = 2;
constexpr std::uint8_t kResizeFirst = 4;  // the window changes size while the question waits
constexpr std::uint8_t kNoKey = 8;        // the input ends before a key is pressed
// Bits 4 and 5: a pipe, xterm in UTF-8, xterm in Shift JIS, a dumb terminal.
constexpr int kTerminalShift = 4;

replypad::TerminalTraits traits_for(std::uint8_t flags) {
  replypad::TerminalTraits traits;
  switch ((flags >> kTerminalShift) & 3) {
    case 1:
      traits = {.interactive = true, .charset = "UTF-8", .term = "xterm"};
      break;
    case 2:
      traits = {.interactive = true, .charset = "SHIFT_JIS", .term = "xterm"};
      break;
    case 3:
      traits = {.interactive = true, .charset = "UTF-8", .term = "dumb"};
      break;
    default:
      break;
  }
  return traits;
}

// Bytes with a former Ctrl-Z taken off: what an append must leave in front of the template.
std::string kept_part(std::string former) {
  if (!former.empty() && former.back() == '\x1a') former.pop_back();
  return former;
}

// Every LF ends a CR LF pair, and the template ends with one: no line is split or left open.
bool whole_lines(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  return bytes.empty() || bytes.ends_with("\r\n");
}

// The article facts show in fixed lines through the macros: each fits its field, on one line.
void check_fact(const std::string& fact, std::size_t room) {
  FUZZ_CHECK(fact.size() <= room);
  FUZZ_CHECK(fact.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replypad::fuzz::FuzzInput input(data, size);
  const Host& host = kHosts[input.byte() % std::size(kHosts)];
  const std::uint8_t flags = input.byte();
  const std::string key = input.field();
  const std::string position = replypad::cut_text(input.field(), replypad::kPositionMax);
  const std::string profile_bytes = input.field();
  const std::string title_file = input.field();
  const std::string pad_before = input.field();
  const std::string article_bytes = input.rest();

  replypad::testing::FakeRun fake;
  fake.terminal.fake_traits = traits_for(flags);
  // The console takes its mode from the terminal when it is made, so the run is made now.
  replypad::Run run(fake.services);
  fake.terminal.rows = 40;
  fake.terminal.rows_after_resize = 30;
  if (flags & kResizeFirst) fake.terminal.presses.push_back({replypad::KeyRead::Kind::resized, {}});
  if (!(flags & kNoKey)) fake.terminal.presses.push_back({replypad::KeyRead::Kind::key, key});

  std::optional<std::string> pad_file;
  if (flags & kPadExists) pad_file = pad_before;
  if (pad_file) fake.files.files[kPadPath] = *pad_file;
  if (flags & kTitleFileExists) fake.files.files[kTitlePath] = title_file;
  fake.files.files[kArticlePath] = article_bytes;

  // As the driver reads the profile: UTF-8 converted first; one that cannot be ends the run.
  const replypad::ControlText profile_text = replypad::control_text_from_bytes(profile_bytes);
  if (profile_text.problem != replypad::ControlText::Problem::none) return 0;
  replypad::MemorySource profile_source(profile_text.bytes);
  replypad::parse_host_profile(profile_source, run.profile);

  run.state.host_kind = host.kind;
  run.state.position = position;
  run.state.pad_path = kPadPath;
  run.state.title_file_path = kTitlePath;
  if (host.kind == HostKind::Nif && !replypad::read_nif_titles(run)) return 0;

  replypad::IoStatus status;
  auto article_source = fake.files.open_for_reading(kArticlePath, status);
  FUZZ_CHECK(article_source != nullptr);
  replypad::LineReader article(*article_source, replypad::LineMode::binary);
  run.article_file = &article;

  // What the fake disk holds besides the PAD file; a run must leave nothing else behind.
  std::set<std::string> others;
  for (const auto& [path, bytes] : fake.files.files)
    if (path != kPadPath) others.insert(path);
  const auto nothing_left_behind = [&] {
    std::set<std::string> now;
    for (const auto& [path, bytes] : fake.files.files)
      if (path != kPadPath) now.insert(path);
    return now == others;
  };

  const TemplateResult result = host.write(run);
  // One question at most, answered by one key (a resize only draws it again).
  const std::size_t reads = fake.terminal.read_with.size();
  FUZZ_CHECK(reads == 0 || reads == (flags & kResizeFirst ? 2u : 1u));
  // Once answered, the question leaves nothing that a signal would have to tidy up.
  FUZZ_CHECK(fake.terminal.exit_sequence.empty());
  // Nothing here can fail: the fake disk takes every byte.
  FUZZ_CHECK(result != TemplateResult::failed);

  const replypad::ArticleInfo& facts = run.article;
  if (position.find('\n') == std::string::npos) {
    check_fact(facts.article_number, replypad::kArticleNumberMax);
    check_fact(facts.sender_id, replypad::kSenderIdMax);
    check_fact(facts.title, replypad::kTitleMax);
    check_fact(facts.board_code, replypad::kBoardCodeMax);
  }

  if (!run.pad) {
    // Cancelled, or nothing to write: the PAD file is as it was, or still does not exist.
    FUZZ_CHECK(fake.files.files.count(kPadPath) == (pad_file ? 1u : 0u));
    if (pad_file) FUZZ_CHECK(fake.files.files[kPadPath] == *pad_file);
    FUZZ_CHECK(!fake.files.pad_locked);
    FUZZ_CHECK(nothing_left_behind());
    return 0;
  }

  // The PAD file is opened only once a key has picked a reply.
  FUZZ_CHECK(result == TemplateResult::written);
  const replypad::ConsoleMode mode = replypad::console_mode(fake.terminal.traits());
  const int pressed = flags & kNoKey ? replypad::kKeyEscape : replypad::key_code(key, mode.keys);
  FUZZ_CHECK(pressed == replypad::kKeyEnter || (pressed >= '0' && pressed <= '9'));
  FUZZ_CHECK(reads != 0 && fake.terminal.presses.empty());

  // The closing lines and the commit, as the driver does them.
  if (run.state.host_kind != HostKind::Erk) replypad::write_ato_block(run);
  const replypad::IoStatus written = run.pad->commit();
  FUZZ_CHECK(written.ok);
  run.pad.reset();
  FUZZ_CHECK(!fake.files.pad_locked);
  FUZZ_CHECK(nothing_left_behind());

  // Only ever appended: the former bytes stand in front of the template. An empty template may
  // leave a former Ctrl-Z where it was.
  const std::string& after = fake.files.files[kPadPath];
  if (pad_file && after == *pad_file) return 0;
  const std::string kept = kept_part(pad_file.value_or(""));
  FUZZ_CHECK(after.starts_with(kept));
  if (!run.profile.sansyo && position.find('\n') == std::string::npos)
    FUZZ_CHECK(whole_lines(std::string_view(after).substr(kept.size())));
  return 0;
}
