#pragma once

// Texts of the program's string resources that more than one place shows.
constexpr const char* kVersionText = "Version 13.014I";
