// Tests of the choice of the messages' language, as gettext makes it.
#include "driver/language.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fakes.hpp"

namespace replypad {
namespace {

TEST(MessageLanguage, AsGettextChoosesIt) {
  using Environment = std::map<std::string, std::string>;
  const Language ja = Language::japanese;
  const Language en = Language::english;
  const struct {
    Environment environment;
    bool system_japanese;
    Language language;
  } cases[] = {
      {{}, false, en},
      {{{"LANG", "ja_JP.UTF-8"}}, false, ja},
      {{{"LANG", "ja_JP.eucJP"}}, false, ja},
      {{{"LANG", "ja"}}, false, ja},
      {{{"LANG", "C.UTF-8"}}, false, en},
      {{{"LANG", "de_DE.UTF-8"}}, false, en},
      // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, false, en},
      {{{"LANG", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, false, ja},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, false, ja},
      // LANGUAGE: its first language the program speaks, but never over a C locale.
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja:en"}}, false, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_US:ja"}}, false, en},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "de"}}, false, ja},
      {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, false, en},
      {{{"LANG", "POSIX"}, {"LANGUAGE", "ja"}}, false, en},
      // With no locale set at all, Windows' display language.
      {{}, true, ja},
      {{{"LANG", "C"}}, true, en},
      {{{"LANGUAGE", "en"}}, true, ja},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& [key, value] : c.environment) name += key + "=" + value + " ";
    SCOPED_TRACE(name + (c.system_japanese ? "(system Japanese)" : ""));
    testing::FakeEnvironment environment;
    environment.values = c.environment;
    EXPECT_EQ(message_language(environment, c.system_japanese), c.language);
  }
}

}  // namespace
}  // namespace replypad
