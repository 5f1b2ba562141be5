#include "xml/parallelgzipsink.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace
{

constexpr int kLevel = 9;
constexpr int kMemLevel = 8; // what gzopen uses, so the stream matches a gzwrite one in size
constexpr std::size_t kStreamBufferSize = 128 * 1024;
// Magic, deflate, no name or extra fields, no time stamp, "slowest compression", Unix.
constexpr unsigned char kHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
// crc32 and deflate count in uInt; larger runs are handed over in pieces.
constexpr std::size_t kMaxRun = std::size_t(1) << 30;

bool InitRawDeflate(z_stream& stream)
{
    stream = z_stream{};
    return deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

uLong Crc32(uLong crc, const unsigned char* data, std::size_t length)
{
    while (length > 0) {
        const std::size_t part = std::min(length, kMaxRun);
        crc = crc32(crc, data, static_cast<uInt>(part));
        data += part;
        length -= part;
    }
    return crc;
}

// One piece of the input with the bytes before it that prime the compressor.
struct Block
{
    std::vector<unsigned char> input; // dictionary, then the block's own data
    std::size_t dictionary = 0;
    bool last = false;
    std::vector<unsigned char> output;
    std::size_t outputSize = 0;
    uLong crc = 0;
    // Set by the worker under the sink's mutex; the producer reads them under it too.
    bool done = false;
    bool good = false;

    std::size_t DataSize() const { return input.size() - dictionary; }
};

// Deflates one block as a run of the single stream: the dictionary lets it match back into the
// previous block, and the sync flush ends it on a byte boundary without closing the stream, so
// the blocks can be laid end to end. Only the last one finishes the stream.
bool CompressBlock(z_stream& stream, Block& block)
{
    if (deflateReset(&stream) != Z_OK) {
        return false;
    }
    if (block.dictionary > 0 &&
        deflateSetDictionary(&stream, block.input.data(), static_cast<uInt>(block.dictionary)) != Z_OK) {
        return false;
    }
    unsigned char* data = block.input.data() + block.dictionary;
    const std::size_t size = block.DataSize();
    block.crc = Crc32(crc32(0, nullptr, 0), data, size);

    // The bound covers one deflate call; the sync flush adds an empty stored block.
    const std::size_t bound = deflateBound(&stream, static_cast<uLong>(size)) + 16;
    if (block.output.size() < bound) {
        block.output.resize(bound);
    }
    stream.next_in = data;
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = block.output.data();
    stream.avail_out = static_cast<uInt>(block.output.size());
    const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        const int result = deflate(&stream, flush);
        const std::size_t used = block.output.size() - stream.avail_out;
        if (result == Z_STREAM_ERROR) {
            return false;
        }
        if (block.last ? result == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out > 0)) {
            block.outputSize = used;
            return true;
        }
        if (stream.avail_out > 0) {
            return false; // no progress although there was room
        }
        block.output.resize(block.output.size() * 2);
        stream.next_out = block.output.data() + used;
        stream.avail_out = static_cast<uInt>(block.output.size() - used);
    }
}

} // namespace

class CParallelGzipSink::CImpl
{
public:
    CImpl(std::unique_ptr<IXmlSink> output, int threads)
        : m_output(std::move(output)), m_threads(threads <= 0 ? DefaultThreadCount() : std::min(threads, kMaxThreads)),
          m_maxInFlight(2 * static_cast<std::size_t>(m_threads) + 2)
    {
        m_good = m_output != nullptr;
        if (!m_good) {
            return;
        }
        if (m_threads == 1) {
            m_good = InitRawDeflate(m_stream);
            m_streamReady = m_good;
            m_streamOut.resize(kStreamBufferSize);
        } else {
            m_current = std::make_unique<Block>();
            m_current->input.reserve(kDictionarySize + kBlockSize);
        }
    }

    ~CImpl()
    {
        StopWorkers();
        if (m_streamReady) {
            deflateEnd(&m_stream);
        }
        if (m_inlineReady) {
            deflateEnd(&m_inline);
        }
    }

