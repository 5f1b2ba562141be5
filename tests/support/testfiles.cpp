/*
 * Moves whole files as raw bytes and gives each test a scratch folder: SetUp makes it, the path
 * helpers resolve names against it, and TearDown removes it.
 */
#include "testfiles.h"

#include "platform/core/textconv.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace testfiles
{

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScratchFolderTest::ScratchFolderTest(fs::path base) : m_base(std::move(base)) {}

void ScratchFolderTest::SetUp()
{
    // mkdtemp writes the unique name over the six X in place, so pattern holds the real path only
    // after the call.
    std::string pattern = (m_base / "ventari-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
    folder = pattern;
}

void ScratchFolderTest::TearDown()
{
    // SetUp stops before setting folder when mkdtemp fails, and there is then nothing to remove.
    if (folder.empty()) {
        return;
    }
    std::error_code ignored;
    // Rights come back from the top down: the iterator enters a folder only on the step after its
    // permissions were restored.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const fs::path& path : fs::recursive_directory_iterator(folder, ignored)) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, ignored);
}

std::u16string ScratchFolderTest::PathOf(const fs::path& name) const
{
    return platform::Utf8ToUtf16((folder / name).string());
}

std::vector<std::string> ScratchFolderTest::Entries(const fs::path& in) const
{
    return testfiles::Entries(folder / in);
}

} // namespace testfiles
