// The audio player's settings: its devices, the frame's layout values in [AudioPlayer] and the
// reconfiguration of the devices.

#include "players/CQVCartModel.h"

#include "audio/CAudioObject.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <cstdio>

namespace
{
// The player's settings live in one section of the store: Create loads them and Destroy writes
// back the state at closing. Devices are kept by name and turned into ids by
// GetAudioPlayerDeviceIds; ApplyDevices hands these to the three decks and then the preset player,
// and WriteDeviceNames turns ids back into names in that same order. A change made in the device
// sheet goes through ApplyDevices too, which reads the store again.
constexpr const char* kSection = "AudioPlayer";
constexpr std::array<int, 6> kDefaultColumns = {100, 100, 50, 50, 75, 65};
constexpr int kDefaultSplitter = 100;
constexpr size_t kMaxDirLength = 259;

std::string DeviceNameKey(int nPlayer)
{
    // Reading and writing share this key, numbered from 1 to 4; other wording would leave the
    // stored names unfound.
    return fmt::sprintf("Notepad Audio Device Name %d", nPlayer);
}
} // namespace

std::array<int, 4> GetAudioPlayerDeviceIds(CIniCache& store, bool bCheckDeviceDescriptions,
                                           const std::function<std::string(int)>& outputDeviceName,
                                           const std::function<int(const std::string&)>& findOutputDevice)
{
    std::array<int, 4> devices{};
    for (int k = 1; k <= 4; ++k)
    {
        std::string name = store.GetString(kSection, DeviceNameKey(k), "", true);
        // A stored name counts only when descriptions are checked. Otherwise the name comes from
        // the board setting and replaces the stored one: player 4 uses board entry 3 and fills
        // devices[3], the preset player's place.
        if (!bCheckDeviceDescriptions || name.empty())
        {
            const int nBoard = CAudioObject::GetAudioBoardsFlag(store, "Audio Boards", k - 1);
            name = outputDeviceName ? outputDeviceName(nBoard) : "None";
            store.PutString(kSection, DeviceNameKey(k), name);
        }
        // Without a lookup the player gets no device, whatever its name.
        devices[static_cast<size_t>(k - 1)] = findOutputDevice ? findOutputDevice(name) : CAudioObject::kNoDevice;
    }
    return devices;
}

std::string CQVCartModel::Setting(const std::string& key, const std::string& def, bool bCreate) const
{
    return m_services.pStore->GetString(kSection, key, def, bCreate);
}

bool CQVCartModel::ReadTimerOrientation(bool& bCountDown) const
{
    // The raw text is read first because GetBool alone can't tell a missing setting from a stored
    // one; when it is missing, bCountDown keeps the caller's value.
    const std::string value = Setting("Timer Orientation", "", false);
    if (value.empty())
        return false;
    bCountDown = m_services.pStore->GetBool(kSection, "Timer Orientation", bCountDown, false);
    return true;
}

bool CQVCartModel::ReadWaveListColumns(std::array<int, 6>& widths) const
{
    const std::string value = Setting("Wave List Columns", "", false);
    std::array<int, 6> read{};
    // All six numbers must be read: "100,80,50" gives 3, so the defaults are used. Reading into a
    // separate array keeps a broken setting from leaving widths half changed.
    if (std::sscanf(value.c_str(), "%d,%d,%d,%d,%d,%d", &read[0], &read[1], &read[2], &read[3], &read[4], &read[5]) !=
        6)
    {
        widths = kDefaultColumns;
        return false;
    }
    widths = read;
    return true;
}

int CQVCartModel::ReadSplitterHeight() const
{
    return m_services.pStore->GetInt(kSection, "Splitter", kDefaultSplitter, false);
}

std::string CQVCartModel::ReadCurrentDir() const
{
    // The default is a single blank rather than empty text, and longer folders are cut to 259
    // characters.
    return Setting("CurrentDir", " ", false).substr(0, kMaxDirLength);
}

