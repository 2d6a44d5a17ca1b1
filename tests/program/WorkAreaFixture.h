#pragma once

#include "ProgramFixture.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class CMultiDocTemplate;

// The program started in a layout with its main window at a size against the screen's, for tests
// of how a window opened from the menus takes its place in the main window's work area.
class WorkAreaFixture : public ProgramFixture
{
public:
    // A layout ("Classic" or "Standard") and the main window's size against the screen's, in
    // percent: over 100 the work area has room for a window's whole contents, under it not.
    struct LAYOUT_CASE
    {
        const char* mode;
        int nMainPercent;
    };
    // Both layouts, each with a roomy and a small work area.
    static std::vector<LAYOUT_CASE> LayoutCases();
    static std::string LayoutCaseName(const ::testing::TestParamInfo<LAYOUT_CASE>& info);

protected:
    // Starts the program in the layout, its main window shown at that size; false when start-up
    // ended it.
    bool StartSized(const char* mode, int nMainPercent);
    QRect WorkArea() const;
    // The template's one open window; null when none or more are open.
    static QWidget* OnlyFrame(const CMultiDocTemplate* pTemplate);

    // "WxH" and "WxH+X+Y", for the tests' messages.
    static std::string Text(const QSize& size);
    static std::string Text(const QRect& rect);
};
