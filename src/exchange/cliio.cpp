#include "exchange/cliio.h"

#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <filesystem>
#include <ostream>
#include <system_error>

int UsageError(CCliIo& io, const std::string& message)
{
    io.err << "ventari-cli: " << message << "\nTry 'ventari-cli --help'.\n";
    return kCliUsage;
}

bool OpenCliBook(const std::string& path, CBookFile& file, CCliIo& io, FileAccess access)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        io.err << "ventari-cli: the log book \"" << path << "\" does not exist. Make one with 'ventari-cli new " << path
               << "' or with File New in the program.\n";
        return false;
    }
    const FileResult result = file.Open(platform::Utf8ToUtf16(path), access);
    if (!result) {
        ReportFileProblem(io, path, result);
        return false;
    }
    return true;
}

void ReportFileProblem(CCliIo& io, const std::string& path, const FileResult& result)
{
    std::u16string text = DescribeProblem(result);
    // The holder alone ("another program") would not say what stopped the command.
    if (result.problem == FileProblem::Locked) {
        text = FormatString(strings::BookInUseCli, text);
    }
    // A lock another computer wrote stays until it is removed there or by hand: say how to go on.
    if (result.problem == FileProblem::Locked && !result.holder.host.empty() &&
        result.holder.host != CBookLock::HostName()) {
        text += u' ';
        text += FormatString(strings::LockOfOtherHostCli, platform::Utf8ToUtf16(result.holder.host), result.lockPath);
    }
    io.err << "ventari-cli: " << path << ": " << platform::Utf16ToUtf8(text) << "\n";
}
