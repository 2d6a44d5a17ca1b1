/*
 * Holds one folder path as a playlist line, lets the station's chooser change it and stores it in
 * the old and the tagged record. An accepted folder also becomes the starting path of lines
 * constructed later. SetPath and ReplacePathPrefix do not check the length, so FitsOldRecord has
 * to be asked before the old layout is relied on.
 */
#include "automation/commands/CCommandChangePath.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CommandTypes.h"
#include "core/PathText.h"

std::string CCommandChangePath::s_strDefaultPath = "W:\\Audio: ";

namespace
{

constexpr const char* kTooLongText =
    "The folder path can't be selected because\nit exceeds 51 characters. In order to use\nthis path in the "
    "future,you'll have to either\ncreate a mapped drive letter, or share path\nto that resource and retry "
    "this command with\nthat new shorter path.";

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

} // namespace

CCommandChangePath::CCommandChangePath() : m_strPath(s_strDefaultPath) {}

int CCommandChangePath::Process(int nLine)
{
    LogStart(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandChangePath::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    if (!services.ChooseFolder)
        return 0;
    // After a refusal the chooser starts again from m_strPath, not from the folder that was too
    // long.
    for (;;)
    {
        std::string folder = m_strPath;
        if (!services.ChooseFolder(folder))
            return 0;
        // The separator goes on before the length test: 51 characters without one become 52 and
        // are refused. Users of the path append a file name directly, so it has to end in one.
        if (!folder.empty() && !EndsWithSeparator(folder))
            folder += '/';
        if (folder.size() <= kMaxPathLength)
        {
            m_strPath = folder;
            s_strDefaultPath = folder;
            return 1;
        }
        services.Message(kTooLongText, "ERROR");
    }
}

int CCommandChangePath::GetType() const
{
    return kTypeChangePath;
}

void CCommandChangePath::GetName(std::string& text) const
{
    text = "Change Path";
}

void CCommandChangePath::GetParameters(std::string& text, int)
{
    text = m_strPath;
}

void CCommandChangePath::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    // With old prefix "W:/" and new prefix "X:/", "w:/News/" becomes "X:/News/".
    if (m_strPath.size() >= oldPrefix.size() && CompareNoCase(m_strPath.substr(0, oldPrefix.size()), oldPrefix) == 0)
        m_strPath = newPrefix + m_strPath.substr(oldPrefix.size());
}

int CCommandChangePath::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // A separate cursor reads the text, so position moves by exactly one record whatever the
    // length of the path.
    int nRead = position;
    m_strPath = ReadBufferString(data, nRead, kOldRecordSize);
    if (m_strPath.size() > kMaxPathLength)
        m_strPath.resize(kMaxPathLength);
    position += kOldRecordSize;
    return 1;
}

bool CCommandChangePath::FitsOldRecord() const
{
    return m_strPath.size() <= kMaxPathLength;
}

int CCommandChangePath::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteOldTextRecord(buffer, position, m_strPath, kMaxPathLength);
    return 1;
}

int CCommandChangePath::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagPath, m_strPath);
    return 1;
}

int CCommandChangePath::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    WriteTextTaggedRecord(buffer, position, kTagPath, m_strPath);
    return 1;
}
