#pragma once

// The gzip members the log book's files are made of. Each member holds a quarter megabyte of the
// document, compressed on its own, and names its own length in an extra field of its header
// (subfield "VZ"), so that a reader can find every member without inflating the one before and
// inflate them side by side. To any other gzip reader the file is one document in concatenated
// members, as `gzip -d` and zlib's gzread read it.

#include <cstddef>
#include <cstdint>

namespace gzipmember
{

// Fixed header (10), extra length (2), subfield id and length (4), member length (4).
constexpr std::size_t kHeaderSize = 20;
// CRC-32 and length of the member's data, modulo 2^32.
constexpr std::size_t kTrailerSize = 8;
// The document's bytes in one member.
constexpr std::size_t kDataSize = std::size_t{256} << 10;
// What a reader takes from a member that says it is one of ours: far above kDataSize, and small
// enough that no member can ask for much memory.
constexpr std::uint32_t kMaxDataSize = std::uint32_t{16} << 20;

// The header of a member whose whole length (header, deflate data and trailer) is memberSize.
void WriteHeader(unsigned char* out, std::uint32_t memberSize);
void WriteTrailer(unsigned char* out, std::uint32_t crc, std::uint32_t dataSize);

// The length a header of ours at data gives for its member; 0 when the bytes are no such header
// (another gzip member, or no gzip at all).
std::uint32_t ReadMemberSize(const unsigned char* data, std::size_t available);

std::uint32_t ReadLittleEndian32(const unsigned char* data);

} // namespace gzipmember
