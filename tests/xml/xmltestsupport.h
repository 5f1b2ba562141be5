#pragma once

// Sinks and handlers shared by the XML tests.

#include "platform/core/textconv.h"
#include "xml/xmlparser.h"
#include "xml/xmlsink.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xmltest
{

// Keeps every byte in memory; the state outlives the sink, which the writer owns.
struct SinkState
{
    std::string bytes;
    int writes = 0;
    bool closed = false;
};

class CMemorySink final : public IXmlSink
{
public:
    // Takes at most capacity bytes in all; a write that does not fit is refused (a full disk).
    explicit CMemorySink(SinkState& state, std::size_t capacity = std::string::npos, bool closeFails = false)
        : m_state(state), m_capacity(capacity), m_closeFails(closeFails)
    {}

    bool Write(const char* data, std::size_t length) override
    {
        ++m_state.writes;
        if (m_state.bytes.size() + length > m_capacity) {
            m_state.bytes.append(data, m_capacity - m_state.bytes.size());
            return false;
        }
        m_state.bytes.append(data, length);
        return true;
    }

    bool Close() override
    {
        m_state.closed = true;
        return !m_closeFails;
    }

private:
    SinkState& m_state;
    std::size_t m_capacity;
    bool m_closeFails;
};

// Logs every call with what a handler can read, so that two parses can be compared line by line.
class CRecordingHandler : public CXmlHandler
{
public:
    std::vector<std::string> trace;
    // Attributes are read by name; these are the names the test documents use.
    std::vector<std::string> names = {"a", "b", "c", "n", "id", "mod", "/", "encoding", "version"};
    std::string refuseStart; // refuse the start of this element
    std::string refuseEnd;   // refuse the end of this element
    std::string root;        // a top-level element of this name is the document's root

    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        if (name == root) {
            parser.SetDocumentRoot();
        }
        std::string line = "start " + std::string(name);
        for (const std::string& attribute : names) {
            std::u16string value;
            if (parser.GetAttribute(attribute, value)) {
                line += " " + attribute + "=[" + platform::Utf16ToUtf8(value) + "]";
            }
        }
        trace.push_back(line);
        return name != refuseStart;
    }

    bool OnEndElement(CXmlParser& parser, std::string_view name) override
    {
        trace.push_back("end " + std::string(name) + " [" + platform::Utf16ToUtf8(parser.GetText()) + "]");
        return name != refuseEnd;
    }
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class CTempFolder
{
public:
    CTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ventari-xml-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The UTF-8 path of a file in the folder.
    std::string File(std::string_view name) const { return m_path + "/" + std::string(name); }
    bool IsCreated() const { return !m_path.empty(); }

private:
    std::string m_path;
};

std::string ReadGzipBytes(const std::string& path);

} // namespace xmltest
