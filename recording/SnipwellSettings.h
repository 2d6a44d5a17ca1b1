#pragma once

#include <array>
#include <string>
#include <vector>

class CIniCache;

// Clip index 0 is the All button, 1 to 4 the numbered clip buttons.
constexpr int kSnipwellClipCount = 5;
constexpr const char* kSnipwellSection = "Snipwell";

// Where the clip recorder's defaults come from.
struct SNIPWELL_PATHS
{
    std::string strUserFolder;    // ends with '/'
    std::string strArchiveFolder; // ends with '/'
    std::vector<std::string> inputDevices; // in device order
};

// The clip recorder's settings as the window keeps them while it is open.
struct SNIPWELL_SETTINGS
{
    int nMasterSeconds = 7200;
    int nDevice = 99;
    std::string strDeviceName;
    std::string strMasterFile;
    std::array<int, kSnipwellClipCount> anClipSeconds{};
    std::array<std::string, kSnipwellClipCount> astrClipOutput;
    bool bWriteRecordPath = false;
    bool bWriteClipPaths = false;
    bool bAutoLoadClips = false;
    bool bAutoLaunch = false;
    std::string strTitle;
    int nVUMultiplierX10 = 10;
    bool bPresetsEnabled = true;
};

// "[ClipButtonAll]" for index 0, "[ClipButton1]".."[ClipButton4]" for the others.
std::string SnipwellClipSection(int nClip);

// Reads every key with the create flag, so a new user gets them all written with their defaults.
SNIPWELL_SETTINGS ReadSnipwellSettings(CIniCache& store, const SNIPWELL_PATHS& paths);

// The set-up commands' writes.
void SaveSnipwellDevice(CIniCache& store, const SNIPWELL_SETTINGS& settings);
void SaveSnipwellMasterConfig(CIniCache& store, const SNIPWELL_SETTINGS& settings);
void SaveSnipwellClipButton(CIniCache& store, const SNIPWELL_SETTINGS& settings, int nClip);
