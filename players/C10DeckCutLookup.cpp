/*
 * Turns an operator's choice or a script file into cut names and headers for the decks. ChooseCut
 * runs the chooser, puts the pick to AskRotationEngine and hands back the playable cut, with the
 * picked name beside it when that stands for a rotation; LoadDeck takes the two as file and
 * source. GetCutHeader reads a header through the cache, and ReadScriptEntries takes a numbered
 * range of bracketed names from a text file.
 */
#include "players/C10DeckModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/files/CFTPFile.h"
#include "core/PathText.h"
#include "players/TenDeckText.h"

int C10DeckModel::ChooseCut(std::string& strFile, std::string& strRotation, int* pFound, HeaderPtr* pHeader,
                            int bAdvance)
{
    Repaint();
    CUT_CHOICE_REQUEST request;
    request.strPrompt = "Please select the sound file to load:";
    request.strSettingsName = "10DeckLoadDlg";
    request.strFileTypes = m_services.strAudioFileTypes;
    request.StartAt(strRotation.empty() ? strFile : strRotation, m_services.strDefaultPlayPath, false);
    // Both failure paths end here, so a caller that gets 0 is not left with an old rotation name
    // or header.
    const auto nothing = [&] {
        strRotation.clear();
        if (pHeader)
            pHeader->reset();
        return 0;
    };
    if (!m_services.RunChooser || !m_services.RunChooser(request))
    {
        strFile.clear();
        return nothing();
    }
    const std::string choice = request.strFolder + request.strName;
    const ROTATION_ANSWER answer = AskRotationEngine(choice, true, bAdvance != 0);
    // The chooser's found flag is "the file exists", not "a playable cut came back": a chosen cut
    // outside its dates must still warn and be taken, which needs the flag set for it.
    if (pFound)
        *pFound = answer.nExists;
    if (answer.nInvalid && answer.nExists)
        Message(DateWarning(answer.pHeader), "Warning", MessageIcon::Exclamation);
    if (!answer.pHeader)
    {
        Message("Can't find a playable file.\nNothing will be loaded.", "Error", MessageIcon::Error);
        // The engine's name is still handed back here, while a cancelled chooser empties strFile.
        strFile = answer.strCut;
        return nothing();
    }
    const size_t nSlash = choice.find_last_of("\\/");
    const size_t nDot = choice.rfind('.');
    // A dot counts only after the last slash: in C:\v1.2\SPOT it belongs to the folder, so SPOT
    // has no extension.
    const bool bHasExtension = nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash);
    std::string rotation = choice;
    if (bHasExtension)
    {
        if (CompareNoCase(choice, answer.strCut) == 0)
            rotation.clear();
    }
    else
    {
        const size_t nCutSlash = answer.strCut.find_last_of("\\/");
        const size_t nCutDot = answer.strCut.rfind('.');
        const std::string cutBase = nCutDot != std::string::npos && (nCutSlash == std::string::npos || nCutDot > nCutSlash)
                                        ? answer.strCut.substr(0, nCutDot)
                                        : answer.strCut;
        // Choosing SPOT and getting SPOT.wav is a plain cut, so the rotation is emptied; getting
        // SPOT3.wav keeps SPOT as the rotation to ask again.
        if (CompareNoCase(choice, cutBase) == 0)
            rotation.clear();
    }
    strFile = answer.strCut;
    strRotation = rotation;
    if (pHeader)
        *pHeader = answer.pHeader;
    return 1;
}

C10DeckModel::HeaderPtr C10DeckModel::GetCutHeader(const std::string& file, int nMaxAgeMs)
{
    CAudioFileHeaderCache* pCache = m_services.pHeaderCache;
    if (!pCache || file.empty())
        return nullptr;
    HeaderPtr header;
    if (m_services.bPlayFromTempPathOnAir)
        header = pCache->GetHeader(m_services.strAudioTempPathOnAir + TenDeckDisplayName(file), nMaxAgeMs);
    if (!header)
        header = pCache->GetHeader(file, nMaxAgeMs);
    // A missing temp copy can give an empty header rather than null, which passes the test above;
    // its zero length sends the lookup to the file itself.
    if (!header || header->LengthInMS == 0)
        header = pCache->GetHeader(file, nMaxAgeMs);
    return header;
}

void C10DeckModel::ReadScriptEntries(const std::string& scriptFile, int nFirst, int nLast,
                                     std::vector<std::string>& entries)
{
    entries.clear();
    CFTPFile file;
    if (!file.Open(scriptFile, CFile::modeRead | CFile::shareDenyNone))
        return;
    int nNumber = 0;
    std::string line;
    while (file.ReadString(line))
    {
        const size_t nOpen = line.find_first_of("[{");
        const size_t nClose = line.find_first_of("]}");
        if (nOpen == std::string::npos || nClose == std::string::npos || nClose < nOpen)
            continue;
        std::string entry = line.substr(nOpen + 1, nClose - nOpen - 1);
        const size_t nStart = entry.find_first_not_of(" \t\r\n");
        if (nStart == std::string::npos)
            continue;
        entry.erase(0, nStart);
        // The search starts at the second character, so a leading dot is not taken for an
        // extension; [ SPOT1] becomes SPOT1.wav.
        if (entry.find('.', 1) == std::string::npos)
            entry += ".wav";
        // Blank brackets are not counted. With nFirst 11 and nLast 20, ten entries are passed over
        // and reading stops after the twentieth.
        ++nNumber;
        if (nNumber >= nFirst)
            entries.push_back(entry);
        if (nNumber >= nLast)
            break;
    }
    file.Close();
}
