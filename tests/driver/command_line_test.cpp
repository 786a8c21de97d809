// Tests of the command-line walk: switches, their cuts, and the article and PAD paths.
#include "driver/command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace replypad {
namespace {

// The fields the command line fills, compared as one value.
struct Fields {
  std::string host;  // the host's name, empty for none
  std::string article_path, pad_path, position, profile_name;
  // All five fields are compared, so a case must state the empty ones too and a value that lands
  // in the wrong field fails it.
  bool operator==(const Fields&) const = default;
};

// GoogleTest prints a mismatch with this operator, which it finds because it stands in the
// namespace of Fields. The quotes make an empty string or a stray blank visible.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "{host \"" << f.host << "\", article \"" << f.article_path << "\", pad \""
             << f.pad_path << "\", position \"" << f.position << "\", profile \"" << f.profile_name
             << "\"}";
}

// Starts from a new RunState, so nothing carries over between calls. The parser returns the host
// and leaves the rest in the state; a null host becomes the empty name.
Fields parse(const std::vector<std::string>& args) {
  RunState state;
  const Host* host = parse_command_line(args, state);
  return {host != nullptr ? std::string(host->name) : "", state.article_path, state.pad_path,
          state.position, state.profile_name};
}

TEST(CommandLine, SwitchesMayStandAnywhereAndIgnoreCase) {
  const Fields expected{"van", "art.txt", "pad.txt", "X", ""};
  EXPECT_EQ(parse({"-van", "art.txt", "pad.txt", "-fX"}), expected);
  EXPECT_EQ(parse({"-fX", "-VAN", "art.txt", "pad.txt"}), expected);
  // The letter of a value switch matches in either case, but its value keeps the case it was typed
  // in. "-cBIG" sets the profile and names no host.
  EXPECT_EQ(parse({"-cBIG", "-Fpos", "a"}), (Fields{"", "a", "", "pos", "BIG"}));
}

