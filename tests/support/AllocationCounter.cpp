#include "AllocationCounter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define QUILLMATCH_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  #define QUILLMATCH_SANITIZED_ALLOCATOR 1
 #endif
#endif

#if QUILLMATCH_SANITIZED_ALLOCATOR
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t), void (*) (const volatile void*));
#endif

namespace
{
thread_local bool counting = false;
thread_local allocationCounter::Counts counts;

// The code whose calls are counted, or not counted; everything when empty.
thread_local const void* callersFrom = nullptr;
thread_local const void* callersTo = nullptr;
thread_local bool countsOutside = false;

bool isCounted (const void* caller) noexcept
{
    if (! counting)
        return false;

    if (callersFrom == callersTo)
        return true;

    const auto address = reinterpret_cast<std::uintptr_t> (caller);
    const auto inside = address >= reinterpret_cast<std::uintptr_t> (callersFrom) && address < reinterpret_cast<std::uintptr_t> (callersTo);
    return inside != countsOutside;
}

void noteAllocation (const volatile void* memory, const void* caller = nullptr) noexcept
{
    if (memory != nullptr && isCounted (caller))
        ++counts.allocations;
}

void noteRelease (const volatile void* memory, const void* caller = nullptr) noexcept
{
    if (memory != nullptr && isCounted (caller))
        ++counts.releases;
}
} // namespace

namespace allocationCounter
{
void start()
{
#if QUILLMATCH_SANITIZED_ALLOCATOR
    static const int installed = __sanitizer_install_malloc_and_free_hooks ([] (const volatile void* memory, size_t)
                                                                            { noteAllocation (memory); },
                                                                            [] (const volatile void* memory)
                                                                            { noteRelease (memory); });
    (void) installed;
#endif
    counts = {};
    callersFrom = callersTo = nullptr;
    countsOutside = false;
    counting = true;
}

void startForCallersIn (const void* from, const void* to)
{
    start();
    callersFrom = from;
    callersTo = to;
}

void startForCallersOutside (const void* from, const void* to)
{
    startForCallersIn (from, to);
    countsOutside = true;
}

Counts stop()
{
    counting = false;
    return counts;
}

bool seesEverything()
{
#if QUILLMATCH_SANITIZED_ALLOCATOR
    return false;
#else
    return true;
#endif
}
} // namespace allocationCounter

#if ! QUILLMATCH_SANITIZED_ALLOCATOR

 #include <dlfcn.h>
 #include <pthread.h>

 #include <atomic>
 #include <cerrno>

// Each replacement passes on its own return address: the code that called
// for the memory or the lock.
 #define QUILLMATCH_CALLER __builtin_return_address (0)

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
void* counted (void* memory, const void* caller) noexcept
{
    noteAllocation (memory, caller);
    return memory;
}

void release (void* memory, const void* caller) noexcept
{
    noteRelease (memory, caller);
    __libc_free (memory);
}

void* allocateOrNull (size_t size, size_t alignment, const void* caller) noexcept
{
    const auto bytes = size == 0 ? 1 : size;
    return counted (alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, bytes) : __libc_malloc (bytes), caller);
}

void* allocateOrThrow (size_t size, size_t alignment, const void* caller)
{
    if (auto* memory = allocateOrNull (size, alignment, caller))
        return memory;

    throw std::bad_alloc();
}

template <typename Function>
Function nextDefinition (std::atomic<Function>& cache, const char* name) noexcept
{
    // dlsym cannot recurse into the lock below: the loader's own locks are
    // internal to glibc.
    auto function = cache.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cache.store (function, std::memory_order_release);
    }

    return function;
}

using LockFunction = int (*) (pthread_mutex_t*);

// Counts a lock, then takes it with the C library's own function.
int countedLock (std::atomic<LockFunction>& next, const char* name, pthread_mutex_t* mutex, const void* caller) noexcept
{
    if (isCounted (caller))
        ++counts.locks;

    return nextDefinition (next, name) (mutex);
}
} // namespace

extern "C"
{
    void* malloc (size_t size) noexcept { return counted (__libc_malloc (size), QUILLMATCH_CALLER); }
    void* calloc (size_t count, size_t size) noexcept { return counted (__libc_calloc (count, size), QUILLMATCH_CALLER); }
    void* memalign (size_t alignment, size_t size) noexcept { return counted (__libc_memalign (alignment, size), QUILLMATCH_CALLER); }
    void* aligned_alloc (size_t alignment, size_t size) noexcept { return counted (__libc_memalign (alignment, size), QUILLMATCH_CALLER); }
    void* valloc (size_t size) noexcept { return counted (__libc_valloc (size), QUILLMATCH_CALLER); }
    void* pvalloc (size_t size) noexcept { return counted (__libc_pvalloc (size), QUILLMATCH_CALLER); }
    void free (void* memory) noexcept { release (memory, QUILLMATCH_CALLER); }

    void* realloc (void* memory, size_t size) noexcept
    {
        noteRelease (memory, QUILLMATCH_CALLER);
        return counted (__libc_realloc (memory, size), QUILLMATCH_CALLER);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        void* memory = __libc_memalign (alignment, size);

        if (memory == nullptr)
            return ENOMEM;

        *result = counted (memory, QUILLMATCH_CALLER);
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        static std::atomic<LockFunction> next { nullptr };
        return countedLock (next, "pthread_mutex_lock", mutex, QUILLMATCH_CALLER);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        static std::atomic<LockFunction> next { nullptr };
        return countedLock (next, "pthread_mutex_trylock", mutex, QUILLMATCH_CALLER);
    }
}

void* operator new (size_t size) { return allocateOrThrow (size, 0, QUILLMATCH_CALLER); }
void* operator new[] (size_t size) { return allocateOrThrow (size, 0, QUILLMATCH_CALLER); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateOrThrow (size, static_cast<size_t> (alignment), QUILLMATCH_CALLER); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateOrThrow (size, static_cast<size_t> (alignment), QUILLMATCH_CALLER); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0, QUILLMATCH_CALLER); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0, QUILLMATCH_CALLER); }
void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateOrNull (size, static_cast<size_t> (alignment), QUILLMATCH_CALLER); }
void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateOrNull (size, static_cast<size_t> (alignment), QUILLMATCH_CALLER); }

void operator delete (void* memory) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete[] (void* memory) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete (void* memory, size_t) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete[] (void* memory, size_t) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete[] (void* memory, std::align_val_t) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete (void* memory, size_t, std::align_val_t) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete[] (void* memory, size_t, std::align_val_t) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory, QUILLMATCH_CALLER); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory, QUILLMATCH_CALLER); }

#endif
