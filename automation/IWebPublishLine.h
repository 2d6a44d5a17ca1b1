#pragma once

#include <cstdint>
#include <string>

// What the web-log import sets on a Web Publish line (kTypeWebPublish) it places: the file to
// publish, the capture alias it goes to and the command code (1 "Replace", 3 "Replace Text
// Only", 4 "Add Unique"). The Web Publish line's class implements it.
class IWebPublishLine
{
public:
    enum
    {
        kReplace = 1,
        kReplaceTextOnly = 3,
        kAddUnique = 4,
    };

    virtual ~IWebPublishLine() = default;
    virtual void SetWebPublish(const std::string& fileName, const std::string& alias, uint8_t nCommandCode) = 0;
};
