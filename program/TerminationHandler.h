#pragma once

#include "shell/startup/CTerminationSignals.h"

#include <memory>

// A termination signal closes the program as an agreed close would, without questions. main()
// installs it for the program's life, and so does the test that sends the program the signal.
std::unique_ptr<CTerminationSignals> CloseOnTerminationSignals();
