#pragma once

// Reads a log-book file into content, for the model's own file handling (bookfile.h); nothing
// outside the model reads a book but through a CBookFile, so that every book read gets its totals,
// its history and its observers' notice.

#include "model/fileresult.h"
#include "model/logbookcontent.h"
#include "xml/fileio.h"

#include <string>

// Reads file (links already followed; gzip unless plain) into content, which must be empty. path
// is the file as it was named, for the result. On success identity, when given, is the file as it
// was read. On failure content holds what was read before the failure. progress, when given, is
// asked after each part of the file.
FileResult ReadLogbookFile(const std::u16string& path, const std::string& file, bool gzip, CLogbookContent& content,
                           fileio::FileIdentity* identity, const ReadProgress* progress = nullptr);

// A result for path with problem, the message of the string table's messageId (none for 0) and
// the system's errno.
FileResult FileOutcome(std::u16string_view path, FileProblem problem, unsigned messageId = 0, int systemError = 0);
