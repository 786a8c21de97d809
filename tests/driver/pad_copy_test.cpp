// Tests of editing through the UTF-8 copy: which editors get it, what comes back into the PAD
// file, and that the copy is kept whenever the PAD file cannot take it whole.
#include "driver/pad_copy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/editor_launch.hpp"
#include "pad/pad_journal.hpp"
#include "support/fakes.hpp"

namespace replypad {
namespace {

// The bytes the tests compare against. The copy lies beside the PAD file under the same name with
// ".utf8.txt" added, and the expected command lines and messages spell that name out.
constexpr const char* kPad = "/home/u/reply.pad";
constexpr const char* kCopy = "/home/u/reply.pad.utf8.txt";
// "前の返信" with CR LF, then the template's title line.
const std::string kBefore = "\x91\x4f\x82\xcc\x95\xd4\x90\x4d\r\n'***\r\ntitle\r\n";
// The same three lines as kBefore: in the copy each CR LF becomes a bare LF, so line numbers agree
// in both files.
const std::string kBeforeUtf8 = "前の返信\n'***\ntitle\n";
const std::string kTyped = "：返信テスト\n";
// kTyped as it must land in the PAD file: "：" becomes 81 46, and the LF becomes CR LF again.
const std::string kTypedCp932 = "\x81\x46\x95\xd4\x90\x4d\x83\x65\x83\x58\x83\x67\r\n";

// A command line as the platform's interpreter gets it quoted.
std::string quoted(std::string line) {
#ifdef _WIN32
  // Expected commands are written with single quotes, which become double quotes on Windows;
  // elsewhere the line passes unchanged.
  std::replace(line.begin(), line.end(), '\'', '"');
#endif
  return line;
}

// Runs launch_editor on files held in memory. A test sets `while_running` to act as the editor,
// launches, then reads back the files, the recorded commands and the notices. Each test gets a
// fresh fixture, but launches within one test share its state.
class PadCopyTest : public ::testing::Test {
 protected:
  PadCopyTest() {
    fake.files.files[kPad] = kBefore;
    RunState& state = fake.run.state;
    state.editor_command = "nano";
    state.article_path = "/home/u/art.txt";
    state.pad_path = kPad;
    state.first_template_line = 2;
    state.editor_line = 3;
    state.utf8_copy = Utf8Copy::on;
    fake.run.profile.pad_mode = PadMode::on;
  }

  // The editor, while it runs, appends `typed` to the copy it was given.
  void editor_types(const std::string& typed) {
    // The hook runs after this call has returned, so it holds its own copy of `typed`. If no copy
    // was made under kCopy, `+=` creates an entry with the typed text alone.
    fake.processes.while_running = [this, typed] { fake.files.files[kCopy] += typed; };
  }

  // Joins the notices gathered since the last clear; an empty string means there were none.
  std::string errors() {
    std::string text;
    for (const Message& notice : fake.run.notices) text += message_line(notice);
    return text;
  }

