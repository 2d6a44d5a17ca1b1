#pragma once

// The window messages of the device channels, as their owners receive them.
constexpr unsigned kWmApp = 0x8000;
// Everything written has been played (end of data).
constexpr unsigned WM_AUDIO_FILL_IN_BUF = kWmApp + 1;
// The device has finished a buffer: the owner calls the channel's refill.
constexpr unsigned WM_AUDIO_FILL_OUT_BUF = kWmApp + 2;

// The owner window of device channels. The channels post their messages here from the device's
// own thread, with the device's lock held: an implementation only queues the message, and the
// owner handles it on its user-interface thread (for WM_AUDIO_FILL_OUT_BUF, by calling the
// channel's refill).
class IAudioObjectOwner
{
public:
    virtual ~IAudioObjectOwner() = default;
    virtual void PostAudioMessage(unsigned nMessage, int nIdentifier) = 0;
};
