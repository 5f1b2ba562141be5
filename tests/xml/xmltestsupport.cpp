/*
 * Unpacks a gzip file with zlib's own reader, independent of the parser's sources; a file that
 * cannot be opened gives an empty string.
 */
#include "xmltestsupport.h"

#include <zlib.h>

namespace xmltest
{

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

} // namespace xmltest
