// Start-up settings of the devices and services outside the program: the program-associated
// data sender, the audio-over-IP lists, the remote-control serial port, the serial router's
// settings file and the mail engine with its start-up message.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/PathText.h"
#include "platform/SmtpMail.h"

#include <fmt/printf.h>

#include <unistd.h>

namespace
{

constexpr const char* kRemote = "Remote Control";
// The section that holds the mail settings. Its name does not say so, and the tables and single
// reads for mail all go through this constant.
constexpr const char* kMail = "Velmarin";
// Serves both as the default of a missing address and as the mark that ends a list, so an entry
// that was never filled in ends the list by itself.
constexpr const char* kNoAddress = "0.0.0.0";
constexpr const char* kMaintainedByProgram = "This list is maintained by the program, and the user should NOT modify it.";

// Split from kZeviCategoryKeys because the audio delay, which has to be held within a range, is
// read between the two tables.
const STARTUP_KEY kZeviKeys[] = {
    {"ZEVI", "MasterEnable", StartupFlag{&SS::m_bZeviEnable, false}},
    {"ZEVI", "TCPIPAddress", StartupText{&SS::m_strZeviAddress, "127.0.0.1"}},
    {"ZEVI", "UDPPort", StartupInt{&SS::m_nZeviPort, 11000}},
    {"ZEVI", "Version", StartupText{&SS::m_strZeviVersion, "00"}},
    {"ZEVI", "Station", StartupText{&SS::m_strZeviStation, ""}},
};

const STARTUP_KEY kZeviCategoryKeys[] = {
    {"ZEVI", "CategoriesIncluded", StartupText{&SS::m_strZeviCategoriesIncluded, ""}},
    {"ZEVI", "CategoriesExcluded", StartupText{&SS::m_strZeviCategoriesExcluded, ""}},
    {"ZEVI", "ContentID", StartupInt{&SS::m_nZeviContentId, 0}},
};

// Explains the numbered list that ReadAxiaDevices reads. The wording describes that loop's rules,
// so a change to how the list ends or how its keys are spelled belongs in both places.
const STARTUP_KEY kAxiaComments[] = {
    {"Axia TCPIP Addresses", "Comment 1",
     StartupComment{"This is an array of possible TCPIP addresses that are used for Axia devices."}},
    {"Axia TCPIP Addresses", "Comment 2",
     StartupComment{"They are numbered consecutively starting at 1. The first address of \"0.0.0.0\" ends the list."}},
    {"Axia TCPIP Addresses", "Comment 3",
     StartupComment{"Each entry is the number with a dotted address, such as 1=192.168.1.20, and the number followed by "
                    "\" Password\" with the device's password, such as 1 Password=, empty for none."}},
    {"Axia TCPIP Addresses", "Comment 4", StartupComment{"This list is maintained by the user."}},
};

const STARTUP_KEY kChannelComments[] = {
    {"Axia Channel Info", "Comment 1", StartupComment{"This is an array of all available Axia channels."}},
    {"Axia Channel Info", "Comment 2", StartupComment{"It is gotten by polling the available Axia TCPIP addresses."}},
    {"Axia Channel Info", "Comment 3", StartupComment{kMaintainedByProgram}},
};

const STARTUP_KEY kRecordChannelComments[] = {
    {"Axia Record Channel Info", "Comment 1",
     StartupComment{"This is an array of the available Axia record channels on this PC."}},
    {"Axia Record Channel Info", "Comment 2", StartupComment{kMaintainedByProgram}},
};

// Stored under "Comment1" to "Comment12" in this order. Sentences run over from one line to the
// next, and ReadRemoteControl counts to 12 by hand, so adding or removing a line means changing
// that loop as well.
const char* const kRemoteComments[] = {
    "If enabled, then anytime we see a string come in that com port, then the specified automation deck",
    "will immediately start on the first line that has a LABEL command where the label's description",
    "says COMMAND=LABEL where LABEL is the label that we received.",
    "The format of the incoming string is \"DECK*LABEL#\". ",
    "Example: \"1*5678#\" will start execution in Deck 1 at the Label \"Command=5678\".",
    "Port=Port,BaudRate,Parity,Bits,StopBits.  Example: Port=1,9600,n,8,1 .",
    "Terminator1 = The terminator of the deck #.",
    "Deck Number Terminator = The terminator of the deck number.",
    "Label Terminator = The terminator of the label. In all cases CRLF also acts as a label terminator.",
    "No Match Label = The Label that will be used if we can't find the specified label in the playlist.",
    "Max Buffer Size = Range is 10 - 1000.",
    "Default Deck Number = Range is 1 - 8. This is the deck # that will be used if no Deck # is specified.",
};

const STARTUP_KEY kRemoteKeys[] = {
    {kRemote, "TimeOut Equals Command Terminator", StartupFlag{&SS::m_bTimeOutEqualsCommandTerminator, false}},
    {kRemote, "Allow Single Character Commands", StartupFlag{&SS::m_bAllowSingleCharacterCommands, false}},
};

// The secret has no built-in value: an empty key means no login.
const STARTUP_KEY kMailKeys[] = {
    {kMail, "SMTP Server", StartupText{&SS::m_strSmtpServer, "smtp.example.com"}},
    {kMail, "User ID", StartupText{&SS::m_strSmtpUser, "MyUserID"}},
    {kMail, "Password", StartupText{&SS::m_strSmtpPassword, ""}},
    {kMail, "Notepad Email To", StartupText{&SS::m_strNotepadEmailTo, ""}},
};

// Read after the server and login settings. The first row decides whether ReadMail goes on to send
// the start-up message.
const STARTUP_KEY kMailSwitchKeys[] = {
    {kMail, "Send Startup Via Druvette", StartupFlag{&SS::m_bSendStartupEmail, false}},
    {kMail, "Startup Email To", StartupText{&SS::m_strStartupEmailTo, "startup@example.com"}},
    {kMail, "Send Automation Errors Via Druvette", StartupFlag{&SS::m_bSendAutomationErrorsEmail, false}},
    {kMail, "Automation Errors Email To", StartupText{&SS::m_strAutomationErrorsEmailTo, "errors@example.com"}},
    {kMail, "Automation Errors Email Subject", StartupText{&SS::m_strAutomationErrorsEmailSubject, "Automation Error"}},
};

// Reads entries 1, 2, 3 and so on until one has no address. A gap ends the list: with 1 and 3
// filled in and 2 missing, the third device is not read.
void ReadAxiaDevices(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kAxiaComments);
    // Emptied first, so reading the settings again replaces the devices instead of adding them a
    // second time.
    app.m_axiaDevices.RemoveAll();
    for (int n = 1;; ++n)
    {
        auto device = std::make_unique<tagAXIA_IP_ADDRESS_STRUCT>();
        device->strAddress = TrimText(store.GetString("Axia TCPIP Addresses", fmt::sprintf("%d", n), kNoAddress, true));
        // Unlike the address, the password is not trimmed, since blanks may belong to it.
        device->strPassword = store.GetString("Axia TCPIP Addresses", fmt::sprintf("%d Password", n), "", true);
        // The end is tested before the password is checked, so the closing entry is neither added
        // nor reported.
        if (device->strAddress.empty() || device->strAddress == kNoAddress)
            return;
        if (!IsSafeAxiaPassword(device->strPassword))
        {
            // The message names the device by number and address and leaves the password out of
            // the log.
            app.WriteTraceLog(fmt::sprintf("Axia device %d (%s) skipped: its password holds a quote or a line break.",
                                           n, device->strAddress));
            // Goes on to the next number instead of ending the list, so one refused password does
            // not hide the devices after it. From then on a device's place in the list no longer
            // matches its number in the settings.
            continue;
        }
        // The list takes over the entry; the local pointer is empty after this.
        app.m_axiaDevices.Add(std::move(device));
    }
}

