#pragma once

class CAudioFileHeader;

// The now-playing output's HD Radio program-service data sender. Every device channel hands it
// the header of each cut it opens for playback; it decides by its own settings whether to send
// anything. Called on the user-interface thread.
class IHdRadioPsdSender
{
public:
    virtual ~IHdRadioPsdSender() = default;
    virtual void SendHdRadioPsd(const CAudioFileHeader& header) = 0;
};
