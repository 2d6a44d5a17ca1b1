#pragma once

#include "commands/CCommandPlayWave.h"

// Play Wave Rotation (type 41) and Schedule Rotation (type 71): a line that plays a cut of a
// rotation list on the Play Wave steps. Type 41 takes the rotation's next cut when it starts;
// type 71 plays the cut assigned in its editor, or, left "UNASSIGNED", the next cut at air time,
// which it then keeps. The rotation file is the line's file name; the cut it plays is the
// assigned file.
class CCommandPlayWaveRotation : public CCommandPlayWave
{
public:
    static constexpr uint16_t kTagRotationFile = 0;
    static constexpr uint16_t kTagAssignedFile = 1;
    // The old record keeps this many characters of the rotation file.
    static constexpr size_t kOldNameLength = 39;
    static constexpr const char* kUnassigned = "UNASSIGNED";

    CCommandPlayWaveRotation(const PLAY_COMMAND_SERVICES& play, int nType);

    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return m_nType; }
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    void Refresh(int nLine) override;
    void EnsureHeader(int nLine) override;
    int64_t GetStartTime(int nLine) override;
    bool SetFileName(const std::string& path) override;

    std::string m_strAssignedFile;

protected:
    std::string LookupName() const override;
    std::string UnresolvedName() const override;
    void ResolveFile(int nLine, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker) override;
    void AfterResolve() override;
    STEP_RESULT ReportStarted(int nLine, int nDevice) override;

private:
    bool IsUnassigned() const;

    int m_nType;
    // The resolution under way takes the cut for air (the marker moves).
    bool m_bResolvedForAir = false;
};
