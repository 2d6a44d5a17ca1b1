#include "shell/startup/DemoHome.h"
#include "shell/startup/DemoWire.h"

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "core/settings/LogStatusSettings.h"
#include "sales/CSalesItem.h"
#include "sales/SalesConfig.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace
{

namespace fs = std::filesystem;

bool WriteIfMissing(const fs::path& path, const std::string& text)
{
    std::error_code error;
    if (fs::exists(path, error))
        return true;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string LittleEndian(uint32_t value, int nBytes)
{
    std::string bytes;
    for (int n = 0; n < nBytes; ++n)
        bytes += static_cast<char>((value >> (8 * n)) & 0xFF);
    return bytes;
}

// A 16-bit PCM WAV file of the channels and rate holding the interleaved samples.
std::string WaveFile(uint32_t nChannels, uint32_t nRate, const std::vector<int16_t>& samples)
{
    const uint32_t nBlockAlign = 2 * nChannels;
    const std::string format = LittleEndian(1, 2) + LittleEndian(nChannels, 2) + LittleEndian(nRate, 4) +
                               LittleEndian(nRate * nBlockAlign, 4) + LittleEndian(nBlockAlign, 2) + LittleEndian(16, 2);
    std::string data;
    for (const int16_t sample : samples)
        data += LittleEndian(static_cast<uint16_t>(sample), 2);
    const std::string chunks = "fmt " + LittleEndian(static_cast<uint32_t>(format.size()), 4) + format + "data" +
                               LittleEndian(static_cast<uint32_t>(data.size()), 4) + data;
    return "RIFF" + LittleEndian(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// The template whose audio format new recordings take (voice tracks, the recording tools): an
// empty 16-bit stereo PCM file at 44.1 kHz.
std::string RecordingTemplate()
{
    return WaveFile(2, 44100, {});
}

// A note of a demo cut: its pitch and length.
struct NOTE
{
    double dHz;
    int nMs;
};

// The notes one after the other as a mono cut, each faded in and out so that none clicks.
std::string Tune(std::initializer_list<NOTE> notes)
{
    constexpr uint32_t kRate = 16000;
    constexpr double kLevel = 0.3 * 32767;
    constexpr int kFadeFrames = kRate / 100;
    std::vector<int16_t> samples;
    for (const NOTE& note : notes)
    {
        const int nFrames = static_cast<int>(kRate) * note.nMs / 1000;
        for (int n = 0; n < nFrames; ++n)
        {
            const double dFade = std::min({1.0, static_cast<double>(n) / kFadeFrames,
                                           static_cast<double>(nFrames - n) / kFadeFrames});
            samples.push_back(static_cast<int16_t>(
                kLevel * dFade * std::sin(2 * std::numbers::pi * note.dHz * n / kRate)));
        }
    }
    return WaveFile(1, kRate, samples);
}

// A few short cuts, so that the choosers, the media log and the players have something to show
// and play on the first day. A cut that is there already is left as it is.
bool LayOutDemoCuts(const fs::path& audio)
{
    const struct
    {
        const char* name;
        const char* description;
        std::string wave;
    } cuts[] = {
        {"DEMOID.wav", "Demo station ID", Tune({{523.25, 400}, {659.25, 400}, {783.99, 700}})},
        {"JINGLE1.wav", "Demo jingle", Tune({{392, 250}, {523.25, 250}, {659.25, 250}, {783.99, 250}, {1046.5, 600}})},
        {"BED1.wav", "Demo music bed", Tune({{261.63, 750}, {329.63, 750}, {392, 750}, {329.63, 750}})},
    };
    std::error_code error;
    for (const auto& cut : cuts)
    {
        const fs::path path = audio / cut.name;
        if (fs::exists(path, error))
            continue;
        if (!WriteIfMissing(path, cut.wave))
            return false;
        CAudioFileHeader header;
        header.Description = cut.description;
        header.Artist = "Station Suite";
        if (!header.Write(path.string(), false, {}))
            return false;
    }
    return true;
}

// The user's audio folder, where cuts named without a folder are and where every chooser and
// the media log open, is the Audio folder of the demo's home rather than the one beside it.
// Keys a demo home of an earlier version lacks are added; a value the user set is kept.
bool SetAudioFolder(const fs::path& userSettings, const std::string& audio)
{
    CIniCache store([] { return uint64_t{0}; });
    const int nFile = store.GetFileIndex(userSettings.string());
    store.GetStringByFileIndex(nFile, "Automation", "DefaultPlayPath", audio, true);
    store.GetStringByFileIndex(nFile, "CommonAudioLog", "CurrentDir", audio, true);
    store.FlushAll();
    std::error_code error;
    return fs::exists(userSettings, error);
}

// A white picture, the template that new pictures of the record dialog start as; empty when this
// system's Qt cannot write JPEG.
std::string PictureTemplate()
{
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "JPG") ? bytes.toStdString() : std::string();
}

// What the station's windows expect to find: the templates of the record dialog's media types,
// a custom folder list naming the station's audio folder, and the user's own files folder that
// import reports and exports go to.
bool LayOutStationFiles(const fs::path& home, const fs::path& user)
{
    std::error_code error;
    fs::create_directories(home / "Audio", error);
    fs::create_directories(user / "FILES", error);
    if (error || !LayOutDemoCuts(home / "Audio"))
        return false;
    const std::string picture = PictureTemplate();
    return (picture.empty() || WriteIfMissing(home / "System" / "NEW.JPG", picture)) &&
           WriteIfMissing(home / "System" / "NEW.stu", "") &&
           WriteIfMissing(home / "System" / "CusDir32.dat", "Audio;" + (home / "Audio").string() + "/\r\n");
}

// The six-deck player's decks on the default output ("--"): the first sound card, or the null
// device on a machine without one. Its own default names the second device.
std::string SixDeckOnDefaultOutput()
{
    std::string text = "[Zure Zizero Audio Devices]\r\n";
    for (int nDeck = 1; nDeck <= 6; ++nDeck)
        text += "Deck" + std::to_string(nDeck) + "=-1\r\n";
    return text;
}

// Every deck keeps its tech log and its confirmation (as-played) log, so that a deck's Logs menu
// shows what it did.
std::string DeckLogsOn()
{
    std::string log = "[Log]\r\n";
    std::string confirm = "[Confirm]\r\n";
    std::string format = "[Confirmation Log]\r\n";
    for (int nDeck = 1; nDeck <= LOG_STATUS_SETTINGS::kDecks; ++nDeck)
    {
        const std::string key = std::to_string(nDeck);
        log += key + "=Yes\r\n";
        confirm += key + "=Yes\r\n";
        format += key + "=New\r\n";
    }
    return log + confirm + format;
}

// Sales opens on an account file without accounts and a configuration whose one sales rep is the
// demo user, so that the first account can be added at once.
bool LayOutSales(const fs::path& sales)
{
    // Room for a first few hundred accounts; a station's own set-up sizes its file.
    constexpr unsigned kAccountSlots = 500;
    std::error_code error;
    fs::create_directories(sales, error);
    const fs::path accounts = sales / CSalesItem::kSalesFileName;
    if (error || (!fs::exists(accounts, error) && CSalesItem::CreateSalesFile(accounts.string(), kAccountSlots) != 0))
        return false;
    const std::string rep = std::string("r ") + DemoHome::kUserName + " 0,0,0,0,0,0,0,0,0,0,0,0,Demo\r\n";
    return WriteIfMissing(sales / kSalesConfigFileName, rep);
}
} // namespace

std::string DemoHome::Folder()
{
    fs::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        return {};
    return (base / "stationsuite" / "demo-home").string() + "/";
}

bool DemoHome::LayOut(const std::string& folder)
{
    const fs::path home(folder);
    const fs::path user = home / "USERS" / kUserName;
    std::error_code error;
    fs::create_directories(home / "System", error);
    fs::create_directories(user, error);
    if (error)
        return false;
    // The wire browser's sample stories, the configuration that names their capture file and the
    // user's saved searches.
    if (!DemoWire::LayOut(home.string(), user.string()))
        return false;
    const std::string userName = kUserName;
    // One folder holds the system settings and the user list; the file layer finds "SYSTEM"
    // whatever its letter case.
    return WriteIfMissing(home / "System" / "System.ini", "; The demo station's system settings.\r\n") &&
           WriteIfMissing(home / "System" / "$USER.CFG", "u " + userName + " 1\r\n") &&
           WriteIfMissing(home / "System" / "new.wav", RecordingTemplate()) && LayOutStationFiles(home, user) &&
           LayOutSales(home / "USERS" / "PUBLIC" / "SALES") &&
           WriteIfMissing(user / (userName + ".ini"), std::string("[TraceLog]\r\nAppTraceLogEnabled=Yes\r\n") +
                                                          SixDeckOnDefaultOutput() + DeckLogsOn()) &&
           SetAudioFolder(user / (userName + ".ini"), (home / "Audio").string() + "/");
}
