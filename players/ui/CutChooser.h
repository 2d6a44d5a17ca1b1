#pragma once

#include "players/CutChoice.h"

// The program's common audio chooser run for a player, modal: true on OK, with the chosen folder
// and name in the request.
bool RunCutChooser(CUT_CHOICE_REQUEST& request);
