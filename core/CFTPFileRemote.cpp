/*
 * Answers every remote operation with a fixed result and no network traffic: unknown presence, -1
 * or false for actions, and empty or zero values for searches.
 */
#include "core/CFTPFile.h"

// Placeholder until the control-channel client is in.
CFTPFile::Presence CFTPFile::ProbeRemote(const std::string&) { return Presence::unknown; }
int CFTPFile::RemoveRemote(const std::string&) { return -1; }
int CFTPFile::RenameRemote(const std::string&, const std::string&) { return -1; }
int CFTPFile::CreateRemoteDirectory(const std::string&) { return -1; }
std::string CFTPFile::FindFirstRemote(const std::string&) { return {}; }
// The flag is cleared as well, so it agrees with the false result.
bool CFTPFile::NextRemoteEntry(std::string&) { m_bMoreEntries = false; return false; }
uint64_t CFTPFile::RemoteFoundLength() const { return 0; }
CTime CFTPFile::RemoteFoundTime() const { return CTime(); }
bool CFTPFile::CopyWithRemoteSide(const std::string&, const std::string&, CFTPFile&, bool) { return false; }
