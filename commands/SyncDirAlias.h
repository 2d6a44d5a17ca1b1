#pragma once

#include <cstdint>
#include <string>

// One job of the folder-synchronisation command, a line of "syncdir32.dat".
struct SyncDirAlias
{
    std::string strAlias;
    std::string strDestination;
    std::string strDescription;
    std::string strSource;
    std::string strMask = "*.wav";
    std::string strSpeed = "50";
    int32_t nSpeed = 50; // 1 to 1000 when read from the file; as typed (0 when not a number) after an edit
};
