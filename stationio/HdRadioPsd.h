#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Program-service data messages for an HD Radio importer, behind the calls the station makes
// to build and send one: allocate, switch the core and comment frames on, set title, artist,
// album and comment, print, create (with the content id), send over UDP and delete. The message
// is an ID3v2.4 tag (UTF-8 text frames TIT2, TPE1, TALB and a COMM frame) behind the two-byte
// content id. Every call but the error log, the print and the delete returns 1 on success.
struct HDR_PSD_MSG;

int hdr_psdgen_enableErrorLog(int bEnable, FILE* pStream);
int hdr_psdgen_allocPsdMsg(HDR_PSD_MSG** ppMsg);
int hdr_psdgen_enablePsdCore(HDR_PSD_MSG* pMsg, int bEnable);
int hdr_psdgen_enablePsdComment(HDR_PSD_MSG* pMsg, int bEnable);
int hdr_psdgen_setPsdTitle(HDR_PSD_MSG* pMsg, const char* text);
int hdr_psdgen_setPsdArtist(HDR_PSD_MSG* pMsg, const char* text);
int hdr_psdgen_setPsdAlbum(HDR_PSD_MSG* pMsg, const char* text);
int hdr_psdgen_setPsdComment(HDR_PSD_MSG* pMsg, const char* description, const char* text);
int hdr_psdgen_fprintPsdMsg(HDR_PSD_MSG* pMsg, FILE* pStream, int bVerbose);
int hdr_psdgen_createPsdMsg(HDR_PSD_MSG* pMsg, uint16_t contentId);
int hdr_psdgen_sendPsdMsg(HDR_PSD_MSG* pMsg, const char* address, int port, int flags);
int hdr_psdgen_deletePsdMsg(HDR_PSD_MSG* pMsg);

// The bytes a created message sends; empty before create.
std::string hdr_psdgen_messageBytes(const HDR_PSD_MSG* pMsg);
