#pragma once

// Where the writer's bytes go. A sink reports whether every byte arrived and whether the data
// reached the disk on Close, so that a failed save is never taken for a successful one.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

class IXmlSink
{
public:
    virtual ~IXmlSink() = default;
    // True when every byte was taken.
    virtual bool Write(const char* data, std::size_t length) = 0;
    // Flushes, syncs to disk and closes; true when all of it succeeded. Called once.
    virtual bool Close() = 0;
};

// Creates (truncating) a plain file at a UTF-8 path; nullptr when it cannot be created.
std::unique_ptr<IXmlSink> CreatePlainFileSink(const std::filesystem::path& path);
// Writes through an open descriptor that stays the caller's: Close neither syncs nor closes it
// (CSaveFile does both when it commits).
std::unique_ptr<IXmlSink> CreateDescriptorSink(int fd);
// Appends to bytes, which must outlive the sink; never fails.
std::unique_ptr<IXmlSink> CreateMemorySink(std::string& bytes);
// Creates a gzip file of members compressed on every core (CParallelGzipSink) at a UTF-8 path;
// nullptr when it cannot be created.
std::unique_ptr<IXmlSink> CreateGzipFileSink(const std::filesystem::path& path);
