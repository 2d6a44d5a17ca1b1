/*
 * Starts the program in a chosen layout and main window size, after which a test can measure the
 * work area and the one window opened in it, and put both into its messages.
 */
#include "WorkAreaFixture.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVAppUserSettings.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QScreen>

std::vector<WorkAreaFixture::LAYOUT_CASE> WorkAreaFixture::LayoutCases()
{
    return {{"Classic", 300}, {"Standard", 300}, {"Classic", 60}, {"Standard", 60}};
}

std::string WorkAreaFixture::LayoutCaseName(const ::testing::TestParamInfo<LAYOUT_CASE>& info)
{
    return std::string(info.param.mode) + (info.param.nMainPercent > 100 ? "RoomyWorkArea" : "SmallWorkArea");
}

bool WorkAreaFixture::StartSized(const char* mode, int nMainPercent)
{
    // Stored before the start, so that the program comes up in this layout.
    PutUserSetting(kUserSettingsSection, "Mode", mode);
    if (!Start())
        return false;
    Frame().showNormal();
    // Multiplied before it is divided: 60 percent of a 1920x1080 screen gives 1152x648.
    Frame().resize(Frame().screen()->size() * nMainPercent / 100);
    // Lets the resize reach the work area before a test measures it.
    QCoreApplication::processEvents();
    return true;
}

QRect WorkAreaFixture::WorkArea() const
{
    return Frame().GetMdiArea()->viewport()->rect();
}

QWidget* WorkAreaFixture::OnlyFrame(const CMultiDocTemplate* pTemplate)
{
    const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
    return frames.size() == 1 ? frames.front() : nullptr;
}

std::string WorkAreaFixture::Text(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string WorkAreaFixture::Text(const QRect& rect)
{
    return Text(rect.size()) + "+" + std::to_string(rect.x()) + "+" + std::to_string(rect.y());
}
