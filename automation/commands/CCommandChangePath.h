#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Names the folder of the line directly below it (the commands that take a folder read it from
// the line above theirs); running it only passes on.
class CCommandChangePath : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagPath = 0;
    static constexpr size_t kMaxPathLength = 51;

    CCommandChangePath();

    int Process(int nLine) override;
    // The station's folder chooser until it is cancelled or gives a folder short enough.
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    std::string GetPath() const { return m_strPath; }
    void SetPath(const std::string& path) { m_strPath = path; }

    std::string m_strPath;

    // The folder last confirmed in a Change Path editor during this run.
    static std::string s_strDefaultPath;
};
