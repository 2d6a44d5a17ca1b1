/*
 * Keeps m_customCommands in step with its file in the custom command folder. Loading prefers
 * Custom2.dat, then waits for or moves a Custom3.dat into its place, and otherwise converts the
 * legacy Custom.dat. A successful conversion saves Custom2.dat, which the next pass reads back.
 * Saving writes the whole table.
 */
#include "shell/app/CQVApp.h"

#include "shell/services/CustomCommandFile.h"
#include "shell/app/IAutomationEngine.h"
#include "shell/services/ReadWholeFile.h"
#include "platform/WriteFileReplacing.h"
#include "platform/PathMap.h"

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace
{

constexpr int kLoadPasses = 3;
constexpr auto kCopyWait = std::chrono::milliseconds(20);
constexpr int kMaxTaggedRecord = 10000;

// Directories do not count, and a failed lookup reads as absent.
bool Exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(ResolvePath(path), ignored);
}

} // namespace

std::string CQVAppShellData::GetCustomCommandFolder()
{
    if (!m_strCustomCommandFolder.empty())
        return m_strCustomCommandFolder;
    return std::string(App().m_stationConfig.szHomeFolder) + "USERS/PUBLIC/FILES/";
}

void CQVAppShellData::ResetCustomCommands()
{
    RecordBuffer skip = m_pAutomation ? m_pAutomation->NewSkipRecord() : RecordBuffer();
    std::vector<uint8_t> body;
    // Entries store the record without its field header; with no automation engine, or a record no
    // longer than the header, the body stays empty.
    if (skip.size() > static_cast<size_t>(kTaggedFieldHeader))
        body.assign(skip.begin() + kTaggedFieldHeader, skip.end());
    for (CustomCommandEntry& entry : m_customCommands)
        entry = CustomCommandEntry{"", kPlaylistSkipType, body};
}

void CQVAppShellData::SaveCustomCommands()
{
    const std::string folder = GetCustomCommandFolder();
    // The folder comes first, so that the write has a place to go.
    App().m_fileAccess.CreateDirectoryPath(folder);
    WriteFileReplacing(folder + "Custom2.dat", WriteCustomCommandFile(m_customCommands));
}

void CQVAppShellData::LoadCustomCommands()
{
    const std::string folder = GetCustomCommandFolder();
    const std::string current = folder + "Custom2.dat";
    const std::string waiting = folder + "Custom3.dat";
    // The longest regular path takes all the passes: wait for Custom3.dat, rename it, then read it
    // as Custom2.dat.
    for (int pass = 0; pass < kLoadPasses; ++pass)
    {
        if (Exists(current))
        {
            std::string bytes;
            const bool bRead = ReadWholeFile(current, bytes);
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            // A file that cannot be read or parsed resets the table in memory only; nothing is
            // saved over it here.
            if (!bRead || !ReadCustomCommandFile({data, bytes.size()}, m_customCommands))
                ResetCustomCommands();
            return;
        }
        if (Exists(waiting))
        {
            // Another workstation may be putting the new copy in place right now.
            if (pass == 0)
                std::this_thread::sleep_for(kCopyWait);
            else
                std::rename(ResolvePath(waiting).c_str(), ResolvePath(current).c_str());
            continue;
        }
        // A conversion put off leaves the names and types in the table, and another pass would
        // only repeat it.
        if (!ConvertLegacyCustomCommands(folder + "Custom.dat"))
            return;
    }
}

bool CQVAppShellData::ConvertLegacyCustomCommands(const std::string& path)
{
    std::string bytes;
    // With no legacy file to read, skip commands become the first Custom2.dat, and true lets the
    // loader go on to read it.
    if (!ReadWholeFile(path, bytes))
    {
        ResetCustomCommands();
        SaveCustomCommands();
        return true;
    }
    // A short file is filled up with zeros and a long one cut, so the loops below stay inside the
    // data: 2 + 100 * 80 = 8002 bytes. A record past the old end reads as an empty name and type
    // 0.
    bytes.resize(kLegacyHeaderSize + kCustomCommands * kLegacyRecordSize, '\0');
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + kLegacyHeaderSize;
    for (size_t n = 0; n < static_cast<size_t>(kCustomCommands); ++n)
    {
        const uint8_t* record = data + n * kLegacyRecordSize;
        CustomCommandEntry& entry = m_customCommands[n];
        const char* name = reinterpret_cast<const char*>(record);
        // At most 25 of the 26 bytes are taken, so a name without a NUL cannot run into the type
        // id.
        entry.strName.assign(name, strnlen(name, kLegacyNameSize - 1));
        entry.nType = record[kLegacyNameSize] | (record[kLegacyNameSize + 1] << 8);
        // A body from an earlier load must not stay behind under the new name and type.
        entry.data.clear();
    }
    // Without the command factory, or while a record's class is not there to read it, the old
    // records cannot be turned into tagged ones: the names and types are kept, and Custom2.dat is
    // not written, so the old file stays the source.
    CustomCommandTable converted = m_customCommands;
    bool bConvert = m_pAutomation != nullptr;
    for (size_t n = 0; bConvert && n < static_cast<size_t>(kCustomCommands); ++n)
    {
        const uint8_t* oldRecord = data + n * kLegacyRecordSize + kLegacyNameSize + 2;
        CustomCommandEntry& entry = converted[n];
        RecordBuffer tagged;
        entry.nType = m_pAutomation->ConvertOldRecord(entry.nType, {oldRecord, kLegacyDataSize}, tagged);
        // One refused record ends the loop and drops the whole converted copy, so the table never
        // mixes converted and unconverted entries.
        bConvert = entry.nType >= 0;
        if (tagged.size() > static_cast<size_t>(kMaxTaggedRecord))
            tagged.resize(kMaxTaggedRecord);
        if (tagged.size() > static_cast<size_t>(kTaggedFieldHeader))
            entry.data.assign(tagged.begin() + kTaggedFieldHeader, tagged.end());
    }
    if (bConvert)
        m_customCommands = converted;
    if (bConvert)
        SaveCustomCommands();
    return bConvert;
}
