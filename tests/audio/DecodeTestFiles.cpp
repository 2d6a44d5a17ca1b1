/*
 * Makes the audio files that tests decode, in three ways: through the FFmpeg libraries, through
 * the sox and ffmpeg command line tools, and byte by byte for a tracker module. The two Encode
 * functions share one encoding path: open encoder and muxer, write the header, then fill, encode
 * and write one frame after another, flush the encoder and write the trailer. A signal is computed
 * from the absolute frame number alone, so its phase runs on unbroken from one encoder frame to
 * the next.
 */
#include "DecodeTestFiles.h"

#include "platform/Processes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace
{
// FFmpeg objects released however the encoding ends.
struct EncoderParts
{
    AVFormatContext* pOutput = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    ~EncoderParts()
    {
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
        avcodec_free_context(&pCodec);
        // The I/O handle is reached through the output context, so it has to be closed before that
        // context is freed.
        if (pOutput)
            avio_closep(&pOutput->pb);
        avformat_free_context(pOutput);
    }
};

// The first sample format of the encoder that Fill can write.
AVSampleFormat PickFormat(const AVCodec& codec)
{
    // An encoder that states no list gives a null pointer here and ends up with
    // AV_SAMPLE_FMT_NONE, as does one whose formats Fill cannot write.
    for (const AVSampleFormat* format = codec.sample_fmts; format && *format != AV_SAMPLE_FMT_NONE; ++format)
        if (*format == AV_SAMPLE_FMT_S16 || *format == AV_SAMPLE_FMT_S16P || *format == AV_SAMPLE_FMT_FLTP)
            return *format;
    return AV_SAMPLE_FMT_NONE;
}

// The value of the signal at a frame, from -1 to 1.
using Signal = double (*)(int64_t frame, int channel, int rate);

double Tone(int64_t frame, int, int rate)
{
    return 0.5 * std::sin(2 * M_PI * 440.0 * static_cast<double>(frame) / rate);
}

// Its pitch rises from 100 Hz by 1 kHz a second, the right side's a little higher: no stretch
// repeats another, and swapped sides show.
double Sweep(int64_t frame, int channel, int rate)
{
    // Pitch is the rate at which the phase grows, so 500·t² gives 1000·t Hz: at one second the
    // left side is at 1100 Hz and the right side at 1110 Hz.
    const double t = static_cast<double>(frame) / rate;
    return 0.5 * std::sin(2 * M_PI * (100.0 + 10.0 * channel + 500.0 * t) * t);
}

// Packed samples lie interleaved in data[0], so frame 3 of channel 1 in stereo is at index 7;
// planar ones have a plane for each channel, indexed by the frame alone. The last branch relies on
// PickFormat offering just one format besides the two 16-bit ones.
void Fill(AVFrame& frame, int64_t firstFrame, int rate, Signal signal)
{
    const int channels = frame.ch_layout.nb_channels;
    for (int i = 0; i < frame.nb_samples; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const double value = signal(firstFrame + i, c, rate);
            const auto s16 = static_cast<int16_t>(value * 32767);
            if (frame.format == AV_SAMPLE_FMT_S16)
                reinterpret_cast<int16_t*>(frame.data[0])[i * channels + c] = s16;
            else if (frame.format == AV_SAMPLE_FMT_S16P)
                reinterpret_cast<int16_t*>(frame.data[c])[i] = s16;
            else
                reinterpret_cast<float*>(frame.data[c])[i] = static_cast<float>(value);
        }
}

// Sends one frame, or with null begins the flush, then takes out packets until the encoder has
// none ready. One frame may yield no packet or several, as encoders hold audio back.
bool WritePackets(EncoderParts& parts, const AVFrame* pFrame)
{
    if (avcodec_send_frame(parts.pCodec, pFrame) < 0)
        return false;
    AVStream* pStream = parts.pOutput->streams[0];
    while (avcodec_receive_packet(parts.pCodec, parts.pPacket) == 0)
    {
        // The encoder counts in samples, but the muxer may have picked another time base for the
        // stream when the header was written.
        av_packet_rescale_ts(parts.pPacket, parts.pCodec->time_base, pStream->time_base);
        parts.pPacket->stream_index = 0;
        if (av_interleaved_write_frame(parts.pOutput, parts.pPacket) < 0)
            return false;
    }
    return true;
}

// Encodes the signal: frames of them, or (frames < 0) -frames whole frames of the encoder's,
// whose size goes to *pFrameSize. The stream states the bit rate given, or else a block encoder's
// the one its blocks make.
bool EncodeSignal(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                  int64_t bitRate, int frames, Signal signal, int* pFrameSize = nullptr,
                  int64_t streamBitRate = 0)
{
    EncoderParts parts;
    const AVCodec* pEncoder = avcodec_find_encoder_by_name(encoder);
    if (!pEncoder || avformat_alloc_output_context2(&parts.pOutput, nullptr, muxer, path.c_str()) < 0)
        return false;
    AVStream* pStream = avformat_new_stream(parts.pOutput, nullptr);
    parts.pCodec = avcodec_alloc_context3(pEncoder);
    if (!pStream || !parts.pCodec)
        return false;
    parts.pCodec->sample_rate = rate;
    parts.pCodec->sample_fmt = PickFormat(*pEncoder);
    parts.pCodec->bit_rate = bitRate;
    parts.pCodec->time_base = AVRational{1, rate};
    av_channel_layout_default(&parts.pCodec->ch_layout, channels);
    // Has to be set before the encoder is opened, as it then puts its setup data where the file
    // header can take it.
    if (parts.pOutput->oformat->flags & AVFMT_GLOBALHEADER)
        parts.pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(parts.pCodec, pEncoder, nullptr) < 0 ||
        avcodec_parameters_from_context(pStream->codecpar, parts.pCodec) < 0)
        return false;
    // Comes after the parameters are copied, which would overwrite it, and before the header is
    // written from them. With blocks of 1024 bytes holding 1017 frames at 44100 Hz the rate is
    // 355228 bits a second; the 64-bit factor keeps the product from overflowing an int.
    if (streamBitRate > 0)
        pStream->codecpar->bit_rate = streamBitRate;
    else if (parts.pCodec->block_align > 0 && parts.pCodec->frame_size > 0)
        pStream->codecpar->bit_rate = int64_t{parts.pCodec->block_align} * 8 * rate / parts.pCodec->frame_size;
    pStream->time_base = AVRational{1, rate};
    if (avio_open(&parts.pOutput->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(parts.pOutput, nullptr) < 0)
        return false;

    parts.pFrame = av_frame_alloc();
    parts.pPacket = av_packet_alloc();
    // An encoder without a fixed frame size, such as a PCM one, reports 0 and is fed 1024 frames
    // at a time.
    const int piece = parts.pCodec->frame_size > 0 ? parts.pCodec->frame_size : 1024;
    if (pFrameSize)
        *pFrameSize = piece;
    // With -3 and an encoder frame of 1017 this becomes 3051, so no block is left partly filled.
    if (frames < 0)
        frames = -frames * piece;
    for (int done = 0; done < frames; done += piece)
    {
        // Drops the last piece's buffer and resets the frame's fields, which is why all of them
        // are set again.
        av_frame_unref(parts.pFrame);
        // The last piece may be shorter: 2500 frames in pieces of 1152 go as 1152, 1152 and 196.
        parts.pFrame->nb_samples = std::min(piece, frames - done);
        parts.pFrame->format = parts.pCodec->sample_fmt;
        parts.pFrame->sample_rate = rate;
        parts.pFrame->pts = done;
        if (av_channel_layout_copy(&parts.pFrame->ch_layout, &parts.pCodec->ch_layout) < 0 ||
            av_frame_get_buffer(parts.pFrame, 0) < 0)
            return false;
        Fill(*parts.pFrame, done, rate, signal);
        if (!WritePackets(parts, parts.pFrame))
            return false;
    }
    // The flush has to precede the trailer, or the audio still held in the encoder would be
    // missing from the file.
    return WritePackets(parts, nullptr) && av_write_trailer(parts.pOutput) == 0;
}
} // namespace

