#pragma once

// What became of opening or saving a log-book file. The log book reports, it never shows: the
// window that asked decides what to tell the jumper, with the texts made here from the string
// table.

#include "model/booklock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    Cancelled,          // the jumper stopped the reading; the open book is as it was
    NotALogbook,        // no element of a log book, or an element no log book has
    UnsupportedVersion, // written by a later version
    ParserError,        // an element whose attributes or text the reader refuses
    // Guarding the file
    Locked,        // another program has the book open
    LockFailed,    // no lock can be taken beside the book (the message says why and names the lock file)
    ChangedOnDisk, // another program wrote the file since it was read or saved here
    ReadOnly,      // the book was opened read-only and is not saved over its file
    DamagedOnDisk, // read from its backup: the save over the damaged file waits for SaveOptions::damaged
    // Saving
    Unchanged,      // Save found no file or nothing changed, and wrote nothing
    WriteFailed,    // nothing was replaced; the old file is as it was
    BackupFailed,   // the backup copy could not be made, so nothing was replaced
    DamagedNotKept, // the damaged file could not be set aside, so nothing was replaced
    NotDurable      // saved, but the system could not confirm that the rename is safe on disk
};

// A backup copy that opens, offered in place of a file that does not.
struct BackupCopy
{
    std::u16string path;
    std::int64_t modified = 0; // its last change, seconds since 1970 UTC
    std::size_t jumps = 0;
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
    std::u16string lockPath;  // Locked, LockFailed: the lock file
    std::u16string aside;     // DamagedOnDisk, DamagedNotKept: where the damaged file is kept
    std::optional<BackupCopy> backup;

    // True when the file was read or written (NotDurable included).
    bool Succeeded() const { return problem == FileProblem::None || problem == FileProblem::NotDurable; }
    explicit operator bool() const { return Succeeded(); }
};

// Told, on the thread that reads a book, how many bytes of its file of total are read; false stops
// the reading (Cancelled).
using ReadProgress = std::function<bool(std::uint64_t read, std::uint64_t total)>;

// The reader's message for a parser that stopped: 4014, 4015 or 4016 with its detail; empty for a
// document that only breaks off, which the reader has no words for.
std::u16string ParserErrorText(const CXmlParser& parser);

// A sentence for any problem: the reader's message where it has one, otherwise what happened
// ("The file is damaged.").
std::u16string DescribeProblem(const FileResult& result);

// "another Ventari (process 1234 on host, since <date> <time>)", for the lock questions.
std::u16string DescribeHolder(const LockHolder& holder);

// What a failed system call means for the jumper ("There is not enough space on the disk." for
// ENOSPC, "The medium is read-only." for EROFS, ...); empty for an errno without words of its own.
std::u16string SystemErrorText(int error);
// Gives a failure without a message of its own the words of its system error, when it has any.
void AddSystemReason(FileResult& result);
// The refusal of a lock that cannot be taken beside the book at file (links followed), for opening
// it or for saving to it. A folder that is missing or read-only is named as such: the save would
// fail there just the same.
FileResult LockFailure(std::u16string_view path, const std::string& file, int systemError, bool saving);

// The name the damaged file at file is kept under when it is replaced by the backup that was read
// in its place: "Jumps.damaged-2027-01-04.vtz" for "Jumps.vtz" on that day (local time), with
// "-2", "-3", ... after the date when that name is taken.
std::string DamagedPathOf(const std::string& file);

// A moment of the file system (seconds since 1970 UTC) as the user's short date and local time.
std::u16string LocalTimeText(std::int64_t unixSeconds);
