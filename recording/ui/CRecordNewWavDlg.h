/*
 * Declares the record dialog and the options it is opened with. The caller passes the recorder's
 * services and a filled RECORD_NEW_WAV_OPTIONS to the constructor, may preset a name, and calls
 * DoModal. After IDOK the getters read the result from the recorder inside the dialog, so they can
 * be used only while the dialog object exists.
 */
#pragma once

#include "recording/RecordNewCart.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough because the class holds only pointers to these types; the source
// file includes them in full.
class CDateEdit;
class CTimeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the record dialog offers, from the application's settings and lists.
struct RECORD_NEW_WAV_OPTIONS
{
    std::vector<std::string> categoryNames;
    std::vector<std::string> statusNames;
    std::string strCategory = "None";
    std::string strStatus = "None";
    // NewCartTypeFromSetting turns this number into the type selected at the opening.
    int nRadioButton = 0;
    // Handed to InitialNewCartMetadata together with the time of opening.
    int nStopDateIncrement = 7;
    bool bCheckOverwriteBox = false;
    // Enables the Select Folder button. ChooseFolder has to be set as well for a click to do
    // anything.
    bool bAdvancedNavigation = false;
    // One line per cart alias range; AssignCart hands out the next file of a range.
    std::vector<std::string> cartAliasLines;
    // nIndex is the position in cartAliasLines, or -1 when no line is chosen. True means that name
    // and folder are filled. Without this callback Assign Cart does nothing.
    std::function<bool(int nIndex, std::string& name, std::string& folder)> AssignCart;
    // The folder chooser, started on a folder: the folder chosen, or none on Cancel.
    std::function<std::optional<std::string>(const std::string& start)> ChooseFolder;
    // Optional; the Help button does nothing without it.
    std::function<void(const std::string& topic)> ShowHelp;
};

// Dialog 397 "Record": where the new cut goes, its name, type and metadata. The making of the
// file is CRecordNewCart's; the dialog shows its list and passes the controls to it.
class CRecordNewWavDlg : public QDialog
{
    Q_OBJECT

public:
    // These numbers tell the controls apart, so no two controls of the dialog may share one.
    static constexpr int IDD = 397;
    static constexpr int IDC_FILENAME = 4290;
    static constexpr int IDC_CART_ALIASES = 2475;
    static constexpr int IDC_ASSIGN_CART = 4126;
    static constexpr int IDC_AUDIO = 1663;
    static constexpr int IDC_PICTURE = 1513;
    static constexpr int IDC_VIDEO = 1662;
    static constexpr int IDC_ANNOUNCEMENT = 1664;
    static constexpr int IDC_OVERWRITE = 1387;
    static constexpr int IDC_FOLDER_DISPLAY = 1326;
    static constexpr int IDC_SELECT_FOLDER = 2494;
    static constexpr int IDC_FOLDERS = 1295;
    static constexpr int IDC_HOME = 1298;
    static constexpr int IDC_NAV_DOWN = 4190;
    static constexpr int IDC_NAV_UP = 4191;
    static constexpr int IDC_SAVED_BY = 1008;
    static constexpr int IDC_CATEGORY = 1184;
    static constexpr int IDC_STATUS = 1185;
    static constexpr int IDC_DESCRIPTION = 1003;
    static constexpr int IDC_OUTCUE = 1004;
    static constexpr int IDC_ARTIST = 1007;
    static constexpr int IDC_START_DATE = 1041;
    static constexpr int IDC_START_TIME = 1043;
    static constexpr int IDC_RESET_START = 2148;
    static constexpr int IDC_STOP_DATE = 1042;
    static constexpr int IDC_STOP_TIME = 1044;
    static constexpr int IDC_RESET_STOP = 2149;
    static constexpr int IDC_LAST_PLAYED = 1186;
    static constexpr int IDC_TIMES_PLAYED = 1187;
    static constexpr int IDC_OUTRO_TIME = 1009;
    static constexpr int IDC_INTRO_TIME = 1010;
    static constexpr int IDC_OUTRO_FADE = 1011;
    static constexpr int IDC_INTRO_FADE = 1012;
    static constexpr int IDC_TAG1 = 1015;
    static constexpr int IDC_HELP = 1522;

    CRecordNewWavDlg(RECORD_NEW_CART_SERVICES services, RECORD_NEW_WAV_OPTIONS options, const std::string& initialFolder,
                     QWidget* pParent = nullptr);

    // The name put into the name box when the dialog opens.
    void SetFixedTargetPath(const std::string& fileName);
    int DoModal();
    // False when the dialog cannot open (no custom folders).
    bool OnInitDialog();

    // Read after IDOK.
    const std::string& GetNewFilePath() const { return m_recorder.GetNewFilePath(); }
    // Returns a new string, built at each call by AppendBackslash, while the two path getters
    // beside it return references into the recorder.
    std::string GetTargetFolder() const;
    const std::string& GetAliasForm() const { return m_recorder.GetAliasForm(); }
    bool IsAnnouncement() const { return m_recorder.m_type == NewCartType::Announcement; }

    // Changes made through this reference appear in the dialog only when ShowFolders or
    // ShowMetadata runs next.
    CRecordNewCart& Recorder() { return m_recorder; }

public slots:
    void OnOK();
    void OnHome();
    void OnNavigateDown();
    void OnNavigateUp();
    void OnSelectFolder();
    void OnAssignCart();
    void OnFolderDoubleClicked();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void BuildControls();
    void OnFolderRowChanged(int nRow);
    void SetMediaType(NewCartType type);
    void ReadControls();
    void ShowMetadata();
    void ShowFolders();

    CRecordNewCart m_recorder;
    RECORD_NEW_WAV_OPTIONS m_options;
    // The clock from the services, called once at each opening.
    std::function<NEW_CART_TIME()> m_now;
    std::string m_strUserName;
    std::string m_strPresetName;
    // Kept apart from the name, so that an empty preset name still counts as one.
    bool m_bNamePreset = false;

    // BuildControls sets the control pointers during construction. The widgets belong to the
    // dialog through Qt's parent rule, so nothing here deletes them.
    QLineEdit* m_pFileName;
    QComboBox* m_pCartAliases;
    QRadioButton* m_pAudio;
    QRadioButton* m_pPicture;
    QRadioButton* m_pVideo;
    QRadioButton* m_pAnnouncement;
    QCheckBox* m_pOverwrite;
    QLabel* m_pFolderDisplay;
    QPushButton* m_pSelectFolder;
    QListWidget* m_pFolders;
    QLineEdit* m_pSavedBy;
    QComboBox* m_pCategory;
    QComboBox* m_pStatus;
    QLineEdit* m_pDescription;
    QLineEdit* m_pOutcue;
    QLineEdit* m_pArtist;
    CDateEdit* m_pStartDate;
    CTimeEdit* m_pStartTime;
    CDateEdit* m_pStopDate;
    CTimeEdit* m_pStopTime;
    CDateEdit* m_pLastPlayed;
    QLineEdit* m_pTimesPlayed;
    QLineEdit* m_pOutroTime;
    QLineEdit* m_pIntroTime;
    QComboBox* m_pOutroFade;
    QComboBox* m_pIntroFade;
    QPlainTextEdit* m_pTag1;
    // The fields that are turned off for a picture or a video; the pointers are borrowed from the
    // members above.
    std::vector<QWidget*> m_metadataControls;
};
