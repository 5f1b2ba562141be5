#include "xml/xmlsink.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace
{

int OpenForWriting(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A special file (a terminal, a pipe) cannot be synced; there is nothing on a disk to lose then.
bool SyncFile(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

bool CloseFile(int fd)
{
    // close() must not be retried on EINTR: the descriptor is gone either way.
    return ::close(fd) == 0 || errno == EINTR;
}

class CPlainFileSink final : public IXmlSink
{
public:
    explicit CPlainFileSink(int fd) : m_fd(fd) {}
    ~CPlainFileSink() override
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool Write(const char* data, std::size_t length) override
    {
        if (m_fd < 0) {
            return false;
        }
        while (length > 0) {
            const ssize_t written = ::write(m_fd, data, length);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            if (written == 0) {
                return false;
            }
            data += written;
            length -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool Close() override
    {
        if (m_fd < 0) {
            return false;
        }
        const bool synced = SyncFile(m_fd);
        const bool closed = CloseFile(m_fd);
        m_fd = -1;
        return synced && closed;
    }

private:
    int m_fd;
};

class CGzipFileSink final : public IXmlSink
{
public:
    // The stream owns its descriptor; syncFd is a duplicate kept to sync the file after gzclose
    // has written the last block and the trailer.
    CGzipFileSink(gzFile stream, int syncFd) : m_stream(stream), m_syncFd(syncFd) {}
    ~CGzipFileSink() override
    {
        if (m_stream != nullptr) {
            gzclose(m_stream);
        }
        if (m_syncFd >= 0) {
            ::close(m_syncFd);
        }
    }

    bool Write(const char* data, std::size_t length) override
    {
        if (m_stream == nullptr) {
            return false;
        }
        while (length > 0) {
            const unsigned part = length > INT_MAX ? static_cast<unsigned>(INT_MAX) : static_cast<unsigned>(length);
            if (gzwrite(m_stream, data, part) != static_cast<int>(part)) {
                return false;
            }
            data += part;
            length -= part;
        }
        return true;
    }

    bool Close() override
    {
        if (m_stream == nullptr) {
            return false;
        }
        const bool compressed = gzclose(m_stream) == Z_OK;
        m_stream = nullptr;
        const bool synced = SyncFile(m_syncFd);
        const bool closed = CloseFile(m_syncFd);
        m_syncFd = -1;
        return compressed && synced && closed;
    }

private:
    gzFile m_stream;
    int m_syncFd;
};

} // namespace

std::unique_ptr<IXmlSink> CreatePlainFileSink(const std::string& path)
{
    const int fd = OpenForWriting(path);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<CPlainFileSink>(fd);
}

std::unique_ptr<IXmlSink> CreateGzipFileSink(const std::string& path)
{
    const int fd = OpenForWriting(path);
    if (fd < 0) {
        return nullptr;
    }
    const int syncFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (syncFd < 0) {
        ::close(fd);
        return nullptr;
    }
    gzFile stream = gzdopen(fd, "wb9");
    if (stream == nullptr) {
        // gzdopen leaves the descriptor open when it fails.
        ::close(fd);
        ::close(syncFd);
        return nullptr;
    }
    // A larger buffer means fewer, larger writes of compressed data.
    gzbuffer(stream, 64 * 1024);
    return std::make_unique<CGzipFileSink>(stream, syncFd);
}
