/*
 * Turns the settings of a 48-channel input/output unit into a device record, and translates
 * between the unit's byte stream and channel states. ReadPipSettings fills in connection, kind and
 * markers; TakePipMessage uses the markers to cut received bytes into messages, the decoder for
 * the kind turns a message into calls of the sink, and PipOutputCommand builds the bytes for the
 * other direction. Nothing is sent or received here, and the only state kept between calls is what
 * the caller holds in the device and its buffer. Channels count from 0 within the unit; nFirst is
 * not added.
 */
#include "stationio/PipDevice.h"

#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"

#include <fmt/printf.h>

#include <cctype>
#include <cstdlib>

namespace
{

// Indexed by tagPIP_DEVICE::Kind, so the order must follow that enum. The same texts are matched
// against and written to the settings.
constexpr const char* kKindNames[] = {"BroadcastTools", "SAS", "SRC2", "Custom", "SeaLevel"};

const char* const kCustomComments[][2] = {
    {"Comment1", "\"|[\" will be translated to CR in the strings."},
    {"Comment2", "\"|]\" will be translated to LF in the strings."},
    {"Comment3", "\"|@\" will be translated to ESC in the strings."},
    {"Comment4", "\"|x##\" will be translated to a single character equal to the hex value of \"##\" in the strings."},
    {"Comment5", "Something must be specified in the initializtion string for TCPIP based custom PIPs or the socket "
                 "will not be established until the first setting of an output channel."},
};

// The search resumes after the character just written, so a replacement is not scanned again. The
// pattern must not be empty: it would match at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, char to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, from.size(), 1, to);
}

