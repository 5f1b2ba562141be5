#pragma once

// Paths of the track fixtures and a scratch folder for tests that write files.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace tracktest
{

inline std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(VENTARI_TRACK_FIXTURES) / name;
}

// A folder per test, removed with everything in it.
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ventari-track-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
};

} // namespace tracktest
