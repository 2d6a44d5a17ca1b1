#pragma once

// The comments that explain the input channel numbers to whoever edits a section of channel
// keys; written as "Comment0" to "Comment9" when the section has none yet.
inline constexpr const char* kInputChannelComments[10] = {
    "Channels   0- 15 - 1616 #1",
    "Channels  16- 31 - 1616 #2",
    "Channels  32- 47 - 1616 #3",
    "Channels  48- 63 - 1616 #4",
    "Channels  64- 95 - PIP#1 32 Inputs",
    "Channels  96-111 - PIP#1 16 special inputs",
    "Channels 112-143 - PIP#2 32 Inputs",
    "Channels 144-159 - PIP#2 16 special inputs",
    "Channels 160-254 - Reserved for future use",
    "Channels     255 - None",
};
