#include "xml/gzipmember.h"

namespace gzipmember
{

namespace
{

constexpr unsigned char kExtraFlag = 4;
// Magic, deflate, only an extra field, no time stamp, "slowest compression", Unix; then the extra
// field's length and the subfield's id and length.
constexpr unsigned char kFixed[16] = {0x1f, 0x8b, 8, kExtraFlag, 0, 0, 0, 0, 2, 3, 8, 0, 'V', 'Z', 4, 0};

void WriteLittleEndian32(unsigned char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

} // namespace

std::uint32_t ReadLittleEndian32(const unsigned char* data)
{
    return std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
           std::uint32_t{data[3]} << 24;
}

void WriteHeader(unsigned char* out, std::uint32_t memberSize)
{
    for (std::size_t i = 0; i < sizeof kFixed; ++i) {
        out[i] = kFixed[i];
    }
    WriteLittleEndian32(out + sizeof kFixed, memberSize);
}

void WriteTrailer(unsigned char* out, std::uint32_t crc, std::uint32_t dataSize)
{
    WriteLittleEndian32(out, crc);
    WriteLittleEndian32(out + 4, dataSize);
}

std::uint32_t ReadMemberSize(const unsigned char* data, std::size_t available)
{
    if (available < kHeaderSize) {
        return 0;
    }
    for (std::size_t i = 0; i < sizeof kFixed; ++i) {
        // The time stamp, the compression hint and the system may be anything.
        const bool free = (i >= 4 && i < 8) || i == 8 || i == 9;
        if (!free && data[i] != kFixed[i]) {
            return 0;
        }
    }
    const std::uint32_t size = ReadLittleEndian32(data + sizeof kFixed);
    return size >= kHeaderSize + kTrailerSize ? size : 0;
}

} // namespace gzipmember
