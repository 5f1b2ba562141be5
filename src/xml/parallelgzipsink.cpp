#include "xml/parallelgzipsink.h"

#include "xml/gzipmember.h"
#include "xml/workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <libdeflate.h>
#include <mutex>
#include <new>
#include <sched.h>
#include <thread>
#include <vector>

static_assert(CParallelGzipSink::kBlockSize == gzipmember::kDataSize);

namespace
{

// One piece of the input and the member it becomes.
struct Block
{
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    std::size_t outputSize = 0;
    // Set by the worker under the sink's mutex; the producer reads them under it too.
    bool done = false;
    bool good = false;
};

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

Compressor NewCompressor()
{
    return Compressor(libdeflate_alloc_compressor(CParallelGzipSink::kLevel));
}

// Compresses one piece into a whole member: header, deflate data, trailer.
bool CompressBlock(libdeflate_compressor* compressor, Block& block)
{
    if (compressor == nullptr) {
        return false;
    }
    const std::size_t size = block.input.size();
    const std::size_t bound =
        gzipmember::kHeaderSize + libdeflate_deflate_compress_bound(compressor, size) + gzipmember::kTrailerSize;
    if (block.output.size() < bound) {
        block.output.resize(bound);
    }
    unsigned char* deflated = block.output.data() + gzipmember::kHeaderSize;
    const std::size_t length = libdeflate_deflate_compress(compressor, block.input.data(), size, deflated,
                                                           bound - gzipmember::kHeaderSize - gzipmember::kTrailerSize);
    if (length == 0) {
        return false;
    }
    block.outputSize = gzipmember::kHeaderSize + length + gzipmember::kTrailerSize;
    gzipmember::WriteHeader(block.output.data(), static_cast<std::uint32_t>(block.outputSize));
    gzipmember::WriteTrailer(deflated + length, libdeflate_crc32(0, block.input.data(), size),
                             static_cast<std::uint32_t>(size));
    return true;
}

} // namespace

class CParallelGzipSink::CImpl
{
public:
    CImpl(std::unique_ptr<IXmlSink> output, int threads)
        : m_output(std::move(output)), m_threads(threads <= 0 ? DefaultThreadCount() : std::min(threads, kMaxThreads)),
          m_maxInFlight(static_cast<std::size_t>(m_threads) + 2)
    {
        m_good = m_output != nullptr;
        m_current = TakeSpare();
    }

    ~CImpl() { StopWorkers(); }

    bool Write(const char* data, std::size_t length)
    {
        if (!m_good || m_closed) {
            return false;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        while (m_good && length > 0) {
            const std::size_t part = std::min(length, kBlockSize - m_current->input.size());
            m_current->input.insert(m_current->input.end(), bytes, bytes + part);
            bytes += part;
            length -= part;
            if (m_current->input.size() == kBlockSize) {
                Submit();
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
        // An empty document is still one member: a gzip file holds at least one.
        if (m_good && (!m_current->input.empty() || !m_anySubmitted)) {
            Submit();
        }
        if (m_good) {
            WriteFinished(0);
        }
        StopWorkers();
        // Closed even after a failure, so the descriptor is released.
        const bool closed = m_output->Close();
        return m_good && closed;
    }

private:
    void StartWorkers()
    {
        m_workersTried = true;
        if (m_threads == 1) {
            return;
        }
        // Fewer workers (or none: the pieces are then compressed here) rather than no save.
        workers::Start(m_workers, m_threads, [this] { WorkerLoop(); });
    }

    void StopWorkers() { workers::Stop(m_workers, m_mutex, m_work, m_stopping); }

    void WorkerLoop()
    {
        Compressor compressor;
        try {
            compressor = NewCompressor();
        } catch (const std::bad_alloc&) {
            // Every block this worker takes then fails the save.
        }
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
                good = CompressBlock(compressor.get(), *block);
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
    }

    std::unique_ptr<Block> TakeSpare()
    {
        if (m_spare.empty()) {
            auto block = std::make_unique<Block>();
            block->input.reserve(kBlockSize);
            return block;
        }
        std::unique_ptr<Block> block = std::move(m_spare.back());
        m_spare.pop_back();
        block->input.clear();
        return block;
    }

    // Queues the piece being filled (or compresses it here without workers) and starts the next.
    void Submit()
    {
        // A document that ends within its first piece needs no threads at all.
        if (!m_workersTried && !m_closed) {
            StartWorkers();
        }
        m_anySubmitted = true;
        Block* block = m_current.get();
        block->done = false;
        block->good = false;
        m_inFlight.push_back(std::move(m_current));
        if (m_workers.empty()) {
            if (!m_inline) {
                m_inline = NewCompressor();
            }
            block->good = CompressBlock(m_inline.get(), *block);
            block->done = true;
        } else {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.push_back(block);
            }
            m_work.notify_one();
        }
        m_current = TakeSpare();
        WriteFinished(m_maxInFlight - 1);
    }

    // Writes finished members in order, waiting while more than keep are in flight.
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
                m_good = m_output->Write(reinterpret_cast<const char*>(front.output.data()), front.outputSize);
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
    bool m_anySubmitted = false;

    // Pieces: the one being filled, those handed over in order, and spares for reuse.
    std::unique_ptr<Block> m_current;
    std::deque<std::unique_ptr<Block>> m_inFlight;
    std::vector<std::unique_ptr<Block>> m_spare;
    Compressor m_inline;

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

std::unique_ptr<IXmlSink> CreateParallelGzipFileSink(const std::filesystem::path& path, int threads)
{
    std::unique_ptr<IXmlSink> file = CreatePlainFileSink(path);
    if (!file) {
        return nullptr;
    }
    return std::make_unique<CParallelGzipSink>(std::move(file), threads);
}
