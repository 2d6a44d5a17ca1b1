/*
 * Checks that channel and preset names are fetched from an ingest engine and cached per deck in an
 * ini file. A peer object plays the engine on a local port and counts the requests it gets, while
 * callbacks on the link record restarts and pauses. The first test calls the fetch functions
 * directly, the second goes through MakeIngestFetch and its workers, and the last writes sections,
 * flushes them and reads them back through a second cache object.
 */
#include "peers/IngestEnginePeer.h"
#include "peers/TcpPeer.h"
#include "core/settings/CIniCache.h"
#include "video/IngestEngineLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace
{

const std::string kKey = "test-key-14chr";

} // namespace

TEST(IngestEngineLists, ConnectSequenceRestartsTheProgramsOnlyWhenTheEngineIsAway)
{
    std::vector<bool> restarts;
    IngestEnginePeer engine(kKey);
    engine.channels = {"Ch 1", "Ch 2"};
    engine.presets = {{"p", "HD", "-a"}, {"p", "SD", "-b"}};
    INGEST_ENGINE_LINK link;
    link.strHost = "127.0.0.1";
    link.nPort = engine.Port();
    link.RestartApps = [&](bool bOnlyMissing) { restarts.push_back(bOnlyMissing); };

    Virgo::vIngestCtrl control(kKey);
    EXPECT_EQ(FetchChannelNames(control, [&] { return ConnectToIngestEngine(control, link); }),
              (std::vector<std::string>{"Ch 1", "Ch 2"}));
    EXPECT_TRUE(restarts.empty());
    EXPECT_TRUE(control.SelectChannel("Ch 2"));
    EXPECT_EQ(FetchPresetNames(control, link), (std::vector<std::string>{"HD", "SD"}));

    // An engine with no presets for the channel is asked the given number of times.
    engine.presets.clear();
    int nPauses = 0;
    // The comparison adds 1 only for a pause of exactly 50 ms, so another interval would fail the
    // count below. The callback doesn't sleep, which keeps the five attempts quick.
    link.Pause = [&](int nMs) { nPauses += nMs == 50; };
    EXPECT_TRUE(FetchPresetNames(control, link, 5).empty());
    // The peer's count runs on from the earlier successful fetch, which took one request; five
    // empty answers bring it to six.
    EXPECT_EQ(engine.Count("GetEncoderPresetList"), 1u + 5u);
    EXPECT_EQ(nPauses, 5);

    // Nobody on the port: the missing programs are started once, then the sequence gives up.
    link.nPort = TcpPeer::FreePort();
    // A second control is needed because the first has already connected to the live engine.
    Virgo::vIngestCtrl away(kKey);
    EXPECT_TRUE(FetchChannelNames(away, [&] { return ConnectToIngestEngine(away, link); }).empty());
    EXPECT_EQ(restarts, std::vector<bool>{true});
}

TEST(IngestEngineLists, OneEditorOpeningRestartsTheProgramsOnceAndClosingWaitsForWorkers)
{
    std::mutex lock;
    std::vector<bool> restarts;
    INGEST_ENGINE_LINK link;
    link.strHost = "127.0.0.1";
    link.nPort = TcpPeer::FreePort();
    link.RestartApps = [&](bool bOnlyMissing) {
        // The callback may run on a worker thread, hence the lock. The expectations read the
        // vector without it, after ask has returned with the answer.
        const std::lock_guard<std::mutex> guard(lock);
        restarts.push_back(bOnlyMissing);
    };
    // Each ask of a fetch waits for its answer; the engine is away throughout.
    const auto ask = [](const INGEST_FETCH& fetch) {
        // std::promise can't be copied, so the callback holds it through a shared_ptr, which keeps
        // the callback itself copyable.
        auto answered = std::make_shared<std::promise<size_t>>();
        std::future<size_t> answer = answered->get_future();
        fetch("Ch 1", [answered](std::vector<std::string> channels, std::string, std::vector<std::string>) {
            answered->set_value(channels.size());
        });
        return answer.get();
    };
    const INGEST_FETCH opening = MakeIngestFetch(link, kKey, false);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(ask(opening), 0u);
    EXPECT_EQ(restarts, std::vector<bool>{true});
    // The next opening may restart them again.
    EXPECT_EQ(ask(MakeIngestFetch(link, kKey, false)), 0u);
    EXPECT_EQ(restarts, (std::vector<bool>{true, true}));

    // Closing the application waits for a worker still asking: its answer has come once the wait ends.
    std::promise<void> answered;
    std::future<void> answer = answered.get_future();
    // The callback refers to a local promise, so the workers must be joined before this scope
    // ends.
    MakeIngestFetch(link, kKey, false)("Ch 1", [&](std::vector<std::string>, std::string, std::vector<std::string>) {
        answered.set_value();
    });
    JoinIngestWorkers();
    // A zero timeout doesn't wait, so it passes only if the join has already let the answer
    // through.
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

TEST(IngestEngineLists, DeckSectionsRoundTripThroughTheSettingsFile)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ingestcache" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Station.ini").string();
    {
        // The inner scope ends the writing cache, so the values checked later have to come from
        // the file.
        CIniCache ini;
        ini.m_strDefaultFile = path;
        WriteIngestChannelSection(ini, 1, "Ch 2", {"Ch 1", "Ch 2", "Ch 3"});
        WriteIngestChannelSection(ini, 1, "Ch 2", {"Ch 1", "Ch 2"}); // a shorter list later
        WriteIngestPresetSection(ini, 1, "Ch 2", "SD", {"HD", "SD"});
        ini.FlushAll();
    }
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("[Automation Deck 1 Marex Channel List]"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Comment1=This ini group is a cache for program information. Please do not modify its "
                              "contents manually."),
              std::string::npos);
    EXPECT_NE(text.str().find("Channel Name 1=Ch 1"), std::string::npos);

    CIniCache ini;
    ini.m_strDefaultFile = path;
    INGEST_DECK_CACHE cache;
    ReadIngestChannelSection(ini, 1, cache);
    EXPECT_EQ(cache.strCurrentChannel, "Ch 2");
    EXPECT_EQ(cache.channels, (std::vector<std::string>{"Ch 1", "Ch 2"}));
    // The channel section has to be read first: it fills strCurrentChannel, and presets are taken
    // only when they were stored for that channel.
    ReadIngestPresetSection(ini, 1, cache);
    EXPECT_EQ(cache.strCurrentPreset, "SD");
    EXPECT_EQ(cache.presets, (std::vector<std::string>{"HD", "SD"}));

    // Presets of another channel are not taken.
    INGEST_DECK_CACHE other;
    other.strCurrentChannel = "Ch 1";
    ReadIngestPresetSection(ini, 1, other);
    EXPECT_EQ(other.strPresetChannel, "Ch 2");
    EXPECT_TRUE(other.presets.empty());
    std::filesystem::remove_all(folder);
}
