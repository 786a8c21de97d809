// The language of the program's own messages: Japanese for a Japanese locale, else English.
#pragma once

#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace replypad {

enum class Language { english, japanese };

// As gettext chooses: the locale of messages (LC_ALL, else LC_MESSAGES, else LANG); "C", "POSIX"
// or none is English, and then LANGUAGE is not looked at; otherwise the first language of
// LANGUAGE that the program speaks (Japanese, or English, the source's), else the locale's own.
// With none of the locale variables set, `system_japanese` (Windows' display language) decides.
Language message_language(Environment& environment, bool system_japanese);

// Puts the program's messages in `language` from now on, in the user's character set; for
// Japanese the system's own messages too, where the system has them.
void use_message_language(Language language);

}  // namespace replypad
