#pragma once

#include <functional>
#include <string>

// The sound library (ALSA) prints its errors to the terminal; on a machine without a sound card
// every device probe gives a dozen such lines. Once routed, each error goes to the sink as one
// line instead ("ALSA lib <file>:<line>:(<function>) <text>"), or nowhere while no sink is set.
using AudioLibraryErrorSink = std::function<void(const std::string& line)>;

// Takes the library's errors over for the whole process; the sound-card devices do it before
// they first probe, and setting a sink does it too. Later calls do nothing.
void RouteAudioLibraryErrors();
// The receiver of the routed errors, called on whichever thread the library reports from; an
// empty sink drops them. pOwner names the sink for ClearAudioLibraryErrorSink.
void SetAudioLibraryErrorSink(const void* pOwner, AudioLibraryErrorSink sink);
// Drops the sink when pOwner set the one in place, so that an owner going away cannot remove
// a newer owner's sink.
void ClearAudioLibraryErrorSink(const void* pOwner);
