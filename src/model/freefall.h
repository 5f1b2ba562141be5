#pragma once

// The freefall-time model: the fall from rest to a terminal speed, stepped at 0.1 s, that turns a
// preset jump's altitudes into its freefall time.

// Seconds of freefall over height metres with the given terminal speed (m/s), stepped at 0.1 s;
// 0 for no height or no speed.
double FreefallTime(double height, double terminalSpeed);
