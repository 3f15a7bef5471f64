// The program's C++ allocations come from the process heap, where the system's own are (as
// Windows' msvcrt allocates; Wine's keeps a heap of its own). What a system call frees there,
// such as the buffers the profile functions take to parse a configuration file, then serves
// the program's next allocations instead of lying unused beside a second heap.
#include <windows.h>
#include <new>

void* operator new(std::size_t size) {
    void* block = HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* block) noexcept {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
