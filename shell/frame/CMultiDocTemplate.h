#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocManager;
class CDocument;
class CPersisIniMDIChildWnd;

// One application kind: the document, frame and view classes (by name) that make its windows,
// and its resource number, which picks the kind's menu, accelerators, icon and document string.
// It owns the documents it opened; each lives as long as its frame.
//
// Each kind also keeps two window slots, one per screen of the dual-screen layout: a frame
// created here takes the slot its chooser names (its screen unless set otherwise), and a kind
// may claim a slot itself. A slot empties when its frame goes.
class CMultiDocTemplate : public QObject
{
public:
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    static constexpr int kSlotCount = 2;
    using SlotChooser = std::function<int(const CPersisIniMDIChildWnd& frame)>;

    CMultiDocTemplate(int nResource, std::string docString, std::string documentClass, std::string frameClass,
                      std::string viewClass);
    ~CMultiDocTemplate() override;

    int GetResourceId() const { return m_nResource; }
    const std::string& GetDocumentClass() const { return m_strDocumentClass; }
    const std::string& GetFrameClass() const { return m_strFrameClass; }
    const std::string& GetViewClass() const { return m_strViewClass; }
    // One part of the document string ("\nNotepad\nNotepad\nText Files (*.txt)\n.txt\n...").
    std::string GetDocString(DocStringIndex index) const;
    // All three classes are registered, so windows of this kind can open.
    bool CanCreate() const;

    // A new window of this kind: a new document (no path) or the file, in a new frame of the
    // MDI area; shown and activated when bMakeVisible. Null when the kind cannot open one now.
    CDocument* OpenDocumentFile(const std::string& path, bool bMakeVisible = true);

    int GetDocumentCount() const { return static_cast<int>(m_open.size()); }
    std::vector<CDocument*> GetDocuments() const;
    CPersisIniMDIChildWnd* GetFrame(const CDocument* pDocument) const;
    std::vector<CPersisIniMDIChildWnd*> GetFrames() const;
    // The document opened from the path (letter case ignored), or null.
    CDocument* FindDocument(const std::string& path) const;

    CPersisIniMDIChildWnd* GetSlot(int nSlot) const;
    void SetSlot(int nSlot, CPersisIniMDIChildWnd* pFrame);
    void SetSlotChooser(SlotChooser chooser) { m_slotChooser = std::move(chooser); }

private:
    friend class CDocManager;

    struct OPEN_DOCUMENT
    {
        std::unique_ptr<CDocument> pDocument;
        QPointer<CPersisIniMDIChildWnd> pFrame;
    };

    void FrameDestroyed(CDocument* pDocument);

    CDocManager* m_pDocManager = nullptr;
    int m_nResource;
    std::string m_strDocString;
    std::string m_strDocumentClass;
    std::string m_strFrameClass;
    std::string m_strViewClass;
    std::vector<OPEN_DOCUMENT> m_open;
    std::array<QPointer<CPersisIniMDIChildWnd>, kSlotCount> m_slots;
    SlotChooser m_slotChooser;
};
