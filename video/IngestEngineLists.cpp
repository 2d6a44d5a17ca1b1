#include "video/IngestEngineLists.h"

#include "core/settings/CIniCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

constexpr int kFirstConnectMs = 2000;
constexpr int kRetryConnectMs = 5000;
constexpr int kPingsPerSeries = 11;
constexpr int kRetryPauseMs = 50;
constexpr const char* kCacheComment =
    "This ini group is a cache for program information. Please do not modify its contents manually.";

void Pause(const INGEST_ENGINE_LINK& link, int nMs)
{
    if (link.Pause)
        link.Pause(nMs);
}

bool PingSeries(Virgo::vIngestCtrl& control, const INGEST_ENGINE_LINK& link)
{
    for (int n = 0; n < kPingsPerSeries; ++n)
    {
        if (control.Ping())
            return true;
        Pause(link, kRetryPauseMs);
    }
    return false;
}

std::string ChannelSection(int nDeck)
{
    return fmt::format("Automation Deck {} Marex Channel List", nDeck);
}

std::string PresetSection(int nDeck)
{
    return fmt::format("Automation Deck {} Marex Preset List", nDeck);
}

std::vector<std::string> ReadNames(CIniCache& ini, const std::string& section, const char* pszKey)
{
    std::vector<std::string> names;
    for (int n = 1;; ++n)
    {
        std::string name = ini.GetString(section, fmt::format("{} {}", pszKey, n), "", false);
        if (name.empty())
            return names;
        names.push_back(std::move(name));
    }
}

void WriteNames(CIniCache& ini, const std::string& section, const char* pszKey, const std::vector<std::string>& names)
{
    int n = 1;
    for (const std::string& name : names)
        ini.PutString(section, fmt::format("{} {}", pszKey, n++), name);
    // An empty entry ends the list, so that longer lists written before do not show through.
    ini.PutString(section, fmt::format("{} {}", pszKey, n), "");
}

} // namespace

bool ConnectToIngestEngine(Virgo::vIngestCtrl& control, const INGEST_ENGINE_LINK& link)
{
    if (!control.Connect(link.strHost, link.nPort, kFirstConnectMs))
    {
        if (link.RestartApps)
            link.RestartApps(true);
        if (!control.Connect(link.strHost, link.nPort, kRetryConnectMs))
            return false;
    }
    if (PingSeries(control, link))
        return true;
    for (const bool bOnlyStartMissing : {true, false})
    {
        if (link.RestartApps)
            link.RestartApps(bOnlyStartMissing);
        if (!control.Connect(link.strHost, link.nPort, kRetryConnectMs))
            return false;
        if (PingSeries(control, link))
            return true;
    }
    return false;
}

std::vector<std::string> FetchChannelNames(Virgo::vIngestCtrl& control, const std::function<bool()>& connect)
{
    std::vector<std::string> names;
    if (!connect())
        return names;
    std::unique_ptr<Virgo::TextList> pList = control.GetChannelList();
    while (pList && pList->Size() > 0)
        names.push_back(*pList->Pop());
    return names;
}

std::vector<std::string> FetchPresetNames(Virgo::vIngestCtrl& control, const INGEST_ENGINE_LINK& link, int nTries)
{
    std::vector<std::string> names;
    for (int n = 0; n < nTries; ++n)
    {
        std::unique_ptr<Virgo::PresetList> pList = control.GetEncoderPresetList();
        if (pList && pList->Size() > 0)
        {
            while (pList->Size() > 0)
                names.push_back(pList->Pop()->strPresetName);
            return names;
        }
        // A failed request closes nothing, but a closed connection gives nothing to wait for.
        if (!control.IsConnected())
            return names;
        Pause(link, kRetryPauseMs);
    }
    return names;
}

namespace
{

// The engine workers, kept so that the application can wait for them before it goes.
struct INGEST_WORKER
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> pFinished;
};

// A program that never called JoinIngestWorkers still waits for its workers at exit rather
// than ending with threads running.
struct INGEST_WORKERS
{
    std::vector<INGEST_WORKER> workers;
    ~INGEST_WORKERS()
    {
        for (INGEST_WORKER& worker : workers)
            worker.thread.join();
    }
};

std::vector<INGEST_WORKER>& IngestWorkers()
{
    // Only the user-interface thread launches and joins workers.
    static INGEST_WORKERS s_workers;
    return s_workers.workers;
}

// Both are constant-initialised, so they outlive the workers joined at exit.
std::atomic<bool> s_bWorkersStopping{false};
std::mutex s_engineTurn;

std::atomic<bool>& IngestWorkersStopping()
{
    return s_bWorkersStopping;
}

