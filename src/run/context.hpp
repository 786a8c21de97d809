// The context that every step of a run receives: the records, the open files and the services.
#pragma once

#include <memory>
#include <string>

#include "console/console.hpp"
#include "io/line_reader.hpp"
#include "pad/pad_file.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "run/run_state.hpp"

namespace replypad {

struct Services {
  Terminal& terminal;
  FileSystem& files;
  Clock& clock;
  Environment& environment;
  ProcessRunner& processes;
};

struct Run {
  explicit Run(Services& services_in) : services(services_in), console(services_in.terminal) {}

  Services& services;
  Console console;
  RunState state;
  HostProfile profile;
  ArticleInfo article;
  LineReader* article_file = nullptr;  // open while the writer runs
  std::string article_failure;         // set when reading the article failed
  std::unique_ptr<PadFile> pad;        // opened by the writer once a key was accepted
  std::string failure;                 // the error line for standard error; empty while all is well
  PadNotices notices;                  // what the PAD layer has to tell besides, for standard error
};

// What a host's template writer did.
enum class TemplateResult { written, cancelled, failed };

}  // namespace replypad
