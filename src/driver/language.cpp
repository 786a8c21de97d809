// Choosing the messages' language and putting the catalogue in use.
#include "driver/language.hpp"

#include <string_view>

#include "platform/text_encoding.hpp"
#include "texts/bytes.hpp"
#include "texts/catalogue.hpp"
#include "texts/messages.hpp"

namespace replypad {

namespace {

// What a locale or language name says: Japanese, English, or another language.
enum class Says { japanese, english, other };

Says language_of(std::string_view name) {
  if (starts_with_ignoring_case(name, "ja")) return Says::japanese;
  if (name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("en"))
    return Says::english;
  return Says::other;
}

std::optional<std::string> set(Environment& environment, const char* name) {
  std::optional<std::string> value = environment.get(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

Language message_language(Environment& environment, bool system_japanese) {
  std::optional<std::string> locale = set(environment, "LC_ALL");
  if (!locale) locale = set(environment, "LC_MESSAGES");
  if (!locale) locale = set(environment, "LANG");
  if (!locale) return system_japanese ? Language::japanese : Language::english;
  if (*locale == "C" || *locale == "POSIX") return Language::english;
  if (const std::optional<std::string> languages = set(environment, "LANGUAGE")) {
    std::string_view list = *languages;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      switch (language_of(list.substr(0, colon))) {
        case Says::japanese:
          return Language::japanese;
        case Says::english:
          return Language::english;
        case Says::other:
          break;  // a language the program does not speak: the next one
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  return language_of(*locale) == Says::japanese ? Language::japanese : Language::english;
}

void use_message_language(Language language) {
  if (language != Language::japanese) return;
  const std::string charset = use_user_locale();
  static Catalogue catalogue = parse_po(japanese_po());
  if (!equal_ignoring_case(charset, "UTF-8") && !equal_ignoring_case(charset, "UTF8")) {
    // The catalogue is UTF-8; a Japanese locale of another character set gets its own bytes.
    catalogue.change_each([&charset](const std::string& text) {
      if (is_shift_jis_charset(charset)) {
        const Utf8ToCp932 converted = utf8_to_cp932(text);
        if (converted.converted) return converted.cp932;
      }
      return utf8_to_charset(text, charset).value_or(text);
    });
  }
  use_catalogue(&catalogue);
}

}  // namespace replypad
