#pragma once

#include <string>

class QWidget;

// The list the quick search jumps in (the media log's list of cuts).
class IQuickSearchOwner
{
public:
    enum SearchField
    {
        kFileName = 0,
        kDescription = 1,
        kArtistOrCompany = 2,
    };

    virtual ~IQuickSearchOwner() = default;
    // Makes the first row whose field begins with the text (letter case ignored) the current,
    // selected row; with no match the current row stays.
    virtual void SelectMatchingItems(const std::string& text, int nField) = 0;
    // The file name of the current row.
    virtual std::string GetCurrentFileName() const = 0;
    // The list's window, at whose lower right corner the search box stands.
    virtual QWidget* GetWindow() const = 0;
};
