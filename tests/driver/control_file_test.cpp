// Tests of the viewer control file: where it is found and what its lines set.
#include "driver/control_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.hpp"
#include "support/platform_paths.hpp"

namespace replypad {
namespace {

using testing::FakeRun;
using testing::native_path;
using testing::search_path;

// What a search leaves in the run state, compared as one value.
struct Outcome {
  std::string control_dir, control_path, editor_command, title_file_path;
  // Needed by EXPECT_EQ in the tests below, which checks where the file was found and what it set
  // in one step.
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{dir \"" << o.control_dir << "\", path \"" << o.control_path << "\", editor \""
             << o.editor_command << "\", title \"" << o.title_file_path << "\"}";
}

class ControlFileTest : public ::testing::Test {
 protected:
  // Searches and parses with the fixture's own run, then copies out four fields. Calls within one
  // test share that run, so a second read also shows that the results of the first are replaced.
  // EXPECT is used because an ASSERT cannot leave a function that returns a value.
  Outcome read() {
    EXPECT_TRUE(read_control_file(fake_.run));
    const RunState& s = fake_.run.state;
    return {s.control_dir, s.control_path, s.editor_command, s.title_file_path};
  }
  // PATH of these directories, written with "/" and made the platform's.
  void set_path(std::initializer_list<std::string_view> directories) {
    fake_.environment.values["PATH"] = search_path(directories);
  }
  // The fake file of this path, written with "/" and made the platform's.
  std::string& file(std::string_view posix_path) { return files()[native_path(posix_path)]; }
  // The map stands for the whole file system, keyed by path. Indexing it creates the file, and a
  // key without a directory is a file in the current directory.
  std::map<std::string, std::string>& files() { return fake_.files.files; }

