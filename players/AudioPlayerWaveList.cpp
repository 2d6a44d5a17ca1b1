// The audio player's wave list: rows, selection, moving a dragged row, the folder search, a play
// line taken from the clipboard, and the digit display of the deck times.

#include "players/CQVCartModel.h"

#include "audio/CAudioFileHeader.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/DeckClipboard.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* kClipboardFailure = "Clipboard Failure";
constexpr const char* kNotAvailable = "Clipboard not available.";
constexpr const char* kSinglePlay = "The clipboard musy contain only a single Play command.";
constexpr int kPlayTypes[] = {0, 23, 36, 41, 71};

std::string LengthText(int64_t ms)
{
    return fmt::sprintf("%02d:%02d:%02d.%02d", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, (ms / 10) % 100);
}

// The cache keeps an entry even for a file it could not read; such an entry has no audio.
bool HasHeader(const CAudioFileHeader* pHeader)
{
    return pHeader && pHeader->LengthInMS > 0;
}

// The files of a folder whose names end in ".wav" in any case, by name.
std::vector<std::string> WaveFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(error) && name.size() > 4 && CompareNoCase(name.substr(name.size() - 4), ".wav") == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

void CQVCartModel::AppendRow(const WAVE_LIST_ROW& row)
{
    m_rows.push_back(row);
    ++m_nListVersion;
}

int CQVCartModel::GetSelectedItem(std::string* pPath) const
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_rows.size()))
        return -1;
    // The letter case stays as it is: on this file system it tells files apart.
    if (pPath)
    {
        const WAVE_LIST_ROW& row = m_rows[static_cast<size_t>(m_nSelected)];
        // A row added from a chooser, the clipboard or a script keeps its own extension.
        *pPath = row.columns[3] + row.columns[0] + (row.strExtension.empty() ? ".wav" : row.strExtension);
    }
    return m_nSelected;
}

void CQVCartModel::SelectItem(int nItem)
{
    m_nSelected = nItem >= 0 && nItem < static_cast<int>(m_rows.size()) ? nItem : -1;
}

void CQVCartModel::SelectFirstItem()
{
    SelectItem(0);
}

bool CQVCartModel::AdvanceSelection(std::string& path)
{
    if (m_bEndOfList)
        return false;
    const int nItem = GetSelectedItem(&path);
    if (nItem < 0)
        path = ".wav";
    int nNext = nItem + 1;
    if (nNext >= static_cast<int>(m_rows.size()))
    {
        nNext = 0;
        m_bEndOfList = true;
    }
    SelectItem(nNext);
    return true;
}

void CQVCartModel::MoveDraggedItem(int nDragItem, int nDropItem)
{
    const int nCount = static_cast<int>(m_rows.size());
    if (nDragItem < 0 || nDragItem >= nCount)
        return;
    if (nDropItem < 0 || nDropItem > nCount)
        nDropItem = nCount;
    // A copy lands just above the row hit, then the dragged row goes; the selection stays with
    // the row it was on.
    std::vector<int> order(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        order[static_cast<size_t>(i)] = i;
    order.insert(order.begin() + nDropItem, nDragItem);
    m_rows.insert(m_rows.begin() + nDropItem, m_rows[static_cast<size_t>(nDragItem)]);
    const int nRemove = nDropItem <= nDragItem ? nDragItem + 1 : nDragItem;
    order.erase(order.begin() + nRemove);
    m_rows.erase(m_rows.begin() + nRemove);
    if (m_nSelected >= 0)
        m_nSelected = static_cast<int>(std::find(order.begin(), order.end(), m_nSelected) - order.begin());
    ++m_nListVersion;
}

bool CQVCartModel::ReadPlayCommandFromClipboard(std::string& path, std::string* pDescription)
{
    std::vector<uint8_t> data;
    DeckClipboard::BLOCK block;
    // Any program may put data under the format: the block is checked before a field is read.
    if (!m_services.GetClipboardBlock || !m_services.GetClipboardBlock(data) || !DeckClipboard::ParseBlock(data, block))
    {
        Message(kNotAvailable, kClipboardFailure);
        return false;
    }
    const auto& types = kPlayTypes;
    if (block.nLast - block.nFirst + 1 != 1 || block.records.size() != 1 ||
        std::find(std::begin(types), std::end(types), block.records.front().nType) == std::end(types))
    {
        Message(kSinglePlay, kClipboardFailure);
        return false;
    }
    const DeckClipboard::RECORD& record = block.records.front();
    std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(record.nType);
    pCommand->SetServices(m_services.pAutomation);
    pCommand->OnAttached();
    // A fresh line resolves its file anew.
    pCommand->m_bDone = 1;
    int position = record.nBody;
    pCommand->ReadTaggedRecord(std::span<const uint8_t>(data).first(static_cast<size_t>(record.nEnd)), position,
                               record.nType, record.nEnd);
    std::shared_ptr<CAudioFileHeader> pHeader;
    pCommand->LookForFileHeader(&pHeader, &path, 0, false, false, false);
    if (pHeader && pDescription)
        *pDescription = pHeader->Description;
    return true;
}

void CQVCartModel::SearchWaveFiles(const std::string& folder)
{
    if (m_services.ShowWaitBox)
        m_services.ShowWaitBox(true);
    for (const std::string& name : WaveFilesIn(folder))
    {
        const auto pHeader = HeaderOf(folder + name, 0);
        if (!HasHeader(pHeader.get()))
            continue;
        WAVE_LIST_ROW row;
        row.columns = {name.substr(0, name.find_last_of('.')), pHeader->Description, pHeader->OutCue, folder,
                       pHeader->Artist, LengthText(pHeader->LengthInMS)};
        AppendRow(row);
    }
    if (m_services.ShowWaitBox)
        m_services.ShowWaitBox(false);
}

void CQVCartModel::LoadFromDirectory()
{
    std::string folder = m_strCurrentDir;
    if (!m_services.ChooseFolder || !m_services.ChooseFolder(folder))
        return;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    m_strCurrentDir = folder;
    SearchWaveFiles(folder);
}

void CQVCartModel::ShowDeckTime(int nDeck, int nHours, int nMinutes, int nSeconds)
{
    if (!ValidDeck(nDeck))
        return;
    std::string& digits = View(nDeck).digits;
    const int values[3] = {nHours, nMinutes, nSeconds};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string text = fmt::sprintf("%02d", values[i]);
        // Only digits change a picture; anything else leaves it as it was.
        for (size_t j = 0; j < 2; ++j)
            if (text[j] >= '0' && text[j] <= '9')
                digits[i * 2 + j] = text[j];
    }
}
