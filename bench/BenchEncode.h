/*
 * Synthesises audio from a sample callback and encodes it into a file through libavcodec and
 * libavformat. The encoding function sets up muxer and codec, opens both, then feeds planar frames
 * through the holder's write step, which passes finished packets on to the muxer. A null frame
 * drains the encoder before the trailer is written. Every early return leaves the cleanup to the
 * holder's destructor.
 */
#pragma once

// Compressed inputs of the audio benches, made with FFmpeg's own encoders and muxers.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

// FFmpeg's parts released however an encode ends.
struct BENCH_ENCODER
{
    AVFormatContext* pOutput = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    ~BENCH_ENCODER()
    {
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
        avcodec_free_context(&pCodec);
        // The I/O handle hangs off the output context, so it is closed before the context is
        // freed; the check covers a context that was never allocated.
        if (pOutput)
            avio_closep(&pOutput->pb);
        avformat_free_context(pOutput);
    }

    // One frame in may give no packet or several, so packets are taken until the encoder wants
    // more input or, after a null pIn, is drained.
    bool Write(const AVFrame* pIn)
    {
        if (avcodec_send_frame(pCodec, pIn) < 0)
            return false;
        while (avcodec_receive_packet(pCodec, pPacket) == 0)
        {
            // The muxer may pick its own time base when the header is written: with 1/90000, a pts
            // of 44100 in 1/44100 units becomes 90000.
            av_packet_rescale_ts(pPacket, pCodec->time_base, pOutput->streams[0]->time_base);
            pPacket->stream_index = 0;
            if (av_interleaved_write_frame(pOutput, pPacket) < 0)
                return false;
        }
        return true;
    }
};

// A file of the given length written by FFmpeg's muxer and encoder ("mp3" and "libmp3lame",
// "mp4" and "aac"), at 128 kbit/s; sample(frame, channel) gives each 16-bit sample.
inline bool EncodeBenchFile(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                            int seconds, const std::function<int16_t(int64_t, int)>& sample)
{
    BENCH_ENCODER parts;
    const AVCodec* pEncoder = avcodec_find_encoder_by_name(encoder);
    if (!pEncoder || avformat_alloc_output_context2(&parts.pOutput, nullptr, muxer, path.c_str()) < 0)
        return false;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    // Takes the first planar format listed that the fill loop below can write; with none, the
    // format stays NONE and the function fails.
    for (const AVSampleFormat* p = pEncoder->sample_fmts; p && *p != AV_SAMPLE_FMT_NONE; ++p)
        if (format == AV_SAMPLE_FMT_NONE && (*p == AV_SAMPLE_FMT_S16P || *p == AV_SAMPLE_FMT_FLTP))
            format = *p;
    AVStream* pStream = avformat_new_stream(parts.pOutput, nullptr);
    parts.pCodec = avcodec_alloc_context3(pEncoder);
    if (format == AV_SAMPLE_FMT_NONE || !pStream || !parts.pCodec)
        return false;
    parts.pCodec->sample_rate = rate;
    parts.pCodec->sample_fmt = format;
    parts.pCodec->bit_rate = 128000;
    parts.pCodec->time_base = AVRational{1, rate};
    av_channel_layout_default(&parts.pCodec->ch_layout, channels);
    // Must be set before the codec is opened, so that its headers go to extradata for containers
    // that keep them globally.
    if (parts.pOutput->oformat->flags & AVFMT_GLOBALHEADER)
        parts.pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(parts.pCodec, pEncoder, nullptr) < 0 ||
        avcodec_parameters_from_context(pStream->codecpar, parts.pCodec) < 0)
        return false;
    pStream->time_base = AVRational{1, rate};
    if (avio_open(&parts.pOutput->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(parts.pOutput, nullptr) < 0)
        return false;
    parts.pFrame = av_frame_alloc();
    parts.pPacket = av_packet_alloc();
    const int64_t frames = static_cast<int64_t>(rate) * seconds;
    // The encoder sets frame_size on opening; 0 means it accepts any size.
    const int piece = parts.pCodec->frame_size > 0 ? parts.pCodec->frame_size : 1024;
    for (int64_t done = 0; done < frames; done += piece)
    {
        av_frame_unref(parts.pFrame);
        // The last frame may be short: 176400 frames in pieces of 1152 leave 144.
        parts.pFrame->nb_samples = static_cast<int>(std::min<int64_t>(piece, frames - done));
        parts.pFrame->format = format;
        parts.pFrame->sample_rate = rate;
        parts.pFrame->pts = done;
        // The unref cleared the layout and the buffer, so both are set up anew for each piece.
        if (av_channel_layout_copy(&parts.pFrame->ch_layout, &parts.pCodec->ch_layout) < 0 ||
            av_frame_get_buffer(parts.pFrame, 0) < 0)
            return false;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < parts.pFrame->nb_samples; ++i)
            {
                const int16_t value = sample(done + i, c);
                if (format == AV_SAMPLE_FMT_S16P)
                    reinterpret_cast<int16_t*>(parts.pFrame->data[c])[i] = value;
                else
                    reinterpret_cast<float*>(parts.pFrame->data[c])[i] = static_cast<float>(value) / 32768.0f;
            }
        if (!parts.Write(parts.pFrame))
            return false;
    }
    return parts.Write(nullptr) && av_write_trailer(parts.pOutput) == 0;
}
