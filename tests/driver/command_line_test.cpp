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
  HostKind host_kind = HostKind::None;
  std::string article_path, pad_path, position, profile_name;
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "{host " << static_cast<int>(f.host_kind) << ", article \"" << f.article_path
             << "\", pad \"" << f.pad_path << "\", position \"" << f.position << "\", profile \""
             << f.profile_name << "\"}";
}

Fields parse(const std::vector<std::string>& args) {
  RunState state;
  parse_command_line(args, state);
  return {state.host_kind, state.article_path, state.pad_path, state.position, state.profile_name};
}

TEST(CommandLine, SwitchesMayStandAnywhereAndIgnoreCase) {
  const Fields expected{HostKind::Van, "art.txt", "pad.txt", "X", ""};
  EXPECT_EQ(parse({"-van", "art.txt", "pad.txt", "-fX"}), expected);
  EXPECT_EQ(parse({"-fX", "-VAN", "art.txt", "pad.txt"}), expected);
  EXPECT_EQ(parse({"-cBIG", "-Fpos", "a"}), (Fields{HostKind::None, "a", "", "pos", "BIG"}));
}

TEST(CommandLine, HostSwitchesMatchOnFourCharacters) {
  const struct {
    const char* arg;
    Fields expected;
  } cases[] = {
      {"-erk", {HostKind::Erk, "", "", "", ""}},
      {"-Van", {HostKind::Van, "", "", "", ""}},
      {"-RTB", {HostKind::Rtb, "", "", "", ""}},
      {"-nif", {HostKind::Nif, "", "", "", ""}},
      {"-BIG", {HostKind::Big, "", "", "", ""}},
      {"-bigx", {HostKind::Big, "", "", "", ""}},
      // Shorter than a switch: a path.
      {"-bi", {HostKind::None, "-bi", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(parse({c.arg}), c.expected);
  }
}

TEST(CommandLine, LastHostSwitchCounts) {
  EXPECT_EQ(parse({"-big", "-erk", "a", "b"}), (Fields{HostKind::Erk, "a", "b", "", ""}));
}

TEST(CommandLine, OtherArgumentsArePathsAndTheLastFillsThePad) {
  EXPECT_EQ(parse({"-x", "a", "b"}), (Fields{HostKind::None, "-x", "b", "", ""}));
}

TEST(CommandLine, BareAndRepeatedValueSwitches) {
  EXPECT_EQ(parse({"-fA", "-cB", "-f", "-c"}), (Fields{}));
  EXPECT_EQ(parse({"-fA", "-cB", "-fC", "-cD"}), (Fields{HostKind::None, "", "", "C", "D"}));
}

TEST(CommandLine, ValuesAreCutButPathsAreKeptWhole) {
  const std::string long_path = "/" + std::string(299, 'p');
  const std::string long_pad = "/" + std::string(299, 'q');
  EXPECT_EQ(
      parse({"-f" + std::string(100, 'f'), "-cABCDEFGHIJKL", long_path, long_pad}),
      (Fields{HostKind::None, long_path, long_pad, std::string(kPositionMax, 'f'), "ABCDEFGHI"}));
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

TEST(CommandLineRequest, HelpAndVersionOnlyAsTheOnlyArgument) {
  using R = CommandLineRequest;
  const struct {
    std::vector<std::string> args;
    R request;
  } cases[] = {
      {{"--help"}, R::help},
      {{"-h"}, R::help},
      {{"--version"}, R::version},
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

TEST(CommandLineRequest, HelpNamesEverythingAUserPasses) {
  const std::string help = usage_text();
  EXPECT_TRUE(help.starts_with(usage_line()));
  for (const char* word : {"-rtb", "-erk", "-big", "-van", "-nif", "-f<position>", "-c<profile>",
                           "QK.CTL", "PATH", "VISUAL", "EDITOR", "Exit status", "ESC"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(MissingArguments, NamesWhatIsMissing) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, "replypad: no article file and no PAD file named"},
      {{"-rtb", "-fX"}, "replypad: no article file and no PAD file named"},
      {{"-rtb", "article.txt"}, "replypad: no PAD file named"},
      {{"-rtb", "article.txt", "reply.pad"}, ""},
      {{"-x", "a"}, ""},  // a hyphen does not make a switch
  };
  for (const auto& c : cases) {
    RunState state;
    parse_command_line(c.args, state);
    EXPECT_EQ(missing_arguments(state), c.error);
  }
}

}  // namespace
}  // namespace replypad
