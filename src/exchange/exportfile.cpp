/*
 * Decides whether an export may take the place of what is at a path, then writes it through a
 * temporary file and a rename. WriteExportFile runs CheckExportTarget itself, so calling the check
 * beforehand only serves to refuse early. The check looks at the target's file type, its identity
 * with the open book and the root element of its content. A refusal travels as an ExportResult,
 * which DescribeExportProblem turns into a message.
 */
#include "exchange/exportfile.h"

#include "model/schema.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "xml/fileio.h"
#include "xml/xmlparser.h"
#include "xml/xmlsource.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Enough of a file to reach its root element behind a declaration and a comment or two.
constexpr std::size_t kHeadBytes = 64 * 1024;

// Stops the parse at the first element and keeps its name.
class CRootName final : public CXmlHandler
{
public:
    bool OnStartElement(CXmlParser&, std::string_view name) override
    {
        root.assign(name);
        return false;
    }

    std::string root;
};

// Parses only the first 64 KiB; a document whose root element starts later, or that has none,
// leaves handler.root empty and counts as no log book.
bool StartsWithRoot(IXmlSource& source, CRootName& handler)
{
    CXmlParser parser(&handler);
    std::string head(kHeadBytes, '\0');
    std::size_t filled = 0;
    // One Read may deliver fewer bytes than asked for, so reading goes on until the buffer is
    // full; the end of the data and a read error both stop it, and what arrived is still parsed.
    while (filled < head.size()) {
        const std::ptrdiff_t count = source.Read(head.data() + filled, head.size() - filled);
        if (count <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    parser.Feed(head.data(), static_cast<int>(filled));
    return handler.root == schema::element::vtl;
}

// A plain or gzip file whose document is a log book.
bool HoldsLogbook(const std::string& path)
{
    CFileSource file;
    if (!file.Open(path)) {
        return false;
    }
    unsigned char magic[2] = {};
    const bool gzip = file.Read(reinterpret_cast<char*>(magic), 2) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    // The bytes tested above are already consumed from file, so a second source gives the parser
    // or the inflater the content from its first byte.
    CFileSource again;
    if (!again.Open(path)) {
        return false;
    }
    CRootName handler;
    if (!gzip) {
        return StartsWithRoot(again, handler);
    }
    CGzipSource inflated(again);
    return StartsWithRoot(inflated, handler);
}

// Gives the string for a system error, or 0 when only the general message fits.
unsigned ReasonOf(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return strings::ExportNoSpace;
    case EROFS:
        return strings::ExportReadOnlyMedium;
    case EACCES:
    case EPERM:
        return strings::ExportNotAllowed;
    case ENOENT:
    case ENOTDIR:
        return strings::ExportNoFolder;
    default:
        return 0;
    }
}

ExportResult Refused(ExportProblem problem, int systemError = 0)
{
    return ExportResult{problem, systemError};
}

} // namespace

ExportResult CheckExportTarget(std::u16string_view path, std::u16string_view bookPath)
{
    const std::string target = fileio::ResolveLinks(platform::Utf16ToUtf8(path));
    if (target.empty()) {
        return Refused(ExportProblem::System, ENOENT);
    }
    struct stat st
    {
    };
    if (::stat(target.c_str(), &st) != 0) {
        // Nothing there yet: whether the folder takes a new file shows when it is written.
        return {};
    }
    // Settled before HoldsLogbook opens the target, since opening or reading a pipe can wait for a
    // writer.
    if (!S_ISREG(st.st_mode)) {
        return Refused(ExportProblem::NotRegular);
    }
    if ((!bookPath.empty() && fileio::IsSameFile(target, platform::Utf16ToUtf8(bookPath))) || HoldsLogbook(target)) {
        return Refused(ExportProblem::Logbook);
    }
    return {};
}

ExportResult WriteExportFile(std::u16string_view path, std::string_view bytes, std::u16string_view bookPath)
{
    if (const ExportResult checked = CheckExportTarget(path, bookPath); !checked) {
        return checked;
    }
    const std::string target = fileio::ResolveLinks(platform::Utf16ToUtf8(path));
    const std::string folder = fileio::FolderOf(target);
    // The temporary file lies in the target's own folder because rename cannot cross file systems;
    // mkstemp fills in the six X in place.
    std::string temp = (folder == "/" ? folder : folder + "/") + ".ventari-export.XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return Refused(ExportProblem::System, errno);
    }
    // An export is an ordinary new file: readable as the user's files are.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error = 0;
    // mkstemp creates the file for its owner alone, so the mode is widened here: with a mask of
    // 022, 0666 becomes 0644. The chain stops at the first failure, whose errno is then kept.
    if (::fchmod(fd, static_cast<mode_t>(0666 & ~mask)) != 0 || !fileio::WriteAll(fd, bytes.data(), bytes.size()) ||
        !fileio::Sync(fd)) {
        error = errno;
    }
    // Closed after a failed write too, so that the descriptor does not leak; an earlier error is
    // kept because it is the cause.
    if (!fileio::Close(fd) && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Refused(ExportProblem::System, error);
    }
    return {};
}

std::u16string DescribeExportProblem(const ExportResult& result, std::u16string_view shownPath)
{
    switch (result.problem) {
    case ExportProblem::None:
        return {};
    case ExportProblem::Logbook:
        return FormatString(strings::ExportOverLogbook, shownPath);
    case ExportProblem::NotRegular:
        return FormatString(strings::ExportNotARegularFile, shownPath);
    case ExportProblem::System:
        break;
    }
    const unsigned reason = ReasonOf(result.systemError);
    return reason == 0 ? FormatString(strings::ExportWriteError, shownPath)
                       : FormatString(strings::ExportWriteErrorBecause, shownPath, LoadString(reason));
}
