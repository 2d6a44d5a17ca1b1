#pragma once

#include <cstdint>
#include <string>

// How much sample data a WAV file's header announces, and how much of it the file holds: a copy
// or a recording cut short keeps the header of the whole file.
struct WAVE_DATA_EXTENT
{
    int64_t nHeaderMs = 0;
    int64_t nFileMs = 0;
};

// False when the file is not a RIFF/WAVE file with a format and a data chunk.
bool ReadWaveDataExtent(const std::string& path, WAVE_DATA_EXTENT& extent);