  testing::FakeRun fake;
};

TEST_F(PadCopyTest, TypedJapaneseComesBackAsShiftJisAndTheCopyGoes) {
  editor_types(kTyped);
  // An editor's backup of the copy as it was made goes with it; one that holds anything else
  // is the user's and stays.
  fake.files.files[std::string(kCopy) + "~"] = kBeforeUtf8;
  EXPECT_TRUE(launch_editor(fake.run));
  EXPECT_EQ(fake.files.files[kPad], kBefore + kTypedCp932);
  EXPECT_FALSE(fake.files.files.count(kCopy));
  EXPECT_FALSE(fake.files.files.count(std::string(kCopy) + "~"));
  // Comparing the whole list also shows that exactly one command was run.
  EXPECT_EQ(
      fake.processes.commands,
      std::vector<std::string>{quoted("nano +3 '/home/u/reply.pad.utf8.txt' '/home/u/art.txt'")});
  EXPECT_EQ(errors(), "");

  // The hook is still set, so the second launch types the same line again; only the backup's
  // content differs.
  fake.files.files[kPad] = kBefore;
  fake.files.files[std::string(kCopy) + "~"] = "the user's own";
  EXPECT_TRUE(launch_editor(fake.run));
  EXPECT_EQ(fake.files.files[std::string(kCopy) + "~"], "the user's own");
}

TEST_F(PadCopyTest, WhatCannotComeBackWholeLeavesThePadFileAndKeepsTheCopy) {
  const std::string appended = "'***\r\nanother run's\r\n";
  const struct {
    const char* name;
    std::function<void(testing::FakeRun&)> meanwhile;  // besides the typing
    std::string typed;
    std::string pad_after;
    std::string error;
  } cases[] = {
      {"another run appended meanwhile",
       [&](testing::FakeRun& f) { f.files.files[kPad] += appended; }, kTyped, kBefore + appended,
       "another program changed the PAD file while the editor ran"},
      {"a character without a Shift JIS form", nullptr, "\xf0\x9f\x98\x80\n", kBefore,
       "line 4 has a character without a Shift JIS form"},
      {"not UTF-8", nullptr, "\x82\xa0\n", kBefore, "line 4 is not UTF-8"},
      {"the disk is full", [](testing::FakeRun& f) { f.files.write_budget = 4; }, kTyped, kBefore,
       "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replacing the whole map also drops the copy kept by the case before; left there, it would
    // push the next copy to another name.
    fake.files.files = {{kPad, kBefore}};
    fake.files.write_budget.reset();
    fake.processes.while_running = [&] {
      fake.files.files[kCopy] += c.typed;
      if (c.meanwhile) c.meanwhile(fake);
    };
    const Status edited = launch_editor(fake.run);
    // Stops the test here on success, since the next check reads the error.
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().message.words(),
              "the edited copy '/home/u/reply.pad.utf8.txt' was not put back into the PAD file "
              "'/home/u/reply.pad': " +
                  c.error + "; the copy is kept, the PAD file is as it was before the editor");
    EXPECT_EQ(fake.files.files[kPad], c.pad_after);
    EXPECT_EQ(fake.files.files[kCopy], kBeforeUtf8 + c.typed);
    // A journal left behind would make a later run put the PAD file back once more.
    EXPECT_FALSE(fake.files.files.count(journal_path(kPad)));
  }
}

TEST_F(PadCopyTest, AnEditorThatFailsKeepsAChangedCopyOnly) {
  // No hook is set yet, so the copy stays as it was made: the launch fails, but there is nothing
  // to keep or report.
  fake.processes.status = 1;
  EXPECT_FALSE(launch_editor(fake.run));
  EXPECT_FALSE(fake.files.files.count(kCopy));
  EXPECT_EQ(errors(), "");

  editor_types(kTyped);
  EXPECT_FALSE(launch_editor(fake.run));
  // The typed line could be converted, yet the editor's failure alone keeps it out of the PAD
  // file.
  EXPECT_EQ(fake.files.files[kCopy], kBeforeUtf8 + kTyped);
  EXPECT_EQ(fake.files.files[kPad], kBefore);
  EXPECT_EQ(errors(),
            "replypad: the editor's changes to the copy '/home/u/reply.pad.utf8.txt' were not put "
            "back into the PAD file '/home/u/reply.pad': the copy is kept\n");

  // The next copy does not take the kept one's name.
  const std::string next = "/home/u/reply.pad.utf8-2.txt";
  fake.run.notices.clear();
  fake.processes.status = 0;
  fake.processes.while_running = [&] { fake.files.files[next] += kTyped; };
  EXPECT_TRUE(launch_editor(fake.run));
  // The typed line is there once: the failed launch added nothing, and the text in the older kept
  // copy is not picked up.
  EXPECT_EQ(fake.files.files[kPad], kBefore + kTypedCp932);
  EXPECT_EQ(fake.files.files[kCopy], kBeforeUtf8 + kTyped);
  EXPECT_FALSE(fake.files.files.count(next));
}

TEST_F(PadCopyTest, ACopyThatCannotBeMadeLeavesTheEditorThePadFile) {
  fake.files.files[kCopy] = "kept";
  // The plain name counts as the first, so numbering starts at 2 and all 100 names up to "-100"
  // are taken; the notice names the last.
  for (int n = 2; n <= 100; ++n)
    fake.files.files["/home/u/reply.pad.utf8-" + std::to_string(n) + ".txt"] = "kept";
  EXPECT_TRUE(launch_editor(fake.run));
  ASSERT_EQ(fake.processes.commands.size(), 1u);
  EXPECT_NE(fake.processes.commands[0].find("/home/u/reply.pad"), std::string::npos);
  // Needed beside the check above, because the PAD file's path is also the beginning of the copy's
  // path.
  EXPECT_EQ(fake.processes.commands[0].find(".utf8"), std::string::npos);
  EXPECT_EQ(errors(),
            "replypad: cannot make the UTF-8 copy '/home/u/reply.pad.utf8-100.txt' of the PAD "
            "file: File exists\n");
}

TEST(Utf8Copy, WhichEditorsGetIt) {
  const TerminalTraits utf8{
      .interactive = true, .charset = "UTF-8", .term = "xterm", .no_color = false};
  // Each variant differs from `utf8` in one trait, so a changed answer for nano can only come from
  // that trait.
  TerminalTraits piped = utf8;
  piped.interactive = false;
  TerminalTraits japanese = utf8;
  japanese.charset = "EUC-JP";
  const struct {
    const char* editor;
    Utf8Copy setting;
    const TerminalTraits& traits;
    bool copy;
  } cases[] = {
      {"nano", Utf8Copy::automatic, utf8, true},
      {"/usr/bin/kak -n", Utf8Copy::automatic, utf8, true},
      {"joe", Utf8Copy::automatic, utf8, true},
      {"ne", Utf8Copy::automatic, utf8, true},
      {"mg", Utf8Copy::automatic, utf8, true},
      {"nano", Utf8Copy::automatic, piped, false},     // through a pipe the bytes stay
      {"nano", Utf8Copy::automatic, japanese, false},  // a terminal that does not show UTF-8
      {"nano", Utf8Copy::off, utf8, false},
      {"vim", Utf8Copy::automatic, utf8, false},
      {"vim", Utf8Copy::on, piped, true},
      {"my-editor", Utf8Copy::automatic, utf8, false},
      {"my-editor", Utf8Copy::on, utf8, true},
      {"vz", Utf8Copy::on, utf8, false},  // the DOS editors never
      {"MIFES", Utf8Copy::on, utf8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    RunState state;
    state.editor_command = c.editor;
    state.utf8_copy = c.setting;
    EXPECT_EQ(wants_utf8_copy(state, c.traits), c.copy);
  }
  // An editor that can be told reads the copy as UTF-8 and the article still as CP932.
  RunState state;
  state.editor_command = "vim";
  state.pad_path = "reply.pad.utf8.txt";
  state.article_path = "art.txt";
  state.editor_line = 7;
  // Vim tries the encodings in order: the copy is valid UTF-8 and stops at the first, while CP932
  // Japanese normally fails as UTF-8 and falls to the second.
  EXPECT_EQ(editor_command_line(state, PadMode::on, PadForm::utf8_copy),
            quoted("vim --cmd 'set fileencodings=utf-8,cp932' +7 'reply.pad.utf8.txt' 'art.txt'"));
}

}  // namespace
}  // namespace replypad
