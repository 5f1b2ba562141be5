#include "xml/xmlsink.h"

#include "xml/parallelgzipsink.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    // Level 9 on every core: a single stream would freeze the program for seconds on a large book.
    return CreateParallelGzipFileSink(path);
}
