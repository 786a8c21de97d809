// Every text the program says to its user in words of its own: errors, notices, warnings, the
// usage and the help. A step makes a Message, which holds the words' form and the facts they
// name; only the driver puts it into words, so that another language needs no step changed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/catalogue.hpp"

// Marks an English form for the catalogue's extraction; the form itself is the key.
#define N_(text) text

namespace replypad {

class Message {
 public:
  Message() = default;

  // Words that come from elsewhere (the operating system's) or a name: shown as they stand.
  static Message verbatim(std::string text);
  // `form` in English, with {1} to {9} standing for `parts`.
  static Message form(std::string_view form, std::initializer_list<Message> parts = {});

  // The text in words, without the program's name in front and without a line end.
  std::string words() const;
  bool empty() const { return form_.empty() && text_.empty(); }
  bool operator==(const Message&) const = default;

 private:
  std::string_view form_;
  std::string text_;
  std::vector<Message> parts_;
};

// A whole line for standard error: "replypad: ", the words, a line end.
std::string message_line(const Message& message);

// The catalogue whose translations words() uses from now on; null for the English forms. It
// must outlive every call of words().
void use_catalogue(const Catalogue* catalogue);
// Whether words() speaks the catalogue's language rather than English.
bool catalogue_in_use();

namespace msg {

// What the operating system or a file layer said of a failed call.
Message system(std::string words);
// The program's own words for a system's failure (marked N_ where they are written): said in the
// user's language like the program's other words.
Message system_known(std::string_view form);
Message interrupted();
Message not_regular_file();
Message link_to_nothing();
Message is_directory();
Message unexpected_end_of_file();
Message nothing_written();

// The command line.
Message no_files_named();
Message no_pad_file_named();
// `switches`: the host switches joined by "|"; `switch_list` joined by blanks; `profiles` the
// hosts' default profiles joined by ", ".
Message usage_line(std::string_view switches);
Message usage_text(std::string_view switches, std::string_view switch_list,
                   std::string_view profiles);
Message version(std::string_view version);

// The files of a run.
Message cannot_read_control_file(std::string_view path, const Message& reason);
Message bad_utf8_copy_setting(std::string_view value);
Message profile_not_found(std::string_view profile_name);
Message line_not_utf8(std::size_t line);
Message line_without_shift_jis_form(std::size_t line);
Message cannot_open_pad(std::string_view path, const Message& reason);
Message cannot_read_pad(std::string_view path, const Message& reason);
Message cannot_write_pad(std::string_view path, const Message& reason);
Message cannot_recover_pad(std::string_view path, const Message& reason);
Message cannot_open_article(std::string_view path, const Message& reason);
Message cannot_read_article(std::string_view path, const Message& reason);
Message article_is_pad_file(std::string_view path);
Message name_changed_by_interpreter(std::string_view path);

// The journal beside the PAD file, as reasons of the PAD file's errors.
Message cannot_look_for_journal(std::string_view journal, const Message& reason);
Message journal_not_a_file(std::string_view journal);
Message cannot_read_journal(std::string_view journal, const Message& reason);
Message journal_damaged(std::string_view journal);
Message cannot_remove_empty_journal(std::string_view journal, const Message& reason);
Message journal_of_another_file(std::string_view journal);
Message pad_shorter_than_journal(std::string_view journal);
Message cannot_put_back(std::string_view journal, const Message& reason);
Message journal_without_pad(std::string_view journal);
Message cannot_write_journal(std::string_view journal, const Message& reason);
Message journal_left(std::string_view journal, const Message& reason, const Message& removal_reason,
                     std::string_view pad_path);
Message not_put_back(const Message& failure, const Message& reason);
Message not_trusted(const Message& reason);
Message is_a_link();
Message has_other_names(std::uint64_t names);
Message owned_by_other();
Message others_may_write();
Message too_large(std::size_t max_bytes);
Message journal_untrusted(std::string_view journal, const Message& reason);

// Notices and warnings of the PAD layer.
Message removed_empty_journal(std::string_view journal);
Message removed_unfinished_journal(std::string_view journal);
Message pad_put_back(std::string_view path, std::uint64_t former_size);
Message pad_put_back_keeping(std::string_view path, std::uint64_t former_size,
                             std::uint64_t kept_bytes, std::string_view torn);
Message removed_journal_of_gone_file(std::string_view journal);
Message cannot_keep_torn(std::string_view torn, const Message& reason);
Message rollback_unfinished(const Message& reason, std::string_view journal,
                            std::string_view pad_path);
Message appending_without_journal(std::string_view journal, const Message& reason);

// The UTF-8 working copy of the PAD file.
Message copy_line_not_utf8(std::size_t line);
Message copy_kept(std::string_view copy, const Message& reason, std::string_view pad_path);
Message pad_changed_meanwhile();
Message copy_kept_after_editor(std::string_view copy, std::string_view pad_path);
// "line 12", "lines 12, 13, 15": `count` lines, `numbers` listing them.
Message line_numbers(std::size_t count, std::string_view numbers);
// Either list may be empty, not both.
Message lines_not_for_the_host(std::string_view pad_path, const Message& utf8_lines,
                               const Message& lone_lf_lines);
Message cannot_make_copy(std::string_view copy, const Message& reason);
Message rewrite_too_large(std::size_t max_bytes);
Message pad_put_back_from_rewrite(std::string_view path, std::uint64_t former_size,
                                  std::uint64_t kept_bytes, std::string_view torn);

// A dry run.
Message dry_run_left_journal(std::string_view pad_path);

// The check of the control files (--check). The names and values are shown as they stand.
Message check_usage_line(std::string_view switches);
Message check_takes_only(std::string_view argument);
Message check_control_file(std::string_view path);
Message check_no_control_file();
Message check_profile(std::string_view profile_name, std::string_view path);
Message check_no_profile(std::string_view profile_name);
Message check_no_profile_named();
Message check_looked_in_current(std::string_view directory);
// A line of a control file: `file` its name, `line` its number, `text` as it stands.
Message check_line(std::string_view file, std::size_t line, const Message& text);
Message check_section_line(std::string_view file, std::size_t line, std::string_view section,
                           std::size_t number, const Message& text);
Message check_title_row(std::string_view file, std::size_t line, std::string_view block,
                        std::size_t number, const Message& text);
// Why the line above was passed over, or was not read as it stands.
Message check_unknown_key();
Message check_key_letter_case(std::string_view key);
Message check_blank_after_colon(std::string_view key);
Message check_indented_key(std::string_view key);
Message check_only_switches_on(std::string_view key);
Message check_rest_ignored(std::size_t max_bytes);
Message check_rest_sets(std::size_t max_bytes, std::string_view key);
Message check_rest_stored(std::size_t max_bytes, std::string_view section, std::size_t number);
Message check_rest_opens(std::size_t max_bytes, std::string_view section);
Message check_rest_title_row(std::size_t max_bytes, std::string_view block, std::size_t number);
Message check_section_full(std::string_view section, std::size_t lines);
Message check_no_shift_jis_form();
Message check_not_utf8();
Message check_no_marker();
Message check_unknown_marker();
Message check_no_quotes();
Message check_block_full(std::string_view block, std::size_t rows);
Message check_run_stops(const Message& error);
// The editor a run starts; `command` as the run builds it, with the names below in it.
Message check_editor_from_line(std::string_view file, std::size_t line, std::string_view command);
Message check_editor_from(std::string_view variable, std::string_view command);
Message check_editor_found(std::string_view command);
Message check_editor_copy();
Message check_no_editor();
Message check_batch_editor();
Message check_article_name();
Message check_pad_name();
Message check_line_name();
Message check_title_file(std::string_view path);
Message check_no_title_file(std::string_view path);
Message check_nothing_ignored();
Message check_lines_ignored(std::size_t count);
Message check_run_fails();

// The question.
Message cannot_read_key(const Message& reason);

// The editor.
Message no_editor_set(std::string_view pad_path);
Message cannot_start(std::string_view program, const Message& reason);
Message editor_not_started(std::string_view editor, const Message& reason,
                           std::string_view pad_path);
Message editor_failed(std::string_view editor, int status, std::string_view pad_path);

}  // namespace msg

}  // namespace replypad