bool EncodeToneFile(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                    int frames)
{
    return EncodeSignal(path, muxer, encoder, rate, channels, 128000, frames, Tone);
}

// The block count is passed negated, which EncodeSignal reads as whole encoder frames.
bool EncodeSweepBlocks(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                       int blocks, int64_t headerBitRate, int* pBlockFrames)
{
    return EncodeSignal(path, muxer, encoder, rate, channels, 0, -blocks, Sweep, pBlockFrames, headerBitRate);
}

bool SoxToneFile(const std::string& path, int rate, int channels, const std::string& length)
{
    // The rate goes on the null input too, so that a length in samples counts at that rate.
    const std::string rateText = std::to_string(rate);
    const std::string command = "sox -r " + rateText + " -n -r " + rateText + " -c " + std::to_string(channels) +
                                " -b 16 \"" + path + "\" synth " + length + " sine 440 vol 0.5";
    CProcessHandle sox = RunProgram(command, false);
    return sox && sox.Wait() == 0;
}

bool RunFfmpeg(const std::string& arguments)
{
    CProcessHandle ffmpeg = RunProgram("ffmpeg -nostdin -hide_banner -loglevel quiet -y " + arguments, false);
    return ffmpeg && ffmpeg.Wait() == 0;
}

// Decodes to a headerless file beside the source and works out the frames from its size: 1000
// bytes of stereo are 250. The channel count must be the file's own, as the tool is not told to
// mix.
int64_t FfmpegDecodedFrames(const std::string& path, int channels)
{
    const std::string raw = path + ".raw";
    if (!RunFfmpeg("-i \"" + path + "\" -map 0:a -f s16le -c:a pcm_s16le \"" + raw + "\""))
        return -1;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(raw, error);
    std::filesystem::remove(raw, error);
    // Judged by the size and not by the error code, which the removal has since overwritten.
    return bytes == static_cast<std::uintmax_t>(-1) ? -1 : static_cast<int64_t>(bytes / (2u * channels));
}

