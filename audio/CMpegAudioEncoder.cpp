/*
 * Turns interleaved 16-bit PCM into encoded packets and hands each one to the caller's sink. Write
 * converts the samples to the encoder's format and queues them in a FIFO, from which frames of the
 * size the encoder wants are cut and encoded. The calls go in the order Open, any number of Write,
 * then Finish, which encodes the remainder and drains the encoder. Another Open starts afresh with
 * new state.
 */
#include "audio/CMpegAudioEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <fmt/format.h>

namespace
{
// Frames of a layer II or III frame, for an encoder that does not say.
constexpr int kDefaultFrameSize = 1152;

std::string ErrorText(int nError)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(nError, text, sizeof(text));
    return text;
}

// Interleaved 16-bit is preferred because it is the input's own format and needs no real
// conversion; a planar 16-bit format does not count as a match. Otherwise the encoder's first
// listed format is taken.
AVSampleFormat ChooseSampleFormat(const AVCodec* pCodec)
{
    if (!pCodec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* p = pCodec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p)
        if (*p == AV_SAMPLE_FMT_S16)
            return *p;
    return pCodec->sample_fmts[0];
}
} // namespace

struct CMpegAudioEncoder::Impl
{
    // The FFmpeg free functions used here accept null pointers, so this also cleans up after an
    // Open that failed halfway.
    ~Impl()
    {
        av_audio_fifo_free(pFifo);
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        swr_free(&pConverter);
        avcodec_free_context(&pCodec);
    }

    bool Encode(const AVFrame* pInput, std::string& error);
    bool EncodeFromFifo(int nFrames, std::string& error);

    AVCodecContext* pCodec = nullptr;
    SwrContext* pConverter = nullptr;
    AVAudioFifo* pFifo = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    Sink sink;
    std::string strName;
    int nFrameSize = kDefaultFrameSize;
    int64_t nNextPts = 0;
};

// Sends one frame, or null to start the final drain, then passes on every packet that is ready.
// Because each call empties the encoder's output, the next send is not refused for want of room.
bool CMpegAudioEncoder::Impl::Encode(const AVFrame* pInput, std::string& error)
{
    int nResult = avcodec_send_frame(pCodec, pInput);
    if (nResult < 0)
    {
        error = fmt::format("The {} encoder failed: {}", strName, ErrorText(nResult));
        return false;
    }
    while ((nResult = avcodec_receive_packet(pCodec, pPacket)) >= 0)
    {
        // The packet's data is valid only during this call, so the sink must write or copy it
        // before returning.
        const bool bStored = sink(pPacket->data, pPacket->size);
        av_packet_unref(pPacket);
        if (!bStored)
        {
            error = "The encoded audio could not be written.";
            return false;
        }
    }
    // EAGAIN means the encoder wants more input and EOF that it is fully drained; both are normal
    // ends of the loop.
    if (nResult != AVERROR(EAGAIN) && nResult != AVERROR_EOF)
    {
        error = fmt::format("The {} encoder failed: {}", strName, ErrorText(nResult));
        return false;
    }
    return true;
}

