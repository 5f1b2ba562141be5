#pragma once

// What became of opening or saving a log-book file. The log book reports, it never shows: the
// window that asked decides what to tell the jumper, with the texts made here from the string
// table.

#include "model/booklock.h"

#include <cstdint>
#include <optional>
#include <string>

class CXmlParser;

enum class FileProblem
{
    None,
    // Reading
    Missing,            // no file at the path
    NoAccess,           // the file may not be read or written
    NotRegular,         // a folder, a device or a pipe: never read, backed up or replaced
    ReadFailed,         // the system could not read the file
    Damaged,            // a broken or cut gzip stream, or a document that breaks off
    TooLarge,           // one name, value or text beyond the reader's limit
    NoMemory,           // not enough memory to hold the book
    NotALogbook,        // no element of a log book, or an element no log book has
    UnsupportedVersion, // written by a later version
    ParserError,        // an element whose attributes or text the reader refuses
    // Guarding the file
    Locked,        // another program has the book open
    ChangedOnDisk, // another program wrote the file since it was read or saved here
    ReadOnly,      // the book was opened read-only and is not saved over its file
    // Saving
    Unchanged,   // Save found no file or nothing changed, and wrote nothing
    WriteFailed, // nothing was replaced; the old file is as it was
    NotDurable   // saved, but the system could not confirm that the rename is safe on disk
};

// A backup copy that opens, offered in place of a file that does not.
struct BackupCopy
{
    std::u16string path;
    std::int64_t modified = 0; // its last change, seconds since 1970 UTC
};

struct FileResult
{
    FileProblem problem = FileProblem::None;
    std::u16string path;      // the file as it was named
    unsigned messageId = 0;   // the reader's own message; 0 when it gives none
    std::u16string message;   // its text, shown first by the windows that show the reader's word
    int systemError = 0;      // errno of a failed system call
    std::string element;      // ParserError, NotALogbook, UnsupportedVersion: the element concerned
    std::uint64_t offset = 0; // and where its tag begins in the document (Damaged: the damage)
    LockHolder holder;        // Locked: who has the book
    std::optional<BackupCopy> backup;

    // True when the file was read or written (NotDurable included).
    bool Succeeded() const { return problem == FileProblem::None || problem == FileProblem::NotDurable; }
    explicit operator bool() const { return Succeeded(); }
};

// The reader's message for a parser that stopped: 4014, 4015 or 4016 with its detail; empty for a
// document that only breaks off, which the reader has no words for.
std::u16string ParserErrorText(const CXmlParser& parser);

// A sentence for any problem: the reader's message where it has one, otherwise what happened
// ("The file is damaged.").
std::u16string DescribeProblem(const FileResult& result);

// "another Ventari (process 1234 on host, since <date> <time>)", for the lock questions.
std::u16string DescribeHolder(const LockHolder& holder);

// A moment of the file system (seconds since 1970 UTC) as the user's short date and local time.
std::u16string LocalTimeText(std::int64_t unixSeconds);
