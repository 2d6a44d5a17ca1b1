#pragma once

#include <string>
#include <vector>

// Every LF as CR LF, as the story files are written.
std::string ExpandLineFeeds(const std::string& text);

// The names in brackets in a story's text, in order: trimmed, empty ones skipped; a name
// without an extension gets ".wav", one without a folder the default play folder in front.
std::vector<std::string> ExtractBracketedNames(const std::string& text, const std::string& defaultPlayPath);
