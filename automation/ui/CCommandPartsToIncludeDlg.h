#pragma once

#include <QDialog>

#include <string>

class CIniCache;
class QCheckBox;
class QLineEdit;
struct LINE_PARTS;

// "Command Parts To Include": which parts of playlist lines go into a deck's printout or CSV
// file, remembered per use under the section the caller names. Opening reads every key with its
// default (writing missing ones); OK writes them all back; Cancel writes nothing.
class CCommandPartsToIncludeDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 712;

    explicit CCommandPartsToIncludeDlg(CIniCache* pSettings, QWidget* pParent = nullptr);

    // Reads the section and runs the dialog; 1 on OK, after which the members hold the choice.
    int DoModal();
    // The include members as the deck's line parts.
    LINE_PARTS Parts() const;

    // A check box or edit by its control id; null for another id.
    QCheckBox* Check(int nId) const;
    QLineEdit* Edit(int nId) const;

    std::string m_strSection;
    bool m_bIncludeStartTime = false;
    bool m_bIncludeEndTime = false;
    bool m_bIncludeCommandName = false;
    bool m_bIncludeParameters = false;
    int m_nMaxCharsParameters = 0;
    bool m_bIncludeDescription = false;
    int m_nMaxCharsDescription = 0;
    bool m_bIncludeOutcue = false;
    int m_nMaxCharsOutcue = 0;
    bool m_bIncludeArtist = false;
    int m_nMaxCharsArtist = 0;
    bool m_bIncludeStartDate = false;
    bool m_bIncludeStopDate = false;
    bool m_bIncludeIntroTime = false;
    bool m_bIncludeIntroType = false;
    bool m_bIncludeOutroTime = false;
    bool m_bIncludeOutroType = false;
    bool m_bIncludeStatus = false;
    int m_nMaxCharsStatus = 0;
    bool m_bIncludeLength = false;
    bool m_bPadFields = false;
    std::string m_strCommandNameValue;

    // Reads every key of the section (missing keys are written with their defaults), and writes
    // every key back.
    void Load();
    void Store();

public:
    void accept() override;

private:
    void FillControls();
    void ReadControls();

    CIniCache* m_pSettings;
};
