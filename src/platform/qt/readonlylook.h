#pragma once

// Read-only edits show the button face behind their text, as on the handheld, so that a field the
// user cannot change never looks like one they can.

namespace platform
{

// Installs the look for the whole application; later calls do nothing.
void InstallReadOnlyLook();

} // namespace platform
