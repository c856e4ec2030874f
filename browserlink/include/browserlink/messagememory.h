// The memory of the messages of one connection: the text as read from the pipe and the
// pool of the values parsed from it. Both are kept from message to message, grow
// geometrically and are given back with the object, so that a long message costs no
// fresh allocation once the connection has seen one as long.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include <rapidjson/allocators.h>

class MessageMemory {
public:
    using Pool = rapidjson::MemoryPoolAllocator<>;

    // nullptr when there is no memory.
    static std::shared_ptr<MessageMemory> create();
    // A new memory holding a copy of the text; nullptr when there is no memory.
    static std::shared_ptr<MessageMemory> copyOf(const char* text, size_t length);

    MessageMemory() = default;
    ~MessageMemory();
    MessageMemory(const MessageMemory&) = delete;
    MessageMemory& operator=(const MessageMemory&) = delete;

    // Room for more bytes after the first used ones of the text, which stay; nullptr (the
    // text unchanged) when there is no memory. The room keeps spare bytes for the
    // terminating NUL and for the JSON scanner's aligned reads past it.
    char* room(size_t used, size_t more);
    // Ends the text after its first length bytes with a NUL; room was made for them.
    void endText(size_t length);
    // The text, terminated; the parse in place changes it.
    char* text() { return text_ ? text_ : empty_; }

    // The pool for the values of the document parsed from the text: emptied, and grown when
    // the last document's values did not fit its first block. Documents allocated from it
    // are valid until the next call.
    Pool& values();

private:
    char* text_ = nullptr;  // process heap
    size_t capacity_ = 0;
    char empty_[1] = {0};
    char* block_ = nullptr;  // the pool's first block, C runtime heap
    size_t blockSize_ = 0;
    size_t firstCapacity_ = 0;  // what the pool holds in that block
    std::optional<Pool> pool_;
};
