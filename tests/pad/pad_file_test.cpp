// Tests of the PAD append: where the template lands, and that a failure leaves the former bytes.
#include "pad/pad_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/fakes.hpp"

namespace replypad {
namespace {

constexpr const char* kPad = "/home/u/NIF.PAD";
constexpr const char* kTemplate = "'***\r\n*RES\r\nbody\r\n";
constexpr const char* kDiskFull = "No space left on device";
constexpr const char* kIoError = "Input/output error";

class PadFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<PadFile> open() {
    IoStatus status;
    auto pad = PadFile::open(fs, kPad, status);
    EXPECT_TRUE(status.ok) << status.reason;
    EXPECT_NE(pad, nullptr);
    return pad;
  }

  // Appends `text` in one go and commits; the commit's outcome.
  IoStatus append(std::string_view text) {
    auto pad = open();
    pad->write(text);
    return pad->commit();
  }

  std::optional<std::string> pad_bytes() const {
    auto it = fs.files.find(kPad);
    if (it == fs.files.end()) return std::nullopt;
    return it->second;
  }

  testing::FakeFileSystem fs;
};

// A template bigger than the write buffer: lines of 100 bytes, `lines` of them.
std::string big_template(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i)
    text += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

TEST_F(PadFileTest, TemplateLandsAtTheAppendPoint) {
  const std::string t = kTemplate;
  const struct {
    const char* name;
    std::optional<std::string> before;  // none: no PAD file yet
    std::string text;
    std::string after;
  } cases[] = {
      {"missing file is created", std::nullopt, t, t},
      {"empty file written from its start", "", t, t},
      {"Ctrl-Z is replaced", "old\r\n\x1a", t, "old\r\n" + t},
      {"Ctrl-Z alone is replaced", "\x1a", t, t},
      {"only the last Ctrl-Z goes", "a\x1a\x1a", t, "a\x1a" + t},
      {"after CR LF", "old\r\n", t, "old\r\n" + t},
      {"unfinished last line is continued", "old", t, "old" + t},
      {"nothing to write keeps the file", "old\r\n\x1a", "", "old\r\n\x1a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    if (c.before) fs.files[kPad] = *c.before;
    const IoStatus status = append(c.text);
    EXPECT_TRUE(status.ok) << status.reason;
    EXPECT_EQ(pad_bytes(), c.after);
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, TemplateWrittenInSeveralWritesAndFlushes) {
  fs.files[kPad] = "old\r\n\x1a";
  const std::string big = big_template(700);  // 70,000 bytes: more than one buffer
  auto pad = open();
  for (std::size_t at = 0; at < big.size(); at += 100)
    pad->write(std::string_view(big).substr(at, 100));
  pad->write("tail");
  EXPECT_TRUE(pad->commit().ok);
  EXPECT_EQ(pad_bytes(), "old\r\n" + big + "tail");
}

TEST_F(PadFileTest, LockHeldFromOpenUntilCommitOrRollBack) {
  fs.files[kPad] = "old\r\n";
  {
    auto pad = open();
    EXPECT_TRUE(fs.pad_locked);
    pad->write(kTemplate);
    EXPECT_TRUE(fs.pad_locked);
    EXPECT_TRUE(pad->commit().ok);
    EXPECT_FALSE(fs.pad_locked);    // the object still lives; the lock must not
    EXPECT_TRUE(pad->commit().ok);  // a second commit changes nothing
  }
  EXPECT_EQ(pad_bytes(), std::string("old\r\n") + kTemplate);

  auto pad = open();
  EXPECT_TRUE(fs.pad_locked);
  pad->write(kTemplate);
  pad->roll_back();
  EXPECT_FALSE(fs.pad_locked);
  EXPECT_EQ(pad_bytes(), std::string("old\r\n") + kTemplate);
}

TEST_F(PadFileTest, FailedWritePutsTheFormerBytesBack) {
  const struct {
    const char* name;
    std::string before;
    std::uint64_t budget;
  } cases[] = {
      {"over a Ctrl-Z, nothing fits", "old\r\n\x1a", 0},
      {"over a Ctrl-Z, part fits", "old\r\n\x1a", 3},
      {"Ctrl-Z alone", "\x1a", 2},
      {"after CR LF", "old\r\n", 4},
      {"unfinished last line", "old", 1},
      {"empty file", "", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files = {{kPad, c.before}};
    fs.write_budget = c.budget;
    const IoStatus status = append(kTemplate);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.reason, kDiskFull);
    EXPECT_EQ(pad_bytes(), c.before);
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, CreatedFileThatFailsIsRemovedUnderTheLock) {
  for (const bool sync_fails : {false, true}) {
    SCOPED_TRACE(sync_fails ? "sync fails" : "disk full");
    fs.files.clear();
    fs.removed_unlocked = false;
    fs.fail_sync = sync_fails;
    fs.write_budget = sync_fails ? std::nullopt : std::optional<std::uint64_t>{4};
    const IoStatus status = append(kTemplate);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.reason, sync_fails ? kIoError : kDiskFull);
    EXPECT_EQ(pad_bytes(), std::nullopt);
    // Removed before the lock went, so that no waiting run appended to it in between.
    EXPECT_FALSE(fs.removed_unlocked);
    EXPECT_FALSE(fs.pad_locked);
  }
}

TEST_F(PadFileTest, FailingSyncRollsBack) {
  fs.files[kPad] = "old\r\n\x1a";
  fs.fail_sync = true;
  const IoStatus status = append(kTemplate);
  EXPECT_FALSE(status.ok);
  // The sync of the put-back bytes fails the same way, and the user is told.
  EXPECT_EQ(status.reason, std::string(kIoError) + "; the file could not be put back: " + kIoError);
  EXPECT_EQ(pad_bytes(), "old\r\n\x1a");
  EXPECT_FALSE(fs.pad_locked);
}

TEST_F(PadFileTest, LateFailureOfABigTemplateRollsBackWhole) {
  fs.files[kPad] = "old\r\n\x1a";
  const std::string big = big_template(700);
  fs.write_budget = 66000;  // the first buffer fits, the rest does not
  auto pad = open();
  pad->write(big);
  ASSERT_GT(pad_bytes()->size(), 65536u) << "the first part should be in the file by now";
  const IoStatus status = pad->commit();
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.reason, kDiskFull);
  EXPECT_EQ(pad_bytes(), "old\r\n\x1a");
}

TEST_F(PadFileTest, WritesAfterAFailureAreIgnored) {
  fs.files[kPad] = "old\r\n";
  fs.write_budget = 10;
  auto pad = open();
  pad->write(big_template(700));  // fails at its first flush
  fs.write_budget.reset();        // room again: later writes must still not land
  pad->write("late\r\n");
  const IoStatus status = pad->commit();
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.reason, kDiskFull);
  EXPECT_EQ(pad_bytes(), "old\r\n");
}

TEST_F(PadFileTest, DestroyedWithoutCommitRollsBack) {
  const struct {
    const char* name;
    std::optional<std::string> before;
  } cases[] = {{"existing file", "old\r\n\x1a"}, {"created file", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    if (c.before) fs.files[kPad] = *c.before;
    {
      auto pad = open();
      pad->write(big_template(700));  // part of it reaches the file before the end
      ASSERT_GT(pad_bytes()->size(), 65536u);
    }
    EXPECT_EQ(pad_bytes(), c.before);
    EXPECT_FALSE(fs.pad_locked);
  }
}

// Reports every PAD file as newly created, as when this run created it but a racing run got the
// lock first and appended its own template.
class CreatedByThisRun : public FileSystem {
 public:
  explicit CreatedByThisRun(testing::FakeFileSystem& inner) : inner_(inner) {}
  std::unique_ptr<ByteSource> open_for_reading(const std::string& path, IoStatus& status) override {
    return inner_.open_for_reading(path, status);
  }
  OpenedPad open_pad(const std::string& path) override {
    OpenedPad opened = inner_.open_pad(path);
    opened.created = Created::yes;
    return opened;
  }
  std::string find_ignoring_case(const std::string& path) override {
    return inner_.find_ignoring_case(path);
  }
  IoStatus remove_file(const std::string& path) override { return inner_.remove_file(path); }
  bool same_file(const std::string& first, const std::string& second) override {
    return inner_.same_file(first, second);
  }

 private:
  testing::FakeFileSystem& inner_;
};

TEST_F(PadFileTest, NewFileFilledByAnotherRunIsNotRemovedOnFailure) {
  fs.files[kPad] = "other run\r\n";
  fs.write_budget = 2;
  CreatedByThisRun files(fs);
  IoStatus status;
  auto pad = PadFile::open(files, kPad, status);
  ASSERT_NE(pad, nullptr);
  pad->write(kTemplate);
  EXPECT_EQ(pad->commit().reason, kDiskFull);
  EXPECT_EQ(pad_bytes(), "other run\r\n");
}

}  // namespace
}  // namespace replypad
