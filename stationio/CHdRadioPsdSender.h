#pragma once

#include "audio/IHdRadioPsdSender.h"

#include <cstdint>
#include <string>
#include <vector>

// [ZEVI]: where and what the HD Radio sender sends.
struct ZEVI_SETTINGS
{
    bool bMasterEnable = false;
    std::string strAddress = "127.0.0.1"; // at most 63 characters are used
    int32_t nPort = 11000;
    std::string strVersion = "00";
    std::string strCategoriesIncluded;
    std::string strCategoriesExcluded;
    int32_t nContentId = 0;
};

// Sends the program-service data of every file an audio device channel opens to the HD Radio
// importer over UDP: title, artist, album and a comment naming the category.
class CHdRadioPsdSender : public IHdRadioPsdSender
{
public:
    CHdRadioPsdSender(ZEVI_SETTINGS settings, std::vector<std::string> categoryNames, std::vector<std::string> statusNames)
        : m_settings(std::move(settings)), m_categoryNames(std::move(categoryNames)), m_statusNames(std::move(statusNames))
    {
    }

    void SendHdRadioPsd(const CAudioFileHeader& header) override;

    // Whether a category passes: not in a non-empty excluded list, else in a non-empty included
    // list, else always.
    bool IsCategorySent(const std::string& category) const;
    // The comment's cat name: the status name at the category's position, else the status.
    std::string CategoryName(const CAudioFileHeader& header) const;
    // "<RRS v=..><cat name=..>..</cat></RRS>" with its values escaped.
    std::string CommentDescription(const CAudioFileHeader& header) const;

private:
    ZEVI_SETTINGS m_settings;
    std::vector<std::string> m_categoryNames;
    std::vector<std::string> m_statusNames;
};
