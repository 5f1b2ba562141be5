/*
 * Puts failed opens, saves and locks into words for the jumper, and finds a free name for a
 * damaged file that is set aside. A message already in a result always wins: LockFailure and
 * AddSystemReason put one there, and DescribeProblem falls back to the lock holder or a general
 * sentence only when there is none. The words for an errno come from one table, which gives an
 * empty text for codes it does not know, so its callers must handle that. Nothing is kept between
 * calls.
 */
#include "model/fileresult.h"

#include "model/booklock.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/datetime.h"
#include "xml/xmlparser.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace
{

// The string id of the general sentence for a problem, 0 when there is none. The switch has no
// default, so a compiler that warns of unhandled enumerators points out a new problem missing
// here; the return after it only serves values outside the enum.
unsigned ProblemMessage(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None:
        return 0;
    case FileProblem::Missing:
        return strings::FileMissing;
    case FileProblem::NoAccess:
        return strings::FileNoAccess;
    case FileProblem::NotRegular:
        return strings::NotARegularFile;
    case FileProblem::ReadFailed:
        return strings::FileUnreadable;
    case FileProblem::Damaged:
        return strings::FileDamaged;
    case FileProblem::TooLarge:
        return strings::FileTooLarge;
    case FileProblem::NoMemory:
        return strings::OutOfMemory;
    case FileProblem::Cancelled:
        return 0;
    case FileProblem::NotALogbook:
        return strings::InvalidFile;
    case FileProblem::UnsupportedVersion:
    case FileProblem::ParserError:
        return 0; // always carry the reader's own message
    case FileProblem::Locked:
        return strings::AnotherProgram;
    case FileProblem::LockFailed:
    case FileProblem::DamagedOnDisk:
    case FileProblem::DamagedNotKept:
    case FileProblem::BackupFailed:
        return strings::SaveError; // always made with a message of their own
    case FileProblem::ChangedOnDisk:
        return strings::ChangedOnDisk;
    case FileProblem::ReadOnly:
        return strings::BookReadOnly;
    case FileProblem::Unchanged:
        return 0;
    case FileProblem::WriteFailed:
        return strings::SaveError;
    case FileProblem::NotDurable:
        return strings::SavedNotDurable;
    }
    return 0;
}

} // namespace

std::u16string ParserErrorText(const CXmlParser& parser)
{
    const XmlError& error = parser.GetError();
    switch (error.kind) {
    case XmlErrorKind::Message:
        // An id of 0 means the text was made elsewhere and is passed on as it is.
        return error.messageId != 0 ? FormatString(error.messageId, error.argument) : error.ownText;
    case XmlErrorKind::StartRefused: {
        std::u16string detail = u"Open Tag: " + parser.Decode(error.tag);
        // One comma follows the tag and a blank precedes each attribute: a tag rig with two
        // attributes gives Open Tag: rig, n="x" active="y".
        if (!error.attributes.empty()) {
            detail += u',';
            for (const auto& [name, value] : error.attributes) {
                // The value as it stands in the file, not decoded: the reader shows what it refused.
                detail += u' ';
                detail += parser.Decode(name);
                detail += u"=\"";
                detail += platform::Utf8ToUtf16(value);
                detail += u'"';
            }
        }
        return FormatString(strings::ParserError, detail);
    }
    case XmlErrorKind::EndRefused: {
        std::u16string detail = u"Close Tag: " + parser.Decode(error.tag);
        if (!error.text.empty()) {
            detail += u", ";
            detail += parser.Decode(error.text);
        }
        return FormatString(strings::ParserError, detail);
    }
    // These kinds give an empty text, so whoever asks needs words of its own, such as the general
    // sentence for the problem.
    case XmlErrorKind::None:
    case XmlErrorKind::Malformed:
    case XmlErrorKind::Incomplete:
    case XmlErrorKind::TokenTooLong:
    case XmlErrorKind::TooDeep:
        break;
    }
    return {};
}

std::u16string DescribeProblem(const FileResult& result)
{
    if (!result.message.empty()) {
        return result.message;
    }
    // Comes before the general sentence because the holder can say more, down to process and host;
    // if it is unknown, DescribeHolder gives the general one itself.
    if (result.problem == FileProblem::Locked) {
        return DescribeHolder(result.holder);
    }
    const unsigned id = ProblemMessage(result.problem);
    // The result is empty for problems without an id, such as Cancelled or Unchanged, unless they
    // carry a message.
    return id == 0 ? std::u16string() : FormatString(id, result.path);
}

