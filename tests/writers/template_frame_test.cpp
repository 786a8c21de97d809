// Tests of the template frame: the question and its keys, when the PAD file opens, and the order
// of the host's lines, the fixed lines, the body and the closing lines.
#include "writers/template_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/chunked_source.hpp"
#include "support/fakes.hpp"
#include "writers/template_steps.hpp"

namespace replypad {
namespace {

// Drives write_template with a scripted writer to pin down the order of its steps, apart from any
// real host. The facts are read first, then the question is asked, and only an accepted key opens
// the PAD file. After that come the head, the fixed lines, the quoted body and the tail.
// ScriptedWriter logs its calls and leaves marks in the PAD file, so a test can check both the
// sequence and the bytes. The Frame fixture supplies the article and profile, and its write method
// performs one complete run.
constexpr const char* kPad = "/pad/REPLY.PAD";
constexpr const char* kArticle = "/log/ART.TXT";

// A menu of n replies takes the digits 0 to n-1, and Enter stands for 0: with three replies '2'
// gives 2 and '3' gives nothing. '/' is the character just below '0', which checks the lower
// bound. A confirmation accepts Enter but not '0', and an empty expected value means cancel.
TEST(TemplateFrame, KeysPickAReplyOrCancel) {
  const Question menu3 = Question::menu({"menu", "menu"}, 3);
  const Question menu1 = Question::menu({"menu", "menu"}, 1);
  const Question menu5 = Question::menu({"menu", "menu"}, 5);
  const Question confirm = Question::confirmation();
  const struct {
    const Question* question;
    int key;
    std::optional<int> expected;
  } cases[] = {
      {&menu3, kKeyEnter, 0},     {&menu3, '0', 0},    {&menu3, '1', 1},
      {&menu3, '2', 2},           {&menu3, '3', {}},   {&menu3, '9', {}},
      {&menu3, 'a', {}},          {&menu3, 'Y', {}},   {&menu3, kKeyEscape, {}},
      {&menu3, ' ', {}},          {&menu3, '/', {}},   {&menu1, kKeyEnter, 0},
      {&menu1, '0', 0},           {&menu1, '1', {}},   {&menu5, '4', 4},
      {&confirm, kKeyEnter, 0},   {&confirm, '0', {}}, {&confirm, 'y', {}},
      {&confirm, kKeyEscape, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " of " + std::to_string(c.question->choices));
    EXPECT_EQ(chosen_reply(*c.question, c.key), c.expected);
  }
}

// A writer that says what it is asked to do, in the PAD file itself.
class ScriptedWriter : public TemplateWriter {
 public:
  Result<std::optional<Question>> read_facts(Run& run) override {
    calls.push_back("facts");
    // Set before the question is asked, so that the frame can replace *N* in the fixed line:
    // "fixed *N*" comes out as "fixed 42".
    run.article.article_number = "42";
    // Failing ahead of the return below means that the frame never receives a question to ask.
    if (facts_error) return Error::failure(msg::system("bad facts"));
    return question;
  }
  TemplateRest write_head(Run& run, int choice) override {
    calls.push_back("head " + std::to_string(choice));
    // The choice is written into the line, so the PAD file shows which reply reached the writer.
    write_pad_text_line(run, "HEAD " + std::to_string(choice));
    return rest;
  }
  std::string quote_prefix(const Run&) const override { return "> "; }
  // Such a small piece length splits even short article lines, which makes the prefix of each
  // piece visible in the result.
  std::size_t article_read() const override { return 4; }
  void write_tail(Run& run) override {
    calls.push_back("tail");
    // The inherited tail writes the profile's closing lines. With own_tail set they are replaced,
    // not added to.
    if (own_tail)
      write_pad_text_line(run, "OWN TAIL");
    else
      TemplateWriter::write_tail(run);
  }

  // Tests change these fields before calling write. An empty question stands for an article that
  // has no template.
  std::optional<Question> question = Question::menu({"Pick: ", "Pick: "}, 3);
  TemplateRest rest = TemplateRest::fixed_lines_and_body;
  bool own_tail = false;
  bool facts_error = false;
  std::vector<std::string> calls;
};

class Frame : public ::testing::Test {
 protected:
  // One fixed line and one closing line are enough to show where each group lands. sansyo turns
  // the quoted body on.
  Frame() {
    fake.files.files[kArticle] = "body1\r\nbody-two\r\n";
    fake.run.state.pad_path = kPad;
    fake.run.profile.mae_lines[0] = "fixed *N*";
    fake.run.profile.ato_lines[0] = "ATO";
    fake.run.profile.sansyo = true;
  }

  Result<TemplateOutcome> write(const std::string& keys) {
    fake.terminal.set_keys(keys);
    // The article is opened anew for each call, so a second write in the same test quotes it from
    // its beginning again.
    auto source = fake.files.open_for_reading(kArticle);
    LineReader article(**source, LineMode::binary);
    fake.run.article_file = &article;
    Result<TemplateOutcome> outcome = write_template(fake.run, writer);
    // After a cancel or an error there may be no PAD file to commit. Dropping the committed one
    // afterwards lets the next write open its own.
    if (fake.run.pad) {
      EXPECT_TRUE(fake.run.pad->commit());
    }
    fake.run.pad.reset();
    return outcome;
  }

