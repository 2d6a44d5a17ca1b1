#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CAudioFileHeader;

// The program-wide rotation engine, as the play engine asks it for the next file of a rotation.
class IPlayRotationEngine
{
public:
    virtual ~IPlayRotationEngine() = default;
    // Non-zero with the path and header of the next playable file of the rotation as of the
    // tick now; 0 when no file qualifies.
    virtual int GetNextFile(const std::string& rotationPath, uint64_t now, std::string& path,
                            std::shared_ptr<CAudioFileHeader>& header) = 0;
};
