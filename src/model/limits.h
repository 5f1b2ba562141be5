#pragma once

// The ranges a book's values keep, one definition for the editors, the imports and the command
// line alike.

// The highest jump number a book takes, from the editor as from an import.
inline constexpr int kMaxJumpNumber = 99999;
// The highest exit or opening altitude a jump may give; the editor compares it with the value it
// shows, an import with metres.
inline constexpr int kMaxJumpAltitude = 20000;
// The largest canopy, in square feet, of a jump or a rig.
inline constexpr int kMaxCanopySize = 999;
// The most points a jump scores.
inline constexpr int kMaxJumpPoints = 99;
// The most jumps made before the book, by the jumper or on a rig.
inline constexpr int kMaxPreviousJumps = 99999;
// The highest freefall speed a jump may give; the editor compares it with the value it shows, an
// import with m/s.
inline constexpr int kMaxJumpSpeed = 1000;
// How many days ahead an alarm may warn of a date that runs out.
inline constexpr int kMaxAlarmDays = 365;
