/*
 * Bytes come to overflow one at a time, as no put area is ever set, and go to the target as they
 * are or as six-character escapes. A 0xC2 is held until the next byte settles what it is, or until
 * the destructor writes it out.
 */
#include "exchange/shownstream.h"

#include <cstdio>

CShownTextBuffer::~CShownTextBuffer()
{
    PutPending();
}

bool CShownTextBuffer::Put(const char* bytes, std::streamsize count)
{
    return m_target != nullptr && m_target->sputn(bytes, count) == count;
}

bool CShownTextBuffer::PutPending()
{
    if (!m_pendingLead) {
        return true;
    }
    m_pendingLead = false;
    return Put("\xC2", 1);
}

CShownTextBuffer::int_type CShownTextBuffer::overflow(int_type byte)
{
    if (traits_type::eq_int_type(byte, traits_type::eof())) {
        return traits_type::not_eof(byte);
    }
    const auto c = static_cast<unsigned char>(traits_type::to_char_type(byte));
    char escape[8];
    bool good = true;
    if (m_pendingLead) {
        m_pendingLead = false;
        if (c >= 0x80 && c <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            return Put(escape, 6) ? byte : traits_type::eof();
        }
        good = Put("\xC2", 1);
    }
    if (c == 0xC2) {
        m_pendingLead = true;
    } else if ((c < 0x20 && c != '\n') || c == 0x7F) {
        std::snprintf(escape, sizeof escape, "\\u%04X", c);
        good = good && Put(escape, 6);
    } else {
        const char plain = static_cast<char>(c);
        good = good && Put(&plain, 1);
    }
    return good ? byte : traits_type::eof();
}

int CShownTextBuffer::sync()
{
    // A lead byte at the end of what was written so far waits for the byte that tells what it is.
    return m_target != nullptr && m_target->pubsync() == 0 ? 0 : -1;
}
