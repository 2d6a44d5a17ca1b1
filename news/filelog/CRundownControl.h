#pragma once

#include <string>
#include <vector>

// The rundown window's own order of a folder of ".txt" stories: "<folder>/<last component>.ctl",
// one story title a line. Separate from the file log's shared running order.
namespace CRundownControl
{

struct ROW
{
    std::string title;
    // The row's number when it was placed in order; 0 for stories the order file does not name.
    int nData = 0;
};

// The folder is given without a trailing separator.
std::string OrderFilePath(const std::string& folder);
// True when the order file could be read; its lines without their line ends.
bool ReadOrder(const std::string& folder, std::vector<std::string>& names);
// Writes the titles through a temporary file and a rename, CR LF each; false when nothing was written.
bool WriteOrder(const std::string& folder, const std::vector<std::string>& titles);
// The titles of the folder's "*.txt" files (name up to its last dot), in listing order.
std::vector<std::string> ListTitles(const std::string& folder);
// Ordered titles first in the order file's order (matched ignoring case, each at most once); the
// stories it does not name go on top, the last listed at the very top. Without an order file the
// listing order.
std::vector<ROW> FillRows(const std::vector<std::string>& order, const std::vector<std::string>& titles,
                          bool bOrderRead);

} // namespace CRundownControl
