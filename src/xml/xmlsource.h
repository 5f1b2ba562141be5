#pragma once

// Where the parser's bytes come from, mirroring the sinks: a plain file, or a gzip stream read
// through zlib. A source says why it stopped, so that a damaged file is told from a missing one.

#include "xml/fileio.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

enum class XmlSourceError
{
    None,
    Missing,    // no file at the path
    NoAccess,   // not allowed to read it
    NotRegular, // a folder, a device or a pipe: never read
    ReadFailed, // the system could not read it
    Damaged,    // a gzip stream that is broken or ends early
    NoMemory    // zlib could not get the memory it needs
};

class IXmlSource
{
public:
    virtual ~IXmlSource() = default;
    // Up to size bytes into buffer: their count, 0 at the end, -1 on a failure (see GetError).
    virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
    // The next bytes, in data: a buffer of the source's own or spare (size bytes) read into,
    // readable until the next call. Their count, 0 at the end, -1 on a failure.
    virtual std::ptrdiff_t Next(const char*& data, char* spare, std::size_t size)
    {
        data = spare;
        return Read(spare, size);
    }
    virtual XmlSourceError GetError() const = 0;
    // errno of a failure of the system, 0 otherwise.
    virtual int GetSystemError() const = 0;
    // Damaged: the byte of the file where the damage was found.
    virtual std::uint64_t GetErrorOffset() const { return 0; }
    // True when the source already prepares its next bytes on threads of its own.
    virtual bool ReadsAhead() const { return false; }

protected:
    // Read's part for sources whose Next lends buffers: copies what fits of the count pending bytes
    // into buffer and moves past them.
    static std::ptrdiff_t CopyPending(const char*& pending, std::size_t& count, char* buffer, std::size_t size);
};

// A regular file, opened once; its identity is that of the bytes read, whatever happens to the
// name meanwhile.
class CFileSource final : public IXmlSource
{
public:
    CFileSource() = default;
    ~CFileSource() override;
    CFileSource(const CFileSource&) = delete;
    CFileSource& operator=(const CFileSource&) = delete;

    // Opens without blocking on a pipe and refuses anything but a regular file.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return m_fd >= 0; }
    const fileio::FileIdentity& GetIdentity() const { return m_identity; }

    std::ptrdiff_t Read(char* buffer, std::size_t size) override;
    XmlSourceError GetError() const override { return m_error; }
    int GetSystemError() const override { return m_systemError; }

    // The open descriptor, for a source that reads through this one.
    int GetDescriptor() const { return m_fd; }

private:
    int m_fd = -1;
    fileio::FileIdentity m_identity;
    XmlSourceError m_error = XmlSourceError::None;
    int m_systemError = 0;
};

// The content of a gzip file in an open file: one stream or any number of members laid end to
// end. Members of ours (gzipmember.h) are inflated side by side on the cores available, ahead of
// the reader; any other member is inflated as it is read. A file that is no gzip stream at all is
// read as it is, as zlib does.
//
// Bytes after the last member that are no further member are damage, and so is a file that
// inflates to more than kFreeSize plus kMaxRatio times its own size: no real log book comes
// near it, and a small file must not cost gigabytes. Allocations that fail are NoMemory.
class CGzipSource final : public IXmlSource
{
public:
    static constexpr std::uint64_t kFreeSize = std::uint64_t{64} << 20;
    static constexpr std::uint64_t kMaxRatio = 50;

    // threads: 0 = one per core available to this process; 1 = inflated in the reading thread.
    explicit CGzipSource(const CFileSource& file, int threads = 0);
    ~CGzipSource() override;
    CGzipSource(const CGzipSource&) = delete;
    CGzipSource& operator=(const CGzipSource&) = delete;

    std::ptrdiff_t Read(char* buffer, std::size_t size) override;
    std::ptrdiff_t Next(const char*& data, char* spare, std::size_t size) override;
    // How far into the file the reading has come, for a progress; from any thread.
    std::uint64_t GetFileOffset() const;
    bool ReadsAhead() const override;
    XmlSourceError GetError() const override;
    int GetSystemError() const override;
    std::uint64_t GetErrorOffset() const override;

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// Reads another source ahead on a thread of its own, so that inflating the next buffer overlaps
// parsing the last one: two buffers, one being filled while the other is read, whatever the size
// of the file. On a single core it reads straight through. The other source's errors are its own.
class CReadAheadSource final : public IXmlSource
{
public:
    static constexpr std::size_t kBufferSize = 128 * 1024;

    // On a thread only when the process may run on more than one core and the source does not
    // read ahead itself.
    explicit CReadAheadSource(IXmlSource& source);
    CReadAheadSource(IXmlSource& source, bool onThread);
    ~CReadAheadSource() override;
    CReadAheadSource(const CReadAheadSource&) = delete;
    CReadAheadSource& operator=(const CReadAheadSource&) = delete;

    std::ptrdiff_t Read(char* buffer, std::size_t size) override;
    std::ptrdiff_t Next(const char*& data, char* spare, std::size_t size) override;
    // The other source's failure once it was handed out (the thread has stopped reading by then);
    // one it met further ahead of the reader does not count.
    XmlSourceError GetError() const override { return m_last < 0 ? m_source.GetError() : XmlSourceError::None; }
    int GetSystemError() const override { return m_last < 0 ? m_source.GetSystemError() : 0; }
    std::uint64_t GetErrorOffset() const override { return m_last < 0 ? m_source.GetErrorOffset() : 0; }

private:
    struct Buffer
    {
        std::unique_ptr<char[]> bytes;
        std::ptrdiff_t count = 0;
        bool full = false;
    };

    void ReadAhead();

    IXmlSource& m_source;
    Buffer m_buffers[2];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::exception_ptr m_failure; // thrown by the other source in the thread's last read
    int m_next = 0;               // the buffer Next hands out next
    int m_lent = -1;              // the buffer handed out by the last call, until the next one
    std::ptrdiff_t m_last = 1;    // 0 or -1 once the end or a failure was handed out
    // Pending bytes of a lent buffer that Read has not copied out yet.
    const char* m_pending = nullptr;
    std::size_t m_pendingCount = 0;
    std::thread m_worker; // joined by the destructor, before the buffers go
};
