// The profile's fixed lines written into the template: MAE before the body, ATO after it.
#pragma once

#include "run/context.hpp"

namespace replypad {

// Each MAE (ATO) line up to the first empty slot, expanded, then CR LF.
void write_mae_block(Run& run);
void write_ato_block(Run& run);

}  // namespace replypad
