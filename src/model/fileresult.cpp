#include "model/fileresult.h"

#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/datetime.h"
#include "xml/xmlparser.h"

#include <cstdio>
#include <ctime>

namespace
{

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
    case FileProblem::NotALogbook:
        return strings::InvalidFile;
    case FileProblem::UnsupportedVersion:
    case FileProblem::ParserError:
        return 0; // always carry the reader's own message
    case FileProblem::Locked:
        return strings::AnotherProgram;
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
        return error.messageId != 0 ? FormatString(error.messageId, error.argument) : error.ownText;
    case XmlErrorKind::StartRefused: {
        std::u16string detail = u"Open Tag: " + parser.Decode(error.tag);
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
    if (result.problem == FileProblem::Locked) {
        return DescribeHolder(result.holder);
    }
    const unsigned id = ProblemMessage(result.problem);
    return id == 0 ? std::u16string() : FormatString(id, result.path);
}

std::u16string DescribeHolder(const LockHolder& holder)
{
    if (!holder.IsKnown()) {
        return LoadString(strings::AnotherProgram);
    }
    const std::u16string since = holder.since > 0 ? LocalTimeText(holder.since) : std::u16string(u"?");
    return FormatString(strings::LockHolderText, platform::Utf8ToUtf16(std::to_string(holder.processId)),
                        platform::Utf8ToUtf16(holder.host), since);
}

std::u16string LocalTimeText(std::int64_t unixSeconds)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr) {
        return {};
    }
    const COleDateTime date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
    return FormatDate(date) + u' ' + platform::Utf8ToUtf16(clock);
}
