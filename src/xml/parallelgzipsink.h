#pragma once

// A gzip file that uses every core. The input is cut into pieces of gzipmember::kDataSize bytes,
// each compressed on its own into a gzip member (see gzipmember.h) side by side; the members are
// written in order, so the file is the document in concatenated members, which every gzip reader
// opens and which a reader of ours inflates on every core again. The compression level writes no
// more bytes than a single zlib level-9 stream of a log book.
//
// Memory stays bounded: only a few pieces per worker are in flight, and compressed members go to
// the output as soon as they are done and every member before them has been written.

#include "xml/xmlsink.h"

#include <cstddef>
#include <memory>
#include <string>

class CParallelGzipSink final : public IXmlSink
{
public:
    static constexpr std::size_t kBlockSize = std::size_t{256} << 10;
    static constexpr int kMaxThreads = 16;
    // libdeflate's level: the lowest at which the members of a log book's document together are
    // no larger than zlib's level-9 stream of it (bench/gzipsink_bench prints every level).
    static constexpr int kLevel = 5;

    // threads: 0 = one per core available to this process (at most kMaxThreads); 1 = every member
    // compressed in the calling thread, without any worker. The output receives the gzip bytes and
    // is closed (and so synced) by Close.
    explicit CParallelGzipSink(std::unique_ptr<IXmlSink> output, int threads = 0);
    ~CParallelGzipSink() override;
    CParallelGzipSink(const CParallelGzipSink&) = delete;
    CParallelGzipSink& operator=(const CParallelGzipSink&) = delete;

    // False once anything failed: compressing, or handing bytes to the output.
    bool Write(const char* data, std::size_t length) override;
    // Compresses what is left and closes the output; true when every byte reached the output and
    // it closed. Destroying the sink without Close abandons the file.
    bool Close() override;

    // Workers used for threads = 0.
    static int DefaultThreadCount();

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// A parallel gzip stream into a new (truncated) file at a UTF-8 path; nullptr when the file
// cannot be created.
std::unique_ptr<IXmlSink> CreateParallelGzipFileSink(const std::filesystem::path& path, int threads = 0);