// "-bigx" names the host big because its first four characters, "-big", match and the x is passed
// over. "-bi" has three, so it becomes the article path.
TEST(CommandLine, HostSwitchesMatchOnFourCharacters) {
  const struct {
    const char* arg;
    Fields expected;
  } cases[] = {
      {"-erk", {"erk", "", "", "", ""}},
      {"-Van", {"van", "", "", "", ""}},
      {"-RTB", {"rtb", "", "", "", ""}},
      {"-nif", {"nif", "", "", "", ""}},
      {"-BIG", {"big", "", "", "", ""}},
      {"-bigx", {"big", "", "", "", ""}},
      // Shorter than a switch: a path.
      {"-bi", {"", "-bi", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(parse({c.arg}), c.expected);
  }
}

TEST(CommandLine, LastHostSwitchCounts) {
  EXPECT_EQ(parse({"-big", "-erk", "a", "b"}), (Fields{"erk", "a", "b", "", ""}));
}

// "-x" takes the article path, "a" then takes the PAD path, and "b" replaces it.
TEST(CommandLine, OtherArgumentsArePathsAndTheLastFillsThePad) {
  EXPECT_EQ(parse({"-x", "a", "b"}), (Fields{"", "-x", "b", "", ""}));
}

TEST(CommandLine, BareAndRepeatedValueSwitches) {
  // A bare "-f" or "-c" is a switch with an empty value: it wipes the A or B set before it and
  // does not become a path.
  EXPECT_EQ(parse({"-fA", "-cB", "-f", "-c"}), (Fields{}));
  EXPECT_EQ(parse({"-fA", "-cB", "-fC", "-cD"}), (Fields{"", "", "", "C", "D"}));
}

// The profile name is cut from twelve letters to nine and the position from 100 to kPositionMax,
// while both paths of 300 characters come through.
TEST(CommandLine, ValuesAreCutButPathsAreKeptWhole) {
  const std::string long_path = "/" + std::string(299, 'p');
  const std::string long_pad = "/" + std::string(299, 'q');
  EXPECT_EQ(parse({"-f" + std::string(100, 'f'), "-cABCDEFGHIJKL", long_path, long_pad}),
            (Fields{"", long_path, long_pad, std::string(kPositionMax, 'f'), "ABCDEFGHI"}));
}

TEST(CommandLine, EarlierValuesAreCleared) {
  RunState state;
  state.article_path = "old.txt";
  state.pad_path = "old.pad";
  state.position = "12";
  state.profile_name = "OLD";
  parse_command_line({}, state);
  EXPECT_EQ(state.article_path, "");
  EXPECT_EQ(state.pad_path, "");
  EXPECT_EQ(state.position, "");
  EXPECT_EQ(state.profile_name, "");
}

// "--dry-run" and "--check" count in first place with other arguments after them, yet "--dry-run"
// after "a" is an ordinary run. Letter case matters here, unlike in the host switches: "-h" asks
// for help, "-H" does not.
TEST(CommandLineRequest, HelpAndVersionOnlyAsTheOnlyArgument) {
  using R = CommandLineRequest;
  const struct {
    std::vector<std::string> args;
    R request;
  } cases[] = {
      {{"--help"}, R::help},
      {{"-h"}, R::help},
      {{"--version"}, R::version},
      {{"-V"}, R::version},
      {{"--dry-run", "-rtb", "a", "p"}, R::dry_run},
      {{"--check"}, R::check},
      {{"--check", "-nif", "-cMINE"}, R::check},
      {{"a", "--dry-run"}, R::run},
#ifdef _WIN32
      {{"/?"}, R::help},
#else
      {{"/?"}, R::run},
#endif
      {{}, R::run},
      // With anything else they are the paths of the usual walk.
      {{"--help", "pad"}, R::run},
      {{"-rtb", "--version"}, R::run},
      {{"-H"}, R::run},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(command_line_request(c.args), c.request);
  }
}

TEST(CommandLineRequest, HelpIsBuiltFromTheHostTableAndFits80Columns) {
  EXPECT_EQ(usage_line().words(),
            "usage: replypad -rtb|-erk|-big|-van|-nif -f<position> [-c<profile>] <article file> "
            "<PAD file>\n");
  const std::string help = usage_text().words();
  EXPECT_TRUE(
      help.starts_with("usage: replypad -rtb|-erk|-big|-van|-nif -f<position> "
                       "[-c<profile>]\n                <article file> <PAD file>\n"));
  EXPECT_NE(help.find("\n       replypad --check [-rtb|-erk|-big|-van|-nif] [-c<profile>]\n"),
            std::string::npos);
  EXPECT_NE(help.find("\n  -rtb -erk -big -van -nif  the host the article comes from"),
            std::string::npos);
  EXPECT_NE(help.find("(by default the host's: QKRTB, QKERK, QKBIG, QKVAN, QKNIF)\n"),
            std::string::npos);
  for (const char* word : {"-f<position>", "QK.CTL", "PATH", "VISUAL", "EDITOR", "--recover",
                           "--dry-run", "--check", "-V", "Exit status", "ESC"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // Measures the help line by line, from start up to the next line end. The ASSERT must come
  // before the arithmetic: with end at npos, end + 1 wraps to 0 and the loop would begin again
  // without end.
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the help ends in a line end";
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(MissingArguments, NamesWhatIsMissing) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, "no article file and no PAD file named"},
      {{"-rtb", "-fX"}, "no article file and no PAD file named"},
      {{"-rtb", "article.txt"}, "no PAD file named"},
      {{"-rtb", "article.txt", "reply.pad"}, ""},
      {{"-x", "a"}, ""},  // a hyphen does not make a switch
  };
  for (const auto& c : cases) {
    RunState state;
    parse_command_line(c.args, state);
    const Status checked = check_arguments(state);
    // The error may be read only when the check failed, so success is compared as the empty
    // string.
    EXPECT_EQ(checked ? "" : checked.error().message.words(), c.error);
  }
}

}  // namespace
}  // namespace replypad