// Builds the module in file order: 20 bytes of title, 31 sample headers of 30, 130 bytes of song
// data, the mark at offset 1080, 1024 bytes of pattern and 64 of sample, 2172 in all. Each part
// must keep its exact length, or those after it shift.
std::string TinyModuleFile()
{
    std::string file(20, '\0');
    file.replace(0, 4, "tiny");
    // Sample 1: 64 bytes (32 words), volume 64, looped over its whole length.
    std::string sample(30, '\0');
    // Lengths are big-endian counts of words, so the low byte alone holds 32; the loop start stays
    // 0.
    sample[23] = 32;
    sample[25] = 64;
    sample[29] = 32;
    file += sample;
    for (int i = 1; i < 31; ++i)
        file += std::string(30, '\0');
    file += '\x01';                   // one position in the song
    file += '\x7f';                   // restart byte
    file += std::string(128, '\0');   // the position plays pattern 0
    file += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    // Row 0, channel 0: sample 1 at period 428.
    pattern[0] = static_cast<char>(428 >> 8);
    // 428 is 0x1AC, split into 0x01 and 0xAC.
    pattern[1] = static_cast<char>(428 & 0xFF);
    pattern[2] = 0x10;
    file += pattern;
    // One cycle of a square wave, which the loop repeats as a steady tone.
    for (int i = 0; i < 64; ++i)
        file += static_cast<char>(i < 32 ? 100 : -100);
    return file;
}
