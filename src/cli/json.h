#pragma once
// The little JSON ventari-cli prints: strings escaped, numbers as JSON numbers, null for none.

#include <optional>
#include <string>
#include <string_view>

std::string JsonString(std::string_view text);
// Rounded to the given decimals; null when there is no value or it is not finite.
std::string JsonNumber(std::optional<double> value, int decimals);
