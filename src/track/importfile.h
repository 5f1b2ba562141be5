#pragma once
// What a file to import holds, recognised by its content rather than its name: a memory card
// holds recordings beside anything else a jumper keeps there, and a table of jumps may be called
// anything a spreadsheet chose.

#include <filesystem>
#include <string_view>
#include <vector>

enum class ImportFileKind
{
    Other,
    Track, // a FlySight 1 or 2 recording
    Table  // a table of jumps (CSV) another log book or a spreadsheet wrote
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

// Reads and examines one file as a recording; a file that is none comes back refused with the
// reason.
CTrackAnalysis AnalyseImportFile(const CImportFile& file);

// The files under the given paths: a file named stands for itself whatever it holds (so that a
// wrong one is reported), a folder (a memory card) for every file anywhere below it that holds
// something to import, in path order. Each file comes once (see KeepEachFileOnce).
std::vector<CImportFile> CollectImportFiles(const std::vector<std::filesystem::path>& inputs);

// Drops the repeats of a file, keeping the first: a file named twice, by another spelling or
// through a link, or named together with the folder it sits in, is one file.
void KeepEachFileOnce(std::vector<CImportFile>& files);

// Where a choice of files goes. Recordings are reviewed together, a table on its own.
enum class ImportRoute
{
    Tracks,        // no table: every file goes to the review of recordings, which names what is none
    Table,         // exactly one file, a table
    SeveralTables, // tables only, more than one
    Mixed          // a table together with other files
};

// A file that comes more than once counts once.
ImportRoute ChooseImportRoute(const std::vector<CImportFile>& files);
