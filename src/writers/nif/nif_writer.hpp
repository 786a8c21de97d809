// The NIF host's reply template: the command block that the article's header layout calls for.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/nif/header_recognisers.hpp"
#include "writers/template_frame.hpp"

namespace replypad {

Result<TemplateOutcome> write_nif_template(Run& run);

// Ends `text` before its last CR; a text without a CR stays as it is.
void cut_at_last_cr(std::string& text);

// Pads `text` with blanks up to `width` bytes, or cuts it after `width` bytes.
void fit_to_width(std::string& text, std::size_t width);

// A header line as the writer takes its fields from it: the line's text without its line end
// (up to a NUL), cut or padded with blanks to exactly `width` bytes.
std::string nif_header_copy(std::string_view line, std::size_t width);
inline constexpr std::size_t kNifFirstCopyWidth = 78;
inline constexpr std::size_t kNifSecondCopyWidth = 80;

// The fields of a header layout, copied unchanged from the two header copies; empty where the
// layout has none.
struct NifFields {
  std::string article_number;  // the number the article facts and the "RE:" line carry
  std::string quote_number;    // the number of "#N:" quote prefixes
  std::string sender_id;       // the mail addressee
  std::string mail_subject;
  std::string pt_subject;
  std::string com_subject;
  std::string message_code;
};

NifFields nif_fields(NifHeaderKind kind, std::string_view header_line1,
                     std::string_view header_line2);

std::span<const SjisText> nif_texts();

}  // namespace replypad
