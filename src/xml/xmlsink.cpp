/*
 * Builds the byte sinks that callers see only as IXmlSink: a plain file, a borrowed descriptor, a
 * string in memory, and a gzip file made elsewhere. The plain-file and descriptor factories turn a
 * negative descriptor into nullptr, so their sinks start with one to write through. Bytes pass
 * through Write in order, and Close gives the final verdict.
 */
#include "xml/xmlsink.h"

#include "xml/fileio.h"
#include "xml/parallelgzipsink.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// An empty path gives -1 without asking the system, and an open interrupted by a signal is tried
// again. O_TRUNC empties an existing file at once, even if nothing is written later.
int OpenForWriting(const std::filesystem::path& path)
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
        return m_fd >= 0 && fileio::WriteAll(m_fd, data, length);
    }

    bool Close() override
    {
        if (m_fd < 0) {
            return false;
        }
        // Two statements, so that the descriptor is closed even when the sync fails.
        const bool synced = fileio::Sync(m_fd);
        const bool closed = fileio::Close(m_fd);
        // Makes a later Write or Close return false and keeps the destructor from closing a number
        // that may by then belong to another file.
        m_fd = -1;
        return synced && closed;
    }

private:
    int m_fd;
};

class CDescriptorSink final : public IXmlSink
{
public:
    explicit CDescriptorSink(int fd) : m_fd(fd) {}

    bool Write(const char* data, std::size_t length) override
    {
        // The first failure sticks: later writes are skipped and Close returns false.
        m_good = m_good && fileio::WriteAll(m_fd, data, length);
        return m_good;
    }
    bool Close() override { return m_good; }

private:
    int m_fd;
    bool m_good = true;
};

class CMemorySink final : public IXmlSink
{
public:
    explicit CMemorySink(std::string& bytes) : m_bytes(bytes) {}
    bool Write(const char* data, std::size_t length) override
    {
        m_bytes.append(data, length);
        return true;
    }
    bool Close() override { return true; }

private:
    std::string& m_bytes;
};

} // namespace

std::unique_ptr<IXmlSink> CreateMemorySink(std::string& bytes)
{
    return std::make_unique<CMemorySink>(bytes);
}

std::unique_ptr<IXmlSink> CreatePlainFileSink(const std::filesystem::path& path)
{
    const int fd = OpenForWriting(path);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<CPlainFileSink>(fd);
}

std::unique_ptr<IXmlSink> CreateDescriptorSink(int fd)
{
    return fd >= 0 ? std::make_unique<CDescriptorSink>(fd) : nullptr;
}

std::unique_ptr<IXmlSink> CreateGzipFileSink(const std::filesystem::path& path)
{
    // On every core: a single level-9 stream would freeze the program for seconds on a large book.
    return CreateParallelGzipFileSink(path);
}
