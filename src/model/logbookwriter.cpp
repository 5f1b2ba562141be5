#include "model/logbookwriter.h"

#include "buildinfo.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "values/versioninfo.h"
#include "xml/parallelgzipsink.h"
#include "xml/workers.h"
#include "xml/xmlwriter.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Jumps whose markup is made side by side, this many to a piece (some hundred KB of markup).
constexpr std::size_t kJumpsPerPiece = 128;

// The jumps' markup made on the cores available, ahead of the writer, which puts the pieces in
// in order: the bytes are those of writing one jump after the other, since a jump's element
// depends on nothing written before it. Only a few pieces per worker are held at a time.
class CJumpMarkup
{
public:
    CJumpMarkup(const CLogbookContent::JumpStore& jumps, int threads)
        : m_jumps(jumps), m_pieces((jumps.size() + kJumpsPerPiece - 1) / kJumpsPerPiece),
          m_window(2 * static_cast<std::size_t>(threads)), m_slots(m_window)
    {
        workers::Start(m_workers, threads, [this] { Work(); });
    }
    ~CJumpMarkup() { workers::Stop(m_workers, m_mutex, m_changed, m_stopping); }
    CJumpMarkup(const CJumpMarkup&) = delete;
    CJumpMarkup& operator=(const CJumpMarkup&) = delete;

    // Every piece into writer, in order; false once the writer failed. Throws what a worker threw.
    bool WriteInto(CXmlWriter& writer)
    {
        for (std::size_t piece = 0; piece < m_pieces && writer.IsGood(); ++piece) {
            Slot& slot = m_slots[piece % m_window];
            if (m_workers.empty()) {
                Make(piece, slot.markup);
            } else {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return slot.ready && slot.piece == piece; });
                if (slot.failure) {
                    std::rethrow_exception(slot.failure);
                }
            }
            writer.WriteMarkup(slot.markup);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                slot.ready = false;
                m_written = piece + 1;
            }
            m_changed.notify_all();
        }
        return writer.IsGood();
    }

private:
    struct Slot
    {
        std::string markup;
        std::size_t piece = 0;
        bool ready = false;
        std::exception_ptr failure;
    };

    void Make(std::size_t piece, std::string& markup) const
    {
        markup.clear();
        CXmlWriter fragment(CXmlWriter::PlainFile);
        fragment.Open(CreateMemorySink(markup), false);
        const std::size_t end = std::min(m_jumps.size(), (piece + 1) * kJumpsPerPiece);
        for (std::size_t at = piece * kJumpsPerPiece; at < end; ++at) {
            m_jumps[at]->Write(fragment);
        }
        fragment.Close();
    }

    void Work()
    {
        for (;;) {
            std::size_t piece = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // A piece's slot is free once the piece a window before it was written.
                m_changed.wait(lock,
                               [this] { return m_stopping || (m_next < m_pieces && m_next < m_written + m_window); });
                if (m_stopping) {
                    return;
                }
                piece = m_next++;
            }
            Slot& slot = m_slots[piece % m_window];
            std::exception_ptr failure;
            try {
                Make(piece, slot.markup);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                slot.failure = failure;
                slot.piece = piece;
                slot.ready = true;
            }
            m_changed.notify_all();
        }
    }

    const CLogbookContent::JumpStore& m_jumps;
    const std::size_t m_pieces;
    const std::size_t m_window;
    std::vector<Slot> m_slots;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0;    // the next piece a worker takes
    std::size_t m_written = 0; // pieces the writer has taken
    bool m_stopping = false;
};

} // namespace

std::u16string LogbookCreatorText()
{
    CVersionInfo version;
    return std::u16string(schema::value::creatorPrefix) + version.GetProductVersion() +
           schema::value::creatorSeparator + buildinfo::kWebAddress;
}

LogbookStamp StampNow()
{
    return {LogbookCreatorText(), COleDateTime::GetCurrentUtcTime()};
}

bool WriteLogbook(const CLogbookContent& content, const LogbookStamp& stamp, std::unique_ptr<IXmlSink> sink, bool gzip,
                  int threads)
{
    if (!sink) {
        return false;
    }
    CXmlWriter writer(gzip ? CXmlWriter::Gzip : CXmlWriter::PlainFile);
    if (!writer.Open(std::move(sink))) {
        return false;
    }
    writer.StartElement(schema::element::vtl, schema::attribute::version, schema::value::version,
                        schema::attribute::creator, stamp.creator, schema::attribute::mod,
                        FormatIsoUtc(stamp.modified));
    content.settings.Write(writer);
    writer.StartElement(schema::element::log, schema::attribute::size,
                        IntToText(static_cast<int>(content.jumps.size()), true));
    if (threads <= 0) {
        threads = CParallelGzipSink::DefaultThreadCount();
    }
    if (threads > 1 && content.jumps.size() >= 2 * kJumpsPerPiece) {
        CJumpMarkup markup(content.jumps, threads);
        markup.WriteInto(writer);
    } else {
        for (const std::shared_ptr<CJump>& jump : content.jumps) {
            jump->Write(writer);
        }
    }
    writer.EndElement();
    return writer.Close();
}
