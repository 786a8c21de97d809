// The program on a real terminal: Enter is CR; the question speaks the terminal's character set
// on the window's last row and leaves nothing behind, however many rows it wraps onto; every
// signal that ends the run, Ctrl-Z and resizing leave the terminal as it was, and a signal during
// the append takes it back; a character typed with an input method is one key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/text_encoding.hpp"
#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "writers/template_frame.hpp"
#include "writers/template_steps.hpp"

namespace replypad::testing {
namespace {

namespace fs = std::filesystem;

// "０．レスポンス　１．新発言　２．メ－ル：", the RTB menu, as the terminal must show it.
const std::string kRtbMenu = "０．レスポンス　１．新発言　２．メ－ル：";
const std::string kTidy = "\x1b[0m\r\x1b[2K";                 // after the key: the row cleared
const std::string kTidyOnExit = "\x1b[0m\r\x1b[2K\x1b[?25h";  // when a signal ends the run

// The RTB menu in a window 30 columns wide takes two rows; these clear both from its end.
const std::string kClearTwoRows = "\r\x1b[1A\x1b[J";
const std::string kTidyTwoRows = "\x1b[0m" + kClearTwoRows;
const std::string kTidyTwoRowsOnExit = kTidyTwoRows + "\x1b[?25h";

std::string question_at(int row, const std::string& text) {
  return "\x1b[" + std::to_string(row) + ";1H\x1b[2K\x1b[32m" + text;
}

// The signals that end a run, as the user or another program sends them.
struct Ending {
  const char* name;
  int signal_number;
  const char* key;  // typed on the terminal; nullptr: sent with kill()
};
constexpr Ending kEndings[] = {
    {"Ctrl-C", SIGINT, "\x03"},    {"Ctrl-\\", SIGQUIT, "\x1c"},  {"SIGINT", SIGINT, nullptr},
    {"SIGTERM", SIGTERM, nullptr}, {"SIGHUP", SIGHUP, nullptr},   {"SIGQUIT", SIGQUIT, nullptr},
    {"SIGUSR1", SIGUSR1, nullptr}, {"SIGUSR2", SIGUSR2, nullptr}, {"SIGALRM", SIGALRM, nullptr},
};

void end_with(TerminalChild& child, const Ending& ending) {
  if (ending.key)
    child.send(ending.key);
  else
    kill(child.pid(), ending.signal_number);
}

class OnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.path() / "QK.CTL", "EDIT:\r\n");
    write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\n");
    write_file(dir.path() / "article.txt", "Subject : hello\r\nbody\r\n");
    options.argv = {REPLYPAD_BINARY, "-rtb", "-fGENE0042TARO000001", "article.txt", "reply.pad"};
    options.directory = dir.path();
    options.environment = base_environment({});
    // No editor: without a PATH a run on a terminal finds none of the system's to fall back on.
    options.environment.erase("PATH");
    options.environment["LC_ALL"] = "C.UTF-8";
    options.environment["TERM"] = "xterm-256color";
  }

  static tcflag_t local_modes(int master) {
    termios modes{};
    EXPECT_EQ(tcgetattr(master, &modes), 0);
    return modes.c_lflag;
  }

  // Keys sent before the program has switched the terminal would be cooked by it.
  static void wait_for_raw_mode(int master) {
    for (int i = 0; i < 1000 && (local_modes(master) & ICANON); ++i) usleep(10000);
    ASSERT_FALSE(local_modes(master) & ICANON) << "the prompt never switched to raw mode";
  }

  std::string pad() const { return read_file(dir.path() / "reply.pad"); }
  bool response_written() const {
    return pad().substr(0, kRuleLine.size() + 6) == std::string(kRuleLine) + "*RES\r\n";
  }

  TempDir dir;
  ChildOptions options;
};

TEST_F(OnTerminal, EnterReadsAsCarriageReturnAndModesComeBack) {
  TerminalChild child(options);
  const tcflag_t before = ICANON | ECHO;  // how a new terminal starts; read later, it may be raw
  wait_for_raw_mode(child.master());
  child.send("\r");  // with the terminal's own translation this would arrive as LF and cancel
  const ChildResult result = child.wait();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(response_written());
  EXPECT_EQ(local_modes(child.master()) & (ICANON | ECHO), before & (ICANON | ECHO));
}

