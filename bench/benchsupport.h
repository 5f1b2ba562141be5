#pragma once

// What the benchmarks share: a scratch folder, the generated log books they measure on, and the
// level-9 gzip stream they compare the saving with.

#include <cstddef>
#include <filesystem>
#include <string>

class CLogbook;

// A folder of this run under /tmp, made on first use; main removes it when the runs are done.
const std::filesystem::path& BenchFolder();

// Replaces the content of book by the generated log book of that many jumps every benchmark uses.
void GenerateBenchLogbook(CLogbook& book, int jumps);

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// The size of bytes compressed in one stream as gzopen(..., "wb9") sets it up: gzip framing,
// level 9, default memory level.
std::size_t GzipLevel9Size(const std::string& bytes);
