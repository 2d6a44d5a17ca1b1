#pragma once

#include "audio/CDecodeStream.h"
#include "audio/Mp3InfoTag.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The FFmpeg side of a decode stream: the demuxer, the decoder of the chosen audio track and the
// conversion to 16-bit interleaved PCM at the track's own rate and channel count (a converter only
// where the rate or the channel layout changes, or the sample format is a rare one).
struct CDecodeStream::Impl
{
    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Opens the source and its best audio track; false leaves the object to be deleted. A file
    // that starts with MP3 frames is given with the MP3 reader forced on it.
    bool Open(const std::string& url, const AVInputFormat* pForced, AVDictionary* options,
              bool bMp3Frames = false);
    bool IsModuleFormat() const;
    // For a local file, makes the length what the stream decodes to where the demuxer's figure is
    // not: an estimate from the bit rate becomes a count of the packets, and an MP3's encoder delay
    // and padding come off (from the start of its audio, when that was read already). False when
    // the file cannot be read from its start again.
    bool MeasureFileLength(const std::string& path, const MP3_START* pMp3Start);
    int BytesPerFrame() const { return channels * 2; }

    // Decodes the next frame of the track: straight into out when all it can give fits in room
    // bytes (the bytes written in *pWritten), otherwise into pending; false at the end of the data.
    bool DecodeMore(uint8_t* out = nullptr, unsigned room = 0, unsigned* pWritten = nullptr);
    unsigned TakePending(uint8_t* out, unsigned count);
    // Decodes from a place whose frame is known up to this one, so that the next byte handed out
    // is its first.
    bool Seek(int64_t frame);

    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    SwrContext* pConverter = nullptr;
    AVPacket* pPacket = nullptr;
    AVFrame* pFrame = nullptr;
    int nStream = -1;
    int frequency = 0;
    int channels = 0;
    int64_t lengthFrames = 0;

    // Converted PCM not handed out yet, and the frame number of its first frame (-1 unknown).
    std::vector<uint8_t> pending;
    size_t pendingPos = 0;
    int64_t pendingFirstFrame = -1;
    bool bInputEnded = false;
    bool bEnded = false;
    // Nothing handed out since the open or a seek to the start: the next byte given is the
    // first frame's.
    bool bAtStart = true;

private:
    // The bytes from the reader's place on, as far as the stream-info pass reads an MP3, with the
    // reader put back; false when it cannot go back. They stay valid until the thread's next peek.
    bool PeekFirstFrames(std::span<const uint8_t>& bytes);
    // Gives an MP3's track the format of its first frame, which the stream-info pass would find by
    // reading and decoding the first packets; false when the bytes from that frame on do not tell it.
    bool TakeMp3Format(std::span<const uint8_t> firstFrames);
    bool OpenDecoder();
    // Reads every packet of the track to its end; the frames they decode to.
    int64_t CountPacketFrames();
    // The frames an MP3 decodes to fewer than its declared duration.
    int64_t Mp3GaplessTrim(const std::string& path, const MP3_START* pMp3Start) const;
    bool Convert(const AVFrame& frame, uint8_t* out, unsigned room, unsigned& written);
    // Whether the frame's samples go out at their rate and layout, only their format changed.
    bool IsCopyable(const AVFrame& frame) const;
    // Through the converter: straight into out when the whole frame fits, otherwise into pending.
    bool ConvertWithConverter(const AVFrame& frame, uint8_t* out, unsigned room, unsigned& written);
    // The converter for the frame's format; made again when the format changes mid-stream.
    bool PrepareConverter(const AVFrame& frame);
    // Takes the track as a run of blocks when its container stores it as one.
    void MeasureBlocks();
    // The byte the track's first block starts at, from the first packet after a seek to the start.
    bool FindDataStart();
    bool SeekToBlock(int64_t frame);
    bool SeekToTimestamp(int64_t timestamp);
    int64_t StartTimestamp() const;
    // Forgets what was decoded before the demuxer moved.
    void Restart();
    // Decodes up to the frame and leaves pending at it. A piece starts where its timestamp says
    // (unless bTimestamps is false) or where the one before it ended; the first without one at
    // next (-1: unknown).
    void DecodeUpTo(int64_t frame, int64_t next, bool bTimestamps);

    AVChannelLayout m_outLayout{};
    AVChannelLayout m_inLayout{};
    int m_nInFormat = -1;
    int m_nInRate = 0;
    // The length is only an estimate from the bit rate.
    bool m_bLengthEstimated = false;
    // A track stored as equal blocks back to back, each decoding to the same count of frames (the
    // ADPCM of a WAV): the bytes and frames of one, and the byte the first starts at (-1 until
    // known). No blocks: 0 frames.
    int m_nBlockBytes = 0;
    int m_nBlockFrames = 0;
    int64_t m_n64DataStart = -1;
};