TEST_F(OnTerminal, EndingSignalAtThePromptRestoresTheTerminalAndWritesNothing) {
  struct Window {
    unsigned short rows, columns;
    std::string tidy;  // what the signal writes after the question
  };
  for (const auto& [rows, columns, tidy] :
       {Window{24, 80, kTidyOnExit}, Window{10, 30, kTidyTwoRowsOnExit}}) {
    for (const Ending& ending : kEndings) {
      SCOPED_TRACE(std::string(ending.name) + " in " + std::to_string(columns) + " columns");
      ChildOptions case_options = options;
      case_options.rows = rows;
      case_options.columns = columns;
      TerminalChild child(case_options);
      const tcflag_t before = ICANON | ECHO;  // how a new terminal starts; later, it may be raw
      wait_for_raw_mode(child.master());
      end_with(child, ending);
      const ChildResult result = child.wait();
      EXPECT_EQ(result.exit_status, 128 + ending.signal_number);
      EXPECT_FALSE(fs::exists(dir.path() / "reply.pad"));
      EXPECT_EQ(local_modes(child.master()) & (ICANON | ECHO), before & (ICANON | ECHO));
      EXPECT_EQ(result.stdout_bytes, question_at(rows, kRtbMenu) + tidy);
    }
  }
}

// The article a FIFO that sends its header and then nothing: the append waits for its body until
// the signal comes, and must then be taken back.
TEST_F(OnTerminal, EndingSignalDuringTheAppendTakesItBack) {
  const fs::path fifo = dir.path() / "endless";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  options.argv[3] = "endless";
  write_file(dir.path() / "QKRTB.CTL", "PAD:ON\r\nINYOU:> \r\nSANSYO:ON\r\n");  // quoted whole
  const fs::path journal = dir.path() / "reply.pad-journal";
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    write_file(dir.path() / "reply.pad", "years of replies\r\n");
    fs::remove(journal);  // each round on its own, even after one that failed
    // Read and write: the open does not wait for a reader, and the program never reads the end.
    const int writer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string header = "Subject : endless\r\n";
    ASSERT_EQ(write(writer, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    TerminalChild child(options);
    wait_for_raw_mode(child.master());
    child.send("0");
    for (int i = 0; i < 400 && !fs::exists(journal); ++i) usleep(5000);
    EXPECT_TRUE(fs::exists(journal)) << "the append never began";
    end_with(child, ending);
    const ChildResult result = child.wait();
    close(writer);
    EXPECT_EQ(result.exit_status, 128 + ending.signal_number);
    EXPECT_EQ(pad(), "years of replies\r\n");
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(local_modes(child.master()) & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
    // The question's raw mode is over: the terminal itself echoes a typed key, as ^C.
    const std::string echo =
        ending.key ? std::string{'^', static_cast<char>(*ending.key + '@')} : "";
    EXPECT_EQ(result.stdout_bytes, question_at(24, kRtbMenu) + kTidy + echo + "\x1b[0m");
  }
}

// Each host's question, drawn from the bytes the viewer's console gets for the same case.
TEST_F(OnTerminal, EveryQuestionReadsInUtf8OnTheLastRow) {
  for (const char* name :
       {"rtb_response", "rtb_mail_article", "erk_append_board_jump", "big_response",
        "van_board_response", "nif_com_response", "batch_accepted"}) {
    SCOPED_TRACE(name);
    Files fixture = merged_case(name);
    const std::string viewer_bytes = fixture["stdout"];
    const std::size_t from = viewer_bytes.find("\x1b[32m") + 5;
    const std::string question = viewer_bytes.substr(from, viewer_bytes.find('\x1b', from) - from);
    const std::optional<std::string> shown = cp932_to_charset(question, "UTF-8");
    ASSERT_TRUE(shown);

    TempDir run_dir;
    write_files(run_dir.path(), files_in(fixture, "work"));
    ChildOptions case_options = options;
    case_options.directory = run_dir.path();
    case_options.argv = {REPLYPAD_BINARY};
    for (const std::string& arg : lines_of(fixture["args"])) case_options.argv.push_back(arg);
    case_options.rows = 24;
    case_options.columns = 80;

    TerminalChild child(case_options);
    wait_for_raw_mode(child.master());
    child.send("\x1b");
    const ChildResult result = child.wait();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.stdout_bytes.substr(0, question_at(24, *shown).size() + kTidy.size()),
              question_at(24, *shown) + kTidy);
  }
}

TEST_F(OnTerminal, QuestionFollowsTheWindowsLastRow) {
  options.rows = 40;
  options.columns = 120;
  TerminalChild child(options);
  child.read_until(question_at(40, kRtbMenu));
  wait_for_raw_mode(child.master());
  child.resize(30, 100);
  child.read_until(question_at(30, kRtbMenu));
  // A storm of resizes while waiting: the question follows, and one key still decides.
  for (unsigned short rows = 10; rows < 60; ++rows) child.resize(rows, 80);
  child.resize(26, 80);
  child.read_until(question_at(26, kRtbMenu));
  child.send("0");
  const ChildResult result = child.wait();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(response_written());
  const std::string redrawn = question_at(40, kRtbMenu) + "\r\x1b[2K" + question_at(30, kRtbMenu);
  EXPECT_EQ(result.stdout_bytes.substr(0, redrawn.size()), redrawn);
}

// In a window narrower than the question, it wraps onto two rows, scrolling the screen: both go
// when it is answered, before it is drawn again after a resize (whether the terminal rewraps it or
// not) or a continue without a stop, and when Ctrl-Z stops the run; the redraw after a stop clears
// the cursor's row alone, as the shell may have written above it.
TEST_F(OnTerminal, WrappedQuestionIsClearedWhole) {
  options.rows = 10;
  options.columns = 30;
  TerminalChild child(options);
  const std::string drawn = question_at(10, kRtbMenu);
  std::string expected = drawn;
  child.read_until(expected);
  wait_for_raw_mode(child.master());
  child.resize(10, 60);  // one row now, or still two
  expected += kClearTwoRows + drawn;
  child.read_until(expected);
  child.resize(10, 30);  // two rows now, or still one
  expected += kClearTwoRows + drawn;
  child.read_until(expected);
  kill(child.pid(), SIGTSTP);
  expected += kTidyTwoRowsOnExit + "\r\x1b[2K" + drawn;
  child.read_until(expected);
  kill(child.pid(), SIGCONT);
  expected += kClearTwoRows + drawn;
  child.read_until(expected);
  wait_for_raw_mode(child.master());
  child.send("\x1b");
  const ChildResult result = child.wait();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.stdout_bytes, expected + kTidyTwoRows + "\x1b[0m");
}

