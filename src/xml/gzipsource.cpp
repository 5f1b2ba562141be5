#include "xml/gzipmember.h"
#include "xml/parallelgzipsink.h"
#include "xml/workers.h"
#include "xml/xmlsource.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <libdeflate.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{

constexpr unsigned char kMagic[2] = {0x1f, 0x8b};
constexpr std::size_t kInputSize = 128 * 1024;
// Members inflated ahead of the reader, beyond one per worker.
constexpr std::size_t kSpareMembers = 2;
// More workers than the reader can take from is memory for nothing.
constexpr int kMaxWorkers = 4;
// A member of ours is its data compressed, which never grows by more than a small part.
constexpr std::uint32_t kMaxMemberSize = gzipmember::kMaxDataSize + gzipmember::kMaxDataSize / 8 + 4096;

bool IsMagic(const unsigned char* data)
{
    return data[0] == kMagic[0] && data[1] == kMagic[1];
}

struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>;

// Why reading stopped, and where.
struct Failure
{
    XmlSourceError error = XmlSourceError::None;
    int systemError = 0;
    std::uint64_t offset = 0;
};

// One member of ours: where it lies, its bytes, and what they inflate to.
struct Member
{
    enum class Kind
    {
        Data,    // inflated into data
        End,     // the file ends here
        Foreign, // another gzip member starts here: read on as one stream
        Failed
    };
    Kind kind = Kind::Data;
    std::uint64_t offset = 0;
    std::vector<unsigned char> compressed;
    std::vector<char> data;
    std::uint32_t crc = 0;
    Failure failure;
    bool done = false;
};

} // namespace

class CGzipSource::CImpl
{
public:
    CImpl(const CFileSource& file, int threads)
    {
        if (!file.IsOpen()) {
            Fail(file.GetError() == XmlSourceError::None ? XmlSourceError::ReadFailed : file.GetError(),
                 file.GetSystemError(), 0);
            return;
        }
        m_fd = file.GetDescriptor();
        struct stat status
        {
        };
        if (::fstat(m_fd, &status) != 0) {
            Fail(XmlSourceError::ReadFailed, errno, 0);
            return;
        }
        m_limit = kFreeSize + kMaxRatio * static_cast<std::uint64_t>(status.st_size);
        m_threads = std::min(threads <= 0 ? CParallelGzipSink::DefaultThreadCount() : threads, kMaxWorkers);
        unsigned char start[gzipmember::kHeaderSize];
        const std::ptrdiff_t count = ReadAt(0, start, sizeof start);
        if (count < 0) {
            return;
        }
        if (count < 2 || !IsMagic(start)) {
            m_mode = Mode::Plain;
        } else if (gzipmember::ReadMemberSize(start, static_cast<std::size_t>(count)) != 0) {
            m_mode = Mode::Members;
        } else {
            m_mode = Mode::Stream;
        }
    }

    ~CImpl()
    {
        StopWorkers();
        if (m_streamReady) {
            inflateEnd(&m_stream);
        }
    }

    bool ReadsAhead() const { return m_mode == Mode::Members && m_threads > 1; }
    std::uint64_t GetFileOffset() const { return m_reached.load(std::memory_order_relaxed); }
    const Failure& GetFailure() const { return m_failure; }

    std::ptrdiff_t Next(const char*& data, char* spare, std::size_t size)
    {
        if (m_failure.error != XmlSourceError::None) {
            return -1;
        }
        if (m_pendingCount > 0) {
            // The rest of a member that Read began to copy out.
            data = m_pending;
            const auto count = static_cast<std::ptrdiff_t>(m_pendingCount);
            m_pendingCount = 0;
            return count;
        }
        if (m_mode == Mode::Members) {
            const std::ptrdiff_t count = NextMember(data);
            if (m_mode == Mode::Members) {
                return count;
            }
        }
        data = spare;
        return Read(spare, size);
    }

