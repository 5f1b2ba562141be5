#include "xml/xmlsource.h"

#include "xml/parallelgzipsink.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

namespace
{

// zlib reads ahead in blocks of this size; a read of twice as much is inflated straight into it.
constexpr unsigned kGzipBuffer = 64 * 1024;

XmlSourceError FromOpenError(fileio::OpenError error)
{
    switch (error) {
    case fileio::OpenError::None:
        return XmlSourceError::None;
    case fileio::OpenError::Missing:
        return XmlSourceError::Missing;
    case fileio::OpenError::NoAccess:
        return XmlSourceError::NoAccess;
    case fileio::OpenError::NotRegular:
        return XmlSourceError::NotRegular;
    case fileio::OpenError::Failed:
        break;
    }
    return XmlSourceError::ReadFailed;
}

} // namespace

CFileSource::~CFileSource()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool CFileSource::Open(const std::string& path)
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    fileio::OpenError error;
    m_fd = fileio::OpenRegularForReading(path, error, m_systemError);
    m_error = FromOpenError(error);
    m_identity = fileio::IdentityOf(m_fd);
    return m_fd >= 0;
}

std::ptrdiff_t CFileSource::Read(char* buffer, std::size_t size)
{
    if (m_fd < 0) {
        return -1;
    }
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size);
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR) {
            m_error = XmlSourceError::ReadFailed;
            m_systemError = errno;
            return -1;
        }
    }
}

CGzipSource::CGzipSource(const CFileSource& file)
{
    if (!file.IsOpen()) {
        Fail(file.GetError() == XmlSourceError::None ? XmlSourceError::ReadFailed : file.GetError(),
             file.GetSystemError());
        return;
    }
    // zlib closes what it was given; the file keeps its own descriptor.
    const int fd = ::fcntl(file.GetDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        Fail(XmlSourceError::ReadFailed, errno);
        return;
    }
    m_stream = gzdopen(fd, "rb");
    if (m_stream == nullptr) {
        ::close(fd);
        Fail(XmlSourceError::NoMemory, 0);
        return;
    }
    gzbuffer(m_stream, kGzipBuffer);
}

CGzipSource::~CGzipSource()
{
    if (m_stream != nullptr) {
        gzclose(m_stream);
    }
}

bool CGzipSource::Fail(XmlSourceError error, int systemError)
{
    m_error = error;
    m_systemError = systemError;
    return false;
}

std::ptrdiff_t CGzipSource::Read(char* buffer, std::size_t size)
{
    if (m_stream == nullptr || m_error != XmlSourceError::None) {
        return -1;
    }
    if (m_ended) {
        return 0;
    }
    const int count = gzread(m_stream, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    int status = Z_OK;
    gzerror(m_stream, &status);
    if (count > 0 && status == Z_OK) {
        return count;
    }
    switch (status) {
    case Z_OK:
        m_ended = true;
        return 0;
    case Z_ERRNO:
        Fail(XmlSourceError::ReadFailed, errno);
        return -1;
    case Z_MEM_ERROR:
        Fail(XmlSourceError::NoMemory, 0);
        return -1;
    default:
        // A broken stream, or one cut short: zlib reads it to its end without a failed read and
        // keeps the reason (Z_BUF_ERROR for the cut).
        Fail(XmlSourceError::Damaged, 0);
        return -1;
    }
}

CReadAheadSource::CReadAheadSource(IXmlSource& source)
    : CReadAheadSource(source, CParallelGzipSink::DefaultThreadCount() > 1)
{}

CReadAheadSource::CReadAheadSource(IXmlSource& source, bool onThread) : m_source(source)
{
    if (!onThread) {
        return;
    }
    for (Buffer& buffer : m_buffers) {
        buffer.bytes.reset(new char[kBufferSize]);
    }
    try {
        m_worker = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
        // No thread to be had (a limit of the system): read straight through instead.
        for (Buffer& buffer : m_buffers) {
            buffer.bytes.reset();
        }
    }
}

CReadAheadSource::~CReadAheadSource()
{
    if (!m_worker.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void CReadAheadSource::ReadAhead()
{
    for (int index = 0;; index ^= 1) {
        Buffer& buffer = m_buffers[index];
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || !buffer.full; });
            if (m_stopping) {
                return;
            }
        }
        std::ptrdiff_t count = -1;
        std::exception_ptr failure;
        try {
            count = m_source.Read(buffer.bytes.get(), kBufferSize);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            buffer.count = count;
            buffer.full = true;
            m_failure = failure;
        }
        m_changed.notify_all();
        if (count <= 0) {
            return;
        }
    }
}

std::ptrdiff_t CReadAheadSource::Next(const char*& data, char* spare, std::size_t size)
{
    if (m_last <= 0) {
        return m_last;
    }
    if (!m_worker.joinable()) {
        const std::ptrdiff_t count = m_source.Next(data, spare, size);
        if (count <= 0) {
            m_last = count;
        }
        return count;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_lent >= 0) {
        m_buffers[m_lent].full = false;
        m_lent = -1;
        m_changed.notify_all();
    }
    Buffer& buffer = m_buffers[m_next];
    m_changed.wait(lock, [&] { return buffer.full; });
    if (buffer.count <= 0) {
        // The thread's last read ends the bytes: the end, a failure, or what the source threw.
        m_last = buffer.count;
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
        return m_last;
    }
    m_lent = m_next;
    m_next ^= 1;
    data = buffer.bytes.get();
    return buffer.count;
}

std::ptrdiff_t CReadAheadSource::Read(char* buffer, std::size_t size)
{
    if (m_pendingCount == 0) {
        const std::ptrdiff_t count = Next(m_pending, buffer, size);
        if (count <= 0) {
            return count;
        }
        if (m_pending == buffer) {
            return count;
        }
        m_pendingCount = static_cast<std::size_t>(count);
    }
    const std::size_t taken = std::min(size, m_pendingCount);
    std::memcpy(buffer, m_pending, taken);
    m_pending += taken;
    m_pendingCount -= taken;
    return static_cast<std::ptrdiff_t>(taken);
}