TEST_F(OnTerminal, PlainTerminalsAndNoColour) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string output;  // after ESC at the RTB menu
  };
  // The terminal itself turns the line feed into CR LF.
  for (
      const auto& [name, environment, output] : {
          Case{"TERM=dumb", {{"TERM", "dumb"}}, kRtbMenu + "\r\r\n"},
          Case{"TERM unset", {{"TERM", ""}}, kRtbMenu + "\r\r\n"},
          Case{"NO_COLOR", {{"NO_COLOR", "1"}}, "\x1b[24;1H\x1b[2K" + kRtbMenu + kTidy + "\x1b[0m"},
          Case{"NO_COLOR empty", {{"NO_COLOR", ""}}, question_at(24, kRtbMenu) + kTidy + "\x1b[0m"},
          // A character set without Japanese gets the question's ASCII words.
          Case{"C locale",
               {{"LC_ALL", "C"}},
               question_at(24, "0.Response  1.New post  2.Mail:") + kTidy + "\x1b[0m"},
          // EUC-JP has the full-width minus of CP932 as its own minus sign.
          Case{
              "EUC-JP locale",
              {{"LC_ALL", "ja_JP.EUC-JP"}},
              question_at(
                  24,
                  "\xa3\xb0\xa1\xa5\xa5\xec\xa5\xb9\xa5\xdd\xa5\xf3\xa5\xb9\xa1\xa1\xa3\xb1\xa1"
                  "\xa5\xbf\xb7\xc8\xaf\xb8\xc0\xa1\xa1\xa3\xb2\xa1\xa5\xa5\xe1\xa1\xdd\xa5\xeb\xa1"
                  "\xa7") +
                  kTidy + "\x1b[0m"},
      }) {
    SCOPED_TRACE(name);
    if (std::string_view(name) == "EUC-JP locale" &&
        std::setlocale(LC_ALL, "ja_JP.EUC-JP") == nullptr) {
      ADD_FAILURE() << "the ja_JP.EUC-JP locale is missing: localedef -i ja_JP -f EUC-JP "
                       "ja_JP.EUC-JP";
      continue;
    }
    std::setlocale(LC_ALL, "C");
    ChildOptions case_options = options;
    for (const auto& [key, value] : environment) {
      if (key == "TERM" && value.empty())
        case_options.environment.erase(key);
      else
        case_options.environment[key] = value;
    }
    TerminalChild child(case_options);
    wait_for_raw_mode(child.master());
    child.send("\x1b");
    const ChildResult result = child.wait();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.stdout_bytes, output);
  }
}

