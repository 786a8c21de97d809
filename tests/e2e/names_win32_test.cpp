// Names on Windows: those outside the ANSI code page reach the files and the editor as the user
// typed them, from the command line and from QK.CTL alike; one that UTF-8 cannot hold is an
// error; and one that cmd would change on the editor's command line (it expands %NAME% even
// between double quotes, and a '"' ends the quotes) is refused before the question.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "support/windows_paths.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

// The names here are UTF-8, as the program keeps them; std::filesystem takes a narrow string
// in another encoding on Windows.
fs::path named(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Every file below `root`, by its path inside it in UTF-8 with "/".
std::set<std::string> names_below(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::u8string name = fs::relative(entry.path(), root).generic_u8string();
    names.emplace(name.begin(), name.end());
  }
  return names;
}

constexpr const char* kArticle = "Subject : hello\r\nbody\r\n";

// A run directory with the control files, the article under `article`, an editor "vz" that
// records its arguments in editor.log beside the directory, and Enter as the key.
class NamedRun {
 public:
  NamedRun(const std::string& article, const std::string& pad,
           const std::string& qk_ctl = "EDIT:vz\r\n") {
    write_file(dir() / "QK.CTL", qk_ctl);
    write_file(dir() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir() / named(article), kArticle);
    fs::create_directories(bin());
    fs::copy_file(REPLYPAD_RECORDING_EDITOR, bin() / "vz.exe");
    options.argv = {REPLYPAD_PINNED, "-rtb", "-fGENE0042TARO000001", article, pad};
    options.directory = dir();
    options.environment = base_environment({utf8_of(bin())});
    options.environment["REPLYPAD_EDITOR_LOG"] = utf8_of(log());
    options.stdin_bytes = "\r";
  }

  fs::path dir() const { return temp_.path() / "run"; }
  fs::path bin() const { return temp_.path() / "bin"; }
  fs::path log() const { return temp_.path() / "editor.log"; }
  std::string editor_log() const { return fs::exists(log()) ? read_file(log()) : "(no editor)"; }

  ChildOptions options;

 private:
  TempDir temp_;
};

// What a run with plain ASCII names writes and gives the editor: the names aside, the same
// must come of every other name.
struct Reference {
  std::string pad;
  std::vector<std::string> editor;  // the program's name, the article, the PAD file, the line
};

Reference reference_run() {
  NamedRun run("article.txt", "reply.pad");
  const ChildResult result = run_child(run.options);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_bytes;
  Reference reference{read_file(run.dir() / "reply.pad"), {}};
  std::string line;
  for (char c : run.editor_log()) {
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    reference.editor.push_back(line);
    line.clear();
  }
  if (reference.editor.size() != 4 || reference.editor[1] != "article.txt")
    ADD_FAILURE() << "the editor got " << run.editor_log();
  return reference;
}

std::string log_with(const Reference& reference, const std::string& article,
                     const std::string& pad) {
  return reference.editor.at(0) + "\n" + article + "\n" + pad + "\n" + reference.editor.at(3) +
         "\n";
}

TEST(WindowsNames, NamesOutsideTheCodePageReachTheFilesAndTheEditorUnchanged) {
  const Reference reference = reference_run();
  ASSERT_FALSE(HasFailure());
  // Whatever the ANSI code page, some of these have no form in it: 1252 lacks the kana and
  // kanji, 932 the accented letters, and none has the emoji. A "best fit" would have named
  // "cafe.txt", "resume.pad" or "??.pad".
  const struct {
    const char* article;
    const char* pad;
    const char* subdirectory;  // made first; empty: none
  } cases[] = {
      {"café.txt", "résumé.pad", ""},
      {"article.txt", "返信.pad", ""},
      {"記事 😀.txt", "返信 😀.pad", ""},
      {"café.txt", "下書き\\résumé.pad", "下書き"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pad);
    NamedRun run(c.article, c.pad);
    if (*c.subdirectory != '\0') fs::create_directories(run.dir() / named(c.subdirectory));
    const ChildResult result = run_child(run.options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.stderr_bytes, "");
    std::string pad_name = c.pad;
    for (char& ch : pad_name)
      if (ch == '\\') ch = '/';
    EXPECT_EQ(names_below(run.dir()),
              (std::set<std::string>{"QK.CTL", "QKRTB.CTL", c.article, pad_name}));
    EXPECT_EQ(read_file(run.dir() / named(pad_name)), reference.pad);
    EXPECT_EQ(run.editor_log(), log_with(reference, c.article, c.pad));
  }
}

// How a test writes a name that UTF-8 cannot hold: the child runner passes a surrogate written
// as its three bytes on as that lone UTF-16 unit.
constexpr const char* kLoneHighSurrogate = "\xed\xa0\x80";  // U+D800
constexpr const char* kLoneLowSurrogate = "\xed\xbf\xbf";   // U+DFFF

