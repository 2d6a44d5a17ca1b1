#pragma once

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CMultiDocTemplate;
class CPersisIniMDIChildWnd;
class QMdiArea;

// The application's document templates and the MDI area their windows open in (the main
// frame's, or a test's).
class CDocManager
{
public:
    CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;
    ~CDocManager();

    void SetMdiArea(QMdiArea* pMdiArea);
    QMdiArea* GetMdiArea() const;
    // The active frame of the MDI area when it is a document frame.
    CPersisIniMDIChildWnd* GetActiveFrame() const;

    CMultiDocTemplate* AddDocTemplate(std::unique_ptr<CMultiDocTemplate> pTemplate);
    const std::vector<std::unique_ptr<CMultiDocTemplate>>& GetTemplates() const { return m_templates; }
    void RemoveAllTemplates();

    // Opens a file through the templates as the platform does: a document already open from it
    // is activated; otherwise the first template whose file extension matches opens it, or the
    // first template of all when none matches.
    CDocument* OpenDocumentFile(const std::string& path);

private:
    std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
    struct Area;
    std::unique_ptr<Area> m_pArea;
};
