#include "shell/startup/DemoHome.h"
#include "shell/startup/DemoWire.h"

#include "sales/CSalesItem.h"
#include "sales/SalesConfig.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// The template whose audio format new recordings take (voice tracks, the recording tools): an
// empty 16-bit stereo PCM file at 44.1 kHz.
std::string RecordingTemplate()
{
    constexpr uint32_t kRate = 44100;
    constexpr uint32_t kBlockAlign = 4;
    const std::string format = LittleEndian(1, 2) + LittleEndian(2, 2) + LittleEndian(kRate, 4) +
                               LittleEndian(kRate * kBlockAlign, 4) + LittleEndian(kBlockAlign, 2) + LittleEndian(16, 2);
    const std::string chunks = "fmt " + LittleEndian(static_cast<uint32_t>(format.size()), 4) + format + "data" +
                               LittleEndian(0, 4);
    return "RIFF" + LittleEndian(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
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
    if (error)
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
                                                          SixDeckOnDefaultOutput());
}
