/*
 * Reads bytes from a regular file, and can put a thread between another source and its reader.
 * That thread fills two buffers in turn; Next lends a full one out and takes it back at the
 * following call, so reading and parsing overlap without a copy. The full flags, guarded by
 * m_mutex and signalled through m_changed, say whose turn it is. Read is built on Next and copies
 * out of the lent buffer.
 */
#include "xml/xmlsource.h"

#include "xml/parallelgzipsink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace
{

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

bool CFileSource::Open(const std::filesystem::path& path)
{
    // The earlier file is given up first, even if the new one then fails to open.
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
        // A short count is passed on as it is; the loop repeats only a read that a signal
        // interrupted.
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

CReadAheadSource::CReadAheadSource(IXmlSource& source)
    : CReadAheadSource(source, CParallelGzipSink::DefaultThreadCount() > 1 && !source.ReadsAhead())
{}

CReadAheadSource::CReadAheadSource(IXmlSource& source, bool onThread) : m_source(source)
{
    if (!onThread) {
        return;
    }
    // Allocated before the thread starts, because ReadAhead writes into them at once.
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
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // going to sleep. The join then waits for a source read still in progress.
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
        // Stays -1 if the source throws, so that the exception ends the loop like a failed read
        // and reaches the reader through m_failure.
        std::ptrdiff_t count = -1;
        std::exception_ptr failure;
        try {
            // Done without the lock: the reader leaves a buffer alone until it is full, and can
            // use the other one meanwhile.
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
    // The end or a failure is final. The worker has returned by itself after it, so waiting for
    // another full buffer would hang.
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
        // From here the worker may overwrite the bytes lent by the last call.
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
    // Follows the worker's order 0, 1, 0, so the buffers come out in the order they were filled.
    m_next ^= 1;
    data = buffer.bytes.get();
    return buffer.count;
}

std::ptrdiff_t CReadAheadSource::Read(char* buffer, std::size_t size)
{
    // Next is not called while bytes are pending, since that would take back the buffer they lie
    // in. With 131072 bytes lent and a size of 50000, three calls copy 50000, 50000 and 31072
    // bytes, and the fourth calls Next.
    if (m_pendingCount == 0) {
        const std::ptrdiff_t count = Next(m_pending, buffer, size);
        if (count <= 0) {
            return count;
        }
        // The source read straight into the caller's buffer, so there is nothing left to copy.
        if (m_pending == buffer) {
            return count;
        }
        m_pendingCount = static_cast<std::size_t>(count);
    }
    return CopyPending(m_pending, m_pendingCount, buffer, size);
}

std::ptrdiff_t IXmlSource::CopyPending(const char*& pending, std::size_t& count, char* buffer, std::size_t size)
{
    const std::size_t taken = std::min(size, count);
    std::memcpy(buffer, pending, taken);
    pending += taken;
    count -= taken;
    return static_cast<std::ptrdiff_t>(taken);
}
