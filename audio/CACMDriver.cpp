/*
 * Lists libavcodec's audio encoders as fixed-width text. Each GetDriverList call rebuilds
 * m_strList from nothing before copying it out, so repeated calls do not pile up lines.
 */
#include "audio/CACMDriver.h"

#include <fmt/printf.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

std::string FormatAcmDriverLine(unsigned nManufacturer, unsigned nProduct, const std::string& shortName,
                                const std::string& longName)
{
    return fmt::sprintf("%3u  %3u   %-30s   %s\r\n", nManufacturer, nProduct, shortName, longName);
}

void CACMDriver::GetDriverList(std::string& out)
{
    m_strList.clear();
    // The codec library has no vendor ids: the manufacturer is 0 and the product is the codec's id.
    void* pState = nullptr;
    // pState is the iterator's place in the list: it must start as null and be kept between calls.
    while (const AVCodec* pCodec = av_codec_iterate(&pState))
    {
        // The iterator also yields decoders and codecs of other media.
        if (pCodec->type != AVMEDIA_TYPE_AUDIO || !av_codec_is_encoder(pCodec) || !pCodec->name)
            continue;
        m_strList += FormatAcmDriverLine(0, static_cast<unsigned>(pCodec->id), pCodec->name,
                                         pCodec->long_name ? pCodec->long_name : "");
    }
    out = m_strList;
}