void CQVCartModel::WriteDeviceNames(const std::array<int, 4>& devices)
{
    for (int k = 1; k <= 4; ++k)
    {
        const int nDevice = devices[static_cast<size_t>(k - 1)];
        const std::string name = m_services.OutputDeviceName ? m_services.OutputDeviceName(nDevice) : "None";
        m_services.pStore->PutString(kSection, DeviceNameKey(k), name);
    }
}

void CQVCartModel::WriteTimerOrientation(bool bCountDown)
{
    m_services.pStore->PutBool(kSection, "Timer Orientation", bCountDown);
}

void CQVCartModel::WriteWaveListColumns(const std::array<int, 6>& widths)
{
    // ReadWaveListColumns scans this same pattern, so the two formats must change together.
    m_services.pStore->PutString(kSection, "Wave List Columns",
                                 fmt::sprintf("%d,%d,%d,%d,%d,%d", widths[0], widths[1], widths[2], widths[3],
                                              widths[4], widths[5]));
}

void CQVCartModel::WriteSplitterHeight(int nHeight)
{
    m_services.pStore->PutInt(kSection, "Splitter", nHeight);
}

void CQVCartModel::WriteCurrentDir(const std::string& folder)
{
    m_services.pStore->PutString(kSection, "CurrentDir", folder);
}

void CQVCartModel::Create()
{
    ReadWaveListColumns(m_nColumnWidth);
    ApplyDevices();
    // The result can be ignored, since a missing setting leaves the member as it was.
    ReadTimerOrientation(m_bCountDown);
    m_strCurrentDir = ReadCurrentDir();
}

void CQVCartModel::ApplyDevices()
{
    const std::array<int, 4> devices = GetAudioPlayerDeviceIds(*m_services.pStore, m_services.bCheckDeviceDescriptions,
                                                               m_services.OutputDeviceName,
                                                               m_services.FindOutputDevice);
    // This order ties each player to its stored number: decks 1 to 3, then the preset player as 4.
    CAudioObject* players[4] = {m_DeckPlayer[0].get(), m_DeckPlayer[1].get(), m_DeckPlayer[2].get(),
                                m_PresetPlayer.get()};
    for (size_t i = 0; i < 4; ++i)
    {
        players[i]->SetDevice(devices[i]);
        players[i]->SetBufferCount(m_services.nBufferCount);
        players[i]->SetRequiredSampleRate(m_services.bCheckSampleRate, m_services.nSampleRateAllowed);
    }
}

void CQVCartModel::OnConfigurations()
{
    // The sheet works on a copy, so cancelling leaves the timer direction alone.
    bool bCountDown = m_bCountDown;
    if (!m_services.RunDeviceSheet || !m_services.RunDeviceSheet(bCountDown))
        return;
    // The ids come from the store, not from the sheet, so device choices must be stored by the
    // time it returns.
    ApplyDevices();
    if (m_services.SetupDeckAudioBoards)
        m_services.SetupDeckAudioBoards();
    // The new direction has to be set before the deck times are reset; it reaches the store only
    // in Destroy.
    m_bCountDown = bCountDown;
    ResetDeckTimes();
}

void CQVCartModel::Destroy()
{
    // DeckPlayer counts from 1 and the array from 0; the names are taken from the devices the
    // players hold now.
    WriteDeviceNames({DeckPlayer(1).GetDevice(), DeckPlayer(2).GetDevice(), DeckPlayer(3).GetDevice(),
                      m_PresetPlayer->GetDevice()});
    WriteTimerOrientation(m_bCountDown);
    WriteWaveListColumns(CurrentColumnWidths ? CurrentColumnWidths() : m_nColumnWidth);
    // When no view supplies a height, the stored one is written back unchanged, or the default of
    // 100 if there was none. Column widths fall back on the values loaded by Create.
    WriteSplitterHeight(CurrentSplitterHeight ? CurrentSplitterHeight() : ReadSplitterHeight());
    WriteCurrentDir(m_strCurrentDir);
    for (auto& pPlayer : m_DeckPlayer)
        pPlayer->Eject();
    ConfirmLogClose(m_ConfirmLog);
}
