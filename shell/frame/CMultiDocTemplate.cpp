/*
 * Opens documents of one kind by creating a document, a frame and a view from registered class
 * names and wiring them together. The open list owns each document, while the frame belongs to the
 * MDI area and the view to its frame. Destroying a frame therefore ends its document: the signal
 * connected on opening removes the list entry. A document enters the list only after it has
 * loaded, so lookups never return a failed one. Slots separately remember the last frame opened
 * for each slot number.
 */
#include "shell/frame/CMultiDocTemplate.h"

#include "shell/frame/CDocManager.h"
#include "shell/frame/CDocument.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "core/PathText.h"

#include <QMdiArea>

#include <algorithm>

CMultiDocTemplate::CMultiDocTemplate(int nResource, std::string docString, std::string documentClass,
                                     std::string frameClass, std::string viewClass)
    : m_nResource(nResource), m_strDocString(std::move(docString)), m_strDocumentClass(std::move(documentClass)),
      m_strFrameClass(std::move(frameClass)), m_strViewClass(std::move(viewClass))
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Frames outlive the template only at teardown: they keep their windows but lose the
    // documents, which go with the template.
    for (OPEN_DOCUMENT& open : m_open)
    {
        if (!open.pFrame)
            continue;
        // Without this, a frame destroyed later could call back into a template whose list is
        // already being torn down.
        disconnect(open.pFrame, nullptr, this, nullptr);
        // The loop walks a copy, so a view leaving the document's own list while it is detached
        // cannot upset the iteration.
        for (CView* pView : std::vector<CView*>(open.pDocument->GetViews()))
            pView->SetDocument(nullptr);
    }
}

// The string holds parts separated by line breaks, counted from 0. For "A\nB\nC" and index 1 the
// start moves to 2 and the result is "B". Too few parts give an empty string, and the last part
// runs to the end of the text.
std::string CMultiDocTemplate::GetDocString(DocStringIndex index) const
{
    size_t start = 0;
    for (int i = 0; i < index; ++i)
    {
        start = m_strDocString.find('\n', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    return m_strDocString.substr(start, m_strDocString.find('\n', start) - start);
}

bool CMultiDocTemplate::CanCreate() const
{
    return CRuntimeClass<CDocument>::IsRegistered(m_strDocumentClass) &&
           CRuntimeClass<CPersisIniMDIChildWnd>::IsRegistered(m_strFrameClass) &&
           CRuntimeClass<CView>::IsRegistered(m_strViewClass);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const std::string& path, bool bMakeVisible)
{
    QMdiArea* pArea = m_pDocManager ? m_pDocManager->GetMdiArea() : nullptr;
    // All three class names are checked before anything is created, so an unregistered one leaves
    // no half-built window.
    if (!pArea || !CanCreate())
        return nullptr;
    std::unique_ptr<CDocument> pDocument = CRuntimeClass<CDocument>::CreateObject(m_strDocumentClass);
    std::unique_ptr<CPersisIniMDIChildWnd> pFrame = CRuntimeClass<CPersisIniMDIChildWnd>::CreateObject(m_strFrameClass);
    std::unique_ptr<CView> pView = CRuntimeClass<CView>::CreateObject(m_strViewClass);
    if (!pDocument || !pFrame || !pView)
        return nullptr;

    // The document stays with its unique_ptr until it is listed, so an early return frees it. The
    // view and frame are released because setWidget and addSubWindow take them over.
    CDocument* pDoc = pDocument.get();
    pDoc->m_pDocTemplate = this;
    pView->SetDocument(pDoc);
    CView* pNewView = pView.get();
    pFrame->setWidget(pView.release());
    pFrame->PreCreateWindow();
    CPersisIniMDIChildWnd* pNewFrame = pFrame.release();
    pArea->addSubWindow(pNewFrame);
    pNewFrame->OnCreate();

    const bool bOpened = path.empty() ? pDoc->OnNewDocument() : pDoc->OnOpenDocument(path);
    if (!bOpened)
    {
        // The view lets go of the document before the frame is deleted with it; the document
        // itself is freed last, on return.
        pNewView->SetDocument(nullptr);
        delete pNewFrame;
        return nullptr;
    }
    if (!path.empty())
        pDoc->SetPathName(path);
    // Only an empty title is filled in, so one already set during opening is kept.
    if (pDoc->GetTitle().empty())
        pDoc->SetTitle(path.empty() ? GetDocString(docName) : GetFileNameFromPath(path));
    pNewFrame->setWindowTitle(QString::fromStdString(pDoc->GetTitle()));

    m_open.push_back({std::move(pDocument), pNewFrame});
    // The captured pointer serves only as the key for finding the list entry.
    connect(pNewFrame, &QObject::destroyed, this, [this, pDoc] { FrameDestroyed(pDoc); });
    // Without a chooser the frame's screen number is its slot.
    const int nSlot = m_slotChooser ? m_slotChooser(*pNewFrame) : pNewFrame->GetScreen();
    SetSlot(nSlot, pNewFrame);

    pNewView->OnInitialUpdate();
    pNewFrame->KeepCloseKeysInside();
    if (bMakeVisible)
    {
        pNewFrame->show();
        pArea->setActiveSubWindow(pNewFrame);
    }
    return pDoc;
}

// Erasing the entry also deletes the document, so pointers handed out by OpenDocumentFile or
// GetDocuments are dead from here on.
void CMultiDocTemplate::FrameDestroyed(CDocument* pDocument)
{
    std::erase_if(m_open, [pDocument](const OPEN_DOCUMENT& open) { return open.pDocument.get() == pDocument; });
}

std::vector<CDocument*> CMultiDocTemplate::GetDocuments() const
{
    std::vector<CDocument*> documents;
    for (const OPEN_DOCUMENT& open : m_open)
        documents.push_back(open.pDocument.get());
    return documents;
}

CPersisIniMDIChildWnd* CMultiDocTemplate::GetFrame(const CDocument* pDocument) const
{
    for (const OPEN_DOCUMENT& open : m_open)
        if (open.pDocument.get() == pDocument)
            return open.pFrame;
    return nullptr;
}

std::vector<CPersisIniMDIChildWnd*> CMultiDocTemplate::GetFrames() const
{
    std::vector<CPersisIniMDIChildWnd*> frames;
    for (const OPEN_DOCUMENT& open : m_open)
        if (open.pFrame)
            frames.push_back(open.pFrame);
    return frames;
}

CDocument* CMultiDocTemplate::FindDocument(const std::string& path) const
{
    // Case is ignored. An empty path matches nothing, as otherwise it would find any document that
    // has no path yet.
    for (const OPEN_DOCUMENT& open : m_open)
        if (!path.empty() && CompareNoCase(open.pDocument->GetPathName(), path) == 0)
            return open.pDocument.get();
    return nullptr;
}

CPersisIniMDIChildWnd* CMultiDocTemplate::GetSlot(int nSlot) const
{
    return nSlot >= 0 && nSlot < kSlotCount ? m_slots[nSlot].data() : nullptr;
}

// A newer frame replaces the one in the slot, and a number outside 0 to kSlotCount - 1 is ignored,
// so a frame may be open without a slot.
void CMultiDocTemplate::SetSlot(int nSlot, CPersisIniMDIChildWnd* pFrame)
{
    if (nSlot >= 0 && nSlot < kSlotCount)
        m_slots[nSlot] = pFrame;
}
