#pragma once

#include <string>
#include <vector>

class CMultiDocTemplate;
class CPersisIniMDIChildWnd;
class CView;

// The data of one window of an application kind: a new empty document or one opened from a
// file. Its template owns it; it lives as long as its frame.
class CDocument
{
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    // Its views may outlive it (a frame deletes its document before its child widgets).
    virtual ~CDocument();

    // A new document; false stops the window from opening.
    virtual bool OnNewDocument() { return true; }
    // A document read from the path; false stops the window from opening.
    virtual bool OnOpenDocument(const std::string& /*path*/) { return true; }
    // The close question of a modified document; false keeps the frame open.
    virtual bool SaveModified() { return true; }
    virtual bool CanCloseFrame(CPersisIniMDIChildWnd* /*pFrame*/) { return SaveModified(); }

    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }
    const std::vector<CView*>& GetViews() const { return m_views; }

private:
    friend class CMultiDocTemplate;
    friend class CView;

    CMultiDocTemplate* m_pDocTemplate = nullptr;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CView*> m_views;
};
