// End to end: replypad --check through a pipe, on control files that hold each kind of line a run
// passes over, on clean ones, and where there are none; the shipped examples check clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "writers/hosts.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(REPLYPAD_E2E_DIR).parent_path().parent_path() / "examples";

#ifdef _WIN32
constexpr const char* kQuote = "\"";  // as cmd takes a name
#else
constexpr const char* kQuote = "'";  // as /bin/sh takes a name
#endif

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The program's output with the run directory as "{dir}" and paths written with "/", so that one
// expectation serves every machine.
std::string portable(std::string text, const fs::path& dir) {
  text = replaced(text, fs::canonical(dir).string(), "{dir}");
  text = replaced(text, dir.string(), "{dir}");
#ifdef _WIN32
  text = replaced(text, "\\", "/");
#endif
  return text;
}

ChildResult run_check(const fs::path& dir, const std::vector<std::string>& args) {
  ChildOptions options;
  options.argv = {REPLYPAD_BINARY, "--check"};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.directory = dir;
  options.environment = base_environment({});
  // Along PATH a directory of the run's own, which holds no control file: the search is told.
  options.environment["PATH"] = (dir / "cfg").string();
  return run_child(options);
}

TEST(Check, ToldThroughAPipe) {
  const std::string q = kQuote;
  const std::string vz_command =
      "vz " + q + "<article file>" + q + " " + q + "<PAD file>" + q + " -<line>";
  const struct {
    const char* name;
    std::vector<std::string> args;
    Files files;
    std::string out;  // "{dir}" the run directory
    int status = 0;
    std::string err = {};
  } cases[] = {
      // "太郎" and "さん" in Shift JIS stay the profile's own bytes through a pipe.
      {"a clean profile",
       {"-rtb"},
       {{"QK.CTL", "; the viewer's\r\nEDIT:vz\r\n"},
        {"QKRTB.CTL",
         "; RTB profile\r\nPAD:ON\r\nNICKNAME:\x91\xbe\x98\x59\r\n comment\r\n\r\n"
         "MAE:\r\n*I*\x82\xb3\x82\xf1\r\n\r\n"}},
       "QK.CTL: {dir}/QK.CTL\n"
       "  QK.CTL:2: EDIT:vz\n"
       "host profile QKRTB.CTL: {dir}/QKRTB.CTL\n"
       "  QKRTB.CTL:2: PAD:ON\n"
       "  QKRTB.CTL:3: NICKNAME:\x91\xbe\x98\x59\n"
       "  QKRTB.CTL:6: MAE:\n"
       "  QKRTB.CTL:7: MAE: line 1: *I*\x82\xb3\x82\xf1\n"
       "editor (EDIT: at QK.CTL:2): " +
           vz_command +
           "\n"
           "no line is ignored\n"},
      {"every kind of line passed over",
       {"-cQKBAD", "-rtb"},
       {{"QK.CTL", "edit:vi\r\nEDIT:vz\r\n"},
        {"QKBAD.CTL", "pad:on\r\nPAD: ON\r\n  NICKNAME:taro\r\nCOLOR:red\r\nMYID:" +
                          std::string(80, 'x') + "\r\n"}},
       "QK.CTL: {dir}/QK.CTL\n"
       "  QK.CTL:1: edit:vi\n"
       "      ignored: the key is EDIT:, in capitals\n"
       "  QK.CTL:2: EDIT:vz\n"
       "host profile QKBAD.CTL: {dir}/QKBAD.CTL\n"
       "  QKBAD.CTL:1: pad:on\n"
       "      ignored: the key is PAD:, in capitals\n"
       "  QKBAD.CTL:2: PAD: ON\n"
       "      ignored: no blank may stand between PAD: and its value\n"
       "  QKBAD.CTL:3:   NICKNAME:taro\n"
       "      ignored: NICKNAME: counts only at the start of a line\n"
       "  QKBAD.CTL:4: COLOR:red\n"
       "      ignored: no such key (a line that begins with a blank is a comment)\n"
       "  QKBAD.CTL:5: MYID:" +
           std::string(74, 'x') +
           "\n"
           "  QKBAD.CTL:5: xxxxxx\n"
           "      ignored: the rest of a line longer than 79 bytes, read as a line of its own\n"
           // Without PAD: a DOS editor gets no line to open at.
           "editor (EDIT: at QK.CTL:2): vz " +
           q + "<article file>" + q + " " + q + "<PAD file>" + q +
           "\n"
           "6 lines are ignored\n",
       1},
      // A UTF-8 profile: "太郎" converts, "é" has no Shift JIS form and keeps its UTF-8 bytes.
      {"a character without a Shift JIS form stops a run",
       {"-cQKUTF"},
       {{"QKUTF.CTL", "NICKNAME:\xe5\xa4\xaa\xe9\x83\x8e\r\nMYID:\xc3\xa9\r\n"}},
       "QK.CTL: none found, in any letter case; looked in:\n"
       "  the current directory, {dir}\n"
       "  {dir}/cfg/\n"
       "host profile QKUTF.CTL: {dir}/QKUTF.CTL\n"
       "  QKUTF.CTL:2: MYID:\xc3\xa9\n"
       "      a character of this line has no Shift JIS form\n"
       "  a run stops here: cannot read control file 'QKUTF.CTL': line 2 has a character without "
       "a Shift JIS form\n"
       "1 line is ignored\n"
       "a run stops at the first error above\n",
       1},
      {"none found",
       {"-van"},
       {},
       "QK.CTL: none found, in any letter case; looked in:\n"
       "  the current directory, {dir}\n"
       "  {dir}/cfg/\n"
       "host profile QKVAN.CTL: none found, in any letter case (a run takes the default "
       "settings); looked in:\n"
       "  the current directory, {dir}\n"
       "  {dir}/cfg/\n"
       "editor: none is set (EDIT:, VISUAL, EDITOR); a run writes the template and starts none\n"
       "no line is ignored\n"},
      // "一般" in Shift JIS.
      {"the NIF title file",
       {"-nif"},
       {{"QK.CTL", "EDIT:vz\r\nWTITLE:3\r\nWFILEB:titles.dat\r\n"},
        {"QKNIF.CTL", "PAD:ON\r\n"},
        {"titles.dat", "\"GENE\" \"\x88\xea\x94\xca\"\t4\r\n\"X\" \"y\"\t9\r\n"}},
       "QK.CTL: {dir}/QK.CTL\n"
       "  QK.CTL:1: EDIT:vz\n"
       "  QK.CTL:2: WTITLE:3\n"
       "  QK.CTL:3: WFILEB:titles.dat\n"
       "host profile QKNIF.CTL: {dir}/QKNIF.CTL\n"
       "  QKNIF.CTL:1: PAD:ON\n"
       "editor (EDIT: at QK.CTL:1): " +
           vz_command +
           "\n"
           "NIF title file: {dir}/titles.dat\n"
           "  titles.dat:1: *HP row 1: \"GENE\" \"\x88\xea\x94\xca\"\t4\n"
           "  titles.dat:2: \"X\" \"y\"\t9\n"
           "      ignored: the marker is neither 4 (*HP), 6 (*PT) nor two blanks (both)\n"
           "1 line is ignored\n",
       1},
      {"an argument a check does not take",
       {"-rtb", "article.txt"},
       {},
       "",
       2,
       "replypad: --check takes a host switch and -c<profile> only, not 'article.txt'\n"
       "usage: replypad --check [-rtb|-erk|-big|-van|-nif] [-c<profile>]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_files(dir.path(), c.files);
    const ChildResult result = run_check(dir.path(), c.args);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(portable(result.stdout_bytes, dir.path()), c.out);
    EXPECT_EQ(result.stderr_bytes, c.err);
    // A check reads; it writes nothing anywhere.
    EXPECT_EQ(files_below(dir.path()), c.files);
  }
}

// What the project ships as a user's starting point must be what a run reads without a word.
TEST(Check, TheExamplesPassOverNoLine) {
  for (const Host& host : hosts()) {
    SCOPED_TRACE(host.name);
    const ChildResult result = run_check(kExamples / host.name, {"-" + std::string(host.name)});
    EXPECT_EQ(result.exit_status, 0) << result.stdout_bytes;
    EXPECT_TRUE(result.stdout_bytes.ends_with("no line is ignored\n")) << result.stdout_bytes;
  }
}

}  // namespace
}  // namespace replypad::testing