    std::ptrdiff_t Read(char* buffer, std::size_t size)
    {
        if (m_failure.error != XmlSourceError::None) {
            return -1;
        }
        size = std::min<std::size_t>(size, INT_MAX);
        switch (m_mode) {
        case Mode::Plain:
            return ReadPlain(buffer, size);
        case Mode::Stream:
            return ReadStream(buffer, size);
        case Mode::Members:
            break;
        }
        // Members are handed out whole by Next; Read copies out of the one lent.
        if (m_pendingCount == 0) {
            const std::ptrdiff_t count = NextMember(m_pending);
            if (m_mode != Mode::Members) {
                return Read(buffer, size);
            }
            if (count <= 0) {
                return count;
            }
            m_pendingCount = static_cast<std::size_t>(count);
        }
        return CopyPending(m_pending, m_pendingCount, buffer, size);
    }

private:
    enum class Mode
    {
        Plain,   // no gzip: the bytes as they are
        Stream,  // inflated by zlib as it is read
        Members, // members of ours, inflated ahead
    };

    void Fail(XmlSourceError error, int systemError, std::uint64_t offset) { m_failure = {error, systemError, offset}; }

    // Up to size bytes of the file at offset, fewer only at its end; -1 after a failure (recorded).
    std::ptrdiff_t ReadAt(std::uint64_t offset, unsigned char* buffer, std::size_t size)
    {
        Failure failure;
        const std::ptrdiff_t count = ReadAt(offset, buffer, size, failure);
        if (count < 0) {
            m_failure = failure;
        }
        return count;
    }

