#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One named stretch of a cut.
struct AUDIO_SEGMENT
{
    std::string SegmentName;
    int64_t SegmentStartInMS = 0;
    int64_t SegmentEndInMS = 0;
    int32_t SegmentFirstFrame = 0;
    int32_t SegmentLastFrame = 0;
};

// A cut's segments, kCount of them, every one empty until one is written. Only video files have
// segments, so the room for them is taken on the first write: a header of an audio cut (a
// folder scan makes thousands) stays a fifth of the size. Reading through a const object never
// takes it.
class CAudioSegments
{
public:
    static constexpr size_t kCount = 100;
    using Array = std::array<AUDIO_SEGMENT, kCount>;

    CAudioSegments() = default;
    CAudioSegments(const CAudioSegments& other) { *this = other; }
    CAudioSegments& operator=(const CAudioSegments& other)
    {
        if (this != &other)
            m_pSegments = other.m_pSegments ? std::make_unique<Array>(*other.m_pSegments) : nullptr;
        return *this;
    }
    CAudioSegments& operator=(const Array& segments)
    {
        Writable() = segments;
        return *this;
    }

    const AUDIO_SEGMENT& operator[](size_t i) const { return m_pSegments ? (*m_pSegments)[i] : Empty(); }
    AUDIO_SEGMENT& operator[](size_t i) { return Writable()[i]; }
    const AUDIO_SEGMENT& back() const { return (*this)[kCount - 1]; }
    AUDIO_SEGMENT& back() { return Writable().back(); }
    static constexpr size_t size() { return kCount; }
    // Every segment empty again.
    void Clear() { m_pSegments.reset(); }

private:
    Array& Writable()
    {
        if (!m_pSegments)
            m_pSegments = std::make_unique<Array>();
        return *m_pSegments;
    }
    static const AUDIO_SEGMENT& Empty()
    {
        static const AUDIO_SEGMENT empty;
        return empty;
    }

    std::unique_ptr<Array> m_pSegments;
};
