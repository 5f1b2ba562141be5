/*
 * Makes one chosen heap allocation of the program throw. Constructing the object arms a single
 * global counter, the replaced operators spend it through one shared helper, and the destructor
 * disarms it, so two such objects alive at once would overwrite each other's count.
 */
#include "failingallocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Allocations left before the one that fails; -1 when none is to fail.
std::atomic<long> g_allocationsBeforeFailure{-1};
} // namespace

CFailingAllocation::CFailingAllocation(long allocationsBefore)
{
    g_allocationsBeforeFailure = allocationsBefore;
}

CFailingAllocation::~CFailingAllocation()
{
    g_allocationsBeforeFailure = -1;
}

bool CFailingAllocation::HasFailed() const
{
    return g_allocationsBeforeFailure.load() < 0;
}

namespace
{

void* Allocate(std::size_t size)
{
    // With a count of 2, two allocations lower it to 0; the third finds 0, leaves -1 and throws,
    // and later ones skip the countdown.
    if (g_allocationsBeforeFailure.load() >= 0 && g_allocationsBeforeFailure.fetch_sub(1) == 0) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept
{
    // An exception leaving a noexcept function would end the program.
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Every form that allocates with malloc is replaced, so that each pairs with its release here.
void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