    bool Write(const char* data, std::size_t length)
    {
        if (!m_good || m_closed) {
            return false;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        if (m_threads == 1) {
            m_crc = Crc32(m_crc, bytes, length);
            m_inputSize += static_cast<std::uint32_t>(length);
            while (m_good && length > 0) {
                const std::size_t part = std::min(length, kMaxRun);
                m_good = Deflate(bytes, part, Z_NO_FLUSH);
                bytes += part;
                length -= part;
            }
            return m_good;
        }
        while (m_good && length > 0) {
            const std::size_t part = std::min(length, kBlockSize - m_current->DataSize());
            m_current->input.insert(m_current->input.end(), bytes, bytes + part);
            bytes += part;
            length -= part;
            if (m_current->DataSize() == kBlockSize) {
                Submit(false);
            }
        }
        return m_good;
    }

    bool Close()
    {
        if (m_closed || m_output == nullptr) {
            return false;
        }
        m_closed = true;
        if (m_good) {
            if (m_threads == 1) {
                m_good = Deflate(nullptr, 0, Z_FINISH);
            } else {
                Submit(true);
                WriteFinished(0);
            }
        }
        StopWorkers();
        if (m_good) {
            unsigned char trailer[8];
            for (int i = 0; i < 4; ++i) {
                trailer[i] = static_cast<unsigned char>(m_crc >> (8 * i));
                trailer[4 + i] = static_cast<unsigned char>(m_inputSize >> (8 * i));
            }
            m_good = Put(trailer, sizeof trailer);
        }
        // Closed even after a failure, so the descriptor is released.
        const bool closed = m_output->Close();
        return m_good && closed;
    }

private:
    // Hands compressed bytes to the output, the header ahead of the first ones.
    bool Put(const unsigned char* data, std::size_t length)
    {
        if (!m_headerWritten) {
            m_headerWritten = true;
            if (!m_output->Write(reinterpret_cast<const char*>(kHeader), sizeof kHeader)) {
                return false;
            }
        }
        return length == 0 || m_output->Write(reinterpret_cast<const char*>(data), length);
    }

    // The single stream: compresses a run and writes out the buffer whenever it fills.
    bool Deflate(const unsigned char* data, std::size_t length, int flush)
    {
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = static_cast<uInt>(length);
        for (;;) {
            m_stream.next_out = m_streamOut.data();
            m_stream.avail_out = static_cast<uInt>(m_streamOut.size());
            const int result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR) {
                return false;
            }
            const std::size_t produced = m_streamOut.size() - m_stream.avail_out;
            if (produced > 0 && !Put(m_streamOut.data(), produced)) {
                return false;
            }
            if (flush == Z_FINISH ? result == Z_STREAM_END : (m_stream.avail_in == 0 && m_stream.avail_out > 0)) {
                return true;
            }
            if (m_stream.avail_out > 0) {
                return false;
            }
        }
    }

    void StartWorkers()
    {
        m_workersTried = true;
        for (int i = 0; i < m_threads; ++i) {
            try {
                m_workers.emplace_back([this] { WorkerLoop(); });
            } catch (const std::system_error&) {
                // Fewer workers (or none: the blocks are then compressed here) rather than no save.
                break;
            }
        }
    }