// Serves both the playback and the record channels, which differ only in section and list. Each
// channel takes three keys with the same leading number, such as "1 Channel Number", "1 TCPIP
// Address" and "1 Name".
void ReadAxiaChannels(CIniCache& store, const char* section, CAxiaList<tagAXIA_CHANNEL_STRUCT>& channels)
{
    channels.RemoveAll();
    for (int n = 1;; ++n)
    {
        auto channel = std::make_unique<tagAXIA_CHANNEL_STRUCT>();
        channel->nChannelNumber = store.GetInt(section, fmt::sprintf("%d Channel Number", n), 0, true);
        channel->strTcpipAddress = TrimText(store.GetString(section, fmt::sprintf("%d TCPIP Address", n), "", true));
        channel->strName = store.GetString(section, fmt::sprintf("%d Name", n), "", true);
        // A channel needs a number and an address; the first entry lacking either ends the list.
        // An empty name is accepted and does not end it.
        if (channel->nChannelNumber == 0 || channel->strTcpipAddress.empty() || channel->strTcpipAddress == kNoAddress)
            return;
        channels.Add(std::move(channel));
    }
}

// The lists are read even when Axia is disabled, so the enable flag has to be tested by whoever
// uses them.
void ReadAxia(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_bAxiaEnable = store.GetBool("Axia", "Enable", false, true);
    ReadAxiaDevices(app);
    ReadStartupKeys(store, app, kChannelComments);
    ReadAxiaChannels(store, "Axia Channel Info", app.m_axiaChannels);
    ReadStartupKeys(store, app, kRecordChannelComments);
    ReadAxiaChannels(store, "Axia Record Channel Info", app.m_axiaRecordChannels);
}

