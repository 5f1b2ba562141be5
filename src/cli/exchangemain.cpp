// A stand-in for ventari-cli's own dispatch, so that export and the table import run from a shell
// until both are part of the one program.

#include "cli/exchangecli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && (args[0] == "export" || args[0] == "import")) {
        const std::string command = args[0];
        args.erase(args.begin());
        return command == "export" ? cli::RunExport(args, std::cout, std::cerr)
                                   : cli::RunCsvImport(args, std::cout, std::cerr);
    }
    const bool help = !args.empty() && (args[0] == "--help" || args[0] == "-h");
    (help ? std::cout : std::cerr) << "usage: " << cli::ExportUsage() << "       " << cli::CsvImportUsage();
    return help ? cli::ExitDone : cli::ExitUsage;
}
