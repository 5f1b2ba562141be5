/*
 * Parses a text by recursive descent into a tree of Json values, which the tests then search with
 * Find. The reader holds one position that only moves forward, and its helpers report a mismatch
 * as false, which ends the parse. After a failure the tree keeps whatever was read so far, so the
 * result of Parse has to be checked first.
 */
#pragma once

// Just enough JSON for the tests: objects (keys kept in order), arrays, strings, numbers, true,
// false, null.

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tracktest
{

// kind tells which of the other members counts; the rest keep their defaults.
struct Json
{
    enum Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    } kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;

    // Gives a null pointer for an absent key, but a value of kind Null for a key that holds null.
    // The first of duplicate keys wins.
    const Json* Find(const std::string& key) const
    {
        for (const auto& [name, value] : fields) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
};

class JsonReader
{
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    // Only blanks may follow the value: "[] x" fails.
    bool Parse(Json& out) { return Value(out) && (Space(), m_pos == m_text.size()); }

private:
    void Space()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
            ++m_pos;
        }
    }
    bool Take(char c)
    {
        Space();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // A miss leaves the position alone, so several words can be tried in turn.
    bool Word(const char* word)
    {
        const std::string w = word;
        if (m_text.compare(m_pos, w.size(), w) != 0) {
            return false;
        }
        m_pos += w.size();
        return true;
    }
    bool Str(std::string& out)
    {
        if (!Take('"')) {
            return false;
        }
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            // The backslash is dropped and the next character kept as it stands: an escaped quote
            // does not end the string, and \n gives the letter n.
            if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size()) {
                ++m_pos;
            }
            out += m_text[m_pos++];
        }
        return Take('"');
    }
    bool Value(Json& out)
    {
        Space();
        if (m_pos >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            out.kind = Json::Object;
            ++m_pos;
            if (Take('}')) {
                return true;
            }
            do {
                std::string key;
                Json value;
                if (!Str(key) || !Take(':') || !Value(value)) {
                    return false;
                }
                out.fields.emplace_back(key, std::move(value));
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            out.kind = Json::Array;
            ++m_pos;
            if (Take(']')) {
                return true;
            }
            do {
                out.items.emplace_back();
                if (!Value(out.items.back())) {
                    return false;
                }
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            out.kind = Json::String;
            return Str(out.text);
        }
        if (Word("true") || Word("false")) {
            out.kind = Json::Bool;
            // Both words end in e, but only true has a u before it.
            out.boolean = m_text[m_pos - 1] == 'e' && m_text[m_pos - 2] == 'u';
            return true;
        }
        // A fresh Json is already of kind Null.
        if (Word("null")) {
            return true;
        }
        char* end = nullptr;
        out.number = std::strtod(m_text.c_str() + m_pos, &end);
        // strtod leaves end at the start when it finds no number.
        if (end == m_text.c_str() + m_pos) {
            return false;
        }
        out.kind = Json::Number;
        m_pos = static_cast<std::size_t>(end - m_text.c_str());
        return true;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& m_text;
    std::size_t m_pos = 0;
};

} // namespace tracktest
