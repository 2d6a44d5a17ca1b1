#pragma once

#include "automation/commands/CPlaylistCommand.h"
#include "commands/CSynchronize.h"

#include <memory>
#include <string>

struct DEVICE_COMMAND_SERVICES;

// Sync (type 35 for the alias DEFAULT, 40 for any other): runs the folder synchronise job of its
// alias a bounded number of steps each tick, and goes on when the job has finished.
class CCommandSync : public CPlaylistCommand
{
public:
    static constexpr int kTypeDefault = 35;
    static constexpr int kType = 40;
    static constexpr uint16_t kTagAlias = 0;
    static constexpr size_t kOldAliasLength = 20;

    explicit CCommandSync(const DEVICE_COMMAND_SERVICES& device);
    ~CCommandSync() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    // A longer alias would be cut in a legacy record.
    bool FitsOldRecord() const override { return m_strAlias.size() <= kOldAliasLength; }
    int GetType() const override;
    void GetName(std::string& text) const override { text = "Sync"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
    void SetAlias(const std::string& alias) { m_strAlias = alias; }

    // The daily log of a deck (numbered from 1) under the user's folder.
    static std::string LogPath(const std::string& userFolder, const CTime& now, int nDeck);

    std::string m_strAlias;
    std::unique_ptr<CSynchronize> m_pJob;

private:
    const DEVICE_COMMAND_SERVICES& m_device;
};
