#pragma once

// Paths of the track fixtures and a scratch folder for tests that write files.

#include "testfiles.h"

#include <filesystem>
#include <string>

namespace tracktest
{

inline std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(VENTARI_TRACK_FIXTURES) / name;
}

// A folder per test, removed with everything in it.
using ScratchFolder = testfiles::ScratchFolderTest;

} // namespace tracktest
