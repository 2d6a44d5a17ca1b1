#include "audio/CDecodeStream.h"

#include "audio/DecodeStreamImpl.h"
#include "audio/Mp3InfoTag.h"
#include "platform/PathMap.h"

extern "C" {
#include <libavutil/log.h>
}

#include <strings.h>

#include <cstring>
#include <mutex>
#include <string_view>

namespace
{
// Local files only through the file protocol, so that a path can never name another protocol.
constexpr const char* kFileProtocols = "file";
// The network streams a URL may name, with the layers under them.
constexpr const char* kUrlProtocols = "http,https,ftp,tcp,tls,httpproxy";
// A silent or stalled server ends the open or read instead of holding the caller.
constexpr const char* kNetworkTimeoutUs = "5000000";
constexpr const char* kModuleFormats[] = {"libopenmpt", "libmodplug"};

AVDictionary* Options(const char* protocols)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", protocols, 0);
    return options;
}

std::string LocalUrl(const std::string& path)
{
    return "file:" + ResolvePath(path);
}

// Whether the file is named as an MP3; its audio's start is read into start then.
bool ReadNamedMp3Start(const std::string& path, MP3_START& start)
{
    constexpr std::string_view kExtension = ".mp3";
    return path.size() > kExtension.size() &&
           strcasecmp(path.c_str() + path.size() - kExtension.size(), kExtension.data()) == 0 &&
           ReadMp3Start(path, start);
}
} // namespace

void EnsureDecoderReady()
{
    static std::once_flag once;
    std::call_once(once, [] {
        avformat_network_init();
        // Failures reach callers as results; the library's own messages would only clutter.
        av_log_set_level(AV_LOG_QUIET);
    });
}

CDecodeStream::CDecodeStream() = default;

CDecodeStream::~CDecodeStream() = default;

bool CDecodeStream::CreateFromFile(const std::string& path)
{
    Free();
    EnsureDecoderReady();
    auto pImpl = std::make_unique<Impl>();
    const std::string url = LocalUrl(path);
    // An MP3 is opened as one without the probe, which would find the same by trying every format
    // the library reads on the file's start: that is near half of its open. Its track's format
    // comes from its first frames. Should that open fail, the file is probed as any other.
    MP3_START mp3Start;
    const bool bMp3Start = ReadNamedMp3Start(path, mp3Start);
    const AVInputFormat* pMp3 = bMp3Start && StartsWithMp3Frames(mp3Start) ? av_find_input_format("mp3") : nullptr;
    bool bOpened = pMp3 && pImpl->Open(url, pMp3, Options(kFileProtocols), true);
    if (!bOpened)
    {
        if (pMp3)
            pImpl = std::make_unique<Impl>();
        bOpened = pImpl->Open(url, nullptr, Options(kFileProtocols));
    }
    // Modules are left to LoadModule, which renders them at the engine's rate.
    if (!bOpened || pImpl->IsModuleFormat() ||
        !pImpl->MeasureFileLength(path, bMp3Start ? &mp3Start : nullptr))
        return false;
    m_pImpl = std::move(pImpl);
    return true;
}

bool CDecodeStream::CreateFromUrl(const std::string& url)
{
    Free();
    EnsureDecoderReady();
    AVDictionary* options = Options(kUrlProtocols);
    av_dict_set(&options, "rw_timeout", kNetworkTimeoutUs, 0);
    auto pImpl = std::make_unique<Impl>();
    if (!pImpl->Open(url, nullptr, options))
        return false;
    m_pImpl = std::move(pImpl);
    return true;
}

bool CDecodeStream::LoadModule(const std::string& path)
{
    Free();
    EnsureDecoderReady();
    for (const char* name : kModuleFormats)
    {
        const AVInputFormat* pModuleFormat = av_find_input_format(name);
        if (!pModuleFormat)
            continue;
        AVDictionary* options = Options(kFileProtocols);
        av_dict_set_int(&options, "sample_rate", kModuleRenderRate, 0);
        auto pImpl = std::make_unique<Impl>();
        if (pImpl->Open(LocalUrl(path), pModuleFormat, options))
        {
            m_pImpl = std::move(pImpl);
            return true;
        }
    }
    return false;
}

bool CDecodeStream::Create(const std::string& path)
{
    return CreateFromFile(path) || CreateFromUrl(path) || LoadModule(path);
}

bool CDecodeStream::IsValid() const
{
    return m_pImpl != nullptr;
}

DECODE_STREAM_INFO CDecodeStream::GetInfo() const
{
    DECODE_STREAM_INFO info;
    if (m_pImpl)
    {
        info.frequency = m_pImpl->frequency;
        info.channels = m_pImpl->channels;
    }
    return info;
}

uint64_t CDecodeStream::GetLength() const
{
    return m_pImpl ? static_cast<uint64_t>(m_pImpl->lengthFrames) * m_pImpl->BytesPerFrame() : 0;
}

bool CDecodeStream::IsActive() const
{
    return m_pImpl && (!m_pImpl->bEnded || m_pImpl->pendingPos < m_pImpl->pending.size());
}

unsigned CDecodeStream::GetData(void* buffer, unsigned count)
{
    if (!m_pImpl || !buffer)
        return 0;
    m_pImpl->bAtStart = false;
    const unsigned frameBytes = static_cast<unsigned>(m_pImpl->BytesPerFrame());
    count -= count % frameBytes;
    auto* out = static_cast<uint8_t*>(buffer);
    unsigned done = 0;
    while (done < count)
    {
        done += m_pImpl->TakePending(out + done, count - done);
        if (done == count)
            break;
        unsigned written = 0;
        if (!m_pImpl->DecodeMore(out + done, count - done, &written))
            break;
        done += written;
    }
    return done;
}

bool CDecodeStream::SetPosition(uint64_t bytes)
{
    if (!m_pImpl)
        return false;
    // A stream that has handed out nothing is at its first frame already. A seek there again
    // would cost a flush and a decode up to the frame, and a decoder flushed after it has decoded
    // does not give the first frames again as it gave them (AAC's first 448 come out silent).
    if (bytes == 0 && m_pImpl->bAtStart)
        return true;
    const int64_t frame = static_cast<int64_t>(bytes / m_pImpl->BytesPerFrame());
    if (m_pImpl->lengthFrames > 0 && frame > m_pImpl->lengthFrames)
        return false;
    return m_pImpl->Seek(frame);
}

void CDecodeStream::Free()
{
    m_pImpl.reset();
}
