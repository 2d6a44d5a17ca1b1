#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class CAudioFileHeader;
class CIniCache;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Segment": the 100 segments of a video file's header in a list, as a picker (choose the
// segment to play) or as an editor (name and time them while choosing). Row 0 is always the whole
// file, "Entire File", and never editable. The caller sets the heading, the editable flag, the
// selected index and the header, runs it and reads m_nSelected after OK; an editor changes the
// header's segments, which the caller then writes back. Give it a header of the caller's own,
// not one that others share.
class CSegmentDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 628;
    static constexpr int kRows = 100;
    static constexpr const char* kWidthSection = "Segment Dialog Columns";
    static constexpr std::array<int, 6> kDefaultWidths = {50, 180, 180, 180, 0, 0};

    CSegmentDlg(QWidget* pParent, CIniCache* pSettings);

    std::string m_strHeading;
    bool m_bEditable = false;
    int m_nSelected = 0;
    CAudioFileHeader* m_pHeader = nullptr;
    // Drops the file's entry from the program's header cache, so that the next look-up reads
    // what the dialog leaves in the file.
    std::function<void(const std::string& path)> DropFromCache;

    int DoModal();
    // What the clipboard fields hold when the dialog opens.
    void SetClipboard(const std::string& name, const std::string& start, const std::string& end)
    {
        m_strClipName = name;
        m_strClipStart = start;
        m_strClipEnd = end;
    }

    QLabel* m_pHeadingLabel = nullptr;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pEnd = nullptr;
    QLineEdit* m_pClipName = nullptr;
    QLineEdit* m_pClipStart = nullptr;
    QLineEdit* m_pClipEnd = nullptr;
    QPushButton* m_pCopy = nullptr;
    QPushButton* m_pPaste = nullptr;

    // The handlers, also driven by tests.
    void OnInitDialog();
    void OnClickRow(int nRow);
    void OnNameChanged();
    void OnStartChanged();
    void OnEndChanged();
    void OnCopy();
    void OnPaste();
    void OnOK();

    std::array<int, 6> m_nColumnWidth = kDefaultWidths;
    int m_nFirstFrame = 0;
    int m_nLastFrame = 0;

private:
    void FillRow(int nRow);
    void ShowSelected();
    bool RowIsEmpty(int nRow) const;
    int Rate() const;
    std::string FullTime(int64_t ms) const;

    CIniCache* m_pSettings;
    int m_nMark = 0;
    bool m_bFilling = false;
    std::string m_strClipName;
    std::string m_strClipStart;
    std::string m_strClipEnd;
};
