#pragma once

// A log book with its file, for tests that read and write books the way the program does: the book
// itself where a CLogbook is wanted, its file as `file`.

#include "model/bookfile.h"
#include "model/logbook.h"

#include <utility>

class CFiledBook : public CLogbook
{
public:
    explicit CFiledBook(CBookFile::SinkFactory sinks = CBookFile::DefaultSink,
                        CBookFile::SaveFileFactory saveFiles = CBookFile::DefaultSaveFile)
        : file(*this, std::move(sinks), std::move(saveFiles))
    {}

    CBookFile file;
};
