#pragma once

#include "audio/CAudioFileHeader.h"

#include <memory>

// A new header for the header cache. Headers are large and a folder scan makes thousands of them
// at once and lets them go together, so they come from blocks of their own size, carved in order
// from 2 MB pieces of memory and kept for the next header when freed, instead of from the
// general heap, where each one had to be searched for among the holes of the last. A piece whose
// headers are all gone stays mapped for the next ones, and the system may take its memory back
// whenever it needs it. Safe to use from any thread.
std::shared_ptr<CAudioFileHeader> MakeCachedHeader();