bool IsDigit(char c)
{
    // The cast matters where char is signed: isdigit is undefined for a negative value other than
    // EOF, and bytes from the line can be above 127.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads the connection part of "Port": Internal, address:port:mode, a COM number or a test port.
void ReadConnection(CIniCache& store, const std::string& section, int nPip, tagPIP_DEVICE& pip)
{
    std::string value = store.GetString(section, "Port", "0", false);
    if (value.empty())
        value = "0";
    pip.strPortValue = value;
    pip.nPort = std::atoi(value.c_str());
    if (value == "Internal")
    {
        // atoi gives 0 for this word, which ReadPipSettings takes as no unit, so a nonzero port is
        // set. COM 98 has the same number; only nConnection tells the two apart.
        pip.nConnection = tagPIP_DEVICE::kInternal;
        pip.nPort = 98;
    }
    else if (value.find('.') != std::string::npos)
    {
        // The dot is tested before the number ranges because atoi stops at it: an address starting
        // with 10 would otherwise pass for COM port 10.
        pip.nConnection = tagPIP_DEVICE::kTcp;
        const size_t first = value.find(':');
        const size_t second = first == std::string::npos ? std::string::npos : value.find(':', first + 1);
        pip.strAddress = value.substr(0, first);
        // Without a second colon the count is still huge, and substr cuts it at the end of the
        // text, so "host.name:4000" also gives port 4000.
        if (first != std::string::npos)
            pip.nTcpPort = std::atoi(value.substr(first + 1, second - first - 1).c_str());
        // The match is exact and case-sensitive; another mode, or none, leaves the unit a
        // non-client.
        pip.bClient = second != std::string::npos && value.substr(second + 1) == "Client";
    }
    else if (pip.nPort >= 1 && pip.nPort <= 98)
        pip.nConnection = tagPIP_DEVICE::kSerial;
    else if (pip.nPort >= 99)
    {
        pip.nConnection = tagPIP_DEVICE::kTestFile;
        pip.strTestFile = store.GetString(section, "PortFilename", fmt::sprintf("C:\\Temp\\input%d.txt", nPip), false);
    }
    else
    {
        pip.nConnection = tagPIP_DEVICE::kNone;
        pip.nPort = 0;
    }
}

std::string ReadCustomString(CIniCache& store, const std::string& section, const std::string& key,
                             const std::string& defaultText)
{
    return TranslatePipString(store.GetString(section, key, defaultText, true));
}

void ReadCustomSettings(CIniCache& store, int nPip, tagPIP_DEVICE& pip)
{
    // The results are dropped: the reads are there to put the explanatory comments into the
    // section. A custom unit 2 has a section of its own.
    const std::string section = nPip == 1 ? "Custom PIP" : "Custom PIP2";
    for (const auto& comment : kCustomComments)
        store.GetString(section, comment[0], comment[1], true);
    // The cut comes after translation, so the limit counts the bytes sent and not the characters
    // typed: "|x41" uses one of the 160.
    pip.strInitString = ReadCustomString(store, section, "Initializtion String", ".").substr(0, tagPIP_DEVICE::kMaxInitString);
    pip.strStartMarker = ReadCustomString(store, section, "Start Of Input String", "*").substr(0, tagPIP_DEVICE::kMaxMarker);
    pip.strEndMarker = ReadCustomString(store, section, "End Of Input String", "|[|]").substr(0, tagPIP_DEVICE::kMaxMarker);
    pip.strPingString = ReadCustomString(store, section, "Ping String", ".");
    // Only a TCP unit is kept awake.
    if (pip.nConnection == tagPIP_DEVICE::kSerial || pip.nConnection == tagPIP_DEVICE::kTestFile)
        pip.strPingString.clear();
    // A negative interval is raised to 0 before the unsigned cast, which would otherwise turn it
    // into an enormous wait.
    pip.nPingIntervalMs = static_cast<uint64_t>(std::max(0, store.GetInt(section, "Ping Interval In Seconds", 10, true))) * 1000;
    // The clamp keeps n - 1 within the 32-entry arrays whatever number the settings hold. The same
    // goes for the outputs.
    pip.nInputs = std::clamp(store.GetInt(section, "NumberOfInputs", 1, true), 0, tagPIP_DEVICE::kMaxStrings);
    for (int n = 1; n <= pip.nInputs; ++n)
    {
        pip.inputLo[n - 1] = ReadCustomString(store, section, fmt::sprintf("Input%dLowString", n), fmt::sprintf("*0%d0", n));
        pip.inputHi[n - 1] = ReadCustomString(store, section, fmt::sprintf("Input%dHiString", n), fmt::sprintf("*0%d1", n));
    }
    pip.nOutputs = std::clamp(store.GetInt(section, "NumberOfOutputs", 1, true), 0, tagPIP_DEVICE::kMaxStrings);
    for (int n = 1; n <= pip.nOutputs; ++n)
    {
        pip.outputLo[n - 1] = ReadCustomString(store, section, fmt::sprintf("Output%dLowString", n), fmt::sprintf("*0OR%dL|[", n));
        pip.outputHi[n - 1] = ReadCustomString(store, section, fmt::sprintf("Output%dHiString", n), fmt::sprintf("*0OR%dF|[", n));
    }
}

} // namespace

const char* PipKindName(int nKind)
{
    return nKind >= 0 && nKind <= tagPIP_DEVICE::kSeaLevel ? kKindNames[nKind] : kKindNames[0];
}

int PipKindFromName(const std::string& name)
{
    // Starts after BroadcastTools because that kind is the fallback. The comparison is
    // case-sensitive, so "sas" gives BroadcastTools.
    for (int nKind = tagPIP_DEVICE::kSas; nKind <= tagPIP_DEVICE::kSeaLevel; ++nKind)
        if (name == kKindNames[nKind])
            return nKind;
    return tagPIP_DEVICE::kBroadcastTools;
}

std::string TranslatePipString(const std::string& value)
{
    std::string text = value;
    ReplaceAll(text, "|[", '\r');
    ReplaceAll(text, "|]", '\n');
    ReplaceAll(text, "|@", '\x1B');
    // Hex escapes come last so that a byte they produce is not read as the start of another code:
    // "|x7C[" ends as the two characters "|[" and not as a carriage return.
    return DecodePipeHexEscapes(text);
}

