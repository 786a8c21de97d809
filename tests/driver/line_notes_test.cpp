// Tests of what the control-file readers note of each line for --check: the lines they pass over
// and why, and that asking for the notes changes nothing a run reads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "driver/control_file.hpp"
#include "driver/host_profile.hpp"
#include "io/control_text.hpp"
#include "io/memory_source.hpp"
#include "support/fakes.hpp"
#include "support/platform_paths.hpp"
#include "writers/nif/title_file.hpp"

namespace replypad {
namespace {

// A line passed over, as a row of the table names it.
struct Fault {
  // Counted from 1, and it is the line of the file: both pieces of a long line carry the same
  // number.
  std::size_t line;
  LineFault fault;
  // The key as the reader accepts it, with its colon, even when the line spelled it otherwise:
  // "pad:on" is told with "PAD:". It is empty when the fault belongs to no key. For a title file
  // it names the block, "*HP" or "*PT".
  std::string key;
  bool operator==(const Fault&) const = default;
};

// Lets a failed comparison print readable rows. The fault is shown as its number, since a scoped
// enum has no stream output of its own.
std::ostream& operator<<(std::ostream& out, const Fault& f) {
  return out << "{line " << f.line << ", fault " << static_cast<int>(f.fault) << ", key \"" << f.key
             << "\"}";
}

// Keeps the order of the notes and leaves out those without a fault, so the table below lists only
// lines passed over and a clean file expects an empty list.
std::vector<Fault> faults_of(const std::vector<LineNote>& notes) {
  std::vector<Fault> faults;
  for (const LineNote& note : notes)
    if (note.fault != LineFault::none)
      faults.push_back({note.line, note.fault, std::string(note.key)});
  return faults;
}

enum class Reader { profile, qk_ctl, title_file };

// The reader's faults; and, beside, that its result with notes is the result without them.
std::vector<Fault> read_noting(Reader reader, const std::string& bytes) {
  switch (reader) {
    case Reader::profile: {
      // As read_host_profile reads it: a UTF-8 profile is converted first.
      ControlFileNotes notes;
      // The conversion writes into the same list that the parser gets afterwards, so its faults
      // come first.
      const Result<std::string> text = control_text_from_bytes(bytes, &notes);
      EXPECT_EQ(static_cast<bool>(text), static_cast<bool>(control_text_from_bytes(bytes)));
      // Text that cannot be converted is never parsed, so the conversion's faults are all there is
      // to return.
      if (!text) return faults_of(notes.lines);
      // Two sources over the same text, because reading uses a source up and each of the two
      // parses must start at the beginning.
      MemorySource noted(*text), plain(*text);
      HostProfile with_notes, without;
      parse_host_profile(noted, with_notes, &notes.lines);
      parse_host_profile(plain, without);
      EXPECT_TRUE(with_notes == without) << "the notes changed the profile";
      return faults_of(notes.lines);
    }
    case Reader::qk_ctl: {
      std::vector<LineNote> notes;
      MemorySource noted(bytes), plain(bytes);
      const Result<ControlSettings> with_notes = parse_control_lines(noted, &notes);
      const Result<ControlSettings> without = parse_control_lines(plain);
      // Both results are checked before they are dereferenced; a failed read makes the expectation
      // fail instead of reading a value that is not there.
      EXPECT_TRUE(with_notes && without && *with_notes == *without)
          << "the notes changed the settings";
      return faults_of(notes);
    }
    case Reader::title_file: {
      std::vector<LineNote> notes;
      std::vector<Fault> faults;
      // The title file is read once for each half, both times from its start and into one list of
      // notes. All faults of the *HP reading therefore come before those of the *PT reading, and a
      // line that suits neither is told twice.
      for (const TitleHalf half : {TitleHalf::hp, TitleHalf::pt}) {
        MemorySource noted(bytes), plain(bytes);
        TitleTable with_notes, without;
        read_title_half(noted, half, with_notes, &notes);
        read_title_half(plain, half, without);
        EXPECT_EQ(with_notes, without) << "the notes changed the title table";
      }
      return faults_of(notes);
    }
  }
  // Each enumerator returns inside the switch; this covers the way out that the language still
  // allows after it.
  return {};
}

TEST(LineNotes, EachLinePassedOverIsNotedWithWhy) {
  const std::string m100(100, 'm');
  // With the 9 bytes of "NICKNAME:" the line has 99 bytes: the first 79 are read as the key's line
  // and the other 20 are the rest that gets the fault.
  const std::string n90(90, 'n');
  const std::string sixth_mae = "MAE:\n1\n2\n3\n4\n5\nsixth\n\n";
  // The clean rows matter as much as the others: they hold comments, indented section lines and
  // foreign keys that must not be told. A cut line names a key only inside a section, where its
  // rest goes to a slot of that section. In the title file a line marked 4 concerns *HP alone, so
  // its missing quotes and its sixth row are told once, while a missing or unknown marker is told
  // for both blocks.
  const struct {
    const char* name;
    Reader reader;
    std::string bytes;
    std::vector<Fault> expected;
  } cases[] = {
      // A profile as the examples have it: comments, keys, sections, Japanese.
      {"a clean profile",
       Reader::profile,
       "; RTB profile\r\nPAD:ON\r\nINYOU:> \r\nNICKNAME:\x91\xbe\x98\x59\r\n comment\r\n"
       "IKATU:ON\r\n\r\nMAE:\r\n  indented stays\r\npad:on in a section is a line\r\n\r\n"
       "; a long comment " +
           m100 + "\r\n",
       {}},
      {"unknown key",
       Reader::profile,
       "PAD:ON\nCOLOR:red\nCOLOR :blue\n",
       {{2, LineFault::unknown_key, ""}, {3, LineFault::unknown_key, ""}}},
      {"key in another letter case",
       Reader::profile,
       "pad:on\nNickName:taro\nmae:\n",
       {{1, LineFault::key_letter_case, "PAD:"},
        {2, LineFault::key_letter_case, "NICKNAME:"},
        {3, LineFault::key_letter_case, "MAE:"}}},
      {"blank after the colon",
       Reader::profile,
       "PAD: ON\nTITLE:\tON\nINYOU: NUM\nIKATU: ON\n",
       {{1, LineFault::blank_after_colon, "PAD:"},
        {2, LineFault::blank_after_colon, "TITLE:"},
        {3, LineFault::blank_after_colon, "INYOU:"},
        {4, LineFault::blank_after_colon, "IKATU:"}}},
      {"indented key",
       Reader::profile,
       " NICKNAME:taro\n\tMYID:abc\n",
       {{1, LineFault::indented_key, "NICKNAME:"}, {2, LineFault::indented_key, "MYID:"}}},
      {"a value that only switching on takes",
       Reader::profile,
       "SANSYO:OFF\n",
       {{1, LineFault::only_switches_on, "SANSYO:"}}},
      {"a line cut after 79 bytes",
       Reader::profile,
       "NICKNAME:" + n90 + "\n",
       {{1, LineFault::rest_of_long_line, ""}}},
      {"a section line cut: its rest is another line",
       Reader::profile,
       "MAE:\n" + m100 + "\n\n",
       {{2, LineFault::rest_of_long_line, "MAE:"}}},
      {"a full section", Reader::profile, sixth_mae, {{7, LineFault::section_full, "MAE:"}}},
      // "太郎" has a Shift JIS form, "é" and "☃" have none: every such line is told.
      {"no Shift JIS form",
       Reader::profile,
       "NICKNAME:\xe5\xa4\xaa\xe9\x83\x8e\nMYID:\xc3\xa9\nINYOU:\xe2\x98\x83\n",
       {{2, LineFault::no_shift_jis_form, ""}, {3, LineFault::no_shift_jis_form, ""}}},
      {"not UTF-8 after a byte-order mark",
       Reader::profile,
       "\xef\xbb\xbfPAD:ON\nMYID:\x91\xbe\n",
       {{2, LineFault::not_utf8, ""}}},

      // The viewer's own lines are the viewer's: only replypad's keys are looked at.
      {"a clean QK.CTL",
       Reader::qk_ctl,
       "; viewer\r\nWTITLE:0\r\nWFILEB:other.dat\r\nCOLOR:red\r\nEDIT:vz\r\n",
       {}},
      {"QK.CTL keys in another letter case or indented",
       Reader::qk_ctl,
       "edit:vz\n  EDIT:mi\nWtitle:3\n",
       {{1, LineFault::key_letter_case, "EDIT:"},
        {2, LineFault::indented_key, "EDIT:"},
        {3, LineFault::key_letter_case, "WTITLE:"}}},
      {"QK.CTL blank before the window type",
       Reader::qk_ctl,
       "WTITLE: 3\nWFILEB:t.dat\n",
       {{1, LineFault::blank_after_colon, "WTITLE:"}}},
      {"an editor command cut after 79 bytes",
       Reader::qk_ctl,
       "EDIT:" + m100 + "\nEDIT:vz\n",
       {{1, LineFault::rest_of_long_line, ""}}},

      {"a clean title file",
       Reader::title_file,
       "\"A1\" \"one\"\t  \tboth\r\n\"B\" \"two\"\t4\r\n\"C\" \"three\"\t6\r\n\t\r\n",
       {}},
      {"title file lines that serve neither block",
       Reader::title_file,
       "no tab\n\"A\" \"a\"\t5\n\"A\" only two\t4\n",
       {{1, LineFault::no_marker, "*HP"},
        {2, LineFault::unknown_marker, "*HP"},
        {3, LineFault::no_quotes, "*HP"},
        {1, LineFault::no_marker, "*PT"},
        {2, LineFault::unknown_marker, "*PT"}}},
      {"a sixth row for a block",
       Reader::title_file,
       "\"1\" \"a\"\t4\n\"2\" \"b\"\t4\n\"3\" \"c\"\t4\n\"4\" \"d\"\t4\n\"5\" \"e\"\t4\n"
       "\"6\" \"f\"\t4\n",
       {{6, LineFault::block_full, "*HP"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks inside read_noting run under the same trace, so a result changed by the notes is
    // also reported with the row's name.
    EXPECT_EQ(read_noting(c.reader, c.bytes), c.expected);
  }
}

// What took effect is noted too, with the piece's line and place: --check lists it as the lines
// that set something.
TEST(LineNotes, WhatTookEffectIsNotedWithItsLine) {
  // Longer than one piece, so that this one line gives two notes, of 79 and 21 characters.
  const std::string m100(100, 'm');
  std::vector<LineNote> notes;
  MemorySource source("PAD:ON\r\n comment\r\nMAE:\r\nTITLE:ON\r\n" + m100 + "\r\n\r\n");
  HostProfile profile;
  parse_host_profile(source, profile, &notes);
  // Builds a whole LineNote from the parts that matter to a row. Slot 0 and no fault are the
  // defaults, so rows that are not section lines need not give them.
  const auto note = [](std::size_t line, bool continued, std::string text, LineUse use,
                       std::string_view key, std::size_t slot = 0,
                       LineFault fault = LineFault::none) {
    LineNote made;
    made.line = line;
    made.continued = continued;
    made.text = std::move(text);
    made.use = use;
    made.key = key;
    made.slot = slot;
    made.fault = fault;
    return made;
  };
  const std::vector<LineNote> expected = {
      note(1, false, "PAD:ON", LineUse::setting, "PAD:"),
      note(2, false, " comment", LineUse::comment, ""),
      note(3, false, "MAE:", LineUse::section_header, "MAE:"),
      // A key in a section is a section line and takes effect.
      note(4, false, "TITLE:ON", LineUse::section_line, "MAE:", 0),
      note(4, false, "TITLE:ON", LineUse::setting, "TITLE:"),
      note(5, false, std::string(kProfileLineMax, 'm'), LineUse::section_line, "MAE:", 1),
      note(5, true, std::string(100 - kProfileLineMax, 'm'), LineUse::section_line, "MAE:", 2,
           LineFault::rest_of_long_line),
      note(6, false, "", LineUse::section_end, "MAE:"),
  };
  // Compares the complete list, so a missing note, an extra one or another order fails too.
  EXPECT_EQ(notes, expected);
}

// Where a run looked: the current directory first, then each directory of PATH.
TEST(LineNotes, WhereTheSearchLookedAndWhatItFound) {
  testing::FakeRun fake;
  // The empty entry in the middle adds no place to the search: looked_in below has the current
  // directory, written as "", and the two named directories.
  fake.environment.values["PATH"] = testing::search_path({"/usr/bin", "", "/opt/qk"});
  ControlFileNotes none;
  // Finding no control file is a success, told by an empty path in the notes and not by an error.
  ASSERT_TRUE(read_control_file(fake.run, &none));
  EXPECT_EQ(none.looked_in, (std::vector<std::string>{"", testing::native_path("/usr/bin/"),
                                                      testing::native_path("/opt/qk/")}));
  EXPECT_EQ(none.path, "");

  // The file goes into the last directory of PATH of the same fake run, so the second search
  // differs from the first only in what is there to find.
  fake.files.files[testing::native_path("/opt/qk/QK.ctl")] = "EDIT:vz\n";
  // A fresh object, so the places and lines of the first search cannot mix with those of the
  // second.
  ControlFileNotes found;
  ASSERT_TRUE(read_control_file(fake.run, &found));
  EXPECT_EQ(found.path, testing::native_path("/opt/qk/QK.ctl"));
  // Must stop the test when it fails, because the next lines index the first note.
  ASSERT_EQ(found.lines.size(), 1u);
  EXPECT_EQ(found.lines[0].use, LineUse::setting);
  EXPECT_EQ(found.lines[0].key, "EDIT:");
}

}  // namespace
}  // namespace replypad
