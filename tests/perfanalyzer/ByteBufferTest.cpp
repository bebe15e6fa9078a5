/*
 * Checks the byte layout and growth of ByteBuffer and the bookkeeping of ByteBufferPool against
 * exact bytes and counts. The layout cases run from one table, each on a fresh buffer, and compare
 * both the written bytes and the write index. Dispose links the two classes: it sets the index
 * back to 0 and runs a one-time callback, and for a buffer handed out by the pool it also brings
 * the buffer back. The pool is shared static state, so its tests clear it before and after each
 * run and follow it through its balance, the hand-outs minus the returns, and its spare count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Utils/ByteBuffer.h"
#include "Runtime/Utils/ByteBufferPool.h"

namespace perftest {
namespace {

using zantrel::perfanalyzer::ByteBuffer;
using zantrel::perfanalyzer::ByteBufferPool;
using zantrel::perfanalyzer::PerfAnalyzerConvert;
using Bytes = std::vector<std::uint8_t>;

// Copies the written range, so later writes or a Reset do not change the result. The two Written()
// calls must refer to the same storage, or begin and end would not form one range.
Bytes Written(const ByteBuffer& buffer) { return Bytes(buffer.Written().begin(), buffer.Written().end()); }

// Takes the head by value so the table can pass a braced length prefix and get it back with the
// text's raw bytes behind it.
Bytes Concat(Bytes head, const std::string& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// One write and the complete buffer content it must leave; because expected is complete, its size
// is also the expected write index.
struct GoldenCase {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    Bytes expected;
};

TEST(ByteBufferTest, WritesEachFieldTypeByteForByte) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The case lambdas capture this text, nan and inf by reference, so these locals must live
    // until the loop below has run every case. 1024 is 0x0400, which gives the prefix 00 04.
    const std::string k1024(1024, 'a');
    const std::string k1021(1021, 'b');
    const std::vector<GoldenCase> cases = {
        {"abc", [](ByteBuffer& b) { b.Write("abc"); }, {0x03, 0x00, 0x61, 0x62, 0x63}},
        {"report marker v", [](ByteBuffer& b) { b.Write(std::string("v")); }, {0x01, 0x00, 0x76}},
        {"empty string", [](ByteBuffer& b) { b.Write(std::string()); }, {0x00, 0x00}},
        {"null text", [](ByteBuffer& b) { b.Write(static_cast<const char*>(nullptr)); }, {0x00, 0x00}},
        {"1024 bytes written whole", [&](ByteBuffer& b) { b.Write(k1024); }, Concat({0x00, 0x04}, k1024)},
        {"1025 bytes dropped whole", [](ByteBuffer& b) { b.Write(std::string(1025, 'a')); }, {0x00, 0x00}},
        {"multi-byte text counts bytes",
         [](ByteBuffer& b) { b.Write("报告"); },
         {0x06, 0x00, 0xE6, 0x8A, 0xA5, 0xE5, 0x91, 0x8A}},
        {"invalid byte becomes U+FFFD",
         [](ByteBuffer& b) {
             // The literal is split because a hex escape takes every hex digit that follows, and b
             // is one. The one bad byte becomes three, so the length prefix is 1 + 3 + 1 = 5.
             b.Write(
                 "a\xFF"
                 "b");
         },
         {0x05, 0x00, 0x61, 0xEF, 0xBF, 0xBD, 0x62}},
        // The repaired text is what is counted: 1021 + 3 bytes fit, 1022 + 3 do not.
        {"repaired text of 1024 bytes kept", [&](ByteBuffer& b) { b.Write(k1021 + "\xFF"); },
         Concat({0x00, 0x04}, k1021 + "\xEF\xBF\xBD")},
        {"repaired text of 1025 bytes dropped",
         [](ByteBuffer& b) { b.Write(std::string(1022, 'b') + "\xFF"); },
         {0x00, 0x00}},
        {"byte", [](ByteBuffer& b) { b.Write(static_cast<std::uint8_t>(0xAB)); }, {0xAB}},
        {"bools",
         [](ByteBuffer& b) {
             // A bool takes one byte, 1 or 0, with no length prefix.
             b.Write(true);
             b.Write(false);
         },
         {0x01, 0x00}},
        {"uint16 65535", [](ByteBuffer& b) { b.Write(static_cast<std::uint16_t>(65535)); }, {0xFF, 0xFF}},
        {"int16 -1", [](ByteBuffer& b) { b.Write(static_cast<std::int16_t>(-1)); }, {0xFF, 0xFF}},
        {"int16 little-endian", [](ByteBuffer& b) { b.Write(static_cast<std::int16_t>(0x0102)); }, {0x02, 0x01}},
        {"int32 little-endian", [](ByteBuffer& b) { b.Write(std::int32_t{0x01020304}); }, {0x04, 0x03, 0x02, 0x01}},
        {"int64 -2",
         [](ByteBuffer& b) { b.Write(std::int64_t{-2}); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 little-endian",
         [](ByteBuffer& b) { b.Write(std::int64_t{0x0102030405060708}); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"0.4999 scaled by 10 in a 16-bit field",
         [](ByteBuffer& b) { b.Write(PerfAnalyzerConvert::ToUInt16(std::floor(0.4999 * 10))); },
         {0x04, 0x00}},
        {"-0.2 floored in a 32-bit field",
         [](ByteBuffer& b) { b.Write(PerfAnalyzerConvert::ToInt32(std::floor(-0.2))); },
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"NaN in 32- and 16-bit fields",
         [&](ByteBuffer& b) {
             // NaN converts to 0 at both widths, giving 4 + 2 zero bytes.
             b.Write(PerfAnalyzerConvert::ToInt32(nan));
             b.Write(PerfAnalyzerConvert::ToUInt16(nan));
         },
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"infinity in 32- and 16-bit fields",
         [&](ByteBuffer& b) {
             // Infinity becomes 0x80000000, the smallest int32, in the 32-bit field but 0 in the
             // 16-bit one, so the two conversions do not saturate alike.
             b.Write(PerfAnalyzerConvert::ToInt32(inf));
             b.Write(PerfAnalyzerConvert::ToUInt16(inf));
         },
         {0x00, 0x00, 0x00, 0x80, 0x00, 0x00}},
        {"fields follow each other without padding",
         [](ByteBuffer& b) {
             // The sizes are 1 + 4 + (2 + 1) + 2 = 10 bytes; the int32 starts at offset 1, so
             // fields may lie unaligned.
             b.Write(static_cast<std::uint8_t>(1));
             b.Write(std::int32_t{2});
             b.Write("x");
             b.Write(static_cast<std::uint16_t>(3));
         },
         {0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x78, 0x03, 0x00}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The 1024-byte texts need 1026 bytes with their prefix, so those cases also pass through
        // growth from 512.
        ByteBuffer buffer(512);
        c.write(buffer);
        EXPECT_EQ(Written(buffer), c.expected);
        EXPECT_EQ(buffer.WriteIndex(), static_cast<int>(c.expected.size()));
    }
}

// A write that fits leaves the capacity alone; otherwise the new capacity is the larger of written
// + needed and twice the old one.
TEST(ByteBufferTest, GrowsToTheLargerOfTheNeedAndDoubleKeepingTheBytes) {
    struct Case {
        int capacity;
        int before;  // bytes already written
        int write;   // then written at once
        int grownTo;
    };
    // From 512, 600 bytes give max(600, 1024) = 1024 and 3000 bytes give 3000. With 500 written,
    // 12 more fit exactly and 13 more double it. From 0, doubling gives nothing, so the need of 1
    // decides.
    const Case cases[] = {
        {512, 0, 600, 1024}, {512, 0, 3000, 3000}, {512, 0, 512, 512}, {512, 0, 513, 1024},
        {512, 500, 12, 512}, {512, 500, 13, 1024}, {0, 0, 1, 1},       {1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + "+" + std::to_string(c.before) + "+" + std::to_string(c.write));
        ByteBuffer buffer(c.capacity);
        Bytes first(static_cast<std::size_t>(c.before));
        // Neighbouring bytes differ, so bytes lost or shifted while growing show up in the
        // comparison.
        for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i * 7 + 1);
        buffer.Write(first, 0, c.before);
        Bytes second(static_cast<std::size_t>(c.write), 0x5A);
        buffer.Write(second, 0, c.write);
        EXPECT_EQ(buffer.Capacity(), c.grownTo);
        // The raw storage spans the whole capacity, not just the written part.
        EXPECT_EQ(buffer.RawBuffer().size(), static_cast<std::size_t>(c.grownTo));
        Bytes expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(Written(buffer), expected);
    }
}

TEST(ByteBufferTest, ByteRangesAreCheckedAndEnsureGrowsAhead) {
    ByteBuffer buffer(4);
    const Bytes source = {1, 2, 3, 4, 5};
    // The arguments are source, offset and count: offset 1 and count 3 take 2, 3, 4.
    buffer.Write(source, 1, 3);
    EXPECT_EQ(Written(buffer), (Bytes{2, 3, 4}));
    // 3 + 3 runs past the five source bytes. Each refused range must leave the bytes already
    // written as they were.
    EXPECT_THROW(buffer.Write(source, 3, 3), std::out_of_range);
    EXPECT_THROW(buffer.Write(source, -1, 1), std::out_of_range);
    EXPECT_THROW(buffer.Write(source, 0, -1), std::out_of_range);
    EXPECT_EQ(Written(buffer), (Bytes{2, 3, 4}));
    EXPECT_THROW(ByteBuffer(-1), std::invalid_argument);

    buffer.EnsureLength(10);  // 3 written + 10 > 4: max(13, 8)
    EXPECT_EQ(buffer.Capacity(), 13);
    // EnsureCapacity takes a total while EnsureLength takes bytes to add; 10 is below 13, so
    // nothing changes, and neither call moves the write index.
    buffer.EnsureCapacity(10);
    EXPECT_EQ(buffer.Capacity(), 13);
    EXPECT_EQ(buffer.WriteIndex(), 3);
}

TEST(ByteBufferTest, ResetAndDisposeKeepCapacityAndRunTheCallbackOnce) {
    ByteBuffer buffer(512);
    // 700 bytes do not fit in 512, so the capacity becomes max(700, 1024) = 1024 and must survive
    // the Reset.
    buffer.Write(Bytes(700, 1), 0, 700);
    buffer.Reset();
    EXPECT_EQ(buffer.WriteIndex(), 0);
    EXPECT_EQ(buffer.Capacity(), 1024);
    buffer.Write("abc");
    EXPECT_EQ(Written(buffer), (Bytes{0x03, 0x00, 0x61, 0x62, 0x63}));

    buffer.Dispose();  // no callback: only the index
    EXPECT_EQ(buffer.WriteIndex(), 0);

    int calls = 0;
    // Starts at -1 so that a 0 can only come from the callback, which must see the index already
    // reset.
    int indexSeen = -1;
    buffer.Write(std::int32_t{9});
    buffer.SetOnDispose([&](ByteBuffer& b) {
        ++calls;
        indexSeen = b.WriteIndex();
    });
    buffer.Dispose();
    // The callback is dropped after its first run, so this second call only resets the index. The
    // buffer itself stays usable, as the write below shows.
    buffer.Dispose();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(indexSeen, 0);
    buffer.Write(true);
    EXPECT_EQ(Written(buffer), (Bytes{0x01}));
}

class ByteBufferPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ByteBufferPool::Clear(); }
    void TearDown() override { ByteBufferPool::Clear(); }

    // Counts the messages that start with the pool's error prefix; rfind with position 0 matches
    // at the start only.
    static std::size_t ErrorLines(const engine::LogCapture& logs) {
        std::size_t n = 0;
        for (const std::string& m : logs.messages())
            if (m.rfind("ByteBufferPool error", 0) == 0) ++n;
        return n;
    }
};

TEST_F(ByteBufferPoolTest, DisposeReturnsTheBufferOnceWithItsGrownCapacity) {
    std::shared_ptr<ByteBuffer> buffer = ByteBufferPool::Allocate();
    EXPECT_EQ(buffer->Capacity(), 512);
    EXPECT_EQ(ByteBufferPool::Balance(), 1);
    buffer->Write(Bytes(3000, 7), 0, 3000);
    // Kept only to compare addresses. After buffer.reset() the pool's spare list still owns the
    // object, so the address cannot be reused by a new one.
    ByteBuffer* const raw = buffer.get();
    buffer->Dispose();
    // A repeated Dispose must not count as another return, or the balance would fall to -1.
    buffer->Dispose();
    EXPECT_EQ(ByteBufferPool::Balance(), 0);
    EXPECT_EQ(ByteBufferPool::SpareCount(), 1u);
    buffer.reset();

    std::shared_ptr<ByteBuffer> again = ByteBufferPool::Allocate();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(again->Capacity(), 3000);
    EXPECT_EQ(again->WriteIndex(), 0);
    // The new hand-out has its own return: disposing it brings it back again.
    again->Dispose();
    EXPECT_EQ(ByteBufferPool::SpareCount(), 1u);
    EXPECT_EQ(ByteBufferPool::Balance(), 0);

    ByteBufferPool::Recycle(nullptr);
    EXPECT_EQ(ByteBufferPool::Balance(), 0);
}

// The allowed balance is -10 to 100, both ends included. One step outside sets it back to 0 and
// logs two error lines, yet the caller still gets its buffer.
TEST_F(ByteBufferPoolTest, ABalanceOutsideMinusTenToHundredResetsThePool) {
    engine::LogCapture logs;
    std::vector<std::shared_ptr<ByteBuffer>> out;
    // The vector keeps the buffers alive so they can be disposed after the reset.
    for (int i = 0; i < 100; ++i) out.push_back(ByteBufferPool::Allocate());
    EXPECT_EQ(ByteBufferPool::Balance(), 100);
    EXPECT_EQ(ErrorLines(logs), 0u);

    out.push_back(ByteBufferPool::Allocate());  // the 101st
    EXPECT_EQ(ByteBufferPool::Balance(), 0);
    EXPECT_EQ(ErrorLines(logs), 2u);
    EXPECT_TRUE(logs.Contains("ByteBufferPool error", engine::LogType::Error));
    EXPECT_NE(out.back(), nullptr);
    EXPECT_EQ(out.back()->Capacity(), 512);

    // Returns after the reset count down to -10 (inclusive) and are dropped ...
    for (int i = 0; i < 10; ++i) out[static_cast<std::size_t>(i)]->Dispose();
    EXPECT_EQ(ByteBufferPool::Balance(), -10);
    EXPECT_EQ(ByteBufferPool::SpareCount(), 0u);
    EXPECT_EQ(ErrorLines(logs), 2u);
    // ... and the 11th resets the count again and is kept.
    out[10]->Dispose();
    // Two resets with two lines each make four.
    EXPECT_EQ(ErrorLines(logs), 4u);
    EXPECT_EQ(ByteBufferPool::Balance(), 0);
    EXPECT_EQ(ByteBufferPool::SpareCount(), 1u);
}

TEST_F(ByteBufferPoolTest, ThreadsAllocatingAndDisposingKeepTheBalance) {
    auto work = [] {
        for (int i = 0; i < 2000; ++i) {
            std::shared_ptr<ByteBuffer> buffer = ByteBufferPool::Allocate();
            buffer->Write(std::int32_t{i});
            buffer->Write("record");
            buffer->Dispose();
        }
    };
    // Each thread holds one buffer at a time, so the balance stays within 0 to 2 and no reset can
    // hide a lost count. For the same reason at most two buffers are ever made, which bounds the
    // spare count below.
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(ByteBufferPool::Balance(), 0);
    EXPECT_GE(ByteBufferPool::SpareCount(), 1u);
    EXPECT_LE(ByteBufferPool::SpareCount(), 2u);
}

}  // namespace
}  // namespace perftest
