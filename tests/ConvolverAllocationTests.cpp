// Counts every allocation, release and mutex lock, so the test can prove that
// FFTConvolver::process() does none of them. glibc only; sanitizer builds skip it.

#include "FFTConvolver.h"
#include "UniformNoise.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <random>
#include <vector>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define CONVOLVER_TESTS_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  #define CONVOLVER_TESTS_SANITIZED_ALLOCATOR 1
 #endif
#endif

namespace
{

std::atomic<size_t> allocations { 0 };
std::atomic<size_t> releases { 0 };
std::atomic<size_t> locks { 0 };

} // namespace

#if CONVOLVER_TESTS_SANITIZED_ALLOCATOR

// The sanitizer's runtime owns the allocator and intercepts pthread_mutex_lock, and its hooks
// miss some aligned allocations, so nothing here would be counted reliably.
namespace
{
constexpr bool isCounting = false;
} // namespace

#else

 #include <dlfcn.h>
 #include <pthread.h>

 #include <cerrno>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
    void __libc_free (void*);
}

namespace
{

constexpr bool isCounting = true;

void* counted (void* memory) noexcept
{
    if (memory != nullptr)
        allocations.fetch_add (1, std::memory_order_relaxed);

    return memory;
}

void release (void* memory) noexcept
{
    if (memory != nullptr)
        releases.fetch_add (1, std::memory_order_relaxed);

    __libc_free (memory);
}

void* allocateOrThrow (size_t size, size_t alignment)
{
    const auto bytes = size == 0 ? 1 : size;
    void* memory = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, bytes) : __libc_malloc (bytes);

    if (memory == nullptr)
        throw std::bad_alloc();

    return counted (memory);
}

void* allocateOrNull (size_t size, size_t alignment) noexcept
{
    try
    {
        return allocateOrThrow (size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace

extern "C"
{
    void* malloc (size_t size) noexcept { return counted (__libc_malloc (size)); }
    void* calloc (size_t count, size_t size) noexcept { return counted (__libc_calloc (count, size)); }
    void* memalign (size_t alignment, size_t size) noexcept { return counted (__libc_memalign (alignment, size)); }
    void* aligned_alloc (size_t alignment, size_t size) noexcept { return counted (__libc_memalign (alignment, size)); }
    void* valloc (size_t size) noexcept { return counted (__libc_valloc (size)); }
    void* pvalloc (size_t size) noexcept { return counted (__libc_pvalloc (size)); }
    void free (void* memory) noexcept { release (memory); }

    void* realloc (void* memory, size_t size) noexcept
    {
        if (memory != nullptr)
            releases.fetch_add (1, std::memory_order_relaxed);

        return counted (__libc_realloc (memory, size));
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        void* memory = __libc_memalign (alignment, size);

        if (memory == nullptr)
            return ENOMEM;

        *result = counted (memory);
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        using LockFunction = int (*) (pthread_mutex_t*);

        // dlsym cannot recurse into this function: the loader's own locks are internal to glibc.
        static std::atomic<LockFunction> next { nullptr };
        auto lock = next.load (std::memory_order_acquire);

        if (lock == nullptr)
        {
            lock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
            next.store (lock, std::memory_order_release);
        }

        locks.fetch_add (1, std::memory_order_relaxed);
        return lock (mutex);
    }
}

void* operator new (size_t size) { return allocateOrThrow (size, 0); }
void* operator new[] (size_t size) { return allocateOrThrow (size, 0); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateOrThrow (size, static_cast<size_t> (alignment)); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateOrThrow (size, static_cast<size_t> (alignment)); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0); }
void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateOrNull (size, static_cast<size_t> (alignment)); }
void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateOrNull (size, static_cast<size_t> (alignment)); }

void operator delete (void* memory) noexcept { release (memory); }
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, size_t) noexcept { release (memory); }
void operator delete[] (void* memory, size_t) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, size_t, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, size_t, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }

#endif

namespace
{

struct Counts
{
    size_t allocations;
    size_t releases;
    size_t locks;
};

Counts currentCounts() noexcept
{
    return { allocations.load(), releases.load(), locks.load() };
}

Counts countsSince (const Counts& start) noexcept
{
    const auto now = currentCounts();
    return { now.allocations - start.allocations, now.releases - start.releases, now.locks - start.locks };
}

// Opaque to the optimiser, so the allocations in the first test cannot be elided.
std::atomic<void*> sink { nullptr };

TEST (AllocationCounters, SeeEveryKindOfAllocationReleaseAndLock)
{
    if (! isCounting)
        GTEST_SKIP() << "sanitizer builds keep their own allocator";

    {
        const auto start = currentCounts();
        auto* vector = new std::vector<float> (1000, 1.0f);
        sink = vector->data();
        delete vector;
        const auto counted = countsSince (start);
        EXPECT_EQ (counted.allocations, 2u);
        EXPECT_EQ (counted.releases, 2u);
    }

    {
        const auto start = currentCounts();
        auto* floats = fftwf_alloc_real (4096);
        sink = floats;
        fftwf_free (floats);
        const auto counted = countsSince (start);
        EXPECT_EQ (counted.allocations, 1u);
        EXPECT_EQ (counted.releases, 1u);
    }

    {
        const auto start = currentCounts();
        void* memory = std::malloc (64);
        sink = memory;
        memory = std::realloc (memory, 100000);
        sink = memory;
        std::free (memory);
        const auto counted = countsSince (start);
        EXPECT_EQ (counted.allocations, 2u);
        EXPECT_EQ (counted.releases, 2u);
    }

    {
        std::mutex mutex;
        const auto start = currentCounts();
        mutex.lock();
        mutex.unlock();
        EXPECT_EQ (countsSince (start).locks, 1u);
    }
}

TEST (ConvolverProcess, NeitherAllocatesNorFreesNorLocks)
{
    if (! isCounting)
        GTEST_SKIP() << "sanitizer builds keep their own allocator";

    // A long response with every stage, a head-only one, an empty one and one never initialised.
    const auto longResponse = uniformNoise (16384, 1);
    const auto shortResponse = uniformNoise (100, 2);

    std::vector<fftconvolver::FFTConvolver> convolvers (4);
    ASSERT_TRUE (convolvers[0].init (64, longResponse.data(), longResponse.size()));
    ASSERT_TRUE (convolvers[1].init (64, shortResponse.data(), shortResponse.size()));
    ASSERT_TRUE (convolvers[2].init (64, longResponse.data(), 0));

    const auto input = uniformNoise (20000, 3);
    std::vector<float> output (input.size());

    std::mt19937 engine (4);
    std::uniform_int_distribution<size_t> anyLength (1, 3000);
    std::vector<size_t> lengths = { 1, 7, 63, 64, 65, 480, 1024, 20000 };

    for (int i = 0; i < 500; ++i)
        lengths.push_back (anyLength (engine));

    const auto start = currentCounts();

    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto length : lengths)
            for (auto& convolver : convolvers)
                convolver.process (input.data(), output.data(), length);

        for (auto& convolver : convolvers)
            convolver.reset();
    }

    const auto counted = countsSince (start);
    EXPECT_EQ (counted.allocations, 0u);
    EXPECT_EQ (counted.releases, 0u);
    EXPECT_EQ (counted.locks, 0u);
}

} // namespace
