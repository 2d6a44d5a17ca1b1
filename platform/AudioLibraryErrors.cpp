#include "platform/AudioLibraryErrors.h"

#include <alsa/asoundlib.h>
#include <fmt/format.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
// The library keeps one error handler for the process, so its receiver is process-wide too.
struct SINK_STATE
{
    std::mutex lock;
    AudioLibraryErrorSink sink;
    const void* pOwner = nullptr;
};

// Never destroyed: the library may still report, and owners still let go, while the program's
// static objects are being destroyed.
SINK_STATE& SinkState()
{
    static auto* pState = new SINK_STATE;
    return *pState;
}

__attribute__((format(printf, 5, 6))) void OnLibraryError(const char* file, int line, const char* function,
                                                           int err, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::string message =
        fmt::format("ALSA lib {}:{}:({}) {}", file ? file : "", line, function ? function : "", text);
    if (err != 0)
        message += fmt::format(": {}", snd_strerror(err));
    SINK_STATE& state = SinkState();
    std::lock_guard guard(state.lock);
    if (state.sink)
        state.sink(message);
}
} // namespace

void RouteAudioLibraryErrors()
{
    static std::once_flag routed;
    std::call_once(routed, [] { snd_lib_error_set_handler(&OnLibraryError); });
}

void SetAudioLibraryErrorSink(const void* pOwner, AudioLibraryErrorSink sink)
{
    RouteAudioLibraryErrors();
    SINK_STATE& state = SinkState();
    std::lock_guard guard(state.lock);
    state.sink = std::move(sink);
    state.pOwner = pOwner;
}

void ClearAudioLibraryErrorSink(const void* pOwner)
{
    SINK_STATE& state = SinkState();
    std::lock_guard guard(state.lock);
    if (state.pOwner != pOwner)
        return;
    state.sink = nullptr;
    state.pOwner = nullptr;
}
