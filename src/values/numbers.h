#pragma once

// Numbers and durations as file texts (locale-independent) and as display texts (the user's
// separators and a chosen rounding).

#include <string>
#include <string_view>

// Nearest: halves away from zero; Up: away from zero; Down: towards zero.
enum class RoundMode : int
{
    Nearest = 0,
    Up = 1,
    Down = 2
};

char16_t GetDecimalSeparator();
std::u16string GetThousandSeparator();

std::u16string BoolToText(bool value);
std::u16string IntToText(int value, bool emitZero);
std::u16string DoubleToText(double value, bool emitZero);

// A value outside the three modes leaves the value unrounded.
double RoundValue(double value, RoundMode mode, int decimals);

// value counts units of 10^-decimals; 64 bits, as an altitude in feet or a total may pass 2^31.
std::u16string FormatFixedInt(long long value, unsigned decimals, bool minusAfter);
std::u16string FormatFixedDouble(double value, RoundMode mode, int decimals, bool minusAfter);

std::u16string FormatDuration(int seconds, bool emitZero);
bool ParseDuration(std::u16string_view text, int& out);

// Index of the first character at or after start that is not in set, or -1.
int FindFirstNotOf(std::u16string_view text, std::u16string_view set, int start);