void LaunchIngestWorker(std::function<void()> work)
{
    std::vector<INGEST_WORKER>& workers = IngestWorkers();
    // Workers that have finished are joined here, so they do not pile up.
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (*it->pFinished)
        {
            it->thread.join();
            it = workers.erase(it);
        }
        else
            ++it;
    }
    auto pFinished = std::make_shared<std::atomic<bool>>(false);
    workers.push_back({std::thread([work = std::move(work), pFinished] {
                           work();
                           *pFinished = true;
                       }),
                       pFinished});
}

} // namespace

void JoinIngestWorkers()
{
    IngestWorkersStopping() = true;
    std::vector<INGEST_WORKER> workers;
    workers.swap(IngestWorkers());
    for (INGEST_WORKER& worker : workers)
        worker.thread.join();
    IngestWorkersStopping() = false;
}

INGEST_FETCH MakeIngestFetch(const INGEST_ENGINE_LINK& link, const std::string& key, bool bOneAttempt)
{
    // One fetch serves one opening of an editor: all its asks share a single restart of the
    // engine's programs, so an engine that stays away is not restarted on every tick.
    auto bRestarted = std::make_shared<std::atomic<bool>>(false);
    return [link, key, bOneAttempt, bRestarted](const std::string& channel, INGEST_FETCH_DONE done) {
        // The engine may take tens of seconds; the editor stays responsive meanwhile.
        LaunchIngestWorker([link, key, bOneAttempt, bRestarted, channel, done = std::move(done)] {
            // One conversation with the engine at a time, whichever editor asks: a second editor
            // waits rather than connecting (and restarting programs) alongside the first.
            const std::lock_guard<std::mutex> turn(s_engineTurn);
            Virgo::vIngestCtrl control(key);
            INGEST_ENGINE_LINK once = link;
            // While the application closes, no program is started and no pause is waited out.
            once.RestartApps = [bRestarted, restart = link.RestartApps](bool bOnlyStartMissing) {
                if (!IngestWorkersStopping() && !bRestarted->exchange(true) && restart)
                    restart(bOnlyStartMissing);
            };
            once.Pause = [pause = link.Pause](int nMs) {
                if (!IngestWorkersStopping() && pause)
                    pause(nMs);
            };
            std::vector<std::string> channels = FetchChannelNames(control, [&] {
                return bOneAttempt ? control.Connect(once.strHost, once.nPort, kFirstConnectMs)
                                   : ConnectToIngestEngine(control, once);
            });
            const bool bKnown = std::find(channels.begin(), channels.end(), channel) != channels.end();
            const std::string used = bKnown || channels.empty() ? channel : channels.front();
            std::vector<std::string> presets;
            if (!channels.empty() && !used.empty() && control.SelectChannel(used))
                presets = FetchPresetNames(control, once);
            done(std::move(channels), used, std::move(presets));
        });
    };
}

INGEST_DECK_CACHE& IngestDeckCache(int nDeck)
{
    // Only the editors use it, on the user-interface thread.
    static std::map<int, INGEST_DECK_CACHE> caches;
    return caches[nDeck];
}

void ReadIngestChannelSection(CIniCache& ini, int nDeck, INGEST_DECK_CACHE& cache)
{
    const std::string section = ChannelSection(nDeck);
    ini.GetString(section, "Comment1", kCacheComment, true);
    cache.strCurrentChannel = ini.GetString(section, "Currently Selected Channel", "", false);
    cache.channels = ReadNames(ini, section, "Channel Name");
}

void WriteIngestChannelSection(CIniCache& ini, int nDeck, const std::string& current,
                               const std::vector<std::string>& names)
{
    const std::string section = ChannelSection(nDeck);
    ini.GetString(section, "Comment1", kCacheComment, true);
    ini.PutString(section, "Currently Selected Channel", current);
    WriteNames(ini, section, "Channel Name", names);
}

void ReadIngestPresetSection(CIniCache& ini, int nDeck, INGEST_DECK_CACHE& cache)
{
    const std::string section = PresetSection(nDeck);
    ini.GetString(section, "Comment1", kCacheComment, true);
    cache.strPresetChannel = ini.GetString(section, "Channel Used For Presets", "", false);
    if (cache.strPresetChannel != cache.strCurrentChannel)
        return;
    cache.strCurrentPreset = ini.GetString(section, "Currently Selected Preset", "", false);
    cache.presets = ReadNames(ini, section, "Preset Name");
}

void WriteIngestPresetSection(CIniCache& ini, int nDeck, const std::string& channel, const std::string& current,
                              const std::vector<std::string>& names)
{
    const std::string section = PresetSection(nDeck);
    ini.GetString(section, "Comment1", kCacheComment, true);
    ini.PutString(section, "Channel Used For Presets", channel);
    ini.PutString(section, "Currently Selected Preset", current);
    WriteNames(ini, section, "Preset Name", names);
}
