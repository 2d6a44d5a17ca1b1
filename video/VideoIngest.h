#pragma once

#include "audio/AudioMetadataSettings.h"
#include "platform/CTime.h"

#include <memory>
#include <string>
#include <vector>

class CAudioFileHeader;
struct NM_PLACE_HOLDER;
struct NM_RUN_DOWN;

// The ways the ingest dialog can end an ingest; they become the job's bare mode word.
enum : int
{
    kIngestAndUpdate = 2686,
    kIngestNoUpdate = 2687,
    kIngestAllFiles = 2688,
    kIngestToPlaceHolder = 2689,
};

// Newsroom systems, as [MOS] "Provider" and "Ingest MOS Provider" number them.
enum : int
{
    kIngestMosNone = 0,
    kIngestMosNewsMaker = 1,
    kIngestMosRundownCreator = 2,
    kIngestMosRossMos = 3,
};

// What the ingest takes from the program's settings; filled by the application each time.
struct INGEST_SETTINGS
{
    std::string strJobFile;        // [Ingest] "DatFilename"
    std::string strOutputTable;    // the "Ingest32.dat" output-path table
    std::string strHomeFolder;     // ends with a separator; the ingest program lies here
    std::string strProgramName = "Tallwick.exe";
    bool bTVMode = false;
    int nVideoMode = 0;
    int nNewsroomProvider = 0;     // [MOS] "Provider"
    int nIngestMosProvider = 0;    // [MOS] "Ingest MOS Provider"
    bool bBatchRequiresNewMetadata = false;
    bool bSingleRequiresNewMetadata = false;
    std::string strNewsMakerServer, strNewsMakerUser, strNewsMakerPassword, strNewsMakerDescription,
        strNewsMakerDomain;
    std::string strPlaceHolderPrefix; // [NewsMaker] "Place Holder Prefix To Delete"
    int nStradisStandard = -1;
    int nGrabFrameShotProvider = 0;
    std::string strGrabFrameShotExe;
    int nGrabFrameShot = 0;
    int nGrabFrameShotHeight = 0;
    int nGrabFrameShotWidth = 0;
    std::string strMosId, strNcsId;
    bool bSendMosBeforeIngesting = false;
    bool bIngestSendsMosViaQV = false;
    std::string strCommandServerAddress = "127.0.0.1";
    int nCommandServerPort = 60500;
    AUDIO_METADATA_SETTINGS metadata;
};

// Everything one job file carries besides the settings.
struct INGEST_JOB
{
    std::string strSourceFolder;
    std::string strSourceName;
    std::vector<std::string> outputFolders;
    std::string strDestinationName;
    int nMode = kIngestAndUpdate;
    std::string strReportFile;
    std::string strNewsroomFileId;
    bool bDeleteSourceWhenDone = true;
    bool bPrescan = false;
    int nMessageId = 0;
    std::string strRoId, strStoryId, strObjId, strMosAbstract;
    std::string strMosStatus = "NEW";
};

// A file name typed or chosen for the ingest: trimmed, with ":", ",", "/" and "\" as "_".
std::string CleanIngestFileName(const std::string& name);
// "<source without its last 4 characters>_<placeholder name less the prefix>.mpg".
std::string PlaceHolderDestinationName(const std::string& sourceName, const std::string& placeHolderName,
                                       const std::string& prefix);
// "<source up to its last .>_YYYY_MM_DD__hh_mm_ss".
std::string NewsroomFileId(const std::string& sourceName, const CTime& time);
// The weekday's report file under the home folder's "USERS\Ingest_Logs\".
std::string IngestReportFile(const std::string& homeFolder, const CTime& time);
// The output folders listed for the alias whose source folder equals the folder (letter case
// ignored); empty when the table or the alias is missing.
std::vector<std::string> GetIngestOutputPaths(const std::string& tableFile, const std::string& folder);

// Writes the job file, created owner-only; the header gives the metadata block. False when it
// cannot be opened or written.
bool WriteIngestJobFile(const INGEST_SETTINGS& settings, const INGEST_JOB& job, CAudioFileHeader& header);

// What the ingest command needs of the program: its dialogs, the newsroom link, the MOS queues
// and the message counter. The application supplies the real ones; tests their own.
class IIngestHost
{
public:
    virtual ~IIngestHost() = default;
    virtual CTime Now() = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // The file chooser: folder in and out, name out.
    virtual bool ChooseSourceFile(const std::string& fileTypes, std::string& folder, std::string& name) = 0;
    // The custom folder picker on the ingest aliases: the chosen folder out.
    virtual bool ChooseDestination(const std::string& initialFolder, std::string& folder) = 0;
    // The ingest dialog: its closing button.
    virtual int RunIngestDialog(const std::string& fromText, const std::string& toText) = 0;
    virtual bool ReadPrescan() = 0;
    virtual void StoreIngestFromPath(const std::string& folder) = 0;
    // The metadata editor in its ingest mode (2 or 3) on the header; the file name in and out.
    virtual bool EditMetadata(CAudioFileHeader& header, const std::string& sourceFolder,
                              const std::string& outputFolder, std::string& fileName, int nMode) = 0;
    // Newsroom: the NewsMaker events and login, and the rundown and placeholder pickers over the
    // lists the link keeps.
    virtual void PollNewsMakerEvents() {}
    virtual void PrepareRundowns() {}
    virtual const NM_RUN_DOWN* PickRundown() = 0;
    virtual const NM_PLACE_HOLDER* PickPlaceHolder(const NM_RUN_DOWN& rundown, const std::string& caption) = 0;
    virtual void QueueMosMessage(const std::string& body) = 0;
    virtual void QueueNcsMessage(const std::string& body) = 0;
    // [ROSS MOS] "Message ID" raised by one and stored; the new number, or 0 when it could not be
    // stored.
    virtual int TakeMessageId() = 0;
    // Starts the program with its arguments, without a shell; false when it cannot start.
    virtual bool StartProgram(const std::vector<std::string>& args) = 0;
};

// The ingest command: prepares one video file for the outside ingest program and starts it.
// The chooser folder and the last destination are kept between commands.
class CVideoIngest
{
public:
    CVideoIngest(IIngestHost& host, INGEST_SETTINGS settings, std::string ingestFromPath);

    // Runs the command; true when the ingest program was started.
    bool IngestVideoFile(bool bDeleteSourceWhenDone);

    const std::string& IngestFromPath() const { return m_strIngestFromPath; }
    const std::string& DestinationPath() const { return m_strDestinationPath; }
    const std::shared_ptr<CAudioFileHeader>& Header() const { return m_pHeader; }
    void SetSettings(INGEST_SETTINGS settings) { m_settings = std::move(settings); }

private:
    IIngestHost& m_host;
    INGEST_SETTINGS m_settings;
    std::string m_strIngestFromPath;
    std::string m_strDestinationPath;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
};
