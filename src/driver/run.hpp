// One run from the command line to the editor, and the context that every step receives.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "driver/run_state.hpp"
#include "io/line_reader.hpp"
#include "pad/pad_file.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "texts/sjis_text.hpp"

namespace replypad {

// The batch confirmation, asked before anything else when the profile turns batch mode on.
// "このアーティクルを一括処理対象としますか？(Y/N) "
inline constexpr SjisText kBatchPrompt{
    "\x82\xb1\x82\xcc\x83"
    "A\x81[\x83"
    "e\x83"
    "B\x83N\x83\x8b\x82\xf0\x88\xea\x8a\x87\x8f\x88"
    "\x97\x9d\x91\xce\x8f\xdb\x82\xc6\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H(Y/N) ",
    "このアーティクルを一括処理対象としますか？(Y/N) "};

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
};

// What a host's template writer did.
enum class TemplateResult { written, cancelled, failed };

// The whole run; returns the exit status. Error lines go to `errors`.
int run(const std::vector<std::string>& args, Services& services, std::ostream& errors);

}  // namespace replypad
