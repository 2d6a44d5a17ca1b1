/*
 * Keeps the document templates and finds the right one to open a file. The templates are owned
 * here and their order counts, as the first match wins and the very first is the fallback. The MDI
 * area is only referred to, and it may be absent: opening a file that is already open then returns
 * its document without activating a window.
 */
#include "shell/frame/CDocManager.h"

#include "shell/frame/CDocument.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "core/PathText.h"

#include <QMdiArea>
#include <QPointer>

// QPointer turns null when the area is destroyed, so GetMdiArea gives null afterwards instead of a
// dangling pointer.
struct CDocManager::Area
{
    QPointer<QMdiArea> pMdiArea;
};

CDocManager::CDocManager() : m_pArea(std::make_unique<Area>())
{
}

// Defined here because destroying the unique_ptr to Area needs the complete type, which the header
// only declares.
CDocManager::~CDocManager() = default;

void CDocManager::SetMdiArea(QMdiArea* pMdiArea)
{
    m_pArea->pMdiArea = pMdiArea;
}

QMdiArea* CDocManager::GetMdiArea() const
{
    return m_pArea->pMdiArea;
}

CPersisIniMDIChildWnd* CDocManager::GetActiveFrame() const
{
    // The current window counts even while the program is not the active application.
    QMdiArea* pArea = GetMdiArea();
    return pArea ? qobject_cast<CPersisIniMDIChildWnd*>(pArea->currentSubWindow()) : nullptr;
}

CMultiDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CMultiDocTemplate> pTemplate)
{
    // The template must not be null. The returned pointer stays valid as the vector grows, since
    // only the unique_ptr moves, and ends with RemoveAllTemplates.
    pTemplate->m_pDocManager = this;
    m_templates.push_back(std::move(pTemplate));
    return m_templates.back().get();
}

void CDocManager::RemoveAllTemplates()
{
    m_templates.clear();
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path)
{
    if (path.empty() || m_templates.empty())
        return nullptr;
    // All templates are searched before any is chosen by extension, so a document opened through
    // the fallback template is found again, not opened twice.
    for (const auto& pTemplate : m_templates)
    {
        if (CDocument* pOpen = pTemplate->FindDocument(path))
        {
            if (CPersisIniMDIChildWnd* pFrame = pTemplate->GetFrame(pOpen); pFrame && GetMdiArea())
                GetMdiArea()->setActiveSubWindow(pFrame);
            return pOpen;
        }
    }
    const std::string name = GetFileNameFromPath(path);
    const size_t dot = name.rfind('.');
    // The extension keeps its dot: "a.b.TXT" gives ".TXT", which matches a template's ".txt". A
    // name without a dot gives an empty extension, which matches no template and goes to the
    // first.
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    CMultiDocTemplate* pChosen = m_templates.front().get();
    for (const auto& pTemplate : m_templates)
    {
        const std::string filterExt = pTemplate->GetDocString(CMultiDocTemplate::filterExt);
        if (!extension.empty() && CompareNoCase(filterExt, extension) == 0)
        {
            pChosen = pTemplate.get();
            break;
        }
    }
    return pChosen->OpenDocumentFile(path, true);
}
