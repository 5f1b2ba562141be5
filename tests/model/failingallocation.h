#pragma once

// Memory that runs out on demand: while one of these lives, the allocation after the given number
// of further ones throws std::bad_alloc (once); every other allocation works as usual. The test
// program that includes this replaces the global operator new (failingallocation.cpp).

class CFailingAllocation
{
public:
    explicit CFailingAllocation(long allocationsBefore);
    ~CFailingAllocation();
    CFailingAllocation(const CFailingAllocation&) = delete;
    CFailingAllocation& operator=(const CFailingAllocation&) = delete;

    // The allocation has failed.
    bool HasFailed() const;
};