// On a terminal too, where the program asks the locale for the terminal's character set, the
// system's own words come in the user's language and characters.
TEST_F(OnTerminal, TheSystemsWordsComeInTheUsersLanguage) {
  options.argv = {REPLYPAD_BINARY, "-rtb", "-f0", "nosuch.txt", "reply.pad"};
  options.environment["LC_ALL"] = "ja_JP.UTF-8";
  TerminalChild child(options);
  const ChildResult result = child.wait();
  EXPECT_EQ(result.exit_status, 1);
  // "No such file or directory" as the C library says it in Japanese.
  EXPECT_NE(
      result.stdout_bytes.find("\xe3\x81\x9d\xe3\x81\xae\xe3\x82\x88\xe3\x81\x86\xe3\x81\xaa"),
      std::string::npos)
      << result.stdout_bytes;
  EXPECT_EQ(result.stdout_bytes.find('?'), std::string::npos) << result.stdout_bytes;
}

TEST_F(OnTerminal, StopAndContinueBringTheQuestionBack) {
  TerminalChild child(options);
  const tcflag_t before = ICANON | ECHO;  // how a new terminal starts; read later, it may be raw
  child.read_until(question_at(24, kRtbMenu));
  wait_for_raw_mode(child.master());
  kill(child.pid(), SIGTSTP);
  // The shell gets a tidy screen; a stop that a shell's job control would have made ends with
  // SIGCONT, which draws the question again in single-key mode.
  const std::string redrawn = kTidyOnExit + "\r\x1b[2K" + question_at(24, kRtbMenu);
  child.read_until(redrawn);
  kill(child.pid(), SIGCONT);
  child.read_until(redrawn + "\r\x1b[2K" + question_at(24, kRtbMenu));
  wait_for_raw_mode(child.master());
  child.send("0");
  const ChildResult result = child.wait();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(response_written());
  EXPECT_EQ(local_modes(child.master()) & (ICANON | ECHO), before & (ICANON | ECHO));
}

// What the program leaves unread stays in the terminal for the next program; here a shell reads
// it into a file.
TEST_F(OnTerminal, CharacterTypedWithAnInputMethodIsOneKey) {
  struct Case {
    const char* name;
    const char* profile;
    std::vector<std::string> keys;
    std::string pad_start;  // empty: nothing written
  };
  for (const auto& [name, profile, keys, pad_start] : {
           Case{"full-width 0", "PAD:ON\r\n", {"０"}, std::string(kRuleLine) + "*RES\r\n"},
           Case{"full-width 1", "PAD:ON\r\n", {"１"}, std::string(kRuleLine) + "*BOA\r\n"},
           Case{"full-width Y at the batch question",
                "PAD:ON\r\nIKATU:ON\r\n",
                {"Ｙ", "２"},
                std::string(kRuleLine) + "*MAL\r\n"},
           Case{"full-width y",
                "PAD:ON\r\nIKATU:ON\r\n",
                {"ｙ", "0"},
                std::string(kRuleLine) + "*RES\r\n"},
           Case{"another character cancels", "PAD:ON\r\n", {"あ"}, ""},
       }) {
    SCOPED_TRACE(name);
    fs::remove(dir.path() / "reply.pad");
    write_file(dir.path() / "QKRTB.CTL", profile);
    ChildOptions case_options = options;
    case_options.argv = {"/bin/sh", "-c",
                         "\"$0\" \"$@\"; s=$?; stty -icanon min 0 time 3; head -c 64 > leftover;"
                         " exit $s"};
    for (const std::string& arg : options.argv) case_options.argv.push_back(arg);
    TerminalChild child(case_options);
    // Each key goes once its question is on the screen: the first, then one after each tidy-up.
    std::string question_drawn = question_at(24, "");
    for (const std::string& key : keys) {
      child.read_until(question_drawn);
      wait_for_raw_mode(child.master());
      child.send(key);
      question_drawn = kTidy + question_at(24, "");
    }
    const ChildResult result = child.wait();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_file(dir.path() / "leftover"), "");
    EXPECT_EQ(pad().substr(0, pad_start.size()), pad_start);
    EXPECT_EQ(fs::exists(dir.path() / "reply.pad"), !pad_start.empty());
  }
}

}  // namespace
}  // namespace replypad::testing
