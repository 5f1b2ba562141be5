#pragma once

// A gzip stream at compression level 9 that uses every core. The input is cut into blocks that
// are deflated side by side, each primed with the 32 KiB before it so that matches still reach
// back across block edges; the blocks are written in order as one member behind one header, and
// the CRC-32 of the whole input is combined from the blocks' own. Any gzip reader opens the
// result, and it is within a fraction of a percent of a single-threaded stream's size.
//
// Memory stays bounded: only a few blocks per worker are in flight, and compressed blocks go to
// the output as soon as they are done and every block before them has been written.

#include "xml/xmlsink.h"

#include <cstddef>
#include <memory>
#include <string>

class CParallelGzipSink final : public IXmlSink
{
public:
    static constexpr std::size_t kBlockSize = 128 * 1024;
    static constexpr std::size_t kDictionarySize = 32 * 1024;
    static constexpr int kMaxThreads = 16;

    // threads: 0 = one per core available to this process (at most kMaxThreads); 1 = a single
    // stream compressed in the calling thread, without any worker. The output receives the gzip
    // bytes and is closed (and so synced) by Close.
    explicit CParallelGzipSink(std::unique_ptr<IXmlSink> output, int threads = 0);
    ~CParallelGzipSink() override;
    CParallelGzipSink(const CParallelGzipSink&) = delete;
    CParallelGzipSink& operator=(const CParallelGzipSink&) = delete;

    // False once anything failed: compressing, or handing bytes to the output.
    bool Write(const char* data, std::size_t length) override;
    // Compresses what is left, writes the trailer and closes the output; true when every byte
    // reached the output and it closed. Destroying the sink without Close abandons the stream.
    bool Close() override;

    // Workers used for threads = 0.
    static int DefaultThreadCount();

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// A parallel gzip stream into a new (truncated) file at a UTF-8 path; nullptr when the file
// cannot be created.
std::unique_ptr<IXmlSink> CreateParallelGzipFileSink(const std::string& path, int threads = 0);
