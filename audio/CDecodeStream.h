#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What a decode stream delivers: interleaved PCM of this many channels at this rate, 16 bits a
// sample unless kDecodeSample8Bits is set.
struct DECODE_STREAM_INFO
{
    int frequency = 0;
    int channels = 0;
    unsigned flags = 0;
};
constexpr unsigned kDecodeSample8Bits = 0x1;

// Rate of module files, whose samples are rendered rather than stored.
constexpr int kModuleRenderRate = 44100;

// Makes the decoding library ready: network streams on, its own messages off. Cheap after the
// first call; safe from any thread.
void EnsureDecoderReady();

// One decode stream: a compressed audio file, an audio track of a media container, a network
// stream or a tracker module, decoded to PCM on demand. Never used for output. One stream is
// used by one thread at a time.
class CDecodeStream
{
public:
    CDecodeStream();
    ~CDecodeStream();
    CDecodeStream(const CDecodeStream&) = delete;
    CDecodeStream& operator=(const CDecodeStream&) = delete;

    // A local file (drive letters and letter case mapped as for every file) in any format the
    // library reads, module formats excepted.
    bool CreateFromFile(const std::string& path);
    // An http, https or ftp URL, read as it is needed.
    bool CreateFromUrl(const std::string& url);
    // A tracker module file, rendered at kModuleRenderRate.
    bool LoadModule(const std::string& path);
    // The three in the order every caller uses: file, URL, module.
    bool Create(const std::string& path);

    bool IsValid() const;
    DECODE_STREAM_INFO GetInfo() const;
    // Bytes of PCM the whole stream decodes to; 0 when the source does not tell.
    uint64_t GetLength() const;
    // True while the stream can still deliver data.
    bool IsActive() const;
    // Decodes whole frames into the buffer, at most count bytes; the bytes written, 0 at the end
    // or without a stream.
    unsigned GetData(void* buffer, unsigned count);
    // The next GetData starts at this byte of the PCM. False when the source cannot seek there.
    bool SetPosition(uint64_t bytes);
    void Free();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
