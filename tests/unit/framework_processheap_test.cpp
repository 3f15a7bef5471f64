// C++ allocations come from the process heap, where the system's own allocations are.
#include <gtest/gtest.h>
#include <windows.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

TEST(ProcessHeap, NewAndNewArrayAllocateFromIt) {
    std::unique_ptr<int> single(new int(7));
    std::unique_ptr<char[]> array(new char[100000]);
    // Given a block, HeapValidate succeeds only if that block belongs to the given heap, so both
    // allocations are shown to come from the process heap.
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, single.get()));
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, array.get()));
}

TEST(ProcessHeap, StringsAndListsLiveInIt) {
    std::string text(1000, 'x');
    std::vector<std::string> lines(3000, text);
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, text.data()));
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, lines.data()));
    lines.clear();
    lines.shrink_to_fit();
    // A null block makes HeapValidate check the whole heap, not just one block.
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr)) << "the heap is whole after the frees";
}

TEST(ProcessHeap, AFailedAllocationRaisesBadAlloc) {
    // Half the address space cannot be granted, so operator new throws.
    const size_t tooMuch = std::numeric_limits<size_t>::max() / 2;
    // volatile keeps the assignment from being optimised away; block stays null because the throw
    // comes before the assignment.
    void* volatile block = nullptr;
    EXPECT_THROW(block = ::operator new(tooMuch), std::bad_alloc);
    EXPECT_EQ(block, nullptr);
}