TEST(WindowsNames, ANameUtf8CannotHoldIsAnErrorAndNamesNoFile) {
  const struct {
    std::string article;
    std::string pad;
    const char* refused;  // its position
    const char* unit;
  } cases[] = {
      {"article.txt", std::string("reply") + kLoneHighSurrogate + ".pad", "argument 4", "D800"},
      {std::string(kLoneLowSurrogate) + "article.txt", "reply.pad", "argument 3", "DFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    NamedRun run("article.txt", "reply.pad");
    run.options.argv = {REPLYPAD_PINNED, "-rtb", "-fGENE0042TARO000001", c.article, c.pad};
    const ChildResult result = run_child(run.options);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.stderr_bytes, std::string("replypad: ") + c.refused +
                                       " cannot be taken as a name: it holds the lone UTF-16 "
                                       "surrogate U+" +
                                       c.unit + ", which no UTF-8 text can hold\n");
    EXPECT_EQ(result.stdout_bytes, "");
    EXPECT_EQ(names_below(run.dir()),
              (std::set<std::string>{"QK.CTL", "QKRTB.CTL", "article.txt"}));
    EXPECT_FALSE(fs::exists(run.log())) << "an editor ran: " << run.editor_log();
  }
}

// QK.CTL names the editor and the title file, a command and a path: in UTF-8, or in the
// system's code page as a Japanese system writes it. Either way they name those files.
struct ControlName {
  const char* utf8;     // the name as it is on the disk
  std::string written;  // the name as QK.CTL holds it
  bool in_code_page_932;
};

const ControlName kControlNames[] = {
    // As today's editors save it, with a letter CP932 lacks.
    {"編集 é", "編集 é", false},
    // As a Japanese system's editors save it.
    {"編集", "\x95\xd2\x8f\x57", true},
};

// True, and said, when the system's code page is not 932, which Japanese systems have. Under
// Wine, tests/CMakeLists.txt runs these tests once more with LANG=ja_JP.UTF-8 and asks for code
// page 932: there it must be.
bool without_code_page_932(const char* what) {
  if (GetACP() == 932) return false;
  EXPECT_EQ(std::getenv("REPLYPAD_TEST_CODE_PAGE"), nullptr)
      << "code page 932 was asked for, yet it is " << GetACP()
      << ": Wine takes it from LANG=ja_JP.UTF-8 only when that locale is installed";
  std::printf("not tried: %s, as the ANSI code page is %u\n", what, GetACP());
  return true;
}

bool untestable_here(const ControlName& name) {
  return name.in_code_page_932 && without_code_page_932(name.utf8);
}

TEST(WindowsNames, TheEditorThatQkCtlNamesStarts) {
  for (const ControlName& name : kControlNames) {
    SCOPED_TRACE(name.utf8);
    if (untestable_here(name)) continue;
    NamedRun run("article.txt", "reply.pad");
    // Only the one QK.CTL names, by its full path in quotes for its blank, may run.
    fs::remove(run.bin() / "vz.exe");
    const fs::path editors = run.dir().parent_path() / named(name.utf8);
    fs::create_directories(editors);
    fs::copy_file(REPLYPAD_RECORDING_EDITOR, editors / "vz.exe");
    write_file(run.dir() / "QK.CTL", "EDIT:\"" + utf8_of(run.dir().parent_path()) + "\\" +
                                         name.written + "\\vz.exe\"\r\n");
    const ChildResult result = run_child(run.options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.stderr_bytes, "");
    // A full path is no editor of the table: the names alone follow it.
    EXPECT_EQ(run.editor_log(), "vz\narticle.txt\nreply.pad\n");
  }
}

// Bytes that are neither UTF-8 nor CP932 (a lead byte without its second) start no program,
// neither another one nor the one of a look-alike name.
TEST(WindowsNames, AnEditorNameOfNoCharactersDoesNotStart) {
  if (without_code_page_932("an editor named in bytes of no CP932 character")) return;
  NamedRun run("article.txt", "reply.pad", "EDIT:vz\x81\r\n");
  const ChildResult result = run_child(run.options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.stderr_bytes, "replypad: the editor 'vz\x81' did not start (cannot start " +
                                     run.options.environment.at("COMSPEC") +
                                     ": the command holds bytes that spell no character); the "
                                     "template is in 'reply.pad'\n");
  EXPECT_FALSE(fs::exists(run.log())) << "an editor ran: " << run.editor_log();
}