// Lets a one-character setting be left empty: the result is then a NUL instead of a read from
// empty text.
char FirstCharacter(const std::string& text)
{
    return text.empty() ? '\0' : text[0];
}

// Loads the serial remote control and opens its port. A bad port text turns the feature off for
// this run, but the remaining settings are still read, so each field has a value either way.
void ReadRemoteControl(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // Cleared at each start, so that an error from an earlier run does not stay in the settings
    // after the port text has been corrected.
    store.PutString(kRemote, "Ini Error", "No Error.");
    for (int i = 0; i < 12; ++i)
        store.GetString(kRemote, fmt::sprintf("Comment%d", i + 1), kRemoteComments[i], true);
    app.m_bRemoteControlEnable = store.GetBool(kRemote, "Enable", false, true);
    app.m_strRemoteControlPort = store.GetString(kRemote, "Port", "0,9600,n,8,1", true);
    REMOTE_CONTROL_PORT port;
    if (!ParseRemoteControlPort(app.m_strRemoteControlPort, port))
    {
        store.PutString(kRemote, "Ini Error", "Invalid Port Format.");
        // Only the field in memory is cleared. The stored "Enable" keeps the user's choice, which
        // takes effect again once the port text is valid.
        app.m_bRemoteControlEnable = false;
    }
    // Copied after a failed parse too; the enable flag, not these fields, tells whether the port
    // is in use.
    app.m_nRemoteControlComPort = port.nPort;
    app.m_nRemoteControlBaud = port.nBaud;
    app.m_nRemoteControlParity = port.nParity;
    app.m_nRemoteControlDataBits = port.nDataBits;
    app.m_nRemoteControlStopBits = port.nStopBits;
    // Only the first character of each terminator counts, so "##" works as "#".
    app.m_chDeckNumberTerminator = FirstCharacter(store.GetString(kRemote, "Deck Number Terminator", "*", true));
    app.m_chLabelTerminator = FirstCharacter(store.GetString(kRemote, "Label Terminator", "#", true));
    app.m_strNoMatchLabel = store.GetString(kRemote, "No Match Label", "No Match", true);
    // Widened to 64 bits before the multiplication, so a very long timeout in seconds cannot
    // overflow when it becomes milliseconds; the default 10 gives 10000.
    app.m_nClearBufferTimeoutMs = int64_t{store.GetInt(kRemote, "Clear Buffer Timeout In Seconds", 10, true)} * 1000;
    // Port 0, as in the default text "0,9600,n,8,1", means that no port has been chosen. The call
    // takes the stop bits before the data bits, the reverse of their order in the port text.
    if (app.m_bRemoteControlEnable && port.nPort != 0)
        app.OpenSharedComPort(port.nPort, port.nBaud, port.nParity, port.nStopBits, port.nDataBits);

    // Out of range, each falls back to its default rather than to the nearest end.
    app.m_nRemoteControlMaxBufferSize = store.GetInt(kRemote, "Max Buffer Size", 10, true);
    // 9 and 1001 both become 10, and the corrected value is stored so that the settings show what
    // is in use.
    if (app.m_nRemoteControlMaxBufferSize < 10 || app.m_nRemoteControlMaxBufferSize > 1000)
    {
        app.m_nRemoteControlMaxBufferSize = 10;
        store.PutInt(kRemote, "Max Buffer Size", 10);
    }
    app.m_nRemoteControlDefaultDeck = store.GetInt(kRemote, "Default Deck Number", 1, true);
    // Decks count from 1 here, so 0 is as invalid as 9 and both give deck 1.
    if (app.m_nRemoteControlDefaultDeck < 1 || app.m_nRemoteControlDefaultDeck > 8)
    {
        app.m_nRemoteControlDefaultDeck = 1;
        store.PutInt(kRemote, "Default Deck Number", 1);
    }
    ReadStartupKeys(store, app, kRemoteKeys);
    // An empty setting gives a NUL here, meaning that no start character is set.
    app.m_chMultiCharCommandStart = FirstCharacter(store.GetString(kRemote, "Multi Char Commands Start With Char", "~", true));
    app.m_nMaxCharactersInCommand = store.GetInt(kRemote, "Max Characters In Command", 99, true);
}

