#pragma once

#include "stationio/NowPlayingItem.h"

#include <cstdint>
#include <string>

// Who and where the drop-folder work files say they come from.
struct DROP_FOLDER_IDENTITY
{
    std::string strStationName;
    std::string strUserName;
    int32_t nUserNumber = 0;
    int32_t nStationNumber = 0;
};

// The pair of work files the station's web publishing picks up from a drop folder: "HH_MM_SS.txt"
// (a story header and the item's path in brackets) and "HH_MM_SS.dat" (23 lines). A second item
// in the same second gets "_2", "_3", ... after the time rather than replacing the first.
class CDropFolderOutput
{
public:
    // False when either file could not be created; the later outputs are then skipped.
    static bool Write(const std::string& folder, const std::string& command, const NOW_PLAYING_ITEM& item,
                      const DROP_FOLDER_IDENTITY& identity);
    // The base name (folder, time and any suffix) of the first pair not yet in the folder.
    static std::string FreeBaseName(const std::string& folder, const CTime& time);
    static std::string DatText(const std::string& command, const NOW_PLAYING_ITEM& item,
                               const DROP_FOLDER_IDENTITY& identity);
};
