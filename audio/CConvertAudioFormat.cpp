/*
 * Converts an audio file to MP2 or MP3. Run calls Convert, which decodes the input a second at a
 * time, passes the 16-bit samples to the encoder and lets a sink write the encoded bytes to the
 * output. Status and error texts are guarded by m_lock, so another thread can ask for them during
 * the run. SetTargetFormat and SetFiles store their values without the lock and belong before Run.
 */
#include "audio/CConvertAudioFormat.h"

#include "audio/CDecodeStream.h"
#include "audio/CMpegAudioEncoder.h"
#include "core/files/CFTPFile.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace
{
constexpr int kAllowedBitRates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 96, 112, 128, 160, 192, 224, 256, 320, 350};

std::string Upper(std::string text)
{
    // Taken as unsigned char because toupper is undefined for negative values, which a plain char
    // can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Fills the block with up to nFrames frames of 16-bit PCM; the frames read, 0 at the end.
int ReadBlock(CDecodeStream& input, std::vector<int16_t>& block, int nFrames, int nChannels)
{
    // Two bytes a sample: 44100 stereo frames make 176400 bytes.
    const unsigned nWanted = static_cast<unsigned>(nFrames * nChannels) * 2;
    block.resize(static_cast<size_t>(nFrames * nChannels));
    auto* pBytes = reinterpret_cast<uint8_t*>(block.data());
    unsigned nGot = 0;
    // The decoder may hand over less than was asked for, so it is asked until the block is full or
    // nothing more comes.
    while (nGot < nWanted)
    {
        const unsigned n = input.GetData(pBytes + nGot, nWanted - nGot);
        if (n == 0)
            break;
        nGot += n;
    }
    // Whole frames count and a leftover part is dropped: 10 bytes of stereo are 5 samples, so 2
    // frames. The block keeps its full size, so callers must go by this result.
    return static_cast<int>(nGot / 2 / static_cast<unsigned>(nChannels));
}
} // namespace

CConvertAudioFormat::CConvertAudioFormat(int nCompress) : m_nCompress(nCompress) {}

void CConvertAudioFormat::SetTargetFormat(const std::string& format, int nBitRate)
{
    m_strFormat = format;
    m_nBitRate = nBitRate;
}

void CConvertAudioFormat::SetFiles(const std::string& input, const std::string& output)
{
    m_strInput = input;
    m_strOutput = output;
}

// A rate outside the list is replaced, not rounded to a neighbour: 100 gives kFallbackBitRate,
// while 96 and 0 pass unchanged.
int CConvertAudioFormat::EncodingBitRate(int nBitRate)
{
    const bool bAllowed = std::find(std::begin(kAllowedBitRates), std::end(kAllowedBitRates), nBitRate) !=
                          std::end(kAllowedBitRates);
    return bAllowed ? nBitRate : kFallbackBitRate;
}

// Letter case does not matter. An empty name means the format is not supported, which Convert
// reports as an error.
std::string CConvertAudioFormat::EncoderName(const std::string& format)
{
    const std::string upper = Upper(format);
    if (upper == "MP2")
        return "mp2";
    if (upper == "MP3")
        return "libmp3lame";
    return {};
}

bool CConvertAudioFormat::Run()
{
    // Collected without the lock and published once Convert has ended, since SetStatus locks
    // m_lock during the run.
    std::string error;
    const bool bSucceeded = Convert(error);
    if (!bSucceeded)
    {
        std::lock_guard guard(m_lock);
        m_strError = error;
        m_strStatus = error;
    }
    m_bSucceeded = bSucceeded;
    // Set last, after the error text and the result that go with it.
    m_bDone = true;
    return bSucceeded;
}

bool CConvertAudioFormat::Convert(std::string& error)
{
    SetStatus(fmt::sprintf("Processing: %s", m_strInput));
    CDecodeStream input;
    if (!input.CreateFromFile(m_strInput))
    {
        error = fmt::sprintf("Can't open file %s.", CFTPFile::MaskCredentials(m_strInput));
        return false;
    }
    const DECODE_STREAM_INFO info = input.GetInfo();
    const std::string encoderName = EncoderName(m_strFormat);
    if (encoderName.empty())
    {
        error = fmt::sprintf("Can't convert to the format %s.", m_strFormat);
        return false;
    }

    CFTPFile output;
    uint64_t nWritten = 0;
    // The sink refers to output and nWritten, which are declared before the encoder and so outlive
    // it. It reports success each time; the byte count is what later shows a failed write.
    auto sink = [&output, &nWritten](const uint8_t* pData, int nBytes)
    {
        output.Write(pData, static_cast<unsigned>(nBytes));
        nWritten += static_cast<uint64_t>(nBytes);
        return true;
    };
    CMpegAudioEncoder encoder;
    if (!encoder.Open(encoderName, info.frequency, info.channels, EncodingBitRate(m_nBitRate), sink, error))
        return false;
    const std::string outputShown = CFTPFile::MaskCredentials(m_strOutput);
    // Opened after the input, format and encoder have been accepted, because modeCreate empties an
    // existing file: a conversion refused earlier leaves the old output untouched.
    if (!output.Open(m_strOutput, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
    {
        error = fmt::sprintf("Can't create file %s.", outputShown);
        return false;
    }

    SetStatus("Starting Compression");
    std::vector<int16_t> block;
    bool bDone = true;
    // One second of audio at a time.
    while (bDone)
    {
        const int nFrames = ReadBlock(input, block, info.frequency, info.channels);
        if (nFrames == 0)
            break;
        // A failure ends the loop with the encoder's own error text, and Finish is then skipped.
        bDone = encoder.Write(block.data(), nFrames, error);
    }
    bDone = bDone && encoder.Finish(error);
    input.Free();
    // The file class swallows write errors; a short file shows them.
    const bool bStored = output.CloseWithResult();
    // Checked after closing, when the file should have its final size. An encoder error takes
    // precedence and is not overwritten here.
    if (bDone && (!bStored || CFTPFile().GetFileSize(m_strOutput) != nWritten))
    {
        error = fmt::sprintf("Can't write file %s.", outputShown);
        bDone = false;
    }
    // An incomplete output is not left behind where it could pass for a finished one.
    if (!bDone)
        CFTPFile().Remove(m_strOutput);
    return bDone;
}

std::string CConvertAudioFormat::GetStatus() const
{
    std::lock_guard guard(m_lock);
    return m_strStatus;
}

std::string CConvertAudioFormat::GetError() const
{
    std::lock_guard guard(m_lock);
    return m_strError;
}

void CConvertAudioFormat::SetStatus(const std::string& status)
{
    std::lock_guard guard(m_lock);
    m_strStatus = status;
}
