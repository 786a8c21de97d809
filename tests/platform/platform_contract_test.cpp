// What every platform's file services promise, tested on the real file system of each: names in
// any letter case, the PAD file opened without truncating, directories refused.
#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace replypad {
namespace {

using testing::TempDir;

TEST(PlatformContract, NamesAreFoundWhateverTheirLetterCase) {
  TempDir dir;
  testing::write_file(dir.path() / "QkRtb.Ctl", "x");
  auto files = make_system_file_system();
  const std::string wanted = (dir.path() / "QKRTB.CTL").string();
  Result<FoundFile> opened = open_any_case(*files, wanted);
  ASSERT_TRUE(opened);
  FoundFile& found = *opened;
  ASSERT_NE(found.source, nullptr);
  char byte = 0;
  const Result<std::size_t> read = found.source->read(&byte, 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, 1u);
  EXPECT_EQ(byte, 'x');
  const Result<FoundFile> none = open_any_case(*files, (dir.path() / "QKERK.CTL").string());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->source, nullptr);
#ifndef _WIN32
  // Windows opens the name as spelt itself; elsewhere the directory is searched for it.
  EXPECT_EQ(found.path, (dir.path() / "QkRtb.Ctl").string());
  EXPECT_EQ(files->find_ignoring_case(wanted), (dir.path() / "QkRtb.Ctl").string());
  EXPECT_EQ(files->find_ignoring_case((dir.path() / "QKERK.CTL").string()), "");
#endif
}

TEST(PlatformContract, ThePadFileIsOpenedWithoutTruncatingAndDirectoriesAreRefused) {
  TempDir dir;
  testing::write_file(dir.path() / "reply.pad", "kept");
  auto files = make_system_file_system();
  {
    Result<OpenedPad> opened =
        files->open_pad((dir.path() / "reply.pad").string(), PadOpen::create);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->created, Created::no);
    const Result<std::uint64_t> size = opened->file->size();
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, 4u);
  }
  EXPECT_EQ(testing::read_file(dir.path() / "reply.pad"), "kept");
  EXPECT_FALSE(files->open_pad(dir.path().string(), PadOpen::create));
  const Result<std::unique_ptr<ByteSource>> source = files->open_for_reading(dir.path().string());
  ASSERT_FALSE(source);
  EXPECT_EQ(source.error().message.words(), "Is a directory");
}

}  // namespace
}  // namespace replypad
