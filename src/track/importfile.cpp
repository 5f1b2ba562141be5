/*
 * Turns the paths chosen for import into a list of distinct files, each marked with the kind its
 * first bytes show, and picks the route for that list. Folders are walked and filtered, while a
 * path that is no folder is listed whatever its kind. Dropping repeats and choosing the route
 * compare files by the same canonical path, so both agree on what counts as one file.
 */
#include "track/importfile.h"

#include "exchange/csvimport.h"
#include "track/trackimport.h"
#include "track/trackreader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

namespace
{

// Enough for the header lines of either recording format and a table's header row.
constexpr std::size_t kHeadBytes = 8 * 1024;

// One name for a file however it was named: relative, with "..", or through a link.
std::filesystem::path CanonicalForm(const std::filesystem::path& path)
{
    std::error_code ec;
    // Made absolute first, because weakly_canonical may leave a relative path relative when no
    // leading part of it exists.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) {
        return path.lexically_normal();
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

} // namespace

ImportFileKind RecogniseImportContent(std::string_view head)
{
    // The recording test comes first, so content that both tests accept counts as a track.
    if (LooksLikeTrack(head)) {
        return ImportFileKind::Track;
    }
    if (LooksLikeLogbookCsv(head)) {
        return ImportFileKind::Table;
    }
    return ImportFileKind::Other;
}

ImportFileKind RecogniseImportFile(const std::filesystem::path& path)
{
    // Opening a pipe would wait for a writer that never comes.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return ImportFileKind::Other;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ImportFileKind::Other;
    }
    char head[kHeadBytes];
    file.read(head, sizeof head);
    // A file shorter than the buffer makes read fail, yet gcount still holds the bytes that
    // arrived: a 300-byte file gives a 300-byte view.
    return RecogniseImportContent(std::string_view(head, static_cast<std::size_t>(file.gcount())));
}

std::vector<CImportFile> CollectImportFiles(const std::vector<std::filesystem::path>& inputs)
{
    namespace fs = std::filesystem;
    std::vector<CImportFile> files;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        // Also false for a path that does not exist, which is therefore listed as Other.
        if (!fs::is_directory(input, ec)) {
            files.push_back({input, RecogniseImportFile(input)});
            continue;
        }
        std::vector<CImportFile> found;
        fs::recursive_directory_iterator it(input, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Kept apart from ec, so that an entry whose type cannot be read is skipped without
            // ending the walk.
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) {
                continue;
            }
            const ImportFileKind kind = RecogniseImportFile(it->path());
            if (kind != ImportFileKind::Other) {
                found.push_back({it->path(), kind});
            }
        }
        // Directory order is unspecified. Only this folder's finds are sorted, so the inputs keep
        // their given order.
        std::sort(found.begin(), found.end(),
                  [](const CImportFile& a, const CImportFile& b) { return a.path < b.path; });
        files.insert(files.end(), found.begin(), found.end());
    }
    KeepEachFileOnce(files);
    return files;
}

void KeepEachFileOnce(std::vector<CImportFile>& files)
{
    std::set<std::filesystem::path> seen;
    std::vector<CImportFile> once;
    once.reserve(files.size());
    for (CImportFile& file : files) {
        // The canonical path is only the key; the kept entry retains its path as given.
        if (seen.insert(CanonicalForm(file.path)).second) {
            once.push_back(std::move(file));
        }
    }
    files = std::move(once);
}

CTrackAnalysis AnalyseImportFile(const CImportFile& file)
{
    // A file of no known kind is still read as a recording, so that its refusal says what is wrong
    // with it (binary, no such columns, unreadable).
    return AnalyseTrackFile(file.path);
}

ImportRoute ChooseImportRoute(const std::vector<CImportFile>& files)
{
    std::set<std::filesystem::path> tables;
    std::set<std::filesystem::path> others;
    for (const CImportFile& file : files) {
        (file.kind == ImportFileKind::Table ? tables : others).insert(CanonicalForm(file.path));
    }
    // An empty list ends here too.
    if (tables.empty()) {
        return ImportRoute::Tracks;
    }
    if (!others.empty()) {
        return ImportRoute::Mixed;
    }
    // The sets hold distinct paths, so one table listed twice still gives size 1 and Table.
    return tables.size() == 1 ? ImportRoute::Table : ImportRoute::SeveralTables;
}
