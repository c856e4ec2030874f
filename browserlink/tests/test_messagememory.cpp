#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "browserlink/messagememory.h"

namespace {

TEST(MessageMemory, TheTextGrowsKeepingWhatWasRead) {
    std::shared_ptr<MessageMemory> memory = MessageMemory::create();
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->text(), "");
    std::string expected;
    size_t used = 0;
    for (int chunk = 0; chunk < 20; ++chunk) {  // 20 chunks of 100,000 bytes: many growths
        char* room = memory->room(used, 100000);
        ASSERT_NE(room, nullptr);
        std::memset(room, 'a' + chunk, 100000);
        expected.append(100000, static_cast<char>('a' + chunk));
        used += 100000;
    }
    memory->endText(used);
    EXPECT_EQ(std::string(memory->text()), expected);
    // A shorter message later ends where it ends.
    std::memcpy(memory->room(0, 3), "abc", 3);
    memory->endText(3);
    EXPECT_STREQ(memory->text(), "abc");
}

TEST(MessageMemory, ACopyIsTerminated) {
    const char text[] = {'{', '}', 'x'};
    std::shared_ptr<MessageMemory> memory = MessageMemory::copyOf(text, 2);
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->text(), "{}");
    EXPECT_STREQ(MessageMemory::copyOf(nullptr, 0)->text(), "");
}

// A document whose values did not fit the pool's first block gets one block for all of
// them next time: the same message then parses without a further chunk.
TEST(MessageMemory, ThePoolGrowsToHoldTheLastDocument) {
    std::string json = "[";
    for (int i = 0; i < 20000; ++i) json += "{\"a\":1,\"b\":[2,3]},";
    json.back() = ']';
    MessageMemory memory;
    bool spilled[3] = {};
    for (bool& spill : spilled) {
        MessageMemory::Pool& pool = memory.values();
        const size_t capacity = pool.Capacity();
        rapidjson::Document document(&pool);
        ASSERT_FALSE(document.Parse(json.c_str()).HasParseError());
        ASSERT_EQ(document.Size(), 20000u);
        spill = pool.Capacity() > capacity;
    }
    EXPECT_TRUE(spilled[0]);
    EXPECT_FALSE(spilled[1]);
    EXPECT_FALSE(spilled[2]);
}

}  // namespace