TEST(WindowsNames, TheTitleFileThatQkCtlNamesIsRead) {
  // A case where the title file decides the template: another one (wnif.dat, the default)
  // would give another title.
  const Files fixture = merged_case("nif_bracket_new_post_title_file");
  for (const ControlName& name : kControlNames) {
    SCOPED_TRACE(name.utf8);
    if (untestable_here(name)) continue;
    TempDir temp;
    const fs::path dir = temp.path() / "run";
    Files work = files_in(fixture, "work");
    const std::string titles = work.at("boards.dat");
    work.erase("boards.dat");
    std::string& qk_ctl = work.at("QK.CTL");
    const std::string listed = "WFILEB:boards.dat";
    ASSERT_NE(qk_ctl.find(listed), std::string::npos);
    qk_ctl.replace(qk_ctl.find(listed), listed.size(),
                   "WFILEB:" + name.written + "\\" + name.written + ".dat");
    write_files(dir, work);
    fs::create_directories(dir / named(name.utf8));
    write_file(dir / named(name.utf8) / named(std::string(name.utf8) + ".dat"), titles);
    fs::create_directories(temp.path() / "bin");
    fs::copy_file(REPLYPAD_RECORDING_EDITOR, temp.path() / "bin" / "vz.exe");

    ChildOptions options;
    options.argv = {REPLYPAD_PINNED};
    for (const std::string& arg : lines_of(fixture.at("args"))) options.argv.push_back(arg);
    options.directory = dir;
    options.environment = base_environment({utf8_of(temp.path() / "bin")});
    options.environment["REPLYPAD_EDITOR_LOG"] = utf8_of(temp.path() / "editor.log");
    options.stdin_bytes = fixture.at("keys");
    const ChildResult result = run_child(options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.stderr_bytes, "");
    EXPECT_EQ(result.stdout_bytes, fixture.at("stdout"));
    EXPECT_EQ(read_file(dir / "reply.pad"), fixture.at("expected/reply.pad"));
    EXPECT_EQ(read_file(temp.path() / "editor.log"), fixture.at("editor"));
  }
}

TEST(WindowsNames, NamesCmdWouldChangeAreRefusedBeforeTheQuestion) {
  const struct {
    const char* article;
    const char* pad;
    const char* refused;
  } cases[] = {
      {"100%.txt", "reply.pad", "100%.txt"},
      {"article.txt", "%TEMP%.pad", "%TEMP%.pad"},
      {"article.txt", "say \"hi\".pad", "say \"hi\".pad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    TempDir dir;
    write_file(dir.path() / "QK.CTL", "EDIT:vz\r\n");
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
    write_file(dir.path() / "100%.txt", "Subject : hello\r\nbody\r\n");
    ChildOptions options;
    options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", c.article, c.pad};
    options.directory = dir.path();
    options.environment = base_environment({});
    options.stdin_bytes = "0";
    const ChildResult result = run_child(options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.stderr_bytes, std::string("replypad: cannot give '") + c.refused +
                                       "' to the editor: the command interpreter changes a name "
                                       "that holds % or \"\n");
    EXPECT_EQ(result.stdout_bytes, "\x1b[0m");  // no question was drawn
    const std::vector<fs::path> left{fs::directory_iterator(dir.path()), {}};
    EXPECT_EQ(left.size(), 4u) << "a file appeared";
  }
}

// A name holding % reaches no editor; with none to start (no EDIT:, VISUAL or EDITOR) nothing
// would change it, and the run writes the template as with any other name.
TEST(WindowsNames, APercentInANameIsRefusedOnlyWhenAnEditorIsToGetIt) {
  NamedRun plain("article.txt", "reply.pad", "EDIT:\r\n");
  ASSERT_EQ(run_child(plain.options).exit_status, 0);
  const std::string with_template = read_file(plain.dir() / "reply.pad");
  const struct {
    const char* name;
    const char* qk_ctl;
    const char* variable;  // set to "vz"; empty: none
    bool refused;
  } cases[] = {
      {"no editor", "EDIT:\r\n", "", false},
      {"EDIT:", "EDIT:vz\r\n", "", true},
      {"VISUAL", "EDIT:\r\n", "VISUAL", true},
      {"EDITOR", "EDIT:\r\n", "EDITOR", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NamedRun run("article.txt", "100%.pad", c.qk_ctl);
    if (*c.variable != '\0') run.options.environment[c.variable] = "vz";
    const ChildResult result = run_child(run.options);
    EXPECT_FALSE(fs::exists(run.log())) << "an editor ran: " << run.editor_log();
    if (c.refused) {
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.stderr_bytes,
                "replypad: cannot give '100%.pad' to the editor: the command interpreter changes "
                "a name that holds % or \"\n");
      EXPECT_EQ(result.stdout_bytes, "\x1b[0m");  // no question was drawn
      EXPECT_FALSE(fs::exists(run.dir() / "100%.pad"));
    } else {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.stderr_bytes,
                "replypad: no editor is set (EDIT:, VISUAL, EDITOR); the template is in "
                "'100%.pad'\n");
      EXPECT_EQ(read_file(run.dir() / "100%.pad"), with_template);
    }
  }
}

}  // namespace
}  // namespace replypad::testing
