// Tests of --check over fakes: the editor it names (where its command comes from, the command line
// as a run builds it, with words for the names and the line), and a file it cannot read.
#include "driver/check.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fakes.hpp"

namespace replypad {
namespace {

#ifdef _WIN32
constexpr const char* kQuote = "\"";
#else
constexpr const char* kQuote = "'";
#endif

// The report's lines from "editor" on, up to the title file or the summary.
std::string editor_lines(const std::string& report) {
  const std::size_t from = report.find("\neditor");
  if (from == std::string::npos) return "(no editor line in: " + report + ")";
  const std::size_t to = report.find("\nno line", from + 1);
  return report.substr(from + 1, to == std::string::npos ? to : to - from);
}

TEST(CheckEditor, TheCommandAsARunBuildsIt) {
  const std::string q = kQuote;
  const std::string article = q + "<article file>" + q;
  const std::string pad = q + "<PAD file>" + q;
  const struct {
    const char* name;
    std::string qk_ctl, profile;
    std::map<std::string, std::string> environment;
    std::string expected;
  } cases[] = {
      {"EDIT: names it, at its line",
       "EDIT:vi\r\nEDIT:nano\r\n",
       "",
       {{"VISUAL", "vim"}},
       "editor (EDIT: at QK.CTL:2): nano +<line> " + pad + " " + article + "\n"},
      {"VISUAL without EDIT:",
       "",
       "",
       {{"VISUAL", "nano"}},
       "editor (from VISUAL): nano +<line> " + pad + " " + article + "\n"},
      {"an empty VISUAL gives way to EDITOR",
       "",
       "",
       {{"VISUAL", ""}, {"EDITOR", "vz"}},
       "editor (from EDITOR): vz " + article + " " + pad + "\n"},
      // PAD: gives a DOS editor its line.
      {"a DOS editor with PAD:",
       "EDIT:vz\r\n",
       "PAD:ON\r\n",
       {},
       "editor (EDIT: at QK.CTL:1): vz " + article + " " + pad + " -<line>\n"},
      {"placeholders of the user's own",
       "EDIT:ed --at={line} {pad}\r\n",
       "",
       {},
       "editor (EDIT: at QK.CTL:1): ed --at=<line> " + pad + "\n"},
      {"a UTF-8 copy",
       "EDIT:nano\r\nEDITUTF8:ON\r\n",
       "",
       {},
       "editor (EDIT: at QK.CTL:1): nano +<line> " + q + "<PAD file>.utf8.txt" + q + " " + article +
           "\n"
           "  it edits a UTF-8 copy of the PAD file, put back after it\n"},
      {"none set",
       "",
       "",
       {},
       "editor: none is set (EDIT:, VISUAL, EDITOR); a run writes the "
       "template and starts none\n"},
      {"batch mode starts none",
       "EDIT:vz\r\n",
       "IKATU:ON\r\n",
       {},
       "editor: none, in batch mode (IKATU:ON)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeRun fake;
    if (!c.qk_ctl.empty()) fake.files.files["QK.CTL"] = c.qk_ctl;
    if (!c.profile.empty()) fake.files.files["QKRTB.CTL"] = c.profile;
    fake.environment.values = c.environment;
    EXPECT_EQ(check_control_files({"-rtb"}, fake.services), 0);
    EXPECT_EQ(editor_lines(fake.terminal.output), c.expected);
  }
}

// A file that is there but cannot be read is named, with the error a run stops at; what a run
// would take from it after is not guessed at.
TEST(CheckFiles, AnUnreadableProfileIsNamedWithTheErrorARunStopsAt) {
  testing::FakeRun fake;
  fake.files.files["QK.CTL"] = "EDIT:vz\r\n";
  fake.files.files["QKRTB.CTL"] = "PAD:ON\r\n";
  fake.files.unreadable.insert("QKRTB.CTL");
  EXPECT_EQ(check_control_files({"-rtb"}, fake.services), 1);
  EXPECT_EQ(fake.terminal.output,
            "QK.CTL: QK.CTL\n"
            "  QK.CTL:1: EDIT:vz\n"
            "host profile QKRTB.CTL: QKRTB.CTL\n"
            "  a run stops here: cannot read control file 'QKRTB.CTL': Permission denied\n"
            "a run stops at the first error above\n");
  EXPECT_EQ(fake.errors.text, "");
}

}  // namespace
}  // namespace replypad
