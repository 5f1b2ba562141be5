#include "xmltestsupport.h"

#include <fstream>
#include <iterator>
#include <zlib.h>

namespace xmltest
{

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadGzipBytes(const std::string& path)
{
    std::string bytes;
    gzFile stream = gzopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return bytes;
    }
    char chunk[4096];
    int count;
    while ((count = gzread(stream, chunk, sizeof(chunk))) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
    gzclose(stream);
    return bytes;
}

void WriteFileBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace xmltest