void ReadSasChannelMap(CIniCache& store, int nPip, tagPIP_DEVICE& pip)
{
    // The key's last character runs on through the character table: i = 25 gives "P1-Z", 26 gives
    // "P1-[", 32 gives "P1-a" and 47 gives "P1-p". Existing settings depend on these names.
    for (int i = 0; i < tagPIP_DEVICE::kChannels; ++i)
        pip.sasMap[static_cast<size_t>(i)] =
            store.GetInt("SAS1 Channel Map", fmt::sprintf("P%d-%c", nPip, 'A' + i), 9999, true);
}

// Expects a freshly constructed device: fields that the chosen connection or kind does not set
// keep what they held. With port 0 it returns before the kind and markers are read.
void ReadPipSettings(CIniCache& store, int nPip, tagPIP_DEVICE& pip)
{
    const std::string section = fmt::sprintf("PIP%d", nPip);
    // Unit 1 takes channels 64 to 111, so unit 2 starts at 64 + 48 = 112.
    pip.nFirst = nPip == 1 ? 64 : 112;
    ReadConnection(store, section, nPip, pip);
    if (pip.nPort == 0)
        return;
    pip.nKind = PipKindFromName(store.GetString(section, "Manufacturer", "BroadcastTools", false));
    // Writes the name of the kind in effect, so an unknown manufacturer is replaced by
    // "BroadcastTools" in the settings.
    store.PutString(section, "Manufacturer", PipKindName(pip.nKind));
    switch (pip.nKind)
    {
    case tagPIP_DEVICE::kBroadcastTools:
        pip.strStartMarker = "S";
        pip.strEndMarker = "\n";
        break;
    case tagPIP_DEVICE::kSas:
        pip.strEndMarker = "\n";
        ReadSasChannelMap(store, nPip, pip);
        break;
    case tagPIP_DEVICE::kSrc2:
        pip.strStartMarker = "*";
        pip.strEndMarker = "\n";
        break;
    case tagPIP_DEVICE::kCustom:
        ReadCustomSettings(store, nPip, pip);
        break;
    default:
        break;
    }
}

// With start "S" and end "\n", the buffer "xxS0P,A,1\r\nS0" yields "S0P,A,1\r" and keeps "S0" for
// the next call. The start marker stays in the message, since the decoders check it; the end
// marker is removed.
bool TakePipMessage(std::string& buffer, const std::string& start, const std::string& end, std::string& message)
{
    message.clear();
    if (!buffer.empty() && !start.empty())
    {
        // Bytes before the start marker are noise and go. If no marker is found nothing is
        // dropped, and the text is still cut at the end marker.
        const size_t at = buffer.find(start);
        if (at != std::string::npos)
            buffer.erase(0, at);
    }
    if (end.empty())
    {
        // Without an end marker there is no framing: all that has arrived is one message, and the
        // buffer is left empty.
        message.swap(buffer);
        return !message.empty();
    }
    // An end marker in front is an empty message: dropped, or it would hold up every later one.
    while (buffer.compare(0, end.size(), end) == 0)
        buffer.erase(0, end.size());
    const size_t at = buffer.find(end);
    if (at == std::string::npos)
        return false;
    message = buffer.substr(0, at);
    buffer.erase(0, at + end.size());
    return true;
}

