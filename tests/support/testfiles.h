#pragma once

// Whole files as bytes, for tests that make a file to read or look at what a save wrote.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testfiles
{

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Replaces the file's content by bytes.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// The names in a folder, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder);

} // namespace testfiles
