#include "browserlink/messagememory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/os.h"

namespace {
// The NUL, and the rest of the 16-byte block that the JSON scanner reads it in.
constexpr size_t kSpare = 16;
// The pool's first block before any message showed what it needs.
constexpr size_t kFirstBlock = 64 * 1024;
}  // namespace

std::shared_ptr<MessageMemory> MessageMemory::create() {
    try {
        return std::shared_ptr<MessageMemory>(new MessageMemory);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<MessageMemory> MessageMemory::copyOf(const char* text, size_t length) {
    std::shared_ptr<MessageMemory> memory = create();
    char* room = memory ? memory->room(0, length) : nullptr;
    if (!room) return nullptr;
    if (length) std::memcpy(room, text, length);
    memory->endText(length);
    return memory;
}

MessageMemory::~MessageMemory() {
    pool_.reset();  // it writes to its first block when it ends
    std::free(block_);
    platform::heapRelease(text_);
}

char* MessageMemory::room(size_t used, size_t more) {
    if (more > SIZE_MAX - kSpare - used) return nullptr;
    const size_t needed = used + more + kSpare;
    if (needed > capacity_) {
        const size_t grown = std::max(needed, capacity_ <= SIZE_MAX / 2 ? capacity_ * 2 : needed);
        void* bigger = text_ ? platform::heapResize(text_, grown) : platform::heapAllocate(grown);
        if (!bigger) return nullptr;
        text_ = static_cast<char*>(bigger);
        capacity_ = grown;
    }
    return text_ + used;
}

void MessageMemory::endText(size_t length) {
    if (text_) text_[length] = '\0';
}

MessageMemory::Pool& MessageMemory::values() {
    size_t wanted = kFirstBlock;
    if (pool_) {
        if (pool_->Capacity() <= firstCapacity_) {
            pool_->Clear();
            return *pool_;
        }
        // The last document spilled into further chunks: one block for all of it next time.
        wanted = std::max(pool_->Size() + kFirstBlock, blockSize_ * 2);
        pool_.reset();
        std::free(block_);
        block_ = nullptr;
        blockSize_ = 0;
    }
    block_ = static_cast<char*>(std::malloc(wanted));
    if (block_) {
        blockSize_ = wanted;
        pool_.emplace(block_, blockSize_);
    } else {
        pool_.emplace();  // chunks as they are needed
    }
    firstCapacity_ = pool_->Capacity();
    return *pool_;
}