void DecodeBroadcastTools(const std::string& m, const PipInputSink& apply)
{
    // Traced for "S0P,12,1\r": the number 12 gives k = 11, the value at position 7 is '1', so
    // channel 11 goes on. A value counts only if another byte follows it, here the carriage return
    // left in front of the line feed marker.
    const size_t length = m.size();
    if (length < 4 || m[0] != 'S')
        return;
    if (m[2] == 'S')
    {
        // Special channels, one value every other character.
        for (size_t at = 4, k = 32; at + 1 < length && k < tagPIP_DEVICE::kChannels; at += 2, ++k)
            apply(static_cast<int>(k), m[at] != '0');
        return;
    }
    if (m[2] != 'P' || m[3] != ',' || length < 5)
        return;
    // 'A' starts the list at channel 0, a one- or two-digit number n at channel n - 1. The
    // position moves from 5 to 6 for two digits, so that it points at the comma.
    int k = 0;
    size_t at = 5;
    if (m[4] == 'A')
        k = 0;
    else if (IsDigit(m[4]))
    {
        int number = m[4] - '0';
        if (length > 5 && IsDigit(m[5]))
        {
            number = number * 10 + (m[5] - '0');
            at = 6;
        }
        k = number - 1;
    }
    else
        return;
    // A unit has 48 channels: a message beyond them would set the other PIP's.
    if (k < 0 || k >= tagPIP_DEVICE::kChannels || at >= length || m[at] != ',')
        return;
    for (++at; at + 1 < length && k < tagPIP_DEVICE::kChannels; ++k)
    {
        // Stops at the first malformed value; the channels already reported stay reported.
        if (m[at] != '0' && m[at] != '1')
            return;
        apply(k, m[at] == '1');
        if (++at >= length || m[at] != ',')
            return;
        ++at;
    }
}

// The map is searched by value and its index is the channel. Only the first match is reported, so
// a number entered twice drives the lower channel, and a number not in the map is ignored.
void DecodeSas(const std::string& m, const std::array<int, tagPIP_DEVICE::kChannels>& map, const PipInputSink& apply)
{
    if (m.size() < 10 || m[0] != 'M')
        return;
    const int number = std::atoi(m.substr(5, 4).c_str());
    for (int k = 0; k < tagPIP_DEVICE::kChannels; ++k)
        if (map[static_cast<size_t>(k)] == number)
        {
            apply(k, m[6] == '1');
            return;
        }
}

bool DecodeSrc2(const std::string& m, const PipInputSink& apply)
{
    if (m.size() < 4)
        return false;
    // The third character is the channel counted from 1: '3' gives k = 2. A channel out of range
    // is skipped but still returns true, so it does not end the poll.
    const int k = m[2] - '0' - 1;
    if (k >= 0 && k < tagPIP_DEVICE::kChannels)
        apply(k, m[3] != '0');
    return true;
}

// The whole message must equal a configured string, without the end marker that TakePipMessage
// removed. Inputs are tried in order, low before high, and the first match wins.
void DecodeCustom(const std::string& m, const tagPIP_DEVICE& pip, const PipInputSink& apply)
{
    for (int k = 0; k < pip.nInputs; ++k)
    {
        if (m == pip.inputLo[static_cast<size_t>(k)])
            return apply(k, false);
        if (m == pip.inputHi[static_cast<size_t>(k)])
            return apply(k, true);
    }
}

// Channel 4 switched on gives "*0OO05L" for the first two kinds; from 32 on the number restarts at
// 1, so channel 32 gives "*0OR1L". SRC2 uses the letters the other way round: channel 4 on is
// "*0OR5F" with a line end.
std::string PipOutputCommand(const tagPIP_DEVICE& pip, int k, bool bState)
{
    switch (pip.nKind)
    {
    case tagPIP_DEVICE::kBroadcastTools:
    case tagPIP_DEVICE::kSas:
        return k < 32 ? fmt::sprintf("*0OO%02d%c", k + 1, bState ? 'L' : 'F')
                      : fmt::sprintf("*0OR%01d%c", k - 31, bState ? 'L' : 'F');
    case tagPIP_DEVICE::kSrc2:
        return fmt::sprintf("*0OR%01d%c\r\n", k + 1, bState ? 'F' : 'L');
    case tagPIP_DEVICE::kCustom:
        if (k < 0 || k >= pip.nOutputs)
            return {};
        return bState ? pip.outputHi[static_cast<size_t>(k)] : pip.outputLo[static_cast<size_t>(k)];
    default:
        return {};
    }
}
