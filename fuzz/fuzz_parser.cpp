// The push parser on arbitrary bytes. Every handler call is written to a trace; the same bytes fed
// as one chunk, one byte at a time and in chunks of random sizes must give the same trace, because
// chunk boundaries fall wherever the file reader's buffer ends.

#include "platform/core/textconv.h"
#include "xml/xmlparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Names a handler asks for: the attributes of the log-book file and a few others.
constexpr const char* kAttributeNames[] = {
    "version", "encoding", "n",     "ts",   "mod", "name",      "speed",  "direction", "type",     "a",           "t",
    "x",       "y",        "apply", "size", "txt", "thumbnail", "offset", "active",    "altitude", "description", ""};

std::uint32_t NameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

void AppendWide(std::string& trace, std::u16string_view text)
{
    trace += platform::Utf16ToUtf8(text);
    trace += '|';
}

// Records every call with what a handler can see of the element. Depending on the name it refuses
// the element (with or without its own error text) or hands the content to a new handler, so the
// parser's stack, hand-over and error composition are all exercised.
class CTraceHandler : public CXmlHandler
{
public:
    CTraceHandler(std::string& trace, std::deque<CTraceHandler>& pool, int id) : m_trace(trace), m_pool(pool), m_id(id)
    {}

    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        m_trace += "S" + std::to_string(m_id) + ":";
        m_trace.append(name);
        m_trace += '|';
        for (const char* attribute : kAttributeNames) {
            std::u16string text;
            if (!parser.GetAttribute(attribute, text)) {
                continue;
            }
            m_trace += attribute;
            m_trace += '=';
            AppendWide(m_trace, text);
            // The typed getters read the raw bytes, which decoding may hide.
            int number = 7;
            double value = 0.5;
            bool flag = false;
            if (parser.GetAttributeInt(attribute, number, true)) {
                m_trace += std::to_string(number);
            } else if (parser.GetAttributeDouble(attribute, value, true)) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%a", value);
                m_trace += buffer;
            } else if (parser.GetAttributeBool(attribute, flag)) {
                m_trace += flag ? 'T' : 'F';
            }
            m_trace += '|';
        }
        const std::uint32_t hash = NameHash(name);
        if (hash % 29 == 0) {
            m_trace += "refused|";
            return false;
        }
        if (hash % 31 == 0) {
            parser.SetError(u"own refusal");
            m_trace += "refused with text|";
            return false;
        }
        if (hash % 3 == 0) {
            m_pool.emplace_back(m_trace, m_pool, static_cast<int>(m_pool.size()) + 1);
            parser.SetHandler(&m_pool.back());
        }
        return true;
    }

    bool OnEndElement(CXmlParser& parser, std::string_view name) override
    {
        m_trace += "E" + std::to_string(m_id) + ":";
        m_trace.append(name);
        m_trace += '|';
        AppendWide(m_trace, parser.GetText());
        int number = 7;
        double value = 0.5;
        m_trace += parser.GetTextInt(number, true) ? std::to_string(number) : "-";
        if (parser.GetTextDouble(value, false)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%a", value);
            m_trace += buffer;
        }
        m_trace += '|';
        if (NameHash(name) % 37 == 0) {
            m_trace += "refused|";
            return false;
        }
        return true;
    }

private:
    std::string& m_trace;
    std::deque<CTraceHandler>& m_pool;
    int m_id;
};

// Feeds data in the given chunk sizes (the rest as a last chunk) and returns the trace.
std::string Trace(const std::uint8_t* data, std::size_t size, const std::vector<std::size_t>& chunks)
{
    std::string trace;
    std::deque<CTraceHandler> pool;
    CTraceHandler root(trace, pool, 0);
    CXmlParser parser(&root);
    parser.Reset();
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t done = 0;
    bool fed = true;
    for (std::size_t i = 0; fed && done < size; ++i) {
        const std::size_t part = i < chunks.size() ? std::min(chunks[i], size - done) : size - done;
        fed = parser.Feed(bytes + done, static_cast<int>(part));
        done += part;
    }
    trace += fed ? "fed|" : "stopped|";
    trace += parser.IsComplete() ? "complete|" : "open|";
    // The error as found, and where: the same wherever the chunks end.
    const XmlError& error = parser.GetError();
    trace += std::to_string(static_cast<int>(error.kind)) + "@" + std::to_string(error.offset) + ":" + error.tag + "|";
    for (const auto& [name, value] : error.attributes) {
        trace += name + "=" + value + "|";
    }
    trace += error.text + "|" + std::to_string(error.messageId) + "|";
    AppendWide(trace, error.ownText);
    return trace;
}

std::uint64_t SplitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Check(const std::string& expected, const std::string& actual, const char* how)
{
    if (expected != actual) {
        std::fprintf(stderr, "trace differs when fed %s\n--- one chunk:\n%s\n--- %s:\n%s\n", how, expected.c_str(), how,
                     actual.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20)) {
        return -1;
    }
    const std::string whole = Trace(data, size, {});

    Check(whole, Trace(data, size, std::vector<std::size_t>(size, 1)), "byte by byte");

    // A split schedule derived from the bytes: mostly short chunks, some empty, some long.
    std::uint64_t state = size;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 131 + data[i];
    }
    std::vector<std::size_t> chunks;
    for (std::size_t total = 0; total < size;) {
        const std::uint64_t r = SplitMix(state);
        const std::size_t part = r % 8 == 0 ? 0 : r % 8 == 1 ? (r >> 8) % 600 : (r >> 8) % 17 + 1;
        chunks.push_back(part);
        total += part;
    }
    Check(whole, Trace(data, size, chunks), "in random chunks");

    // Decoding never leaves white space at either end.
    CXmlParser parser(nullptr);
    const std::u16string decoded = parser.Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded.empty()) {
        for (const char16_t c : {decoded.front(), decoded.back()}) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r') {
                std::abort();
            }
        }
    }
    return 0;
}
