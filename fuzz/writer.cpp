// Each host's template on any article, position string, profile, title file, key and PAD file,
// made by the driver's own steps over the in-memory fakes of the unit tests.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "driver/run.hpp"
#include "fuzz_input.hpp"
#include "support/fakes.hpp"
#include "texts/fields.hpp"
#include "writers/hosts.hpp"

namespace {

using replypad::TemplateOutcome;

constexpr const char* kArticlePath = "/log/ART.TXT";
constexpr const char* kPadPath = "/home/u/REPLY.PAD";
// Without QK.CTL the profile and the title file are looked for in the current directory.
constexpr const char* kTitlePath = "wnif.dat";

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
  const std::span<const replypad::Host> hosts = replypad::hosts();
  const replypad::Host& host = hosts[input.byte() % hosts.size()];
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
  fake.files.files[std::string(host.default_profile) + ".CTL"] = profile_bytes;

  run.state.position = position;
  run.state.article_path = kArticlePath;
  run.state.pad_path = kPadPath;
  // A profile or a title file that cannot be converted ends the run before any question.
  if (!replypad::read_settings(run, &host)) return 0;
  FUZZ_CHECK(replypad::find_template_lines(run, &host));
  replypad::Result<std::unique_ptr<replypad::ByteSource>> article = replypad::open_article(run);
  FUZZ_CHECK(article.ok());
  const replypad::RunState settled = run.state;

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

  const replypad::Result<TemplateOutcome> outcome =
      replypad::write_host_template(run, &host, **article);
  if (!outcome) {
    // Only the title file, read before the question, can fail on the fake disk.
    FUZZ_CHECK(host.name == "nif" && fake.terminal.read_with.empty());
    return 0;
  }
  // One question at most, answered by one key (a resize only draws it again).
  const std::size_t reads = fake.terminal.read_with.size();
  FUZZ_CHECK(reads == 0 || reads == (flags & kResizeFirst ? 2u : 1u));
  // Once answered, the question leaves nothing that a signal would have to tidy up.
  FUZZ_CHECK(fake.terminal.exit_sequence.empty());
  // The writer changes none of the run's settings but the board name of a BIG position string.
  if (host.name != "big") FUZZ_CHECK(run.state == settled);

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
  FUZZ_CHECK(*outcome == TemplateOutcome::written);
  const replypad::ConsoleMode mode = replypad::console_mode(fake.terminal.traits());
  const int pressed = flags & kNoKey ? replypad::kKeyEscape : replypad::key_code(key, mode.keys);
  FUZZ_CHECK(pressed == replypad::kKeyEnter || (pressed >= '0' && pressed <= '9'));
  FUZZ_CHECK(reads != 0 && fake.terminal.presses.empty());

  // Nothing here can fail: the fake disk takes every byte.
  FUZZ_CHECK(replypad::commit_template(run));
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