  testing::FakeRun fake;
  ScriptedWriter writer;
};

// With pieces of at most 4 bytes, "body1" and its CR LF become "body" and "1\r\n", giving "> body>
// 1\r\n". "body-two" splits into "body", "-two" and a bare line end, which gets a prefix of its
// own. The console must hold the prompt and nothing more, so the key is not echoed.
TEST_F(Frame, TheQuestionGoesOnRow24ThenTheTemplateInItsOrder) {
  const Result<TemplateOutcome> outcome = write("2");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, TemplateOutcome::written);
  EXPECT_EQ(fake.terminal.output, "\x1b[24;1H" + std::string(74, ' ') + "\x1b[24;1H\x1b[32mPick: ");
  EXPECT_EQ(writer.calls, (std::vector<std::string>{"facts", "head 2", "tail"}));
  // The body is read in the writer's pieces, each after its prefix.
  EXPECT_EQ(fake.files.files[kPad], "HEAD 2\r\nfixed 42\r\n> body> 1\r\n> body> -two> \r\nATO\r\n");
}

TEST_F(Frame, WithoutSansyoThereIsNoBody) {
  fake.run.profile.sansyo = false;
  ASSERT_TRUE(write("\r"));
  EXPECT_EQ(fake.files.files[kPad], "HEAD 0\r\nfixed 42\r\nATO\r\n");
}

TEST_F(Frame, AHeadWithNothingAfterItSkipsFixedLinesAndBodyButNotTheTail) {
  writer.rest = TemplateRest::nothing;
  ASSERT_TRUE(write("1"));
  EXPECT_EQ(fake.files.files[kPad], "HEAD 1\r\nATO\r\n");
  writer.own_tail = true;
  // Without this the second run would append to the first one's output and the comparison would
  // see both.
  fake.files.files.erase(kPad);
  ASSERT_TRUE(write("1"));
  EXPECT_EQ(fake.files.files[kPad], "HEAD 1\r\nOWN TAIL\r\n");
}

TEST_F(Frame, ACancelledQuestionLeavesNoPadFile) {
  for (const std::string keys : {"3", "\x1b", "x", ""}) {
    SCOPED_TRACE(keys);
    // The writer is shared by all rounds of the loop, so its log has to start empty for the check
    // that only the facts were read.
    writer.calls.clear();
    const Result<TemplateOutcome> outcome = write(keys);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, TemplateOutcome::cancelled);
    EXPECT_EQ(writer.calls, std::vector<std::string>{"facts"});
    EXPECT_EQ(fake.files.files.count(kPad), 0u);
  }
}

// Enter at a confirmation reaches the writer as choice 0, the same value that Enter gives at a
// menu.
TEST_F(Frame, AConfirmationTakesEnterAlone) {
  writer.question = Question::confirmation();
  EXPECT_EQ(*write("0"), TemplateOutcome::cancelled);
  EXPECT_EQ(fake.files.files.count(kPad), 0u);
  EXPECT_EQ(*write("\r"), TemplateOutcome::written);
  EXPECT_TRUE(fake.files.files[kPad].starts_with("HEAD 0\r\n"));
}

// The outcome is written although no PAD file appears: an article without a question is finished,
// not cancelled, and the waiting key plays no part.
TEST_F(Frame, AnArticleWithoutATemplateAsksNothing) {
  writer.question.reset();
  const Result<TemplateOutcome> outcome = write("0");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, TemplateOutcome::written);
  EXPECT_EQ(fake.terminal.output, "");
  EXPECT_EQ(fake.files.files.count(kPad), 0u);
}

TEST_F(Frame, ErrorsEndTheTemplateBeforeAnyLine) {
  writer.facts_error = true;
  Result<TemplateOutcome> outcome = write("0");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message.words(), "bad facts");
  EXPECT_EQ(fake.terminal.output, "");  // nothing asked

  // A PAD file that cannot be opened is named in the error; the question was answered.
  writer.facts_error = false;
  // Unreadable content beside the PAD file makes opening it fail, which happens after the key was
  // accepted but before write_head.
  fake.files.files[std::string(kPad) + "-journal"] = "not a journal";
  outcome = write("0");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message.words(),
            "cannot open PAD file '/pad/REPLY.PAD': its journal '/pad/REPLY.PAD-journal' is "
            "damaged; check the end of the PAD file, then remove '/pad/REPLY.PAD-journal'");
  EXPECT_EQ(writer.calls.back(), "facts");
}

TEST_F(Frame, AnArticleThatCannotBeReadIsAnErrorBeforeTheQuestion) {
  // A header cut short by a read error would ask the wrong question; the user could only cancel.
  testing::ChunkedSource failing("Subject : x\r\n", 4, "Input/output error");
  LineReader article(failing, LineMode::binary);
  fake.run.article_file = &article;
  fake.run.state.article_path = kArticle;
  std::string line;
  // Reads up to the failure, so that the reader already holds its error when the frame starts. The
  // frame must report it, with the article path set above, and not take it for the end of the
  // article.
  while (article.read_line(line, 255)) {
  }
  fake.terminal.set_keys("0");
  const Result<TemplateOutcome> outcome = write_template(fake.run, writer);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message.words(),
            "cannot read article file '/log/ART.TXT': Input/output error");
  EXPECT_EQ(fake.terminal.output, "");
  EXPECT_EQ(fake.files.files.count(kPad), 0u);
}

}  // namespace
}  // namespace replypad
