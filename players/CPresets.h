#pragma once

#include "platform/CTime.h"
#include "players/CutChoice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioFileHeaderCache;
class CIniCache;
class CPlayRotationEngine;

// One preset button of the current group.
struct tagPresetEntry
{
    std::string strLength = "00:00"; // "%02d:%02d", minutes may pass 59
    std::string strDescription;
    std::string strOutCue;
    std::string strArtist;
    std::string strTitle;        // file name without folder and extension
    std::string strFile;         // "Button%d"
    std::string strRotationName; // "ButtonRotationName%d": the list the file was taken from
    uint8_t bPlaying = 0;
};

// What the preset store takes from the program.
struct PRESETS_SERVICES
{
    CIniCache* pStore = nullptr; // its default file is the user's settings file
    CPlayRotationEngine* pRotationEngine = nullptr;
    CAudioFileHeaderCache* pHeaderCache = nullptr;
    std::string strDefaultPlayPath; // [Automation] "DefaultPlayPath", ending with a separator
    bool bObeyStartAndStopDates = false; // [Automation] "ObeyStartAndStopDates"
    // The common audio chooser, modal; true on OK.
    std::function<bool(CUT_CHOICE_REQUEST& request)> RunChooser;
    // A task-modal error box.
    std::function<void(const std::string& text, const std::string& caption)> ShowError;
    std::function<CTime()> Now;
};

// The current group of the preset table shared with the ten-deck on-air screen: its 25 buttons
// read from "10Deck Preset%d" of the user's settings file, with rotation lists resolved to the
// cut they would play now, and the set-up of one button through the audio chooser.
class CPresets
{
public:
    using HeaderPtr = std::shared_ptr<CAudioFileHeader>;
    static constexpr int kEntries = 25;

    explicit CPresets(PRESETS_SERVICES services);
    ~CPresets();
    CPresets(const CPresets&) = delete;
    CPresets& operator=(const CPresets&) = delete;

    void Clear();
    // The group names, the current group and its 25 entries from the settings.
    void Load();
    // Fills one entry; a rotation list shows its current cut without moving its marker.
    void LoadButton(int nIndex, const std::string& file, const std::string& rotationName);
    // Writes the entry's file and rotation name into the current group's section.
    void SaveButton(int nIndex);
    // The chooser started at the rotation name (else the file); on a playable choice, the cut to
    // play, the list it came from (empty for a plain cut), its header and whether its dates are
    // out of range. False, with file and rotation emptied, when nothing playable was chosen.
    bool ChooseFile(std::string& file, std::string& rotationName, HeaderPtr* pHeader, int* pInvalid, bool bAdvance);
    // Ctrl+click: a new cut for one entry, refused while it plays.
    void SetupButton(int nIndex);

    const tagPresetEntry& Entry(int nIndex) const { return m_entries[static_cast<size_t>(nIndex)]; }
    tagPresetEntry& Entry(int nIndex) { return m_entries[static_cast<size_t>(nIndex)]; }
    static bool ValidIndex(int nIndex) { return nIndex >= 0 && nIndex < kEntries; }

    std::vector<std::string> m_astrGroupNames;
    int m_nGroupCount = 0;
    int m_nCurrentGroup = 0;

private:
    std::string GroupSection() const;
    CTime Now() const;

    PRESETS_SERVICES m_services;
    std::array<tagPresetEntry, kEntries> m_entries;
};
