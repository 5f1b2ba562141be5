#pragma once
// The program without a window: `ventari --export-pdf` followed by ventari-cli export's arguments
// draws the PDF log pages that the command line cannot draw itself. It shows no window and no
// dialog, writes no settings, and reports on standard output and error with the command line's
// exit status.

#include <string>
#include <vector>

// args are the arguments after --export-pdf; called before any application object exists.
int RunHeadlessExport(const std::vector<std::string>& args);