    std::ptrdiff_t ReadAt(std::uint64_t offset, unsigned char* buffer, std::size_t size, Failure& failure) const
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t count = ::pread(m_fd, buffer + done, size - done, static_cast<off_t>(offset + done));
            if (count == 0) {
                break;
            }
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failure = {XmlSourceError::ReadFailed, errno, offset + done};
                return -1;
            }
            done += static_cast<std::size_t>(count);
        }
        return static_cast<std::ptrdiff_t>(done);
    }

    // Counts inflated bytes against the bound; false (recorded) past it.
    bool Count(std::uint64_t bytes, std::uint64_t offset)
    {
        m_inflated += bytes;
        if (m_inflated > m_limit) {
            Fail(XmlSourceError::Damaged, 0, offset);
            return false;
        }
        return true;
    }

    std::ptrdiff_t ReadPlain(char* buffer, std::size_t size)
    {
        const std::ptrdiff_t count = ReadAt(m_offset, reinterpret_cast<unsigned char*>(buffer), size);
        if (count > 0) {
            m_offset += static_cast<std::uint64_t>(count);
            m_reached.store(m_offset, std::memory_order_relaxed);
        }
        return count;
    }

    // Input of the stream: m_input[m_inputStart, m_inputEnd) are the file's bytes from m_offset.
    std::size_t Available() const { return m_inputEnd - m_inputStart; }

    // Tops the input up to at least wanted bytes where the file has them; false after a failure.
    bool Fill(std::size_t wanted)
    {
        if (Available() >= wanted) {
            return true;
        }
        if (m_input.empty()) {
            m_input.resize(kInputSize);
        }
        std::memmove(m_input.data(), m_input.data() + m_inputStart, Available());
        m_inputEnd = Available();
        m_inputStart = 0;
        const std::ptrdiff_t count =
            ReadAt(m_offset + m_inputEnd, m_input.data() + m_inputEnd, m_input.size() - m_inputEnd);
        if (count < 0) {
            return false;
        }
        m_inputEnd += static_cast<std::size_t>(count);
        return true;
    }

    void Consume(std::size_t count)
    {
        m_inputStart += count;
        m_offset += count;
        m_reached.store(m_offset, std::memory_order_relaxed);
    }

    // At the start of a member, or past the last one. Members of ours go to the workers from here.
    // -1 after a failure, 0 at the end, 1 to read on.
    int StartMember()
    {
        if (!Fill(gzipmember::kHeaderSize)) {
            return -1;
        }
        if (Available() == 0 && m_anyMember) {
            return 0;
        }
        if (Available() < 2 || !IsMagic(m_input.data() + m_inputStart)) {
            // What follows the last member is no gzip member: a file that was cut, grown or
            // overwritten beyond its end.
            Fail(XmlSourceError::Damaged, 0, m_offset);
            return -1;
        }
        m_anyMember = true;
        if (gzipmember::ReadMemberSize(m_input.data() + m_inputStart, Available()) != 0) {
            m_mode = Mode::Members;
            m_reading = true;
            m_inputStart = m_inputEnd = 0;
            return 1;
        }
        if (!m_streamReady) {
            m_stream = z_stream{};
            const int result = inflateInit2(&m_stream, 16 + MAX_WBITS);
            if (result != Z_OK) {
                Fail(result == Z_MEM_ERROR ? XmlSourceError::NoMemory : XmlSourceError::Damaged, 0, m_offset);
                ThrowIfOutOfMemory();
                return -1;
            }
            m_streamReady = true;
        } else if (inflateReset(&m_stream) != Z_OK) {
            Fail(XmlSourceError::Damaged, 0, m_offset);
            return -1;
        }
        m_inMember = true;
        return 1;
    }

    std::ptrdiff_t ReadStream(char* buffer, std::size_t size)
    {
        while (!m_inMember) {
            const int start = StartMember();
            if (start <= 0) {
                return start;
            }
            if (m_mode == Mode::Members) {
                return Read(buffer, size);
            }
        }
        m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
        m_stream.avail_out = static_cast<uInt>(size);
        // The whole buffer filled where the member has the bytes, so that the reader gets few, full
        // reads.
        while (m_stream.avail_out > 0) {
            if (!Fill(1)) {
                return -1;
            }
            if (Available() == 0) {
                if (m_stream.avail_out < size) {
                    break; // what came before the cut first; the next read finds it
                }
                // The file ends inside the member.
                Fail(XmlSourceError::Damaged, 0, m_offset);
                return -1;
            }
            m_stream.next_in = m_input.data() + m_inputStart;
            m_stream.avail_in = static_cast<uInt>(Available());
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            Consume(Available() - m_stream.avail_in);
            if (result == Z_STREAM_END) {
                m_inMember = false;
                break;
            }
            if (result == Z_MEM_ERROR) {
                Fail(XmlSourceError::NoMemory, 0, m_offset);
                ThrowIfOutOfMemory();
                return -1;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                Fail(XmlSourceError::Damaged, 0, m_offset);
                return -1;
            }
        }
        const std::size_t produced = size - m_stream.avail_out;
        if (!Count(produced, m_offset)) {
            return -1;
        }
        if (produced == 0) {
            // An empty member: go on with the next one, or the end.
            return ReadStream(buffer, size);
        }
        return static_cast<std::ptrdiff_t>(produced);
    }

    // Members of ours. The file is read in order under the mutex (by a worker or the reader);
    // the members are inflated outside it, side by side, and handed out in order.

    // Reads the member at m_offset into member. Called under the mutex, or without workers.
    void ReadMember(Member& member)
    {
        member.offset = m_offset;
        member.done = false;
        member.kind = Member::Kind::Failed;
        unsigned char header[gzipmember::kHeaderSize];
        const std::ptrdiff_t count = ReadAt(m_offset, header, sizeof header, member.failure);
        if (count < 0) {
            m_reading = false;
            return;
        }
        if (count == 0) {
            member.kind = Member::Kind::End;
            m_reading = false;
            return;
        }
        const std::uint32_t size = gzipmember::ReadMemberSize(header, static_cast<std::size_t>(count));
        if (size == 0) {
            if (count >= 2 && IsMagic(header)) {
                member.kind = Member::Kind::Foreign;
            } else {
                member.failure = {XmlSourceError::Damaged, 0, m_offset};
            }
            m_reading = false;
            return;
        }
        if (size > kMaxMemberSize) {
            member.failure = {XmlSourceError::Damaged, 0, m_offset};
            m_reading = false;
            return;
        }
        member.compressed.resize(size);
        const std::ptrdiff_t read = ReadAt(m_offset, member.compressed.data(), size, member.failure);
        if (read < 0 || static_cast<std::uint32_t>(read) < size) {
            if (read >= 0) {
                member.failure = {XmlSourceError::Damaged, 0, m_offset + static_cast<std::uint64_t>(read)};
            }
            m_reading = false;
            return;
        }
        const unsigned char* trailer = member.compressed.data() + size - gzipmember::kTrailerSize;
        const std::uint32_t dataSize = gzipmember::ReadLittleEndian32(trailer + 4);
        m_declared += dataSize;
        if (dataSize > gzipmember::kMaxDataSize || m_declared > m_limit) {
            member.failure = {XmlSourceError::Damaged, 0, m_offset};
            m_reading = false;
            return;
        }
        member.crc = gzipmember::ReadLittleEndian32(trailer);
        member.data.resize(dataSize);
        member.kind = Member::Kind::Data;
        m_offset += size;
        m_reached.store(m_offset, std::memory_order_relaxed);
    }

    // Inflates a member that was read; its data must fill its size exactly and match its CRC.
    static void InflateMember(libdeflate_decompressor* decompressor, Member& member)
    {
        if (member.kind != Member::Kind::Data) {
            return;
        }
        const std::size_t deflated = member.compressed.size() - gzipmember::kHeaderSize - gzipmember::kTrailerSize;
        std::size_t in = 0;
        std::size_t out = 0;
        const libdeflate_result result =
            decompressor == nullptr
                ? LIBDEFLATE_BAD_DATA
                : libdeflate_deflate_decompress_ex(decompressor, member.compressed.data() + gzipmember::kHeaderSize,
                                                   deflated, member.data.data(), member.data.size(), &in, &out);
        if (decompressor == nullptr) {
            member.kind = Member::Kind::Failed;
            member.failure = {XmlSourceError::NoMemory, 0, member.offset};
            return;
        }
        if (result != LIBDEFLATE_SUCCESS || in != deflated || out != member.data.size() ||
            libdeflate_crc32(0, member.data.data(), out) != member.crc) {
            member.kind = Member::Kind::Failed;
            member.failure = {XmlSourceError::Damaged, 0, member.offset};
        }
    }

    static Decompressor NewDecompressor() { return Decompressor(libdeflate_alloc_decompressor()); }

    std::unique_ptr<Member> TakeSpare()
    {
        if (m_spare.empty()) {
            return std::make_unique<Member>();
        }
        std::unique_ptr<Member> member = std::move(m_spare.back());
        m_spare.pop_back();
        return member;
    }

    void StartWorkers()
    {
        m_workersTried = true;
        if (m_threads <= 1) {
            return;
        }
        m_window = static_cast<std::size_t>(m_threads) + kSpareMembers;
        // Without workers the reader inflates each member itself.
        workers::Start(m_workers, m_threads, [this] { WorkerLoop(); });
    }

    void StopWorkers() { workers::Stop(m_workers, m_mutex, m_changed, m_stopping); }

    void WorkerLoop()
    {
        Decompressor decompressor = NewDecompressor();
        for (;;) {
            Member* member = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || (m_reading && m_queue.size() < m_window); });
                if (m_stopping) {
                    return;
                }
                try {
                    m_queue.push_back(TakeSpare());
                    member = m_queue.back().get();
                    ReadMember(*member);
                } catch (const std::bad_alloc&) {
                    m_reading = false;
                    if (member == nullptr) {
                        // Nothing queued to carry the failure: the reader finds it after the rest.
                        m_readFailure = {XmlSourceError::NoMemory, 0, m_offset};
                        m_changed.notify_all();
                        continue;
                    }
                    member->kind = Member::Kind::Failed;
                    member->failure = {XmlSourceError::NoMemory, 0, m_offset};
                }
            }
            InflateMember(decompressor.get(), *member);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                member->done = true;
            }
            m_changed.notify_all();
        }
    }

    // The next member's data, lent until the next call; 0 at the end, -1 after a failure. Leaves
    // Members mode where a member of another kind follows (the caller reads on as a stream).
    std::ptrdiff_t NextMember(const char*& data)
    {
        if (!m_workersTried) {
            StartWorkers();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_lent) {
            m_spare.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
            m_lent = false;
            m_changed.notify_all();
        }
        if (m_workers.empty()) {
            if (m_queue.empty()) {
                if (!m_reading) {
                    return EndOfMembers();
                }
                m_queue.push_back(TakeSpare());
                ReadMember(*m_queue.back());
                if (!m_inline) {
                    m_inline = NewDecompressor();
                }
                InflateMember(m_inline.get(), *m_queue.back());
                m_queue.back()->done = true;
            }
        } else {
            m_changed.wait(lock, [this] { return m_queue.empty() ? !m_reading : m_queue.front()->done; });
            if (m_queue.empty()) {
                return EndOfMembers();
            }
        }
        Member& member = *m_queue.front();
        switch (member.kind) {
        case Member::Kind::Data:
            m_lent = true;
            data = member.data.data();
            if (!Count(member.data.size(), member.offset)) {
                return -1;
            }
            if (member.data.empty()) {
                lock.unlock();
                return NextMember(data);
            }
            return static_cast<std::ptrdiff_t>(member.data.size());
        case Member::Kind::End:
            return 0;
        case Member::Kind::Foreign:
            lock.unlock();
            StopWorkers();
            m_offset = member.offset;
            m_reached.store(m_offset, std::memory_order_relaxed);
            m_queue.clear();
            m_mode = Mode::Stream;
            m_anyMember = true;
            return 0;
        case Member::Kind::Failed:
            break;
        }
        m_failure = member.failure;
        ThrowIfOutOfMemory();
        return -1;
    }

    // Memory that ran out on a worker goes to the reader as it would have on its own thread.
    void ThrowIfOutOfMemory() const
    {
        if (m_failure.error == XmlSourceError::NoMemory) {
            throw std::bad_alloc();
        }
    }

    std::ptrdiff_t EndOfMembers()
    {
        if (m_readFailure.error == XmlSourceError::None) {
            return 0;
        }
        m_failure = m_readFailure;
        ThrowIfOutOfMemory();
        return -1;
    }

    Mode m_mode = Mode::Plain;
    int m_fd = -1;
    int m_threads = 1;
    std::uint64_t m_limit = 0;
    std::uint64_t m_inflated = 0; // handed out so far
    Failure m_failure;
    // The next byte of the file to read (in Members mode: under the mutex).
    std::uint64_t m_offset = 0;
    // m_offset as the progress of a reading sees it, from any thread.
    std::atomic<std::uint64_t> m_reached{0};
    bool m_anyMember = false;

    // Stream.
    z_stream m_stream{};
    bool m_streamReady = false;
    bool m_inMember = false;
    std::vector<unsigned char> m_input;
    std::size_t m_inputStart = 0;
    std::size_t m_inputEnd = 0;

    // Members: in file order, the front one lent to the reader after Next.
    std::deque<std::unique_ptr<Member>> m_queue;
    std::vector<std::unique_ptr<Member>> m_spare;
    bool m_lent = false;
    bool m_reading = true;        // more of the file to read as members (under the mutex)
    std::uint64_t m_declared = 0; // what the members read so far say they hold
    Failure m_readFailure;        // a failure to read on that no member could carry
    Decompressor m_inline;
    const char* m_pending = nullptr;
    std::size_t m_pendingCount = 0;

    bool m_workersTried = false;
    std::size_t m_window = 0;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
};

CGzipSource::CGzipSource(const CFileSource& file, int threads) : m_impl(std::make_unique<CImpl>(file, threads)) {}

CGzipSource::~CGzipSource() = default;

std::ptrdiff_t CGzipSource::Read(char* buffer, std::size_t size)
{
    return m_impl->Read(buffer, size);
}

std::ptrdiff_t CGzipSource::Next(const char*& data, char* spare, std::size_t size)
{
    return m_impl->Next(data, spare, size);
}

std::uint64_t CGzipSource::GetFileOffset() const
{
    return m_impl->GetFileOffset();
}

bool CGzipSource::ReadsAhead() const
{
    return m_impl->ReadsAhead();
}

XmlSourceError CGzipSource::GetError() const
{
    return m_impl->GetFailure().error;
}

int CGzipSource::GetSystemError() const
{
    return m_impl->GetFailure().systemError;
}

std::uint64_t CGzipSource::GetErrorOffset() const
{
    return m_impl->GetFailure().offset;
}
