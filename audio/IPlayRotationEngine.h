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
    // The lookup of a person's choice (the chooser, the metadata editor): with
    // bIgnoreValidityDates a cut outside its start and stop dates may be the answer. An engine
    // that does not tell the two apart answers as GetNextFile.
    virtual int GetNextFileForChoice(const std::string& rotationPath, bool bIgnoreValidityDates, uint64_t now,
                                     std::string& path, std::shared_ptr<CAudioFileHeader>& header)
    {
        (void)bIgnoreValidityDates;
        return GetNextFile(rotationPath, now, path, header);
    }
};
