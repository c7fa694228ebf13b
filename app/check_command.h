#pragma once
#include "app/options.h"

namespace police {

// `police-game check [DIR]`: every fault of the folder's catalogue (default: the shipped one) on
// stderr, as file, JSON pointer and reason; a line on stdout saying what was found. 0 when
// clean (warnings allowed), 1 otherwise.
int RunCheckCommand(const Options& options);

// Before a command plays or shows the game: the catalogue of --content, else of the shipped
// folder, checked and put in use. Faults and warnings go to stderr; faults refuse the content
// (exit_status::kContentFaulty). Returns -1 to go on.
int ChooseContentFor(const Options& options);

}  // namespace police
