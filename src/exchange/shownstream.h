#pragma once
// What the command line shows a person: book texts, file names and lock holders may hold control
// characters (an ESC that clears the screen, a carriage return that hides what came before), which
// reach the terminal only as visible escapes. Line breaks stay; data written on purpose (a table to
// standard output) goes to the stream underneath.

#include <ostream>
#include <streambuf>

// Passes bytes on to another buffer, with the C0 controls but the line break, DEL and the C1
// controls of UTF-8 shown as \u00HH: readable, and the escape JSON uses, so JSON output stays JSON.
class CShownTextBuffer final : public std::streambuf
{
public:
    explicit CShownTextBuffer(std::streambuf* target) : m_target(target) {}
    ~CShownTextBuffer() override;
    CShownTextBuffer(const CShownTextBuffer&) = delete;
    CShownTextBuffer& operator=(const CShownTextBuffer&) = delete;

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    bool Put(const char* bytes, std::streamsize count);
    bool PutPending();

    std::streambuf* m_target;
    bool m_pendingLead = false; // a 0xC2 that may start a C1 control
};

// A stream over that buffer.
class CShownTextStream final : public std::ostream
{
public:
    explicit CShownTextStream(std::ostream& target) : std::ostream(nullptr), m_buffer(target.rdbuf())
    {
        rdbuf(&m_buffer);
    }

private:
    CShownTextBuffer m_buffer;
};
