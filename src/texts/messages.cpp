// The program's own words, in English; the forms are marked with N_ for the catalogue, whose
// translation replaces each where one is in use.
#include "texts/messages.hpp"

namespace replypad {

namespace {

// Set once, when the program starts, before any text is put into words.
const Catalogue* g_catalogue = nullptr;

}  // namespace

// Keeps the pointer only, so the catalogue has to outlive every later call of words(). Null brings
// the English forms back. The catalogue is consulted when a message is put into words, not when it
// is made, so a message built earlier is translated too.
void use_catalogue(const Catalogue* catalogue) { g_catalogue = catalogue; }
bool catalogue_in_use() { return g_catalogue != nullptr; }

// A text that is shown as it stands: words() neither looks it up in the catalogue nor searches it
// for placeholders, so a path that holds {1} comes out unchanged, also as a part of another
// message.
Message Message::verbatim(std::string text) {
  Message message;
  message.text_ = std::move(text);
  return message;
}

// A sentence with numbered places: {1} takes the first of `parts`, {2} the second. The form is
// also the key of its translation, compared byte for byte, so a changed blank or letter here needs
// the same change in the catalogue's msgid, or the sentence falls back to English.
Message Message::form(std::string_view form, std::initializer_list<Message> parts) {
  Message message;
  message.form_ = form;
  message.parts_ = parts;
  return message;
}

// Puts the message into words, its parts by recursion, each translated on its own. For instance
// cannot_open_pad("A.PAD", is_directory()) fills {1} with the path and {2} with the words of the
// inner message, which gives: cannot open PAD file 'A.PAD': Is a directory. Since places go by
// number, a translation may reorder or repeat them.
std::string Message::words() const {
  if (form_.empty()) return text_;
  std::string_view form = form_;
  // A form that the catalogue lacks stays in English, so a catalogue may be incomplete. `form`
  // then views either the English text or the string inside the catalogue, without a copy.
  if (g_catalogue != nullptr)
    if (const std::string* translated = g_catalogue->find(form_)) form = *translated;
  std::string words;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char c = form[i];
    // Just one digit from 1 to 9 between braces is a place, so a form can have nine parts at most.
    // {0}, {10} and a {1 cut off by the end of the form are copied as ordinary text.
    if (c == '{' && i + 2 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9' &&
        form[i + 2] == '}') {
      // The digit counts from 1 and the parts from 0: '3' gives part 2. A number without a part
      // leaves nothing in the output, so a wrong number in a translation loses text but reads
      // nothing out of range.
      const auto part = static_cast<std::size_t>(form[i + 1] - '1');
      if (part < parts_.size()) words += parts_[part].words();
      // Together with the loop's ++i this passes all three bytes of the place. The inserted words
      // went straight to the output and are not searched for places again.
      i += 2;
      continue;
    }
    words.push_back(c);
  }
  return words;
}

// Makes one line of standard error, with the program's name before it and an LF after it. Forms
// that carry their own LF, namely usage_line, usage_text, version and check_usage_line, would get
// an empty line after them here.
std::string message_line(const Message& message) { return "replypad: " + message.words() + "\n"; }

