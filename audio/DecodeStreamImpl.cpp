#include "audio/DecodeStreamImpl.h"

#include "audio/DecodedSamples.h"
#include "audio/Mp3InfoTag.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr AVSampleFormat kOutFormat = AV_SAMPLE_FMT_S16;
// The MP3 decoder's own delay, which the encoder delay and padding of a LAME tag leave out.
constexpr int kMp3DecoderDelay = 529;
// Containers that store a track as its blocks back to back from the start of its data, and whose
// demuxer places a seek, and stamps the packets after it, by the byte rate the header states. That
// rate is exact only for plain samples: for blocks of many frames it is rounded, or just wrong.
constexpr const char* kBlockContainers[] = {"wav", "w64"};

int64_t FramesOf(const AVStream& stream, int64_t timestamp, int rate)
{
    return av_rescale_q(timestamp, stream.time_base, AVRational{1, rate});
}

// The samples the decoder drops from a packet, at its start and at its end, as the demuxer marks them.
int64_t SkippedFrames(const AVPacket& packet)
{
    size_t size = 0;
    const uint8_t* data = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    return data && size >= 8 ? int64_t{AV_RL32(data)} + int64_t{AV_RL32(data + 4)} : 0;
}

// A layout the converter can take: the stream's own, or the usual one for its channel count.
void UsableLayout(const AVChannelLayout& given, AVChannelLayout& layout)
{
    av_channel_layout_uninit(&layout);
    if (given.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &given) < 0)
        av_channel_layout_default(&layout, given.nb_channels);
}
} // namespace

CDecodeStream::Impl::~Impl()
{
    swr_free(&pConverter);
    av_frame_free(&pFrame);
    av_packet_free(&pPacket);
    avcodec_free_context(&pCodec);
    avformat_close_input(&pFormat);
    av_channel_layout_uninit(&m_outLayout);
    av_channel_layout_uninit(&m_inLayout);
}