// nFrames must not exceed nFrameSize, the room the frame's buffer was allocated with.
bool CMpegAudioEncoder::Impl::EncodeFromFifo(int nFrames, std::string& error)
{
    // The encoder may still hold a reference to the buffer sent last time; this gives the frame a
    // new one in that case, so that queued audio is not overwritten.
    if (av_frame_make_writable(pFrame) < 0)
    {
        error = "Out of memory.";
        return false;
    }
    // A short last frame is padded with silence unless the encoder takes it as it is.
    const bool bSmallLast = (pCodec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    pFrame->nb_samples = bSmallLast ? nFrames : nFrameSize;
    // The silence goes in before the samples, so what they do not cover stays silent: with 300
    // samples left for a frame of 1152, the last 852 are padding.
    av_samples_set_silence(pFrame->data, 0, nFrameSize, pCodec->ch_layout.nb_channels, pCodec->sample_fmt);
    av_audio_fifo_read(pFifo, reinterpret_cast<void**>(pFrame->data), nFrames);
    // Timestamps count samples per channel: 0, 1152, 2304 for frames of 1152.
    pFrame->pts = nNextPts;
    nNextPts += pFrame->nb_samples;
    return Encode(pFrame, error);
}

CMpegAudioEncoder::CMpegAudioEncoder() : m_pImpl(std::make_unique<Impl>()) {}

CMpegAudioEncoder::~CMpegAudioEncoder() = default;

bool CMpegAudioEncoder::HasEncoder(const std::string& codecName)
{
    return avcodec_find_encoder_by_name(codecName.c_str()) != nullptr;
}

bool CMpegAudioEncoder::Open(const std::string& codecName, int nSampleRate, int nChannels, int nBitRateKbps,
                             Sink sink, std::string& error)
{
    // A new Impl releases whatever an earlier Open held and restarts the timestamps at 0.
    m_pImpl = std::make_unique<Impl>();
    Impl& impl = *m_pImpl;
    impl.sink = std::move(sink);
    impl.strName = codecName;
    const AVCodec* pEncoder = avcodec_find_encoder_by_name(codecName.c_str());
    if (!pEncoder)
    {
        error = fmt::format("The {} encoder is not available.", codecName);
        return false;
    }
    impl.pCodec = avcodec_alloc_context3(pEncoder);
    if (!impl.pCodec)
    {
        error = "Out of memory.";
        return false;
    }
    // These settings must be in place before avcodec_open2, which checks them against what the
    // encoder supports.
    impl.pCodec->sample_rate = nSampleRate;
    av_channel_layout_default(&impl.pCodec->ch_layout, nChannels);
    impl.pCodec->bit_rate = static_cast<int64_t>(nBitRateKbps) * 1000;
    impl.pCodec->sample_fmt = ChooseSampleFormat(pEncoder);
    if (const int nResult = avcodec_open2(impl.pCodec, pEncoder, nullptr); nResult < 0)
    {
        error = fmt::format("The {} encoder cannot encode {} Hz, {} channels at {} kbit/s: {}", codecName,
                            nSampleRate, nChannels, nBitRateKbps, ErrorText(nResult));
        return false;
    }
    // The frame size is known only once the encoder is open; 0 means it sets none, and the default
    // stays.
    if (impl.pCodec->frame_size > 0)
        impl.nFrameSize = impl.pCodec->frame_size;

    AVChannelLayout inputLayout{};
    av_channel_layout_default(&inputLayout, nChannels);
    // Rate and channel count are the same on both sides, so only the sample format changes. The
    // converter therefore holds no samples back, and Finish has nothing to flush from it.
    const int nConverter = swr_alloc_set_opts2(&impl.pConverter, &impl.pCodec->ch_layout, impl.pCodec->sample_fmt,
                                               nSampleRate, &inputLayout, AV_SAMPLE_FMT_S16, nSampleRate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    impl.pFifo = av_audio_fifo_alloc(impl.pCodec->sample_fmt, nChannels, impl.nFrameSize * 2);
    impl.pFrame = av_frame_alloc();
    impl.pPacket = av_packet_alloc();
    if (nConverter < 0 || swr_init(impl.pConverter) < 0 || !impl.pFifo || !impl.pFrame || !impl.pPacket)
    {
        error = "Out of memory.";
        return false;
    }
    // av_frame_get_buffer works out the buffer's size from the sample count, format and layout, so
    // these come first.
    impl.pFrame->nb_samples = impl.nFrameSize;
    impl.pFrame->format = impl.pCodec->sample_fmt;
    impl.pFrame->sample_rate = nSampleRate;
    if (av_channel_layout_copy(&impl.pFrame->ch_layout, &impl.pCodec->ch_layout) < 0 ||
        av_frame_get_buffer(impl.pFrame, 0) < 0)
    {
        error = "Out of memory.";
        return false;
    }
    return true;
}

bool CMpegAudioEncoder::Write(const int16_t* pSamples, int nFrames, std::string& error)
{
    Impl& impl = *m_pImpl;
    if (!impl.pFifo)
    {
        error = "The encoder is not open.";
        return false;
    }
    uint8_t** ppConverted = nullptr;
    if (av_samples_alloc_array_and_samples(&ppConverted, nullptr, impl.pCodec->ch_layout.nb_channels, nFrames,
                                           impl.pCodec->sample_fmt, 0) < 0)
    {
        error = "Out of memory.";
        return false;
    }
    const auto* pInput = reinterpret_cast<const uint8_t*>(pSamples);
    const int nConverted = swr_convert(impl.pConverter, ppConverted, nFrames, &pInput, nFrames);
    const bool bQueued =
        nConverted >= 0 && av_audio_fifo_write(impl.pFifo, reinterpret_cast<void**>(ppConverted), nConverted) == nConverted;
    // The samples are one block held by the first pointer and the pointer array is another, so
    // both are freed, whether or not the queueing worked.
    av_freep(&ppConverted[0]);
    av_freep(&ppConverted);
    if (!bQueued)
    {
        error = "Out of memory.";
        return false;
    }
    // Less than one frame stays queued for the next call: 44100 samples at 1152 a frame give 38
    // frames and leave 324.
    while (av_audio_fifo_size(impl.pFifo) >= impl.nFrameSize)
        if (!impl.EncodeFromFifo(impl.nFrameSize, error))
            return false;
    return true;
}

bool CMpegAudioEncoder::Finish(std::string& error)
{
    Impl& impl = *m_pImpl;
    if (!impl.pFifo)
    {
        error = "The encoder is not open.";
        return false;
    }
    // A successful Write leaves less than a full frame, so one call takes all that remains.
    if (const int nLeft = av_audio_fifo_size(impl.pFifo); nLeft > 0 && !impl.EncodeFromFifo(nLeft, error))
        return false;
    // The null frame makes the encoder give out the packets it still holds; it accepts no more
    // audio afterwards.
    return impl.Encode(nullptr, error);
}
