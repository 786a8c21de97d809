// The record of the article's facts: what a writer takes from the position string and the
// article, and what the line macros show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace replypad {

inline constexpr std::size_t kArticleNumberMax = 9;
inline constexpr std::size_t kSenderIdMax = 11;
inline constexpr std::size_t kTitleMax = 60;
inline constexpr std::size_t kBoardCodeMax = 9;

struct ArticleInfo {
  std::string article_number;  // decimal text, empty when none was found
  std::string sender_id;
  std::string title;
  std::string board_code;
  std::int16_t header_kind = 0;  // 0 mail, 1 board; NIF: the header layout
  bool operator==(const ArticleInfo&) const = default;
};

}  // namespace replypad
