#pragma once
// What a file to import holds, recognised by its content rather than its name: a memory card
// holds recordings beside anything else a jumper keeps there.

#include <filesystem>
#include <string_view>
#include <vector>

enum class ImportFileKind
{
    Other,
    Track
};

// The kind of content from the first bytes of a file.
ImportFileKind RecogniseImportContent(std::string_view head);
// The kind of the file at path; Other when it cannot be read.
ImportFileKind RecogniseImportFile(const std::filesystem::path& path);

struct CImportFile
{
    std::filesystem::path path;
    ImportFileKind kind = ImportFileKind::Other;
};

struct CTrackAnalysis;

// Reads and examines one file by what it holds; a file of no known kind comes back refused with the
// reason. The log book's own CSV files join here as a kind of their own.
CTrackAnalysis AnalyseImportFile(const CImportFile& file);

// The files under the given paths: a file named stands for itself whatever it holds (so that a
// wrong one is reported), a folder (a memory card) for every file anywhere below it that holds
// something to import, in path order.
std::vector<CImportFile> CollectImportFiles(const std::vector<std::filesystem::path>& inputs);
