#pragma once

#include <cstdint>
#include <vector>

// The system clipboard under the decks' block type: what a deck's copy puts there and its
// paste fetches.
void PutDeckBlockOnClipboard(const std::vector<uint8_t>& block);
// False when the clipboard holds no data of the type.
bool GetDeckBlockFromClipboard(std::vector<uint8_t>& block);