// Builds a sender from the computer's name, such as "QV32@studio" on a host called studio. It is
// only the default for "Email From", so a station's own address wins.
std::string DefaultSender()
{
    char host[256] = {};
    // One byte less than the array is offered. With the array zeroed beforehand, the name ends in
    // a NUL even where a long one is cut short without one.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return "QV32@localhost";
    return fmt::sprintf("QV32@%s", host);
}

// Matches the mode's name without regard to case. An empty or unknown name selects the Druvette
// mode, and the stored text is left as it is.
int32_t EmailMode(const std::string& mode)
{
    if (CompareNoCase(mode, "VIrorezi") == 0)
        return kEmailModeVIrorezi;
    if (CompareNoCase(mode, "MAPI") == 0)
        return kEmailModeMapi;
    return kEmailModeDruvette;
}

// Reads the whole mail setup first and sends the start-up message last, so that the message goes
// out with the server, login, sender and mode of this station.
void ReadMail(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_bMailEngineReady = SmtpAvailable();
    ReadStartupKeys(store, app, kMailKeys);
    app.m_strEmailFrom = store.GetString(kMail, "Email From", DefaultSender(), true);
    // Only a station that runs its own relay on this computer sets it; never written by itself.
    app.m_bSmtpAllowPlainLogin = store.GetBool(kMail, "Allow Plain Login To Local Relay", false, false);
    app.m_nEmailMode = EmailMode(store.GetString(kMail, "Email Mode", "Druvette", true));
    ReadStartupKeys(store, app, kMailSwitchKeys);
    if (!app.m_bSendStartupEmail)
        return;
    const CTime now = app.m_clock.Now();
    // Hour and minute are padded to two digits and the date is not, so five past nine reads 09:05.
    // The same line serves as subject and as text.
    const std::string subject = fmt::sprintf("QV32 is starting up %d/%d/%d %02d:%02d", now.GetMonth(), now.GetDay(),
                                             now.GetYear(), now.GetHour(), now.GetMinute());
    // The 1 asks for errors to be shown; the two zeros fill parameters that SendMail does not use.
    app.SendMail(app.m_strStartupEmailTo, subject, subject, 1, 0, 0);
}

// One field of the port text: what stands before the next comma, which is then passed. A comma
// that is missing or first is a port error, and the text stays as it was.
bool TakeField(std::string& rest, std::string& field)
{
    const size_t comma = rest.find(',');
    if (comma == std::string::npos || comma == 0)
    {
        // The field gets the whole remaining text, so a caller that goes on after the failure
        // still has something to convert.
        field = rest;
        return false;
    }
    field = rest.substr(0, comma);
    // The comma goes with the field, so the next call starts at the following one: "1,9600,n,8,1"
    // gives "1" and leaves "9600,n,8,1".
    rest.erase(0, comma + 1);
    return true;
}

