// The context that every step of a run receives: the records, the open files and the services.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/console.hpp"
#include "io/line_reader.hpp"
#include "pad/pad_file.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "platform/text_out.hpp"
#include "records/article_info.hpp"
#include "records/host_profile.hpp"
#include "records/run_state.hpp"

namespace replypad {

struct Services {
  Terminal& terminal;
  FileSystem& files;
  Clock& clock;
  Environment& environment;
  ProcessRunner& processes;
  TextOut& errors;  // standard error: one line for each error, notice or warning
};

struct Run {
  explicit Run(Services& services_in) : services(services_in), console(services_in.terminal) {}

  Services& services;
  Console console;
  RunState state;
  HostProfile profile;
  ArticleInfo article;
  LineReader* article_file = nullptr;  // open while the writer runs
  std::unique_ptr<PadFile> pad;        // opened by the writer once a key was accepted
  PadNotices notices;                  // what the PAD layer has to tell besides, for standard error
  PadNotices told;                     // the notices told so far, each once
  // Where the template begins in bytes, and the PAD file as the append left it: a file the
  // editor did not change is checked from there, not read again from its first byte.
  std::uint64_t template_offset = 0;
  std::optional<FileStamp> pad_after_append;
};

}  // namespace replypad
