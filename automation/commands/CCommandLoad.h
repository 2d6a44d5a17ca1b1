#pragma once

#include "automation/commands/CPlaylistCommand.h"
#include "automation/playlist/CPlaylistLoader.h"

// Load and Start: stops the deck, replaces its playlist with a file of the shared files folder
// whose name may carry date macros, and runs the new playlist from its first line. While the
// deck plays, the file is read and its lines made a slice a tick, from the time the line above
// this one is at work, and the deck's next default file is written beside the current one, so
// that the deck's tick (which refills its channels) never waits for a long playlist and the
// hand-over only renames that file into place; the deck waits on this line until all is ready.
class CCommandLoad : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagName = 0;

    CCommandLoad();

    int Process(int nLine) override;
    // One slice of the playlist's load while the line above this one is at work.
    void ReadAhead();
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // "!DATE", "!YYYY", "!YY", "!MM" and "!DD" replaced by the date of now + 22 hours, so that
    // from 02:00 on the names name the next day's file.
    static std::string ExpandDateMacros(std::string name, const CTime& now);
    // True when the joined path stays inside the folder (no "..", no absolute or drive part).
    static bool StaysInFolder(const std::string& name);

    std::string m_strName;

    // The name last confirmed in a Load and Start editor during this run.
    static std::string s_strDefaultName;

private:
    // The file the line loads now: the shared files folder and the name with its date macros.
    std::string PathNow(std::string* pName = nullptr) const;

    CPlaylistLoader m_loader;
};
