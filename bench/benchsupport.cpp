/*
 * Gives the benchmarks a scratch folder created once per process, a log book generated from a
 * fixed seed so that runs measure comparable data, and helpers that load a file whole and work out
 * its gzip size.
 */
#include "benchsupport.h"

#include "generator.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>
#include <zlib.h>

const std::filesystem::path& BenchFolder()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/ventari-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::filesystem::path(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void GenerateBenchLogbook(CLogbook& book, int jumps)
{
    GeneratorOptions options;
    options.jumps = jumps;
    options.seed = 2008;
    GenerateLogbook(book, options);
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t GzipLevel9Size(const std::string& bytes)
{
    std::vector<unsigned char> out(1 << 16);
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer, which therefore count
    // toward the size.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::size_t size = 0;
    int result = Z_OK;
    // The 64 KiB buffer is overwritten on each pass, since only the length matters; Z_STREAM_END
    // ends the loop once the output is complete.
    while (result == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        result = deflate(&stream, Z_FINISH);
        size += out.size() - stream.avail_out;
    }
    deflateEnd(&stream);
    return size;
}
