/*
 * Gives the parser its bytes through one pull interface, either straight from a descriptor or
 * through zlib. CFileSource opens the file and owns its descriptor. CGzipSource is built from a
 * CFileSource that is already open and reads through a duplicate, so each closes its own
 * descriptor while both share one file position. Failures of opening, of the system and of zlib
 * all end as an XmlSourceError, with errno kept where the system gave one.
 */
#include "xml/xmlsource.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace
{

// zlib reads ahead in blocks of this size; the parser still takes its 2048-byte chunks.
constexpr unsigned kGzipBuffer = 64 * 1024;

XmlSourceError FromOpenError(fileio::OpenError error)
{
    // Without a default label a compiler can point out an OpenError that is not handled here;
    // Failed leaves the switch and becomes ReadFailed.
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
    // A second Open drops the earlier file first, otherwise its descriptor would leak.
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
        // A signal that interrupts the read before any byte arrived is no failure; the read is
        // tried again.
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
        // A file that was never opened still has None as its error; taken over as it is, this
        // source would look healthy.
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
    // gzdopen owns fd only when it succeeds, so here the duplicate has to be closed by hand.
    if (m_stream == nullptr) {
        ::close(fd);
        Fail(XmlSourceError::NoMemory, 0);
        return;
    }
    // zlib accepts a buffer size only before the first read.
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
    // The first failure is final: later calls return -1 without touching the stream again.
    if (m_stream == nullptr || m_error != XmlSourceError::None) {
        return -1;
    }
    if (m_ended) {
        return 0;
    }
    const int count = gzread(m_stream, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    int status = Z_OK;
    gzerror(m_stream, &status);
    // Bytes that arrive together with an error are not handed out; the call reports the failure
    // instead.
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
