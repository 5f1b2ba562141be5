#pragma once

// A save file on a file system that cannot, or fails to, sync a folder after the rename.

#include "xml/savefile.h"

#include <cerrno>
#include <string>

class CSyncFailingSaveFile final : public CSaveFile
{
public:
    CSyncFailingSaveFile(const std::string& path, fileio::FolderSync outcome) : CSaveFile(path), m_outcome(outcome) {}

protected:
    fileio::FolderSync SyncFolder(const std::string&) override
    {
        errno = EIO;
        return m_outcome;
    }

private:
    fileio::FolderSync m_outcome;
};
