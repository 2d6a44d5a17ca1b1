// The device channel's device name lists and look-ups, its trace and the texts of device error
// codes.

#include "audio/CAudioObject.h"

#include "audio/CAudioTraceLog.h"
#include "audio/DeviceNames.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <cstdlib>

namespace
{
// The 16-bit mono and stereo formats at 11, 22 and 44 kHz: what every input here records.
constexpr int kInput16BitFormats = 0x0004 | 0x0008 | 0x0040 | 0x0080 | 0x0400 | 0x0800;
// The automation decks that the legacy device lists were kept for.
constexpr int kListedDecks = 8;

// The fields of a legacy device list under [AudioPlayer]; none for an empty value.
std::vector<std::string> AudioBoardFields(CIniCache& settings, const std::string& key)
{
    const std::string value = settings.GetString("AudioPlayer", key, "0,0,0,0,0,0,0,0", false);
    std::vector<std::string> fields;
    // A non-empty value gives one field more than it has commas, and empty fields are kept so that
    // positions still match deck numbers: "1,,3" gives "1", "" and "3".
    for (size_t start = 0; !value.empty();)
    {
        const size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}
} // namespace

// The devices keep what they found until told to look again: a forced refresh has them probed
// anew, so that a card plugged in since is seen.
void CAudioObject::RefreshOutputDevices(bool bForce)
{
    // Only a list with names in it counts as known; an empty one is asked for again on the next
    // call.
    if (!bForce && !m_arrOutputDevices.empty())
        return;
    if (bForce && m_services.pDevices)
        m_services.pDevices->RefreshDevices();
    m_arrOutputDevices = m_services.pDevices ? m_services.pDevices->GetOutputDeviceNames() : std::vector<std::string>{};
}

// A forced call has the shared device service look again for both kinds, but replaces only the
// input names here; the output names stay as they were until their own refresh.
void CAudioObject::RefreshInputDevices(bool bForce)
{
    if (!bForce && !m_arrInputDevices.empty())
        return;
    if (bForce && m_services.pDevices)
        m_services.pDevices->RefreshDevices();
    m_arrInputDevices = m_services.pDevices ? m_services.pDevices->GetInputDeviceNames() : std::vector<std::string>{};
}

std::string CAudioObject::GetOutputDeviceName(int n) const
{
    return DeviceNameAt(m_arrOutputDevices, n);
}

std::string CAudioObject::GetInputDeviceName(int n) const
{
    return DeviceNameAt(m_arrInputDevices, n);
}

// Searches the names already held, so a card plugged in later is found only once the list has been
// refreshed by force.
int CAudioObject::FindOutputDevice(const std::string& name)
{
    RefreshOutputDevices(false);
    return FindOutputDeviceIn(m_arrOutputDevices, name);
}

int CAudioObject::FindInputDevice(const std::string& name)
{
    RefreshInputDevices(false);
    return FindInputDeviceIn(m_arrInputDevices, name);
}

// Does not fill the list itself: before the first refresh, each device number gives "None".
std::string CAudioObject::GetDeviceName() const
{
    if (m_nDevice < 0 || m_nDevice >= static_cast<int>(m_arrOutputDevices.size()))
        return "None";
    return m_arrOutputDevices[static_cast<size_t>(m_nDevice)];
}

// Nothing is probed: a listed input gets the same fixed mask as the others, and a number outside
// the list gets 0, no formats.
int CAudioObject::GetInputDeviceFormats(int nDevice)
{
    RefreshInputDevices(false);
    return nDevice >= 0 && nDevice < static_cast<int>(m_arrInputDevices.size()) ? kInput16BitFormats : 0;
}

int CAudioObject::GetAudioBoardsFlag(CIniCache& settings, const std::string& key, int index)
{
    const std::vector<std::string> fields = AudioBoardFields(settings, key);
    if (fields.empty())
        return 0;
    // An index outside the list takes the nearest field: with "3,1,2", index -1 reads 3 and index
    // 5 reads 2.
    const size_t field = index < 0 ? 0 : std::min(static_cast<size_t>(index), fields.size() - 1);
    // An empty field or one that does not begin with a number reads as 0.
    return static_cast<int>(std::strtol(fields[field].c_str(), nullptr, 10));
}

int CAudioObject::GetDeckAudioBoard(CIniCache& settings, const std::string& key, int nDeckIndex)
{
    // Decks past the listed eight need a field of their own, or the nearest-field rule would give
    // them the last deck's board. With eight fields, index 8 gives 0; with three fields, index 5
    // still reads the third.
    if (nDeckIndex >= kListedDecks && static_cast<size_t>(nDeckIndex) >= AudioBoardFields(settings, key).size())
        return 0;
    return GetAudioBoardsFlag(settings, key, nDeckIndex);
}

bool CAudioObject::IsUnsetDeckPlayDevice(CIniCache& settings, int nDeckIndex, const std::string& name)
{
    constexpr int kNoNumber = 999;
    // Deck indexes count from 0 and the sections from 1, so index 8 looks in "Automation Deck 9".
    // The settings are read only when the first two tests hold.
    return nDeckIndex >= kListedDecks && name == "None" &&
           settings.GetInt(fmt::sprintf("Automation Deck %d", nDeckIndex + 1), "Audio Card 1", kNoNumber, false) ==
               kNoNumber;
}

void CAudioObject::WriteTrace(const std::string& text)
{
    // The object's address goes with the text, which tells apart the channels that write to one
    // log.
    if (m_pTrace)
        m_pTrace->Write(reinterpret_cast<uintptr_t>(this), text);
}

void CAudioObject::LogMMError(int nCode)
{
    // The code is shown in hexadecimal, while the cases below are decimal: 32 appears as 20, and
    // the -1 that callers pass for failures of their own appears as FFFFFFFF with "Unknown Error".
    WriteTrace(fmt::sprintf("ERROR: Error - mmResult\t= %X, %s", static_cast<unsigned>(nCode), GetMMErrorText(nCode)));
}

std::string CAudioObject::GetMMErrorText(int nCode)
{
    switch (nCode)
    {
    case 0:
        return " There was no\terror";
    case 2:
        return "Specified\tdevice identifier is out of\trange";
    case 4:
        return "Specified\tresource is\talready\tallocated";
    case 5:
        return "The device handle\tis invalid";
    case 6:
        return "No device\tdriver present";
    case 7:
        return "Unable to\tallocate or\tlock memory";
    case 10:
        return "An invalid flag was passed";
    case 11:
        return "An invalid parameter was passed";
    case 12:
        return "The handle is\talready\tbusy";
    case 32:
        return "Attempted\tto open\twith an\tunsupported\twaveform-audio format";
    case 33:
        return "There\tare\tstill buffers in the queue";
    case 35:
        return "Did not use the sync flag\t- should have";
    default:
        return "Unknown Error";
    }
}
