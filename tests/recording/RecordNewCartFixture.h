/*
 * Builds WAV files byte by byte and gives each test a temporary home folder with a recorder on top
 * of it. The recorder reaches the outside through the callbacks of Services, which read the
 * fixture's fields at the moment of the call, so a test may change an answer or the folder list
 * between two steps. The callbacks hold the fixture's address and the header cache is lent by
 * pointer, so a recorder must not outlive its fixture. The clock stands still, which makes file
 * names and dates predictable.
 */
#pragma once

#include "audio/CAudioFileHeaderCache.h"
#include "recording/RecordNewCart.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline const NEW_CART_TIME kJuly3{2026, 7, 3, 14, 5, 9};

// Lowest byte first, as RIFF stores numbers: 44100 (0xAC44) becomes 44 AC 00 00.
inline std::string U32(uint32_t value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}
inline std::string U16(uint16_t value) { return U32(value).substr(0, 2); }

// A PCM WAV whose format block is fmtLength bytes (16, or 18 with the extra size), holding a
// few frames of a ramp so that a copy can be told from silence.
inline std::string MakeWave(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t fmtLength = 16, uint16_t tag = 1)
{
    std::string format = U16(tag) + U16(channels) + U32(rate) + U32(rate * channels * bits / 8) +
                         U16(static_cast<uint16_t>(channels * bits / 8)) + U16(bits);
    // The fields above fill 16 bytes. A length of 18 adds a zero extra size, and 14 cuts off the
    // bits per sample, which makes a broken template.
    format.resize(fmtLength, '\0');
    std::string data;
    for (int i = 0; i < 64; ++i)
        data.push_back(static_cast<char>(i));
    // With a 16-byte format block the body is 8 + 4 + 16 + 8 + 64 = 100 bytes, so the whole file
    // has 108.
    const std::string body = "WAVEfmt " + U32(fmtLength) + format + "data" + U32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + U32(static_cast<uint32_t>(body.size())) + body;
}

// A home folder with the templates, two custom folders and a recorder whose questions are
// answered from a script and whose messages are kept.
class RecordNewCartFixture : public ::testing::Test
{
protected:
    // The folder paths whose results are dropped here are asked for because a path ending in a
    // slash also makes the folder.
    RecordNewCartFixture()
    {
        m_folder.Path("home/SYSTEM/");
        TestFolder::Write(m_folder.Path("home/SYSTEM/new.wav"), MakeWave(44100, 2, 16));
        TestFolder::Write(m_folder.Path("home/SYSTEM/NEW.JPG"), "picture template");
        TestFolder::Write(m_folder.Path("home/SYSTEM/NEW.stu"), "video template");
        m_folder.Path("Cuts/");
        m_folder.Path("Music/Rock/Old/");
        m_folder.Path("Music/Jazz/");
        m_folders = {{"Cuts", Cuts()}, {"Music", Music()}};
    }

    std::string Cuts() { return m_folder.Path("Cuts/"); }
    std::string Music() { return m_folder.Path("Music/"); }

    RECORD_NEW_CART_SERVICES Services()
    {
        RECORD_NEW_CART_SERVICES services;
        services.strHomeFolder = m_folder.Path("home/");
        services.strAudioTemplateName = "new.wav";
        services.strUserName = "ann";
        services.folderSource = [this](bool) { return m_folders; };
        services.pHeaderCache = &m_cache;
        services.Now = [] { return kJuly3; };
        services.MessageBox = [this](const std::string& text, const std::string&) { m_messages.push_back(text); };
        services.AskYesNo = [this](const std::string& text, const std::string&) {
            m_questions.push_back(text);
            return m_bAnswerYes;
        };
        services.AskAnnouncementLength = [this] { return m_announcementSeconds; };
        return services;
    }

    std::unique_ptr<CRecordNewCart> Recorder(const std::string& folder, NewCartType type = NewCartType::AudioCut)
    {
        auto pRecorder = std::make_unique<CRecordNewCart>(Services(), folder);
        pRecorder->m_type = type;
        pRecorder->m_metadata = InitialNewCartMetadata("ann", "None", "None", 7, kJuly3);
        return pRecorder;
    }

    // The tagged block of the file as it is stored there.
    std::string TaggedValue(const std::string& path, const std::string& tag)
    {
        const std::string bytes = TestFolder::Read(path);
        const std::string key = "ZELK" + tag + ":";
        const size_t at = bytes.find(key);
        if (at == std::string::npos)
            return "<missing>";
        // The value ends at the first carriage return, or at the end of the file when there is
        // none. A tag that is absent gives "<missing>", which tells it from an empty value.
        return bytes.substr(at + key.size(), bytes.find('\r', at) - at - key.size());
    }

    TestFolder m_folder;
    std::vector<FOLDER_ALIAS> m_folders;
    CAudioFileHeaderCache m_cache;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    bool m_bAnswerYes = true;
    // Without a value the length question ends with no answer.
    std::optional<int64_t> m_announcementSeconds = 15;
};