namespace msg {

namespace {

// Wraps a path, a number or another value that must not be translated. It copies the bytes, so the
// message does not depend on the caller's view, nor on the temporary string that std::to_string
// returns.
Message name(std::string_view text) { return Message::verbatim(std::string(text)); }

}  // namespace

// Words that come ready from elsewhere and stay untranslated, whereas system_known takes a form
// that may have an entry in the catalogue.
Message system(std::string words) { return Message::verbatim(std::move(words)); }
Message system_known(std::string_view form) { return Message::form(form); }
// This and the reasons after it are fragments without a line end or a full stop, so that they can
// stand after the colon of a longer form.
Message interrupted() { return Message::form(N_("interrupted")); }
Message not_regular_file() { return Message::form(N_("not a regular file")); }
Message link_to_nothing() {
  return Message::form(N_("a symbolic link to a file that does not exist"));
}
Message is_directory() { return Message::form(N_("Is a directory")); }
Message unexpected_end_of_file() { return Message::form(N_("unexpected end of file")); }
Message nothing_written() { return Message::form(N_("nothing written")); }

Message no_files_named() { return Message::form(N_("no article file and no PAD file named")); }
Message no_pad_file_named() { return Message::form(N_("no PAD file named")); }

Message usage_line(std::string_view switches) {
  return Message::form(
      N_("usage: replypad {1} -f<position> [-c<profile>] <article file> <PAD file>\n"),
      {name(switches)});
}

// {1} appears twice, on the first line and on the --check line. The first line takes 43 columns
// without it, which leaves 37 for `switches` in the English form. The descriptions begin after 17
// columns; {2} has two blanks on either side, so `switch_list` lines up with the others when it is
// 13 columns wide.
Message usage_text(std::string_view switches, std::string_view switch_list,
                   std::string_view profiles) {
  // Every line fits an 80-column terminal, in every language.
  return Message::form(
      N_("usage: replypad {1} -f<position> [-c<profile>]\n"
         "                <article file> <PAD file>\n"
         "       replypad --dry-run <the same arguments>\n"
         "       replypad --check [{1}] [-c<profile>]\n"
         "       replypad --recover <PAD file>\n"
         "       replypad --help | --version\n"
         "\n"
         "Appends a reply template for one article to the PAD file (the Shift JIS script\n"
         "of host commands sent later), then opens the editor on the PAD file at the\n"
         "template's line.\n"
         "\n"
         "  {2}  the host the article comes from (any letter case)\n"
         "  -f<position>   the position string of the article, as the log viewer gives it\n"
         "  -c<profile>    the host profile to read, <profile>.CTL\n"
         "                 (by default the host's: {3})\n"
         "  <article file> the article, only read\n"
         "  <PAD file>     the file the template is appended to; made when missing, its\n"
         "                 former bytes never changed\n"
         "  --dry-run      asks as a run does, then writes the template to standard\n"
         "                 output: no file is changed and no editor started\n"
         "  --check        says which QK.CTL and profile a run would read, each setting\n"
         "                 and the line it came from, and each line that is ignored\n"
         "  --recover      takes back what a run that died in the middle of its append\n"
         "                 left in the PAD file, as its journal (<PAD file>-journal)\n"
         "                 says; every run does so itself\n"
         "  -h, --help     this text;  -V, --version  the version\n"
         "\n"
         "Keys: Enter or 0 takes the first reply kind the question lists, 1 to 3 the\n"
         "others; at a confirmation Enter goes on; ESC or any other key cancels.\n"
         "\n"
         "Files: QK.CTL and <profile>.CTL are looked for in the current directory, then\n"
         "in each directory of PATH; a profile beside a QK.CTL found along PATH is taken\n"
         "first. Letter case of their names is ignored.\n"
         "Editor: EDIT: in QK.CTL, else $VISUAL, else $EDITOR; else, on a terminal, the\n"
         "first of sensible-editor, editor and vi.\n"
         "\n"
         "Exit status: 0 template written, cancelled or refused; 1 an error (one line on\n"
         "standard error; the PAD file is left as it was); 2 wrong arguments; 128+N\n"
         "ended by signal N (130 after Ctrl-C).\n"),
      {name(switches), name(switch_list), name(profiles)});
}

Message version(std::string_view version) {
  return Message::form(N_("replypad {1}\n"), {name(version)});
}

// The pattern of the file errors that follow: the path goes in untranslated, while the reason is a
// message of its own and is translated separately. The reason closes the sentence, so it should
// not end in a line end.
Message cannot_read_control_file(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot read control file '{1}': {2}"), {name(path), reason});
}
Message bad_utf8_copy_setting(std::string_view value) {
  return Message::form(N_("EDITUTF8: takes ON or OFF, not '{1}'"), {name(value)});
}
// Takes the name without its extension, as the form adds .CTL. The word "warning:" belongs to the
// form and is translated with it; message_line puts the program's name before it.
Message profile_not_found(std::string_view profile_name) {
  return Message::form(N_("warning: no profile {1}.CTL was found, beside QK.CTL or along PATH; "
                          "the template is made with the default settings"),
                       {name(profile_name)});
}
Message line_not_utf8(std::size_t line) {
  return Message::form(
      N_("line {1} is not valid UTF-8, though the file starts with a UTF-8 byte-order mark"),
      {name(std::to_string(line))});
}
Message line_without_shift_jis_form(std::size_t line) {
  return Message::form(N_("line {1} has a character without a Shift JIS form"),
                       {name(std::to_string(line))});
}
Message cannot_open_pad(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot open PAD file '{1}': {2}"), {name(path), reason});
}
Message cannot_read_pad(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot read PAD file '{1}': {2}"), {name(path), reason});
}
Message cannot_write_pad(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot write PAD file '{1}': {2}"), {name(path), reason});
}
Message cannot_recover_pad(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot recover PAD file '{1}': {2}"), {name(path), reason});
}
Message cannot_open_article(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot open article file '{1}': {2}"), {name(path), reason});
}
Message cannot_read_article(std::string_view path, const Message& reason) {
  return Message::form(N_("cannot read article file '{1}': {2}"), {name(path), reason});
}
Message article_is_pad_file(std::string_view path) {
  return Message::form(N_("the article file and the PAD file are the same file: '{1}'"),
                       {name(path)});
}
// The Windows command interpreter replaces %NAME% by a variable's value even between double
// quotes, and a double quote in the name would end the quoting, so such a name cannot reach the
// editor unchanged.
Message name_changed_by_interpreter(std::string_view path) {
  return Message::form(
      N_("cannot give '{1}' to the editor: the command interpreter changes a name that holds % "
         "or \""),
      {name(path)});
}

// In this group of journal messages "it" and "its" mean the PAD file, which the sentence around
// them has to name first. As the reason of cannot_recover_pad they read: cannot recover PAD file
// 'A.PAD': its journal 'A.PAD-journal' is not a file.
Message cannot_look_for_journal(std::string_view journal, const Message& reason) {
  return Message::form(N_("cannot look for its journal '{1}': {2}"), {name(journal), reason});
}
Message journal_not_a_file(std::string_view journal) {
  return Message::form(N_("its journal '{1}' is not a file"), {name(journal)});
}
Message cannot_read_journal(std::string_view journal, const Message& reason) {
  return Message::form(N_("cannot read its journal '{1}': {2}"), {name(journal), reason});
}
// One part fills both places of {1}, so the journal's name is passed once. The same holds for the
// other forms that end in the advice to check the PAD file and then remove the journal.
Message journal_damaged(std::string_view journal) {
  return Message::form(
      N_("its journal '{1}' is damaged; check the end of the PAD file, then remove '{1}'"),
      {name(journal)});
}
Message cannot_remove_empty_journal(std::string_view journal, const Message& reason) {
  return Message::form(N_("cannot remove its empty journal '{1}': {2}"), {name(journal), reason});
}
Message journal_of_another_file(std::string_view journal) {
  return Message::form(N_("its journal '{1}' is of another file (the PAD file was replaced "
                          "since); check the end of the PAD file, then remove '{1}'"),
                       {name(journal)});
}
Message pad_shorter_than_journal(std::string_view journal) {
  return Message::form(N_("it is shorter than its journal '{1}' says; check the end of the PAD "
                          "file, then remove '{1}'"),
                       {name(journal)});
}
Message cannot_put_back(std::string_view journal, const Message& reason) {
  return Message::form(N_("cannot put it back as its journal '{1}' says: {2}"),
                       {name(journal), reason});
}
Message journal_without_pad(std::string_view journal) {
  return Message::form(N_("it does not exist, yet its journal '{1}' does; check the end of the "
                          "PAD file, then remove '{1}'"),
                       {name(journal)});
}
Message cannot_write_journal(std::string_view journal, const Message& reason) {
  return Message::form(N_("cannot write its journal '{1}': {2}"), {name(journal), reason});
}
// Two things failed here, and the two reasons have the same type, so the compiler does not notice
// when they are exchanged: `reason` tells why the write failed and fills {2}, `removal_reason`
// tells why the removal failed and fills {3}.
Message journal_left(std::string_view journal, const Message& reason, const Message& removal_reason,
                     std::string_view pad_path) {
  return Message::form(N_("cannot write its journal '{1}': {2}; nor remove it: {3}; the PAD file "
                          "is untouched, and replypad --recover '{4}' removes the journal once "
                          "that can be done"),
                       {name(journal), reason, removal_reason, name(pad_path)});
}
// `failure` opens the sentence as a complete message of its own, and `reason` tells why undoing it
// failed as well.
Message not_put_back(const Message& failure, const Message& reason) {
  return Message::form(N_("{1}; the file could not be put back: {2}"), {failure, reason});
}

// Made to be nested in journal_untrusted, whose form reads "is {2}". With has_other_names(2) as
// the reason, three levels join to: its journal 'J' is not to be trusted: it has 2 names; nothing
// was changed.
Message not_trusted(const Message& reason) {
  return Message::form(N_("not to be trusted: {1}"), {reason});
}
Message is_a_link() { return Message::form(N_("it is a symbolic link")); }
// The wording is plural, so it suits a count of 2 or more.
Message has_other_names(std::uint64_t names) {
  return Message::form(N_("it has {1} names"), {name(std::to_string(names))});
}
Message owned_by_other() {
  return Message::form(N_("it belongs to another user than the PAD file or the one running"));
}
Message others_may_write() { return Message::form(N_("others may write to it")); }
// The number shown is the limit, not the size that was found. The fragment has no subject, so it
// can follow the "is" of journal_untrusted.
Message too_large(std::size_t max_bytes) {
  return Message::form(N_("larger than {1} bytes"), {name(std::to_string(max_bytes))});
}
Message journal_untrusted(std::string_view journal, const Message& reason) {
  return Message::form(N_("its journal '{1}' is {2}; nothing was changed"),
                       {name(journal), reason});
}

Message removed_unfinished_journal(std::string_view journal) {
  return Message::form(N_("removed the unfinished journal '{1}' of a run that ended before it "
                          "changed the PAD file"),
                       {name(journal)});
}
Message removed_empty_journal(std::string_view journal) {
  return Message::form(
      N_("removed the empty journal '{1}' of a run that ended before it wrote to the PAD file"),
      {name(journal)});
}
// `former_size` is the size the file has again, not the number of bytes taken off. The variant
// below is for the case where those bytes were kept in a file.
Message pad_put_back(std::string_view path, std::uint64_t former_size) {
  return Message::form(N_("the PAD file '{1}' was put back to its former {2} bytes: an earlier "
                          "run ended in the middle of a template"),
                       {name(path), name(std::to_string(former_size))});
}
// The two counts have the same type and stand side by side, so their order matters: with 1000 and
// 24 the file is back at 1000 bytes, and the 24 bytes that followed them are in `torn`.
Message pad_put_back_keeping(std::string_view path, std::uint64_t former_size,
                             std::uint64_t kept_bytes, std::string_view torn) {
  return Message::form(N_("the PAD file '{1}' was put back to its former {2} bytes: an earlier "
                          "run ended in the middle of a template; the {3} bytes taken off are "
                          "kept in '{4}'"),
                       {name(path), name(std::to_string(former_size)),
                        name(std::to_string(kept_bytes)), name(torn)});
}
Message removed_journal_of_gone_file(std::string_view journal) {
  return Message::form(N_("removed the journal '{1}' of a run that created the PAD file, which "
                          "is gone since"),
                       {name(journal)});
}
Message cannot_keep_torn(std::string_view torn, const Message& reason) {
  return Message::form(N_("cannot keep the bytes it would cut off in '{1}': {2}; nothing was "
                          "changed"),
                       {name(torn), reason});
}
// Unlike not_put_back, this one tells the user that the journal remains and which command uses it.
// The reason comes first among the parameters because it opens the sentence.
Message rollback_unfinished(const Message& reason, std::string_view journal,
                            std::string_view pad_path) {
  return Message::form(N_("{1}; its journal '{2}' still holds its former size: "
                          "replypad --recover '{3}' puts it back once that can be done"),
                       {reason, name(journal), name(pad_path)});
}

Message appending_without_journal(std::string_view journal, const Message& reason) {
  return Message::form(
      N_("warning: cannot write the journal '{1}' ({2}); appending to the PAD file without it"),
      {name(journal), reason});
}

// For a line of the edited copy. line_not_utf8 is worded for a file that starts with a byte-order
// mark, which this form does not claim.
Message copy_line_not_utf8(std::size_t line) {
  return Message::form(N_("line {1} is not UTF-8"), {name(std::to_string(line))});
}
// The parts are not in the order of the parameters: `pad_path` fills {2} and `reason` {3}, since
// the sentence names both files before it gives the reason.
Message copy_kept(std::string_view copy, const Message& reason, std::string_view pad_path) {
  return Message::form(N_("the edited copy '{1}' was not put back into the PAD file '{2}': {3}; "
                          "the copy is kept, the PAD file is as it was before the editor"),
                       {name(copy), name(pad_path), reason});
}
Message copy_kept_after_editor(std::string_view copy, std::string_view pad_path) {
  return Message::form(N_("the editor's changes to the copy '{1}' were not put back into the PAD "
                          "file '{2}': the copy is kept"),
                       {name(copy), name(pad_path)});
}
Message line_numbers(std::size_t count, std::string_view numbers) {
  return count == 1 ? Message::form(N_("line {1}"), {name(numbers)})
                    : Message::form(N_("lines {1}"), {name(numbers)});
}
// Picks one of three sentences by which kind of line was found. A kind that did not occur is
// passed as an empty message, and at least one must not be empty: with both empty the first
// sentence is taken and names no line. The line lists are meant to come from line_numbers, whose
// words fit after "in".
Message lines_not_for_the_host(std::string_view pad_path, const Message& utf8_lines,
                               const Message& lone_lf_lines) {
  // The advice is a message of its own, so it has one entry in the catalogue and is joined to
  // whichever sentence is chosen, as its last part.
  const Message fix = Message::form(
      N_("the host takes Shift JIS lines that end in CR LF: have the editor save the file as "
         "CP932 with CR LF, or put EDITUTF8:ON in QK.CTL to edit through a UTF-8 copy"));
  // The tests ask for the kind that is missing: no line with a lone LF means that just the UTF-8
  // lines are to be told.
  if (lone_lf_lines.empty())
    return Message::form(N_("warning: UTF-8 text in {1} of the PAD file '{2}'; {3}"),
                         {utf8_lines, name(pad_path), fix});
  if (utf8_lines.empty())
    return Message::form(N_("warning: a line end without CR in {1} of the PAD file '{2}'; {3}"),
                         {lone_lf_lines, name(pad_path), fix});
  // Both kinds occurred, so the path moves to {3} and the advice to {4}.
  return Message::form(N_("warning: UTF-8 text in {1} and a line end without CR in {2} of the "
                          "PAD file '{3}'; {4}"),
                       {utf8_lines, lone_lf_lines, name(pad_path), fix});
}
Message pad_changed_meanwhile() {
  return Message::form(N_("another program changed the PAD file while the editor ran"));
}
Message cannot_make_copy(std::string_view copy, const Message& reason) {
  return Message::form(N_("cannot make the UTF-8 copy '{1}' of the PAD file: {2}"),
                       {name(copy), reason});
}
Message rewrite_too_large(std::size_t max_bytes) {
  return Message::form(N_("the edit changes more than the {1} bytes that can be put back safely"),
                       {name(std::to_string(max_bytes))});
}
// Takes the same parameters in the same order as pad_put_back_keeping. The difference is what was
// interrupted: there the append of a template, here putting an edited copy back.
Message pad_put_back_from_rewrite(std::string_view path, std::uint64_t former_size,
                                  std::uint64_t kept_bytes, std::string_view torn) {
  return Message::form(N_("the PAD file '{1}' was put back to its former {2} bytes: an earlier "
                          "run ended while putting an edited copy back; the {3} bytes it had "
                          "written are kept in '{4}'"),
                       {name(path), name(std::to_string(former_size)),
                        name(std::to_string(kept_bytes)), name(torn)});
}

// Speaks of "the template above", so it has to be shown after the template was written out.
Message dry_run_left_journal(std::string_view pad_path) {
  return Message::form(N_("note: an earlier run left a journal beside the PAD file '{1}'; a run "
                          "takes back what it holds before it appends (so does replypad "
                          "--recover), and the template above is shown as if it were not there"),
                       {name(pad_path)});
}
Message check_usage_line(std::string_view switches) {
  return Message::form(N_("usage: replypad --check [{1}] [-c<profile>]\n"), {name(switches)});
}
Message check_takes_only(std::string_view argument) {
  return Message::form(N_("--check takes a host switch and -c<profile> only, not '{1}'"),
                       {name(argument)});
}
Message check_control_file(std::string_view path) {
  return Message::form(N_("QK.CTL: {1}"), {name(path)});
}
// Ends in a colon because a list of the searched directories has to follow, as it does after
// check_no_profile. check_looked_in_current words the entry for the current directory.
Message check_no_control_file() {
  return Message::form(N_("QK.CTL: none found, in any letter case; looked in:"));
}
Message check_profile(std::string_view profile_name, std::string_view path) {
  return Message::form(N_("host profile {1}.CTL: {2}"), {name(profile_name), name(path)});
}
Message check_no_profile(std::string_view profile_name) {
  return Message::form(
      N_("host profile {1}.CTL: none found, in any letter case (a run takes the default "
         "settings); looked in:"),
      {name(profile_name)});
}
Message check_no_profile_named() {
  return Message::form(
      N_("host profile: none, as neither a host switch nor -c<profile> names one"));
}
Message check_looked_in_current(std::string_view directory) {
  return Message::form(N_("the current directory, {1}"), {name(directory)});
}
// Puts a remark behind its place, in the file:line: form that many editors can jump to. With
// "QK.CTL", 12 and check_no_marker() it gives: QK.CTL:12: ignored: no marker follows the first
// field after a tab.
Message check_line(std::string_view file, std::size_t line, const Message& text) {
  return Message::form(N_("{1}:{2}: {3}"), {name(file), name(std::to_string(line)), text});
}
Message check_section_line(std::string_view file, std::size_t line, std::string_view section,
                           std::size_t number, const Message& text) {
  return Message::form(
      N_("{1}:{2}: {3} line {4}: {5}"),
      {name(file), name(std::to_string(line)), name(section), name(std::to_string(number)), text});
}
// The same for the title table, where `number` is the row within the block named by `block`.
Message check_title_row(std::string_view file, std::size_t line, std::string_view block,
                        std::size_t number, const Message& text) {
  return Message::form(
      N_("{1}:{2}: {3} row {4}: {5}"),
      {name(file), name(std::to_string(line)), name(block), name(std::to_string(number)), text});
}
Message check_unknown_key() {
  return Message::form(N_("ignored: no such key (a line that begins with a blank is a comment)"));
}
Message check_key_letter_case(std::string_view key) {
  return Message::form(N_("ignored: the key is {1}, in capitals"), {name(key)});
}
Message check_blank_after_colon(std::string_view key) {
  return Message::form(N_("ignored: no blank may stand between {1} and its value"), {name(key)});
}
Message check_indented_key(std::string_view key) {
  return Message::form(N_("ignored: {1} counts only at the start of a line"), {name(key)});
}
Message check_only_switches_on(std::string_view key) {
  return Message::form(N_("ignored: {1} only switches on, with ON; another value changes nothing"),
                       {name(key)});
}
// One of five messages about the rest of a line that was too long. This one says that the rest had
// no effect; check_rest_sets, check_rest_stored, check_rest_opens and check_rest_title_row each
// name the effect it had, and so do not begin with "ignored:".
Message check_rest_ignored(std::size_t max_bytes) {
  return Message::form(
      N_("ignored: the rest of a line longer than {1} bytes, read as a line of its own"),
      {name(std::to_string(max_bytes))});
}
Message check_rest_sets(std::size_t max_bytes, std::string_view key) {
  return Message::form(
      N_("the rest of a line longer than {1} bytes, read as a line of its own: it sets {2}"),
      {name(std::to_string(max_bytes)), name(key)});
}
Message check_rest_stored(std::size_t max_bytes, std::string_view section, std::size_t number) {
  return Message::form(
      N_("the rest of a line longer than {1} bytes, read as a line of its own: it "
         "is kept as {2} line {3}"),
      {name(std::to_string(max_bytes)), name(section), name(std::to_string(number))});
}
Message check_rest_opens(std::size_t max_bytes, std::string_view section) {
  return Message::form(N_("the rest of a line longer than {1} bytes, read as a line of its own: it "
                          "opens the {2} section"),
                       {name(std::to_string(max_bytes)), name(section)});
}
Message check_rest_title_row(std::size_t max_bytes, std::string_view block, std::size_t number) {
  return Message::form(
      N_("the rest of a line longer than {1} bytes, read as a line of its own: it "
         "is kept as {2} row {3}"),
      {name(std::to_string(max_bytes)), name(block), name(std::to_string(number))});
}
// `lines` is how many lines the section has room for, not how many the file holds.
Message check_section_full(std::string_view section, std::size_t lines) {
  return Message::form(
      N_("ignored: the {1} section keeps {2} lines, up to the empty line that ends it"),
      {name(section), name(std::to_string(lines))});
}
// Carries no line number, as check_line puts the place before it. line_without_shift_jis_form
// tells the same of a line but brings its own number, and would name it twice there.
// check_not_utf8 and line_not_utf8 differ in the same way.
Message check_no_shift_jis_form() {
  return Message::form(N_("a character of this line has no Shift JIS form"));
}
Message check_not_utf8() {
  return Message::form(N_("not valid UTF-8, though the file starts with a UTF-8 byte-order mark"));
}
Message check_no_marker() {
  return Message::form(N_("ignored: no marker follows the first field after a tab"));
}
// The accepted markers are written out in the text, so a change of what the reader accepts needs a
// change here and in the translation.
Message check_unknown_marker() {
  return Message::form(N_("ignored: the marker is neither 4 (*HP), 6 (*PT) nor two blanks (both)"));
}
Message check_no_quotes() {
  return Message::form(N_("ignored: the first field lacks its four double quotes"));
}
Message check_block_full(std::string_view block, std::size_t rows) {
  return Message::form(N_("ignored: {1} already has its {2} rows"),
                       {name(block), name(std::to_string(rows))});
}
// Wraps the error that a run would report, so that the check shows it in the same words. A missing
// file, for example, reads: a run stops here: cannot read control file 'QK.CTL': and then the
// reason.
Message check_run_stops(const Message& error) {
  return Message::form(N_("a run stops here: {1}"), {error});
}
// One of three messages that tell where the editor's command came from: a line of a control file
// here, an environment variable in check_editor_from, a search of PATH in check_editor_found.
Message check_editor_from_line(std::string_view file, std::size_t line, std::string_view command) {
  return Message::form(N_("editor (EDIT: at {1}:{2}): {3}"),
                       {name(file), name(std::to_string(line)), name(command)});
}
Message check_editor_from(std::string_view variable, std::string_view command) {
  return Message::form(N_("editor (from {1}): {2}"), {name(variable), name(command)});
}
Message check_editor_found(std::string_view command) {
  return Message::form(
      N_("editor (found on PATH, as neither EDIT:, VISUAL nor EDITOR is set): {1}"),
      {name(command)});
}
// "It" is the editor, so this line has to follow one of the three that name it.
Message check_editor_copy() {
  return Message::form(N_("it edits a UTF-8 copy of the PAD file, put back after it"));
}
Message check_no_editor() {
  return Message::form(
      N_("editor: none is set (EDIT:, VISUAL, EDITOR); a run writes the template and starts none"));
}
Message check_batch_editor() { return Message::form(N_("editor: none, in batch mode (IKATU:ON)")); }
// This and the next two are labels in place of real values. The brackets belong to the text, and
// each label is looked up in the catalogue like any other form.
Message check_article_name() { return Message::form(N_("<article file>")); }
Message check_pad_name() { return Message::form(N_("<PAD file>")); }
Message check_line_name() { return Message::form(N_("<line>")); }
Message check_title_file(std::string_view path) {
  return Message::form(N_("NIF title file: {1}"), {name(path)});
}
Message check_no_title_file(std::string_view path) {
  return Message::form(N_("NIF title file: none at {1}; the board names stay empty"), {name(path)});
}
Message check_nothing_ignored() { return Message::form(N_("no line is ignored")); }
// A count of 0 would give "0 lines are ignored"; check_nothing_ignored has the proper wording for
// that case.
Message check_lines_ignored(std::size_t count) {
  return count == 1 ? Message::form(N_("1 line is ignored"))
                    : Message::form(N_("{1} lines are ignored"), {name(std::to_string(count))});
}
// Refers to an error "above", so it has to come after the lines that report one, such as
// check_run_stops.
Message check_run_fails() { return Message::form(N_("a run stops at the first error above")); }

Message cannot_read_key(const Message& reason) {
  return Message::form(N_("cannot read the answer to the question: {1}"), {reason});
}

// This message and the two about an editor that did not start or failed tell the user where the
// template is. They are true only once the append to the PAD file has succeeded.
Message no_editor_set(std::string_view pad_path) {
  return Message::form(N_("no editor is set (EDIT:, VISUAL, EDITOR); the template is in '{1}'"),
                       {name(pad_path)});
}
Message cannot_start(std::string_view program, const Message& reason) {
  return Message::form(N_("cannot start {1}: {2}"), {name(program), reason});
}
Message editor_not_started(std::string_view editor, const Message& reason,
                           std::string_view pad_path) {
  return Message::form(N_("the editor '{1}' did not start ({2}); the template is in '{3}'"),
                       {name(editor), reason, name(pad_path)});
}
// For an editor that did start, unlike editor_not_started, so it has a status to show instead of a
// reason. The status is printed as a signed decimal number.
Message editor_failed(std::string_view editor, int status, std::string_view pad_path) {
  return Message::form(N_("the editor '{1}' failed (status {2}); the template is in '{3}'"),
                       {name(editor), name(std::to_string(status)), name(pad_path)});
}

}  // namespace msg

}  // namespace replypad