std::u16string DescribeHolder(const LockHolder& holder)
{
    if (!holder.IsKnown()) {
        return LoadString(strings::AnotherProgram);
    }
    // A start time of 0 or less counts as not known and is shown as a question mark rather than as
    // a day in 1970.
    const std::u16string since = holder.since > 0 ? LocalTimeText(holder.since) : std::u16string(u"?");
    return FormatString(strings::LockHolderText, platform::Utf8ToUtf16(std::to_string(holder.processId)),
                        platform::Utf8ToUtf16(holder.host), since);
}

std::u16string LocalTimeText(std::int64_t unixSeconds)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // Fails when the year does not fit the fields; the text is then empty.
    if (::localtime_r(&time, &local) == nullptr) {
        return {};
    }
    // The tm fields count years from 1900 and months from 0, so 127 and 0 become 2027 and 1. The
    // date carries no time, as hours and minutes are appended separately.
    const COleDateTime date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
    return FormatDate(date) + u' ' + platform::Utf8ToUtf16(clock);
}

std::u16string SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    // A used-up quota reads the same to the jumper as a full disk.
    case EDQUOT:
        return LoadString(strings::NoSpaceLeft);
    case EROFS:
        return LoadString(strings::MediumReadOnly);
    case EACCES:
    case EPERM:
        return LoadString(strings::FileNoAccess);
    case EIO:
        return LoadString(strings::DiskError);
    case EAGAIN:
        return LoadString(strings::FileBusy);
    case ENAMETOOLONG:
        return LoadString(strings::NameTooLong);
    case ELOOP:
        return LoadString(strings::IsALink);
    case EISDIR:
        return LoadString(strings::IsNotAFile);
    case ENOENT:
    case ENOTDIR:
        return LoadString(strings::FolderMissing);
    default:
        return {};
    }
}

void AddSystemReason(FileResult& result)
{
    // A message already set is more exact and stays. An errno without words leaves the message
    // empty, and DescribeProblem then uses the general sentence.
    if (result.message.empty()) {
        result.message = SystemErrorText(result.systemError);
    }
}

FileResult LockFailure(std::u16string_view path, const std::string& file, int systemError, bool saving)
{
    FileResult result;
    result.path = path;
    result.systemError = systemError;
    // Only for saving: the trouble lies with the folder or the medium, not the lock, so the result
    // is a failed write without a lock path. The same errno on opening is reported as a lock
    // failure below.
    if (saving && (systemError == ENOENT || systemError == ENOTDIR || systemError == EROFS)) {
        result.problem = FileProblem::WriteFailed;
        AddSystemReason(result);
        return result;
    }
    result.problem = FileProblem::LockFailed;
    result.lockPath = platform::Utf8ToUtf16(CBookLock::LockPathOf(file));
    // A file of another kind in the lock's place is named as such; the rest by the system's reason.
    std::u16string reason = systemError == EINVAL ? LoadString(strings::IsNotAFile) : SystemErrorText(systemError);
    // The message needs some reason, so an errno without words is shown as its number, for example
    // "37".
    if (reason.empty()) {
        reason = platform::Utf8ToUtf16(std::to_string(systemError));
    }
    result.messageId = saving ? strings::LockUnavailableSave : strings::LockUnavailable;
    result.message = FormatString(result.messageId, result.lockPath, reason);
    return result;
}

std::string DamagedPathOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = file.rfind('.');
    // The dot must lie inside the name and not at its start. In "/a.b/Jumps" the last dot belongs
    // to the folder, and ".vtz" is all name, so both have no extension and the addition goes at
    // the end.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    const std::string stem = hasExtension ? file.substr(0, dot) : file;
    const std::string extension = hasExtension ? file.substr(dot) : std::string();
    const platform::ClockTime today = platform::Clock().LocalNow();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
    const std::string base = stem + ".damaged-" + date;
    std::string candidate = base + extension;
    struct stat st
    {
    };
    // A name is free only when lstat reports ENOENT. lstat does not follow links, so a link to
    // nowhere counts as taken, and so does a name that cannot be examined for another reason.
    for (int n = 2; ::lstat(candidate.c_str(), &st) == 0 || errno != ENOENT; ++n) {
        // Gives up once the name ending in -999 is taken too. This also ends the loop when every
        // lstat fails the same way, as in a folder that may not be searched; the empty result
        // means no name was found.
        if (n > 999) {
            return {};
        }
        candidate = base + "-" + std::to_string(n) + extension;
    }
    return candidate;
}
