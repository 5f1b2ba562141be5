#pragma once

// Helpers for the model tests: write through a memory sink and read a fragment with a small root
// handler that installs the object under test for one element.

#include "bookchange.h"
#include "model/fileresult.h"
#include "platform/core/textconv.h"
#include "xml/xmlparser.h"
#include "xml/xmlsink.h"
#include "xml/xmlwriter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace modeltest
{

class CStringSink : public IXmlSink
{
public:
    explicit CStringSink(std::string& out) : m_out(out) {}
    bool Write(const char* data, std::size_t length) override
    {
        m_out.append(data, length);
        return true;
    }
    bool Close() override { return true; }

private:
    std::string& m_out;
};

// The UTF-8 bytes a writer produces after its prolog.
inline std::string WriteXml(const std::function<void(CXmlWriter&)>& write)
{
    std::string bytes;
    {
        CXmlWriter writer(CXmlWriter::PlainFile);
        if (!writer.Open(std::make_unique<CStringSink>(bytes))) {
            return "<open failed>";
        }
        write(writer);
        writer.Close();
    }
    constexpr std::string_view prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
    if (bytes.compare(0, prolog.size(), prolog) == 0) {
        bytes.erase(0, prolog.size());
    }
    return bytes;
}

// Accepts only `element` at the top level and hands its content to the target, after the
// optional start hook (which reads the attributes the owner would read).
class CTestRoot : public CXmlHandler
{
public:
    using StartHook = std::function<bool(CXmlParser&)>;

    CTestRoot(std::string element, CXmlHandler& target, StartHook hook = {})
        : m_element(std::move(element)), m_target(target), m_hook(std::move(hook))
    {}

    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        if (name != m_element) {
            return false;
        }
        if (m_hook && !m_hook(parser)) {
            return false;
        }
        parser.SetHandler(&m_target);
        return true;
    }
    bool OnEndElement(CXmlParser&, std::string_view) override { return true; }

private:
    std::string m_element;
    CXmlHandler& m_target;
    StartHook m_hook;
};

struct ReadResult
{
    bool ok = false;
    std::u16string error;
};

inline ReadResult ReadXml(std::string_view xml, CXmlHandler& root)
{
    CXmlParser parser(&root);
    parser.Reset();
    ReadResult result;
    result.ok = parser.Feed(xml.data(), static_cast<int>(xml.size())) && parser.IsComplete();
    result.error = ParserErrorText(parser);
    return result;
}

inline std::string Narrow(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

} // namespace modeltest
