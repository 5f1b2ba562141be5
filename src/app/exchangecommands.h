#pragma once

// The File menu's ways of taking jumps out of the log book and back in: Export... (a table for
// spreadsheets or PDF log pages, chosen by the file dialog's type), Print..., and the review of a
// table of jumps that the one Import... recognised. Each shows its own messages and returns true when it did what
// the user asked.

#include <string>

class CJump;
class CAppContext;

bool ExportJumps(CAppContext& frame);
// The GPS track of an imported jump as KML (Google Earth) or GPX, chosen by the file dialog's type.
bool ExportJumpTrack(CAppContext& frame, const CJump& jump);
bool PrintJumps(CAppContext& frame);

// Reads the table at path and shows its review; OK adds the readable rows to the log book at once.
// True when it did; the caller brings the home screen up to date, as after recordings.
bool ImportTableFile(CAppContext& frame, const std::u16string& path);
