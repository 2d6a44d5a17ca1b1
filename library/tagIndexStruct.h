#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// The media log's record of one file: the texts of its "$Wavelog125.idx" line and the values
// that sorting compares. A new record has every number and time 0 and every text empty.
struct tagIndexStruct
{
    // 1 when the current scan found the file (the record is kept and saved), 0 when not (yet).
    uint8_t mark = 0;
    std::string strFileName;
    std::string strLowerName;
    // The first 12 characters of the lower-case name, four to a number with the first in the
    // most significant byte, zero-padded; comparing the numbers compares those characters.
    int32_t nameKey[3] = {0, 0, 0};

    std::string strDescription;
    std::string strOutCue;
    std::string strSavedBy;
    std::string strCategory;
    std::string strStatus;
    std::string strArtist;
    std::string strIntroFade;
    std::string strOutroFade;
    std::string strAttribute;
    std::string strLastPlayed;

    std::string strCreationDate;
    CTime creationDate;
    std::string strStartDate;
    CTime startDate;
    std::string strStopDate;
    CTime stopDate;

    std::string strFileSize;
    int64_t nFileSize = 0;
    std::string strTimesPlayed;
    int32_t nTimesPlayed = 0;
    std::string strLength;
    int32_t nLength = 0; // hundredths of a second
    std::string strIntroLength;
    int32_t nIntroLength = 0; // ms
    std::string strOutroLength;
    int32_t nOutroLength = 0; // ms
    std::string strSampleRate;
    int32_t nSampleRate = 0;

    std::string strChanged;
    CTime changed;
    std::string strAlbum;
    std::string strYear;
    int32_t nYear = 0;
    std::string strISRC;
    std::string strMtxChanged;
    CTime mtxChanged;
};
