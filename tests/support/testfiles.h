#pragma once

// Whole files as bytes, for tests that make a file to read or look at what a save wrote, and a
// scratch folder for each test that writes files.

#include <filesystem>
#include <gtest/gtest.h>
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

// A test with a folder of its own, removed afterwards with everything in it, also where the test
// took permissions away.
class ScratchFolderTest : public ::testing::Test
{
protected:
    // The folder is made inside base.
    explicit ScratchFolderTest(std::filesystem::path base = std::filesystem::temp_directory_path());

    void SetUp() override;
    void TearDown() override;

    // The full path of a name in the folder (an absolute path stays as it is), as the log book takes it.
    std::u16string PathOf(const std::filesystem::path& name) const;
    // The names in the folder, or in a folder inside it, sorted.
    std::vector<std::string> Entries(const std::filesystem::path& in = {}) const;

    std::filesystem::path folder;

private:
    std::filesystem::path m_base;
};

} // namespace testfiles
