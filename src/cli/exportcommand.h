#pragma once
// ventari-cli export: the jumps of a log book as a table (CSV, drawn here) or as PDF log pages.
// Pages need Qt's fonts and painter, which the command line does not link: it runs the program
// `ventari` headless for them with the same arguments, and the program's headless mode parses them
// with the same ParseExportOptions.

#include "cli/clicommand.h"
#include "exchange/exportoptions.h"

#include <string>

// The program that draws the pages: $VENTARI_PROGRAM when set, else `ventari` beside this program.
std::string FindPageProgram();
