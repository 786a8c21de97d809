// What both crash tests check after a run was ended at some moment of its append and
// --recover ran: the PAD file holds its former bytes or the whole template, and a journal that
// was left is reported with the notice that fits it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/child_process.hpp"

namespace replypad::testing {

// `journal_left`: the ended run left its journal. `after`: the PAD file after --recover, which
// ran in `directory`.
inline void expect_former_or_whole(bool journal_left, const ChildResult& recovered,
                                   const std::string& after, const std::string& former,
                                   const std::string& with_template,
                                   const std::filesystem::path& directory) {
  EXPECT_EQ(recovered.exit_status, 0);
  EXPECT_TRUE(after == former || after == with_template)
      << "the PAD file holds " << after.size() << " bytes";
  if (!journal_left) return;
  EXPECT_EQ(after, former);
  // A run ended between making its journal and writing it leaves the journal empty. One that
  // wrote has what it wrote kept in a torn-bytes file beside the PAD file, of the size it says.
  const std::string put_back = "replypad: the PAD file 'reply.pad' was put back to its former " +
                               std::to_string(former.size()) +
                               " bytes: an earlier run ended in the middle of a template";
  const std::string removed =
      "replypad: removed the empty journal 'reply.pad-journal' of a run that ended before it "
      "wrote to the PAD file\n";
  const std::regex kept(put_back + "; the ([0-9]+) bytes taken off are kept in '([^']+)'\n");
  std::smatch found;
  if (std::regex_match(recovered.stderr_bytes, found, kept)) {
    const std::string torn = read_file(directory / std::filesystem::path(found[2].str()));
    EXPECT_EQ(std::to_string(torn.size()), found[1].str());
    // What was cut off is what the ended run had written of its template.
    EXPECT_TRUE(with_template.substr(former.size()).starts_with(torn) ||
                (!former.empty() && former.back() == '\x1a' &&
                 with_template.substr(former.size() - 1).starts_with(torn)))
        << "the torn bytes are not the template's";
  } else {
    EXPECT_TRUE(recovered.stderr_bytes == put_back + "\n" || recovered.stderr_bytes == removed)
        << recovered.stderr_bytes;
  }
}

}  // namespace replypad::testing