bool CDecodeStream::Impl::Open(const std::string& url, const AVInputFormat* pForced, AVDictionary* options,
                               bool bMp3Frames)
{
    const int opened = avformat_open_input(&pFormat, url.c_str(), pForced, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false;
    std::span<const uint8_t> firstFrames;
    if (bMp3Frames && !PeekFirstFrames(firstFrames))
        return false;
    const bool bMp3Format = bMp3Frames && TakeMp3Format(firstFrames);
    if (!bMp3Format && avformat_find_stream_info(pFormat, nullptr) < 0)
        return false;
    if (!OpenDecoder())
        return false;

    const AVStream& stream = *pFormat->streams[nStream];
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        lengthFrames = FramesOf(stream, stream.duration, frequency);
    else if (pFormat->duration != AV_NOPTS_VALUE && pFormat->duration > 0)
        lengthFrames = av_rescale(pFormat->duration, frequency, AV_TIME_BASE);
    // Without the stream-info pass nothing estimated the length: an MP3 without a frame count in
    // its Xing or VBRI frame has none, where the pass would have taken one from its bit rate.
    m_bLengthEstimated = bMp3Format ? lengthFrames == 0
                                    : pFormat->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    pPacket = av_packet_alloc();
    pFrame = av_frame_alloc();
    MeasureBlocks();
    return pPacket && pFrame;
}

bool CDecodeStream::Impl::PeekFirstFrames(std::span<const uint8_t>& bytes)
{
    // One buffer a thread for every open: a fresh one each time is new memory, mapped page by
    // page as it is written, which costs fifty cuts started on one tick more than their reads.
    thread_local std::vector<uint8_t> buffer(kMp3SettlingBytes);
    AVIOContext& io = *pFormat->pb;
    const int64_t first = avio_tell(&io);
    const int nRead = avio_read(&io, buffer.data(), static_cast<int>(buffer.size()));
    bytes = std::span<const uint8_t>(buffer.data(), static_cast<size_t>(std::max(nRead, 0)));
    return avio_seek(&io, first, SEEK_SET) == first;
}

bool CDecodeStream::Impl::TakeMp3Format(std::span<const uint8_t> firstFrames)
{
    // The reader makes one track of the frames (an ID3 tag's pictures become tracks of their own)
    // and leaves the file at its first frame, past a Xing/Info frame and past a first frame whose
    // channel mode the next one does not share. The stream-info pass takes that frame's channels,
    // and the rate its first packets settle on.
    AVStream* pTrack = nullptr;
    for (unsigned i = 0; i < pFormat->nb_streams; ++i)
    {
        if (pFormat->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (pTrack)
            return false;
        pTrack = pFormat->streams[i];
    }
    MP3_FRAME_FORMAT format;
    if (!pTrack || pTrack->codecpar->codec_id != AV_CODEC_ID_MP3 || !ReadSettledLayer3Format(firstFrames, format))
        return false;
    AVCodecParameters& codec = *pTrack->codecpar;
    codec.sample_rate = format.nRate;
    av_channel_layout_uninit(&codec.ch_layout);
    av_channel_layout_default(&codec.ch_layout, format.nChannels);
    codec.frame_size = format.nFrameSamples;
    return true;
}

void CDecodeStream::Impl::MeasureBlocks()
{
    AVCodecParameters& codec = *pFormat->streams[nStream]->codecpar;
    const char* name = pFormat->iformat->name;
    if (codec.block_align <= 0 ||
        std::none_of(std::begin(kBlockContainers), std::end(kBlockContainers),
                     [name](const char* container) { return std::strcmp(name, container) == 0; }))
        return;
    // Blocks of one frame are plain samples, which the demuxer places exactly. A codec whose
    // frames are not counted by the bytes (MPEG audio, whose block is often a byte) is placed by
    // its frames' own timestamps.
    const int frames = av_get_audio_frame_duration2(&codec, codec.block_align);
    if (frames > 1 && av_get_audio_frame_duration2(&codec, 2 * codec.block_align) == 2 * frames)
    {
        m_nBlockBytes = codec.block_align;
        m_nBlockFrames = frames;
    }
}

bool CDecodeStream::Impl::OpenDecoder()
{
    const AVCodec* pDecoder = nullptr;
    nStream = av_find_best_stream(pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder)
        return false;
    pCodec = avcodec_alloc_context3(pDecoder);
    if (!pCodec || avcodec_parameters_to_context(pCodec, pFormat->streams[nStream]->codecpar) < 0 ||
        avcodec_open2(pCodec, pDecoder, nullptr) < 0)
        return false;
    frequency = pCodec->sample_rate;
    channels = pCodec->ch_layout.nb_channels;
    if (frequency <= 0 || channels <= 0)
        return false;
    av_channel_layout_default(&m_outLayout, channels);
    // Only the chosen track is read; the demuxer can drop the others at once.
    for (unsigned i = 0; i < pFormat->nb_streams; ++i)
        if (static_cast<int>(i) != nStream)
            pFormat->streams[i]->discard = AVDISCARD_ALL;
    return true;
}

bool CDecodeStream::Impl::IsModuleFormat() const
{
    const char* name = pFormat->iformat->name;
    return std::strcmp(name, "libopenmpt") == 0 || std::strcmp(name, "libmodplug") == 0;
}

bool CDecodeStream::Impl::MeasureFileLength(const std::string& path, const MP3_START* pMp3Start)
{
    if (m_bLengthEstimated)
    {
        // The bit rate of the first frames says little about a VBR file, or about one whose frames
        // are shorter than its nominal rate. Counting reads the file but decodes nothing.
        lengthFrames = CountPacketFrames();
        return Seek(0);
    }
    if (std::strcmp(pFormat->iformat->name, "mp3") == 0)
        lengthFrames = std::max<int64_t>(lengthFrames - Mp3GaplessTrim(path, pMp3Start), 0);
    return true;
}

int64_t CDecodeStream::Impl::CountPacketFrames()
{
    const AVStream& stream = *pFormat->streams[nStream];
    int64_t duration = 0;
    int64_t unstampedFrames = 0;
    int64_t skippedFrames = 0;
    bAtStart = false;
    while (av_read_frame(pFormat, pPacket) >= 0)
    {
        if (pPacket->stream_index == nStream)
        {
            if (pPacket->duration > 0)
                duration += pPacket->duration;
            else
                unstampedFrames += std::max(av_get_audio_frame_duration2(stream.codecpar, pPacket->size), 0);
            skippedFrames += SkippedFrames(*pPacket);
        }
        av_packet_unref(pPacket);
    }
    return std::max<int64_t>(FramesOf(stream, duration, frequency) + unstampedFrames - skippedFrames, 0);
}

int64_t CDecodeStream::Impl::Mp3GaplessTrim(const std::string& path, const MP3_START* pMp3Start) const
{
    // The demuxer starts a stream whose LAME tag it honours at the encoder delay (with the
    // decoder's), and the decoder drops that much; the end padding it drops comes from the tag.
    const AVStream& stream = *pFormat->streams[nStream];
    if (stream.start_time == AV_NOPTS_VALUE || stream.start_time <= 0)
        return 0;
    const int64_t delay = FramesOf(stream, stream.start_time, frequency);
    return delay + std::max(ReadMp3EndPadding(path, pMp3Start) - kMp3DecoderDelay, 0);
}

bool CDecodeStream::Impl::DecodeMore(uint8_t* out, unsigned room, unsigned* pWritten)
{
    pending.clear();
    pendingPos = 0;
    unsigned written = 0;
    if (pWritten)
        *pWritten = 0;
    while (!bEnded)
    {
        const int received = avcodec_receive_frame(pCodec, pFrame);
        if (received == 0)
        {
            const bool bConverted = Convert(*pFrame, out, room, written);
            av_frame_unref(pFrame);
            if (bConverted && (written > 0 || !pending.empty()))
            {
                if (pWritten)
                    *pWritten = written;
                return true;
            }
            continue;
        }
        // Only the end of the input ends the stream: before it, a frame that failed to decode is
        // skipped and decoding goes on with the next packet.
        if (bInputEnded || received == AVERROR_EOF)
        {
            bEnded = true;
            break;
        }
        if (av_read_frame(pFormat, pPacket) < 0)
        {
            // No more packets: drain what the decoder still holds.
            bInputEnded = true;
            avcodec_send_packet(pCodec, nullptr);
            continue;
        }
        // A packet the decoder refuses is skipped too.
        if (pPacket->stream_index == nStream)
            avcodec_send_packet(pCodec, pPacket);
        av_packet_unref(pPacket);
    }
    return false;
}

bool CDecodeStream::Impl::PrepareConverter(const AVFrame& frame)
{
    if (pConverter && frame.format == m_nInFormat && frame.sample_rate == m_nInRate &&
        av_channel_layout_compare(&frame.ch_layout, &m_inLayout) == 0)
        return true;
    swr_free(&pConverter);
    UsableLayout(frame.ch_layout, m_inLayout);
    m_nInFormat = frame.format;
    m_nInRate = frame.sample_rate;
    if (swr_alloc_set_opts2(&pConverter, &m_outLayout, kOutFormat, frequency, &m_inLayout,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr) < 0 ||
        swr_init(pConverter) < 0)
    {
        swr_free(&pConverter);
        return false;
    }
    return true;
}

bool CDecodeStream::Impl::IsCopyable(const AVFrame& frame) const
{
    if (frame.sample_rate != frequency || frame.ch_layout.nb_channels != channels ||
        !IsCopyableSampleFormat(frame.format))
        return false;
    // A layout the converter would take as the usual one for the count (see UsableLayout).
    return frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
           av_channel_layout_compare(&frame.ch_layout, &m_outLayout) == 0;
}

bool CDecodeStream::Impl::Convert(const AVFrame& frame, uint8_t* out, unsigned room, unsigned& written)
{
    written = 0;
    if (frame.nb_samples <= 0)
        return false;
    int direct = 0;
    if (IsCopyable(frame))
    {
        // A converter left from a stretch at another rate holds that stretch's last samples, which
        // must not come out in front of a later stretch's: the next such stretch gets a new one.
        swr_free(&pConverter);
        // Samples that only change their format need no converter, whose making costs more than
        // a short cut's whole conversion. What fits goes straight into the caller's buffer, the
        // rest is kept.
        direct = out ? std::min(frame.nb_samples, static_cast<int>(room / static_cast<unsigned>(BytesPerFrame()))) : 0;
        CopyDecodedSamples(frame, 0, direct, out);
        written = static_cast<unsigned>(direct * BytesPerFrame());
        pending.resize(static_cast<size_t>(frame.nb_samples - direct) * BytesPerFrame());
        CopyDecodedSamples(frame, direct, frame.nb_samples - direct, pending.data());
    }
    else if (!ConvertWithConverter(frame, out, room, written))
        return false;

    pendingFirstFrame = frame.best_effort_timestamp == AV_NOPTS_VALUE
                            ? -1
                            : FramesOf(*pFormat->streams[nStream], frame.best_effort_timestamp - StartTimestamp(),
                                       frequency) + direct;
    return true;
}

bool CDecodeStream::Impl::ConvertWithConverter(const AVFrame& frame, uint8_t* out, unsigned room, unsigned& written)
{
    if (!PrepareConverter(frame))
        return false;
    const int most = swr_get_out_samples(pConverter, frame.nb_samples);
    if (most <= 0)
        return false;
    // Straight into the caller's buffer when the whole frame fits, which saves copying it.
    const size_t mostBytes = static_cast<size_t>(most) * BytesPerFrame();
    const bool bDirect = out && mostBytes <= room;
    if (!bDirect)
    {
        pending.resize(mostBytes);
        out = pending.data();
    }
    const int converted =
        swr_convert(pConverter, &out, most, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    const size_t bytes = static_cast<size_t>(std::max(converted, 0)) * BytesPerFrame();
    if (bDirect)
        written = static_cast<unsigned>(bytes);
    else
        pending.resize(bytes);
    return true;
}

unsigned CDecodeStream::Impl::TakePending(uint8_t* out, unsigned count)
{
    const auto taken = static_cast<unsigned>(std::min<size_t>(count, pending.size() - pendingPos));
    if (taken == 0)
        return 0;
    std::memcpy(out, pending.data() + pendingPos, taken);
    pendingPos += taken;
    return taken;
}

bool CDecodeStream::Impl::Seek(int64_t frame)
{
    bAtStart = false;
    // Blocks whose start cannot be found are placed by their timestamps, as before.
    if (m_nBlockFrames > 0 && m_n64DataStart < 0 && !FindDataStart())
        m_nBlockFrames = 0;
    if (m_nBlockFrames > 0)
        return SeekToBlock(frame);
    if (!SeekToTimestamp(StartTimestamp() + av_rescale_q(frame, AVRational{1, frequency},
                                                         pFormat->streams[nStream]->time_base)))
        return false;
    // The demuxer lands on a packet at or before the frame.
    bAtStart = frame == 0;
    DecodeUpTo(frame, -1, true);
    return true;
}

bool CDecodeStream::Impl::FindDataStart()
{
    if (av_seek_frame(pFormat, nStream, StartTimestamp(), AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    while (av_read_frame(pFormat, pPacket) >= 0)
    {
        const bool bTrack = pPacket->stream_index == nStream;
        const int64_t position = pPacket->pos;
        av_packet_unref(pPacket);
        if (bTrack)
        {
            if (position < 0)
                return false;
            m_n64DataStart = position;
            return true;
        }
    }
    return false;
}

bool CDecodeStream::Impl::SeekToBlock(int64_t frame)
{
    // The block that holds the frame is found by bytes, and its first frame by count: the
    // timestamps the demuxer puts on the packets after it are the header's byte rate's.
    const int64_t block = frame / m_nBlockFrames;
    const int64_t byte = m_n64DataStart + block * m_nBlockBytes;
    // Nothing is there. The demuxer would take the file's last byte for it, and a codec of small
    // blocks decodes that to frames of its own.
    const int64_t fileBytes = avio_size(pFormat->pb);
    if (fileBytes >= 0 && byte >= fileBytes)
    {
        Restart();
        bInputEnded = true;
        bEnded = true;
        return true;
    }
    if (av_seek_frame(pFormat, -1, byte, AVSEEK_FLAG_BYTE) < 0)
        return false;
    Restart();
    bAtStart = frame == 0;
    DecodeUpTo(frame, block * m_nBlockFrames, false);
    return true;
}

bool CDecodeStream::Impl::SeekToTimestamp(int64_t timestamp)
{
    if (av_seek_frame(pFormat, nStream, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    Restart();
    return true;
}

int64_t CDecodeStream::Impl::StartTimestamp() const
{
    const AVStream& stream = *pFormat->streams[nStream];
    return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
}

void CDecodeStream::Impl::Restart()
{
    avcodec_flush_buffers(pCodec);
    swr_free(&pConverter);
    pending.clear();
    pendingPos = 0;
    bInputEnded = false;
    bEnded = false;
}

void CDecodeStream::Impl::DecodeUpTo(int64_t frame, int64_t next, bool bTimestamps)
{
    // What comes before the frame is dropped, and the piece that holds it cut. A decoder that
    // splits a packet stamps only the first piece of it; the others follow on from it.
    while (DecodeMore())
    {
        const int64_t first = bTimestamps && pendingFirstFrame >= 0 ? pendingFirstFrame : next;
        // Nothing tells where an unstamped first piece starts: it is taken as the frame.
        if (first < 0)
            return;
        const int64_t frames = static_cast<int64_t>(pending.size() / BytesPerFrame());
        if (first + frames > frame)
        {
            pendingPos = static_cast<size_t>(std::max<int64_t>(frame - first, 0)) * BytesPerFrame();
            return;
        }
        next = first + frames;
    }
}
