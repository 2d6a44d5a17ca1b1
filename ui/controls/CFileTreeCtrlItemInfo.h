#pragma once

#include <cstdint>
#include <string>

// What a file tree item stands for.
enum FileTreeNodeType : uint8_t
{
    FTN_DESKTOP = 0,
    FTN_NETWORK = 1,
    FTN_DOCUMENTS = 2,
    FTN_COMPUTER = 3,
    FTN_USERPROFILE = 4,
    FTN_FILE = 5,
    FTN_FOLDER = 6,
    FTN_DRIVE = 7,
    FTN_UNSET = 8,
};

// The record behind one item of the file tree; the item owns it.
struct CFileTreeCtrlItemInfo
{
    std::string m_strFullPath; // empty for Computer and other items without a folder
    std::string m_strName;     // the name as found, with its extension
    FileTreeNodeType m_nodeType = FTN_UNSET;
    bool m_bExtensionHidden = false; // the label leaves the file's extension out
};
