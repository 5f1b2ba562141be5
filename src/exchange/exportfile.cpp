/*
 * Creates a temporary file, sets its mode, writes and syncs the bytes, then renames it over the
 * target; failures after creation remove it.
 */
#include "exchange/exportfile.h"

#include "platform/core/textconv.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteExportFile(std::u16string_view path, std::string_view bytes)
{
    const std::string target = platform::Utf16ToUtf8(path);
    if (target.empty()) {
        return false;
    }
    const std::size_t slash = target.find_last_of('/');
    // Kept in the target's directory because rename cannot cross file systems.
    std::string temp = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".ventari-export.XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // An export is an ordinary new file: readable as the user's files are.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkstemp creates the file for its owner alone; a mask of 022 gives 0644.
    bool good = ::fchmod(fd, static_cast<mode_t>(0666 & ~mask)) == 0;
    for (std::size_t done = 0; good && done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        good = put > 0;
        done += put > 0 ? static_cast<std::size_t>(put) : 0;
    }
    // The call stands before "&& good" so that it runs even after a failed write.
    good = ::fsync(fd) == 0 && good;
    good = ::close(fd) == 0 && good;
    if (!good || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
