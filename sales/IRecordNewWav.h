#pragma once

#include <string>

// The new-recording dialog of the recording tools, as the sales module runs it.
class IRecordNewWav
{
public:
    virtual ~IRecordNewWav() = default;

    // Runs the dialog modally from the start folder (empty: its own default) with its two option
    // flags and the proposed file name. 1 on OK, when a new audio file exists: then the chosen
    // folder (ending with a separator) and the created file's full path are filled.
    virtual int Run(const std::string& startFolder, int flag1, int flag2, const std::string& proposedName,
                    std::string& chosenFolder, std::string& createdPath) = 0;
};
