#pragma once

// The reference the audio benches measure against: FFmpeg decoding a file with nothing around it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>

// FFmpeg's decode of a file's best audio stream, each frame handed to onFrame as it comes:
// samples decoded, -1 when the file could not be opened or decoded.
template <typename OnFrame>
int64_t DecodeFrames(const std::string& path, OnFrame&& onFrame)
{
    AVFormatContext* pFormat = nullptr;
    if (avformat_open_input(&pFormat, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    int64_t samples = -1;
    const AVCodec* pDecoder = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVPacket* pPacket = av_packet_alloc();
    AVFrame* pFrame = av_frame_alloc();
    const int stream = avformat_find_stream_info(pFormat, nullptr) < 0
                           ? -1
                           : av_find_best_stream(pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (stream >= 0 && (pCodec = avcodec_alloc_context3(pDecoder)) &&
        avcodec_parameters_to_context(pCodec, pFormat->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(pCodec, pDecoder, nullptr) >= 0)
    {
        samples = 0;
        bool bInputEnded = false;
        while (true)
        {
            const int received = avcodec_receive_frame(pCodec, pFrame);
            if (received == 0)
            {
                samples += pFrame->nb_samples;
                onFrame(static_cast<const AVFrame&>(*pFrame));
                continue;
            }
            if (bInputEnded || received == AVERROR_EOF)
                break;
            if (av_read_frame(pFormat, pPacket) < 0)
            {
                bInputEnded = true;
                avcodec_send_packet(pCodec, nullptr);
                continue;
            }
            if (pPacket->stream_index == stream)
                avcodec_send_packet(pCodec, pPacket);
            av_packet_unref(pPacket);
        }
    }
    av_frame_free(&pFrame);
    av_packet_free(&pPacket);
    avcodec_free_context(&pCodec);
    avformat_close_input(&pFormat);
    return samples;
}

// What FFmpeg does to decode a file with nothing around it: samples decoded, -1 on failure.
inline int64_t BareDecode(const std::string& path)
{
    return DecodeFrames(path, [](const AVFrame&) {});
}