  // GoogleTest builds a new fixture for each test, so files, PATH and state do not leak from one
  // test to the next.
  FakeRun fake_;
};

TEST_F(ControlFileTest, CurrentDirectoryComesBeforePath) {
  files()["QK.CTL"] = "EDIT:cwd\n";
  file("/opt/qk/QK.ctl") = "EDIT:path\n";
  set_path({"/opt/qk"});
  EXPECT_EQ(read(), (Outcome{"", "QK.CTL", "cwd", "wnif.dat"}));
}

// The directory is stored with its closing separator, so the title file's path is that directory
// followed directly by wnif.dat. For a file in the current directory the stored directory is empty
// and the name stands alone.
TEST_F(ControlFileTest, FoundAlongPathPutsTheTitleFileBesideIt) {
  file("/opt/qk/QK.ctl") = "EDIT:vz\n";
  set_path({"/usr/bin", "/opt/qk"});
  EXPECT_EQ(read(), (Outcome{native_path("/opt/qk/"), native_path("/opt/qk/QK.ctl"), "vz",
                             native_path("/opt/qk/wnif.dat")}));
}

TEST_F(ControlFileTest, PathIsSearchedInOrderSkippingEmptyPieces) {
  file("/a/QK.ctl") = "EDIT:a\n";
  file("/b/QK.ctl") = "EDIT:b\n";
  file("/QK.ctl") = "EDIT:root\n";  // where an empty piece would lead on POSIX
  // The last piece already ends in a separator, and the paths expected below show that no second
  // one is added.
  set_path({"/a", "", "/b/"});
  EXPECT_EQ(read(), (Outcome{native_path("/a/"), native_path("/a/QK.ctl"), "a",
                             native_path("/a/wnif.dat")}));

  // With the file in /a gone, the search has to step over the empty piece to reach /b. Finding
  // "root" instead would mean that the empty piece had been searched.
  files().erase(native_path("/a/QK.ctl"));
  EXPECT_EQ(read(), (Outcome{native_path("/b/"), native_path("/b/QK.ctl"), "b",
                             native_path("/b/wnif.dat")}));
}

TEST_F(ControlFileTest, NamesInAnotherLetterCaseAreFound) {
  file("/opt/qk/qk.CTL") = "EDIT:path\n";
  set_path({"/opt/qk"});
  EXPECT_EQ(read(), (Outcome{native_path("/opt/qk/"), native_path("/opt/qk/qk.CTL"), "path",
                             native_path("/opt/qk/wnif.dat")}));

  // Even in another letter case, a file in the current directory wins over the one along PATH.
  files()["qk.ctl"] = "EDIT:cwd\n";
  EXPECT_EQ(read(), (Outcome{"", "qk.ctl", "cwd", "wnif.dat"}));
}

TEST_F(ControlFileTest, NamesAsSpeltAlongPathNeedNoDirectoryListing) {
  file("/opt/qk/QK.CTL") = "EDIT:upper\n";
  set_path({"/usr/bin", "/opt/qk"});
  files()["QK.CTL"] = "EDIT:cwd\n";
  EXPECT_EQ(read().editor_command, "cwd");
  files().erase("QK.CTL");
  // Reset here so that the count covers the next read alone, not the one above.
  fake_.files.case_searches = 0;
  const int before_cwd = 1;  // the current directory is still looked through for another case
  EXPECT_EQ(read(), (Outcome{native_path("/opt/qk/"), native_path("/opt/qk/QK.CTL"), "upper",
                             native_path("/opt/qk/wnif.dat")}));
  EXPECT_EQ(fake_.files.case_searches, before_cwd);

  // Another letter case in an earlier directory comes only after every name as spelt.
  file("/usr/bin/Qk.Ctl") = "EDIT:mixed\n";
  // /usr/bin stands before /opt/qk on PATH, yet the exact name in the later directory wins. Once
  // that file is erased, the mixed-case one is found.
  EXPECT_EQ(read().editor_command, "upper");
  files().erase(native_path("/opt/qk/QK.CTL"));
  EXPECT_EQ(read().editor_command, "mixed");
}

// The directory has 201 characters and PATH more than 350, so a fixed buffer of a smaller size on
// the way would lose the file or shorten a result.
TEST_F(ControlFileTest, LongPathsAreNeitherCutNorTruncated) {
  const std::string far_dir = "/" + std::string(200, 'd');
  file(far_dir + "/QK.ctl") = "EDIT:far\n";
  set_path({"/" + std::string(150, 'x'), far_dir});
  EXPECT_EQ(read(), (Outcome{native_path(far_dir + "/"), native_path(far_dir + "/QK.ctl"), "far",
                             native_path(far_dir + "/wnif.dat")}));
}

// The old values are planted to show that a search without a hit clears the editor and resets the
// title file, and still succeeds. A PATH that is not set ends the same way as one without the
// file.
TEST_F(ControlFileTest, MissingFileLeavesEditorEmptyAndTitleDefault) {
  fake_.run.state.editor_command = "old";
  fake_.run.state.title_file_path = "old.dat";
  set_path({"/usr/bin", "/opt/qk"});
  EXPECT_EQ(read(), (Outcome{"", "", "", "wnif.dat"}));

  fake_.environment.values.erase("PATH");
  EXPECT_EQ(read(), (Outcome{"", "", "", "wnif.dat"}));
}

TEST_F(ControlFileTest, FindWithoutPathClearsTheLocation) {
  fake_.run.state.control_dir = "/old/";
  fake_.run.state.control_path = "/old/QK.ctl";
  // Not finding the file is a success that holds a null source, so a caller has to test both the
  // result and the pointer.
  const Result<std::unique_ptr<ByteSource>> found = find_control_file(fake_.run, "QK");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, nullptr);
  EXPECT_EQ(fake_.run.state.control_dir, "");
  EXPECT_EQ(fake_.run.state.control_path, "");
}

TEST_F(ControlFileTest, TitleFileNamedInTheFileIsKept) {
  files()["QK.CTL"] = "WTITLE:3\nWFILEB:/t/title.dat\n";
  EXPECT_EQ(read(), (Outcome{"", "QK.CTL", "", "/t/title.dat"}));
}

ControlSettings parse(const std::string& bytes) {
  testing::FakeFileSystem files;
  files.files["f"] = bytes;
  // The two stars unwrap the Result and then the pointer inside it. The opened source is a
  // temporary that lives until the end of this statement, long enough for the parser to read it.
  const Result<ControlSettings> settings = parse_control_lines(**files.open_for_reading("f"));
  EXPECT_TRUE(settings);
  return settings ? *settings : ControlSettings{};
}

TEST(ControlFileLines, EditorAndTitleFile) {
  const std::string filler(kControlLineMax, 'x');
  // The five characters left free are for "EDIT:", so key and value fill kControlLineMax exactly.
  // The "tail" after them falls into the next piece, where it matches no key and is dropped.
  const std::string long_editor(kControlLineMax - 5, 'e');
  const std::string mark = "\xEF\xBB\xBF";  // what a UTF-8 editor puts first
  const struct {
    const char* name;
    // A std::string rather than a C string, since one case holds a NUL: its length of 9 is given
    // so that the bytes after the NUL are kept.
    std::string bytes;
    std::string editor, title;
  } cases[] = {
      {"title after window 3", "WTITLE:3\nWFILEB:/t/a.dat\n", "", "/t/a.dat"},
      {"other window", "WTITLE:2\nWFILEB:/t/a.dat\n", "", ""},
      {"bare WTITLE:", "WTITLE:\nWFILEB:/t/a.dat\n", "", ""},
      {"WFILEB: before WTITLE:3", "WFILEB:X\nWTITLE:3\nWFILEB:Y\n", "", "Y"},
      {"first title file counts", "WTITLE:3\nWFILEB:Y\nWTITLE:3\nWFILEB:Z\n", "", "Y"},
      {"window 3 after another", "WTITLE:2\nWTITLE:3\nWFILEB:Y\n", "", "Y"},
      {"keys keep their case", "wtitle:3\nWFILEB:Y\nedit:vz\n", "", ""},
      {"last EDIT: counts", "EDIT:vi\nEDIT:vim -n\n", "vim -n", ""},
      {"no line end at the end", "EDIT:vz", "vz", ""},
      {"CR LF", "EDIT:vi\r\nWTITLE:3\r\nWFILEB:t.dat\r\n", "vi", "t.dat"},
      {"a lone CR at the end", "WTITLE:3\r\nWFILEB:t.dat\r\nEDIT:vz\r", "vz", "t.dat"},
      {"old Mac line ends", "EDIT:vz\rWTITLE:3\r", "vz", ""},
      {"NUL ends a value", std::string("EDIT:a\0b\n", 9), "a", ""},
      {"long line in pieces", "EDIT:" + long_editor + "tail\n", long_editor, ""},
      {"a later piece can be a key", filler + "EDIT:piece\n", "piece", ""},
      {"a UTF-8 byte-order mark before the first key", mark + "EDIT:vz\r\n", "vz", ""},
      {"the mark takes no room from the first line", mark + "EDIT:" + long_editor + "tail\n",
       long_editor, ""},
      {"a mark later on stays", "EDIT:vz\r\n" + mark + "EDIT:vi\r\n", "vz", ""},
      // A command and a path are bytes to the system: UTF-8 ones are kept as they are.
      {"UTF-8 values are not converted",
       mark + "EDIT:エディタ -n\r\nWTITLE:3\r\nWFILEB:/t/題名.dat\r\n", "エディタ -n",
       "/t/題名.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ControlSettings settings = parse(c.bytes);
    EXPECT_EQ(settings.editor_command, c.editor);
    EXPECT_EQ(settings.title_file_path, c.title);
  }
}

// Without an EDITUTF8: line the setting is automatic. ON and OFF match in any letter case.
TEST(ControlFileLines, Utf8CopySetting) {
  const struct {
    std::string bytes;
    Utf8Copy setting;
  } cases[] = {
      {"EDIT:nano\n", Utf8Copy::automatic},
      {"EDITUTF8:ON\r\n", Utf8Copy::on},
      {"EDITUTF8:off\n", Utf8Copy::off},
      {"EDITUTF8:ON\nEDITUTF8:Off\n", Utf8Copy::off},  // the last one counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(parse(c.bytes).utf8_copy, c.setting);
  }
  // Any other value is a mistake the user must hear of, not a setting silently ignored.
  for (const std::string value : {"", "YES", "ON "}) {
    testing::FakeFileSystem files;
    files.files["f"] = "EDITUTF8:" + value + "\n";
    const Result<ControlSettings> settings = parse_control_lines(**files.open_for_reading("f"));
    // Must stop the test when parsing succeeds, because the next line reads an error that would
    // not be there.
    ASSERT_FALSE(settings);
    EXPECT_EQ(settings.error().message.words(), "EDITUTF8: takes ON or OFF, not '" + value + "'");
  }
}

}  // namespace
}  // namespace replypad
