/*
 * Turns the result code of opening or driving a sound device into a fixed English text; a number
 * outside the listed codes gets the default text, so any int may be passed.
 */
#include "platform/AudioDevices.h"

std::string AudioDeviceErrorText(int nResult)
{
    switch (nResult)
    {
    case kAudioNoError:
        return "";
    case kAudioBadDeviceId:
        return "The device number is out of range.";
    case kAudioAllocated:
        return "The device is already in use.";
    case kAudioNoDriver:
        return "No device driver is present.";
    case kAudioNoMemory:
        return "Unable to allocate memory.";
    case kAudioInvalidParam:
        return "An invalid parameter was passed.";
    case kAudioBadFormat:
        return "The device does not support this format.";
    default:
        return "Unknown error.";
    }
}
