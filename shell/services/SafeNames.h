#pragma once

#include <string_view>

// True when a user or login name can stand as one component of a path ("USERS/<name>/",
// "LOGIN/<name>/", "<name>.PWD"): not empty, and free of separators, "..", control characters
// and NUL, so that no name reaches outside its folder.
bool IsSafePathName(std::string_view name);
