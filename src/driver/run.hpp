// One run from the command line to the editor.
#pragma once

#include <string>
#include <vector>

#include "platform/text_out.hpp"
#include "run/context.hpp"
#include "texts/result.hpp"
#include "texts/sjis_text.hpp"
#include "writers/hosts.hpp"

namespace replypad {

// The batch confirmation, asked before anything else when the profile turns batch mode on.
// "このアーティクルを一括処理対象としますか？(Y/N) "
inline constexpr SjisText kBatchPrompt{
    "\x82\xb1\x82\xcc\x83"
    "A\x81[\x83"
    "e\x83"
    "B\x83N\x83\x8b\x82\xf0\x88\xea\x8a\x87\x8f\x88"
    "\x97\x9d\x91\xce\x8f\xdb\x82\xc6\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H(Y/N) ",
    "このアーティクルを一括処理対象としますか？(Y/N) ", "Take this article into the batch? (Y/N) "};

// The exit status of a command line the program cannot run.
inline constexpr int kUsageStatus = 2;

// The phases of a run, in their order; run() is these with the question and the editor between.

// The control file and the host's profile, and what can be told of the files before any
// question: a failure here costs the user no answer.
Status read_settings(Run& run, const Host* host);
// Where the editor is to open the PAD file: the template's first line, and the line the user
// fills in first.
Status find_template_lines(Run& run, const Host* host);
// The article, which must not be the PAD file.
Result<std::unique_ptr<ByteSource>> open_article(Run& run);
// The host's template from the article into the PAD buffer; without a host switch, none.
Result<TemplateOutcome> write_host_template(Run& run, const Host* host, ByteSource& article);
// The template into the PAD file, whole, or the file as it was.
Status commit_template(Run& run);

// The whole run; returns the exit status. The usage text and the version go to `output`, what
// --check and --dry-run show to the terminal, error lines to the services' standard error.
int run(const std::vector<std::string>& args, Services& services, TextOut& output);

}  // namespace replypad
