/*
 * Counts the calling thread's heap allocations and releases while a thread-local flag is up. A
 * sanitizer build listens through the sanitizer's hooks; any other build replaces the malloc
 * family and operator new and delete, and forwards to glibc's own entry points. The operators go
 * through the replaced functions, so a new or delete is counted once, at the bottom. start clears
 * the count before raising the flag, and stop lowers the flag before reading it.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define QUILLMATCH_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  // Clang answers through __has_feature where GCC defines the macros above. The test is nested
  // because a preprocessor without __has_feature could not parse the call.
  #define QUILLMATCH_SANITIZED_ALLOCATOR 1
 #endif
#endif

#if QUILLMATCH_SANITIZED_ALLOCATOR
// Under a sanitizer the allocator belongs to the sanitizer's runtime; its hooks
// see every allocation and release instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t), void (*) (const volatile void*));

namespace
{
// One flag and one count per thread, so the hooks need no lock and what other threads allocate is
// not added here.
thread_local bool counting = false;
thread_local long events = 0;

void onAllocate (const volatile void*, size_t)
{
    if (counting)
        ++events;
}

void onFree (const volatile void*)
{
    if (counting)
        ++events;
}
} // namespace

namespace allocationCounter
{
void start()
{
    // A static local is initialised once, so the hooks go in at the first start and later calls
    // only reset the count.
    static const int installed = __sanitizer_install_malloc_and_free_hooks (onAllocate, onFree);
    (void) installed;
    events = 0;
    counting = true;
}

long stop()
{
    counting = false;
    return events;
}
} // namespace allocationCounter

#else

extern "C"
{
    // The replacements below must call these names: calling malloc from inside malloc would
    // recurse without end.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
thread_local bool counting = false;
thread_local long events = 0;

void note() noexcept
{
    if (counting)
        ++events;
}

// The shared route for each aligned form. A size of zero asks for one byte, so that null can only
// mean failure.
void* alignedAllocate (size_t alignment, size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size == 0 ? 1 : size);
}
} // namespace

namespace allocationCounter
{
void start()
{
    events = 0;
    counting = true;
}

long stop()
{
    counting = false;
    return events;
}
} // namespace allocationCounter

extern "C"
{
    void* malloc (size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        note();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // One event, whether the block grows in place, moves or is newly made.
        note();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        // Freeing null releases nothing, so it is not counted; deleting a null pointer ends here
        // too.
        if (pointer != nullptr)
            note();
        __libc_free (pointer);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        return alignedAllocate (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        return alignedAllocate (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        *result = alignedAllocate (alignment, size);
        // The outcome is reported by the return value, zero for success, as callers of
        // posix_memalign expect.
        return *result != nullptr ? 0 : 12;
    }
}

void* operator new (size_t size)
{
    // malloc may answer a zero size with null, which would be taken for a full heap and throw; one
    // byte avoids that. The counting happens inside malloc.
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms hand the null back instead of throwing.
    return malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size == 0 ? 1 : size);
}

void* operator new (size_t size, std::align_val_t alignment)
{
    // Not routed through malloc, which knows nothing of the alignment; alignedAllocate does the
    // counting.
    if (auto* p = alignedAllocate (static_cast<size_t> (alignment), size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return alignedAllocate (static_cast<size_t> (alignment), size);
}

void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return alignedAllocate (static_cast<size_t> (alignment), size);
}

// Each form of delete ends in the free above, aligned ones included, since glibc's free also takes
// blocks from __libc_memalign. Sizes and alignments are therefore ignored.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { free (p); }

#endif