    void StopWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
        m_workers.clear();
    }

    void WorkerLoop()
    {
        z_stream stream;
        const bool ready = InitRawDeflate(stream);
        for (;;) {
            Block* block = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping) {
                    break;
                }
                block = m_queue.front();
                m_queue.pop_front();
            }
            bool good = false;
            try {
                good = ready && CompressBlock(stream, *block);
            } catch (const std::bad_alloc&) {
                // Reported as a failed save like any other.
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                block->good = good;
                block->done = true;
            }
            m_finished.notify_one();
        }
        if (ready) {
            deflateEnd(&stream);
        }
    }

    std::unique_ptr<Block> TakeSpare()
    {
        if (m_spare.empty()) {
            auto block = std::make_unique<Block>();
            block->input.reserve(kDictionarySize + kBlockSize);
            return block;
        }
        std::unique_ptr<Block> block = std::move(m_spare.back());
        m_spare.pop_back();
        block->input.clear();
        return block;
    }

    // Queues the block being filled and starts the next one with its tail as dictionary.
    void Submit(bool last)
    {
        std::unique_ptr<Block> next;
        if (!last) {
            next = TakeSpare();
            const std::vector<unsigned char>& input = m_current->input;
            const std::size_t tail = std::min(kDictionarySize, input.size());
            next->input.assign(input.end() - static_cast<std::ptrdiff_t>(tail), input.end());
            next->dictionary = tail;
            // A stream that ends within its first block needs no threads at all.
            if (!m_workersTried) {
                StartWorkers();
            }
        }
        Block* block = m_current.get();
        block->last = last;
        block->done = false;
        block->good = false;
        m_inFlight.push_back(std::move(m_current));
        if (m_workers.empty()) {
            if (!m_inlineReady) {
                m_inlineReady = InitRawDeflate(m_inline);
            }
            block->good = m_inlineReady && CompressBlock(m_inline, *block);
            block->done = true;
        } else {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.push_back(block);
            }
            m_work.notify_one();
        }
        m_current = std::move(next);
        WriteFinished(m_maxInFlight - 1);
    }

    // Writes finished blocks in order, waiting while more than keep are in flight.
    void WriteFinished(std::size_t keep)
    {
        while (!m_inFlight.empty()) {
            Block& front = *m_inFlight.front();
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!front.done) {
                    if (m_inFlight.size() <= keep) {
                        return;
                    }
                    m_finished.wait(lock, [&front] { return front.done; });
                }
            }
            if (m_good && !front.good) {
                m_good = false;
            }
            if (m_good) {
                const std::size_t size = front.DataSize();
                m_crc = crc32_combine(m_crc, front.crc, static_cast<z_off_t>(size));
                m_inputSize += static_cast<std::uint32_t>(size);
                m_good = Put(front.output.data(), front.outputSize);
            }
            m_spare.push_back(std::move(m_inFlight.front()));
            m_inFlight.pop_front();
        }
    }

    std::unique_ptr<IXmlSink> m_output;
    const int m_threads;
    const std::size_t m_maxInFlight;
    bool m_good = true;
    bool m_closed = false;
    bool m_headerWritten = false;
    uLong m_crc = crc32(0, nullptr, 0);
    std::uint32_t m_inputSize = 0; // modulo 2^32, as the trailer keeps it

    // Single stream (one thread).
    z_stream m_stream{};
    bool m_streamReady = false;
    std::vector<unsigned char> m_streamOut;

    // Blocks: the one being filled, those handed over in order, and spares for reuse.
    std::unique_ptr<Block> m_current;
    std::deque<std::unique_ptr<Block>> m_inFlight;
    std::vector<std::unique_ptr<Block>> m_spare;
    z_stream m_inline{};
    bool m_inlineReady = false;

    // Workers.
    bool m_workersTried = false;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::deque<Block*> m_queue;
    bool m_stopping = false;
};

CParallelGzipSink::CParallelGzipSink(std::unique_ptr<IXmlSink> output, int threads)
    : m_impl(std::make_unique<CImpl>(std::move(output), threads))
{}

CParallelGzipSink::~CParallelGzipSink() = default;

bool CParallelGzipSink::Write(const char* data, std::size_t length)
{
    return m_impl->Write(data, length);
}

bool CParallelGzipSink::Close()
{
    return m_impl->Close();
}

int CParallelGzipSink::DefaultThreadCount()
{
    // The cores this process may run on (taskset, container limits), not all in the machine.
    int count = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        count = CPU_COUNT(&set);
    }
    if (count <= 0) {
        count = static_cast<int>(std::thread::hardware_concurrency());
    }
    return std::clamp(count, 1, kMaxThreads);
}

std::unique_ptr<IXmlSink> CreateParallelGzipFileSink(const std::string& path, int threads)
{
    std::unique_ptr<IXmlSink> file = CreatePlainFileSink(path);
    if (!file) {
        return nullptr;
    }
    return std::make_unique<CParallelGzipSink>(std::move(file), threads);
}
