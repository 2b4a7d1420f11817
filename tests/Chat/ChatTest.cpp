/* Chat messages: durations and end times by length, the text cut at 254
 * characters, the host's values, the fatal empty text, the exports. */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Chat/Chat.h"
#include "Exports/Exports.h"
#include "support/TestHost.h"

namespace {

using quorltest::ScopedPool;

// Creates chat messages in a scoped pool, reads their values back and frees them, then requires
// the pool to hold no live block. The length table covers the duration, the end time and the kept
// text together, since all three follow from the message's text and start time. The remaining
// tests cover the values a host stores on a message, the texts that are refused, and the exports.
constexpr const char* kChatSource = "Chat\\Chat";

// nKept is how many characters survive the cut. The durations fit 125 plus 8 for each kept
// character: 10 characters give 205, and 300 give the same 2157 as 254, because the cut comes
// first.
struct LengthCase {
    size_t nLength;
    uint32_t dwNow;
    size_t nKept;
    uint32_t dwDuration;
};

TEST(ChatMessages, DurationEndTimeAndTextByLength) {
    ScopedPool tPool{"chat"};
    const LengthCase atCases[] = {
        {1, 0, 1, 133},           {10, 1000, 10, 205},      {253, 5, 253, 2149},
        {254, 5, 254, 2157},      {255, 5, 254, 2157},      {300, 7, 254, 2157},
        {10, 0xFFFFFFF0u, 10, 205}, /* the end time wraps as the host's clock does */
    };
    for (const LengthCase& t : atCases) {
        SCOPED_TRACE(t.nLength);
        std::string sText;
        for (size_t i = 0; i < t.nLength; ++i) {
            sText += static_cast<char>('a' + i % 26);
        }
        CHATMSG_STRUCT* ptMessage = ChatCreateMessage(tPool.Get(), sText.c_str(), t.dwNow);
        EXPECT_EQ(ChatGetDuration(ptMessage), t.dwDuration);
        // Both sides are 32-bit and wrap alike: 0xFFFFFFF0 plus 205 gives 189.
        EXPECT_EQ(ChatGetEndTime(ptMessage), t.dwNow + t.dwDuration);
        EXPECT_EQ(ChatGetParam(ptMessage), 0u);
        /* the host's buffer of exactly 255 bytes */
        auto szOut = std::make_unique<char[]>(CHAT_MAX_CHARS + 1);
        ChatGetText(ptMessage, szOut.get());
        EXPECT_EQ(std::string(szOut.get()), sText.substr(0, t.nKept));
        ChatFreeMessage(tPool.Get(), ptMessage);
    }
    // Holds only because each message was freed within the loop.
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

TEST(ChatMessages, HostValuesAndFree) {
    ScopedPool tPool{"chat"};
    CHATMSG_STRUCT* ptMessage = ChatCreateMessage(tPool.Get(), "hello", 0);
    ChatSetParam(ptMessage, 0xDEADBEEF);
    ChatSetType(ptMessage, 0xAB);
    EXPECT_EQ(ChatGetParam(ptMessage), 0xDEADBEEFu);
    EXPECT_EQ(ChatGetType(ptMessage), 0xAB);
    EXPECT_EQ(ChatGetDuration(ptMessage), 165u);
    ChatFreeMessage(tPool.Get(), ptMessage);
    // Freeing null is accepted and leaves the block count at 0.
    ChatFreeMessage(tPool.Get(), nullptr);
    EXPECT_EQ(tPool.LiveBlocks(), 0u);
}

TEST(ChatMessagesDeathTest, EmptyTextEndsTheProcess) {
    ScopedPool tPool{"chat"};
    EXPECT_QUORL_FATAL_ASSERT(ChatCreateMessage(tPool.Get(), "", 0), "InputLen != 0", kChatSource);
    // A null text counts as length 0 and meets the same assertion as the empty one.
    EXPECT_QUORL_FATAL_ASSERT(ChatCreateMessage(tPool.Get(), nullptr, 0), "InputLen != 0", kChatSource);
}

TEST(ChatExports, ByOrdinal) {
    const std::pair<uint32_t, void*> atExpected[] = {
        {10793, reinterpret_cast<void*>(&ChatCreateMessage)}, {10794, reinterpret_cast<void*>(&ChatFreeMessage)},
        {10795, reinterpret_cast<void*>(&ChatGetDuration)},   {10796, reinterpret_cast<void*>(&ChatGetEndTime)},
        {10797, reinterpret_cast<void*>(&ChatGetText)},       {10798, reinterpret_cast<void*>(&ChatGetParam)},
        {10799, reinterpret_cast<void*>(&ChatSetParam)},      {10800, reinterpret_cast<void*>(&ChatGetType)},
        {10801, reinterpret_cast<void*>(&ChatSetType)},
    };
    // Compares addresses, so two functions swapped between neighbouring ordinals are noticed.
    for (auto [dwOrdinal, pfn] : atExpected) {
        EXPECT_EQ(QuorlGetProcByOrdinal(dwOrdinal), pfn) << dwOrdinal;
    }
}

}  // namespace