// Turns the parity letter into the number that the port is opened with. "n", an unknown letter and
// the NUL of an empty field all give 0, no parity.
int ParityCode(char letter)
{
    switch (letter)
    {
    case 'o':
    case 'O': return 1;
    case 'e':
    case 'E': return 2;
    case 'm':
    case 'M': return 3;
    case 's':
    case 'S': return 4;
    default: return 0;
    }
}

} // namespace

// Splits "port,baud,parity,bits,stop" from left to right. The result tells only whether the four
// commas stood where they should; unusual values within a field are replaced by defaults or passed
// on without making it false. "1,9600,n,8" fails for want of the last comma, though its port, baud
// rate, parity and data bits are filled in.
bool ParseRemoteControlPort(const std::string& text, REMOTE_CONTROL_PORT& port)
{
    std::string rest = text;
    std::string field;
    bool bValid = TakeField(rest, field);
    // On failure the port number and, below, the baud rate keep what the structure already held,
    // while parity, data bits and stop bits are set in any case.
    if (bValid)
        port.nPort = std::atoi(field.c_str());
    if (TakeField(rest, field))
        port.nBaud = std::atoi(field.c_str());
    else
        bValid = false;
    // TakeField stands to the left of the && so that it runs even after an earlier error. Turned
    // round, a bad first field would stop the later ones from being taken.
    bValid = TakeField(rest, field) && bValid;
    port.nParity = ParityCode(FirstCharacter(field));
    bValid = TakeField(rest, field) && bValid;
    const int bits = std::atoi(field.c_str());
    // Only 7 and 8 are accepted; 5, or text that is not a number, becomes 8.
    port.nDataBits = bits == 7 || bits == 8 ? bits : 8;
    // These are codes and not counts: "1" gives 0, "5" gives 1 and "2" gives 2. The last field is
    // what remains after the fourth comma and must match exactly, so "2 " with a blank gives 0.
    port.nStopBits = rest == "5" ? 1 : rest == "2" ? 2 : 0;
    return bValid;
}

// The router reads its own file, opens its port and is stepped by the heartbeat.
static void LoadSerialRouter(CQVApp& app)
{
    // The clock callback, like the heartbeat hook below, holds the application by reference, so
    // the application must outlive both.
    app.m_pSerialRouter = std::make_unique<CSerialRouter>(app.m_iniCache, [&app] { return app.m_clock.Tick(); });
    // Given before the settings are loaded, because loading them opens the port and needs to know
    // which device a port number stands for.
    app.m_pSerialRouter->SetDevicePathMap(app.m_comPorts.GetDevicePathMap());
    app.m_pSerialRouter->LoadSettings(app.m_strRouterIni);
    // The hook looks the router up through the application on each beat instead of keeping a
    // pointer, so it follows a replaced router and does nothing when there is none.
    app.m_heartbeatHooks.RouterOnTimer = [&app](int) {
        if (app.m_pSerialRouter)
            app.m_pSerialRouter->OnTimer();
    };
}

// Runs the device steps in a fixed order. The router needs its file name set first, and mail comes
// last because it may send the start-up message at once.
void ReadDeviceSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kZeviKeys);
    app.m_nZeviAudioDelayMs = ReadClampedInt(store, "ZEVI", "AudioDelayMS", 100, 0, 3000);
    ReadStartupKeys(store, app, kZeviCategoryKeys);
    ReadAxia(app);
    ReadRemoteControl(app);
    // The user folder must already end in a separator, since the file name is joined straight onto
    // it.
    app.m_strRouterIni = std::string(app.m_stationConfig.szUserFolder) + "Router.ini";
    LoadSerialRouter(app);
    ReadMail(app);
}

// Passes the start-up code's mail request on to the application's mail function. Any nonzero
// nShowErrors asks for errors to be shown; the last two parameters are accepted and ignored.
bool CQVAppStartup::SendMail(const std::string& to, const std::string& subject, const std::string& text,
                             int nShowErrors, int /*nAttachments*/, int /*nReserved*/)
{
    // Naming the class picks that class's SendMail outright, so the call cannot land in an
    // override and come back here.
    return App().CQVAppShellData::SendMail(to, subject, text, nShowErrors != 0, nullptr);
}
