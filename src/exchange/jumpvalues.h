#pragma once

// A jump as a row of values in stored units, and the one place that makes a jump of them. An
// Import jump keeps its measured values exactly as given.

#include "model/jump.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct CJumpValues
{
    COleDateTime date{};                     // the day
    std::optional<COleDateTime> timeOfDay{}; // none: 00:00
    std::int16_t offset = 0;                 // minutes from UTC
    FallrateKind kind = FallrateKind::Standard;
    int exit = 0; // metres
    int open = 0;
    int ffTime = 0; // seconds
    int cpTime = 0;
    double vMax = 0.0; // m/s
    double vAvg = 0.0;
    int windDirection = 0;
    double windSpeed = 0.0;
    int rigNumber = 0; // a rig of the book, or 0 with a description or none
    std::u16string equipmentDescription{};
    std::u16string malfunction{};
    std::u16string place{};
    std::u16string aircraft{};
    std::u16string type{};
    std::u16string landing{};
    int size = 0;
    int points = 0;
    std::u16string team{};
    std::u16string noteText{}; // plain text, lines separated by "\r\n"
    std::u16string signer{};
    SignatureLines signatureLines{};
};

// A new jump with that number, modified now.
std::unique_ptr<CJump> MakeJump(const CJumpValues& values, int number);
