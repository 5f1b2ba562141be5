#pragma once

// Where the parser's bytes come from, mirroring the sinks: a plain file, or a gzip stream read
// through zlib. A source says why it stopped, so that a damaged file is told from a missing one.

#include "xml/fileio.h"

#include <cstddef>
#include <string>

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
    bool Open(const std::string& path);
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

// The content of a gzip stream in an open file. A file that is no gzip stream at all is read as
// it is, as zlib does.
class CGzipSource final : public IXmlSource
{
public:
    explicit CGzipSource(const CFileSource& file);
    ~CGzipSource() override;
    CGzipSource(const CGzipSource&) = delete;
    CGzipSource& operator=(const CGzipSource&) = delete;

    std::ptrdiff_t Read(char* buffer, std::size_t size) override;
    XmlSourceError GetError() const override { return m_error; }
    int GetSystemError() const override { return m_systemError; }

private:
    bool Fail(XmlSourceError error, int systemError);

    struct gzFile_s* m_stream = nullptr;
    XmlSourceError m_error = XmlSourceError::None;
    int m_systemError = 0;
    bool m_ended = false;
};
