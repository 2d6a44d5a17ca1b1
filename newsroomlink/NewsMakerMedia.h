#pragma once

#include <string>

// The file a NewsMaker item's media text names: the element's content, after the rest of its
// start tag that the text begins with. Empty when the text holds no end of that tag.
std::string NewsMakerMediaPath(const std::string& media);
