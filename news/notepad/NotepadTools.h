#pragma once

#include <string>
#include <vector>

// The outside newsroom tools a notepad starts: run from their configured paths with an
// argument vector, and waited for.
namespace NotepadTools
{

// Starts the program with the arguments and waits for its end; false when it cannot be started
// (missing, not executable).
bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

} // namespace NotepadTools
