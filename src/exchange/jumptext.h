#pragma once

// A jump's note as plain text for a table or a printed page: lines separated by "\r\n". A note
// with formatting is reduced to its text content, its paragraphs and line breaks kept as lines.

#include <string>
#include <string_view>

class CJump;

std::u16string GetPlainNote(const CJump& jump);

// The text content of note markup: tags dropped, character references decoded, a line break at
// the end of every paragraph, division, list entry and table row and at every br.
std::u16string MarkupToPlainText(std::u16string_view markup);
