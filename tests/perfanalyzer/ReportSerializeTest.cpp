/*
 * Checks the binary report format from single records up to the compressed body. Hand-built byte
 * sequences pin down the frame record; larger tests run the analyzer for some frames, decompress
 * the body and compare it with what the features hold. A body is a byte length, that many bytes of
 * stored records, then a tail of lists ending in the general view. Two readers that do not use the
 * writer's code decode it, so a mistake in the writer is not mirrored in the expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "Gzip.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "ReportDecoder.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"

namespace perftest {
namespace {

using pa::ByteBuffer;
using pa::PerfAnalyzerSerialize;
using Bytes = std::vector<std::uint8_t>;

// Expected bytes, built by hand from the field table.
struct Expect {
    Bytes b;
    Expect& u8(unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Multi-byte values go low byte first: 0x0102 becomes 02 01.
    Expect& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // The wide parameter accepts signed and unsigned values alike, and the cast wraps negatives,
    // so -1 becomes four FF bytes.
    Expect& i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return u16(u & 0xFFFF).u16(u >> 16);
    }
    // A text is its length in bytes as 16 bits, then the bytes, with no terminator.
    Expect& str(const std::string& s) {
        u16(static_cast<unsigned>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Expect& zeros(int n) {
        b.insert(b.end(), static_cast<std::size_t>(n), 0);
        return *this;
    }
};

// Most numbers differ from their neighbours, so two swapped fields change the encoded bytes.
// Values such as 0x0405 also reveal a wrong byte order.
FrameData Fixture() {
    FrameData f;
    f.frameId = 0x0102;
    f.frameUseTime = 0.5f;  // 500000 us
    f.frameTime = 0.4999f;  // 4.999 tenths -> 4
    f.cpuFrameData.fps = 6000;
    f.cpuFrameData.appCpuUsage = 12;
    f.cpuFrameData.totalAppCpuUsage = 34;
    f.cpuFrameData.isJank = true;
    f.cpuFrameData.isDropFps = true;
    f.gcFrameData = {3, 0x0405, 0x0607};
    f.batteryLevel.batteryLevel = 90;
    f.batteryLevel.cpuTemperature = 41;
    f.batteryLevel.batteryTemperature = 35;
    auto& m = f.memoryFrameData;
    m = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    f.networkFrameData.frameInByte = 1000;
    f.networkFrameData.frameOutByte = 2000;
    f.networkFrameData.ping = 30;
    f.networkFrameData.physicsPing = 40;
    f.gfxFrameData = {100, 50, 70000, 80000, 20};
    return f;
}

Expect FixtureHead() {
    Expect e;
    // The four flag bytes read 1, 0, 1, 0 because the fixture sets just isJank and isDropFps. The
    // head comes to 18 bytes: 2 + 4 + five times 2, less the 2 already counted for the frame id,
    // plus 4.
    e.u16(0x0102).i32(500000).u16(4).u16(6000).u16(12).u16(34).u8(1).u8(0).u8(1).u8(0);
    return e;
}

// GC, battery (level, battery temperature, CPU temperature), memory and network scalars.
Expect& FixtureMiddle(Expect& e) {
    // This part takes 67 bytes: 11 for GC and battery, 44 for the eleven memory values and 12 for
    // the network. The traffic lists follow it, so callers add their count bytes themselves.
    e.u8(3).u16(0x0405).u16(0x0607).u16(90).u16(35).u16(41);
    for (int i = 1; i <= 11; ++i) e.i32(i);
    return e.i32(1000).i32(2000).u16(30).u16(40);
}

Expect& FixtureRender(Expect& e) { return e.u16(100).u16(50).i32(70000).i32(80000).u16(20); }

Bytes Encode(const FrameData& f) {
    // The starting size of 16 is smaller than even a record without lists, so encoding cannot
    // depend on the buffer being large enough at the start.
    ByteBuffer buffer(16);
    PerfAnalyzerSerialize::WriteFrameData(buffer, f);
    return {buffer.Written().begin(), buffer.Written().end()};
}

// Lists are written in place, each behind a one-byte count, so their lines shift the fields after
// them. Without lines the record is 18 + 2 + 67 + 2 + 14 + 1 = 104 bytes.
TEST(ReportRecordTest, RecordsEncodeFieldByField) {
    struct Case {
        const char* name;
        FrameData frame;
        Bytes expected;
    };
    std::vector<Case> cases;

    {  // No lists, markers off: 104 bytes, the two count bytes zero and a trailing 00.
        Expect e = FixtureHead();
        e.u8(0).u8(0);
        FixtureMiddle(e).u8(0).u8(0);
        FixtureRender(e).u8(0);
        cases.push_back({"plain", Fixture(), e.b});
    }
    {  // Markers on: 01 and 64 more bytes, 168 in all.
        FrameData f = Fixture();
        f.modelData.isEnabled = true;
        // The values 1 to 32 give each marker slot its own number, so a slot that is skipped or
        // out of order shows.
        for (std::size_t i = 0; i < f.modelData.times.size(); ++i)
            f.modelData.times[i] = static_cast<std::uint16_t>(i + 1);
        Expect e = FixtureHead();
        e.u8(0).u8(0);
        FixtureMiddle(e).u8(0).u8(0);
        FixtureRender(e).u8(1);
        for (unsigned i = 1; i <= 32; ++i) e.u16(i);
        cases.push_back({"markers", f, e.b});
    }
    {  // One line in every list.
        FrameData f = Fixture();
        f.cpuFrameData.samplerFrameList.push_back({"abc", 7, 1, 2, 3});
        f.customFrameData.push_back({"v", 9});
        f.networkFrameData.inDataList.push_back({"in", 100, 60, 2});
        f.networkFrameData.outDataList.push_back({"out", 200, 120, 3});
        Expect e = FixtureHead();
        // A sample line is the name, one 32-bit value and three 16-bit values, 15 bytes here; a
        // custom line below is the name and one 16-bit value.
        e.u8(1).str("abc").i32(7).u16(1).u16(2).u16(3);
        e.u8(1).str("v").u16(9);
        FixtureMiddle(e);
        e.u8(1).str("in").i32(100).i32(60).u16(2);
        e.u8(1).str("out").i32(200).i32(120).u16(3);
        FixtureRender(e).u8(0);
        cases.push_back({"lists", f, e.b});
    }
    {  // Not finite and negative times: NaN -> 0 (32-bit), -0.2 -> -1, +inf -> 0 (16-bit).
        FrameData f = Fixture();
        f.frameUseTime = std::numeric_limits<float>::quiet_NaN();
        f.frameTime = std::numeric_limits<float>::infinity();
        Expect e;
        e.u16(0x0102).i32(0).u16(0);
        FrameData g = Fixture();
        // This is -0.2 microseconds. Rounding goes down and not towards zero, so it becomes -1.
        g.frameUseTime = -0.0000002f;
        Expect h;
        h.u16(0x0102).i32(-1).u16(4);
        const Bytes fb = Encode(f), gb = Encode(g);
        // Only the first eight bytes matter here: frame id, 32-bit duration and 16-bit time. That
        // is why these two frames are checked directly and not added to the table.
        EXPECT_EQ(Bytes(fb.begin(), fb.begin() + 8), e.b);
        EXPECT_EQ(Bytes(gb.begin(), gb.begin() + 8), h.b);
        EXPECT_EQ(gb[2], 0xFF);
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.frame), c.expected);
    }
    // The sizes are looked up by position, so the plain and marker cases must stay first in the
    // list.
    EXPECT_EQ(cases[0].expected.size(), 104u);
    EXPECT_EQ(cases[1].expected.size(), 168u);
}

TEST(ReportRecordTest, MoreThan255RecordersWriteTheFirst255AndTheCountAgrees) {
    FrameData f = Fixture();
    // The count is a single byte, so 300 lines cannot be expressed; the surplus has to be dropped
    // from the data as well, or a reader would lose its place.
    for (int i = 0; i < 300; ++i) f.customFrameData.push_back({"r" + std::to_string(i), static_cast<std::uint16_t>(i)});
    const Bytes bytes = Encode(f);
    const std::size_t countAt = 18 + 1;  // head, then the empty sample list's count
    ASSERT_GT(bytes.size(), countAt);
    EXPECT_EQ(bytes[countAt], 255);
    std::size_t lines = 0;
    // A line costs 2 bytes of length, the name and 2 bytes of value. The names r0 to r254 total
    // 910 bytes, so the lines add 1,930 and the record has 2,034.
    for (int i = 0; i < 255; ++i) lines += 2 + ("r" + std::to_string(i)).size() + 2;
    EXPECT_EQ(bytes.size(), 104 + lines);

    // AsWritten gives the frame as a reader would get it back. Its last name shows that the tail
    // of the list is cut, not the beginning.
    const FrameData written = PerfAnalyzerSerialize::AsWritten(f);
    ASSERT_EQ(written.customFrameData.size(), 255u);
    EXPECT_EQ(written.customFrameData.back().name, "r254");
}

// The limit is 1024 bytes, and text above it is replaced by an empty one, not shortened. A byte
// that is invalid in UTF-8 becomes the three-byte replacement character. The literals are split
// because a "b" straight after \xFF would be read as another hex digit.
TEST(ReportRecordTest, WrittenTextIsRepairedAndLongTextEmptied) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"abc", "abc"},
        {std::string(1024, 'x'), std::string(1024, 'x')},
        {std::string(1025, 'x'), ""},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(PerfAnalyzerSerialize::WrittenText(c.in), c.out);
}

TEST(ReportStoreBytesTest, TheStoreGrowsByOneStepAndKeepsItsSizeWhenZeroed) {
    engine::Player player(engine::PlayerOptions{});
    pa::SerializeByteList store;
    ASSERT_EQ(store.MaxBufferLen(), 2048576);
    ByteBuffer chunk(1000000);
    // The source vector is a temporary that dies at the end of this statement, so the chunk must
    // hold its own copy of the bytes.
    chunk.Write(std::span<const std::uint8_t>(Bytes(1000000, 7)), 0, 1000000);
    store.CopyRawBuffer(chunk);
    // Two chunks make 2,000,000 bytes and still fit into 2,048,576, so the size must not change
    // before the third.
    store.CopyRawBuffer(chunk);
    EXPECT_EQ(store.MaxBufferLen(), 2048576);
    store.CopyRawBuffer(chunk);  // 3,000,000 > 2,048,576
    EXPECT_EQ(store.MaxBufferLen(), 4097152);
    EXPECT_EQ(store.WiteIndex(), 3000000);
    EXPECT_EQ(store.SamplerLen(), 3);
    EXPECT_EQ(store.Buffer()[2999999], 7);
    // Dispose clears the contents and the write position but keeps the grown allocation, so the
    // last byte can still be read and is now 0.
    store.Dispose();
    EXPECT_EQ(store.WiteIndex(), 0);
    EXPECT_EQ(store.MaxBufferLen(), 4097152);
    EXPECT_EQ(store.Buffer()[2999999], 0);
}

// A reader of the body written independently of the writer, just deep enough for these tests.
struct Reader {
    // The bytes are referenced, not copied, so they must outlive the reader. Single bytes go
    // through the checked at(), so running off the end throws.
    const Bytes& b;
    std::size_t at = 0;
    unsigned u8() { return b.at(at++); }
    unsigned u16() {
        // The low byte is taken in a statement of its own, because the order in which the two
        // operands of | are evaluated is not fixed.
        unsigned v = u8();
        return v | (u8() << 8);
    }
    std::int32_t i32() {
        std::uint32_t v = u16();
        v |= static_cast<std::uint32_t>(u16()) << 16;
        return static_cast<std::int32_t>(v);
    }
    std::string str() {
        const unsigned n = u16();
        std::string s(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return s;
    }
};

class ReportBodyTest : public FrameCaptureTest {};

TEST_F(ReportBodyTest, ABodyHoldsTheStoredRecordsThenTheTailAndItsGeneralView) {
    StartOnMainThread();
    pa::PerfAnalyzerAgent::SetReportSign("boss");
    double t = 1.01;
    // Records are stored per period and not per frame, so forty frames yield far fewer of them;
    // the test asks for at least three.
    for (int i = 0; i < 40; ++i) FrameAt(t += 0.1);  // about 8 periods
    const int records = PerfAnalyzerSerialize::StoredRecords();
    ASSERT_GE(records, 3);

    const auto body = PerfAnalyzerSerialize::GetReportSerialize();
    ASSERT_TRUE(body.has_value());
    // The second argument caps the decompressed size at 16 MiB.
    const auto plain = runtime::Gzip::Decompress(*body, 1 << 24);
    ASSERT_TRUE(plain.has_value());
    Reader r{*plain};
    const std::int32_t length = r.i32();
    EXPECT_EQ(length, static_cast<std::int32_t>(PerfAnalyzerSerialize::StoredBytes().size()));
    // Records are self-delimiting: the first one is 104 bytes (no list lines, markers off in a
    // non-development build), its frame id 0.
    EXPECT_EQ(r.u16(), 0u);
    // Jumps over the remaining records: the 4 bytes of the length itself, then the length.
    r.at = 4 + static_cast<std::size_t>(length);
    EXPECT_EQ(r.str(), "0.4.5");
    EXPECT_EQ(r.u16(), pa::PerfAnalyzer::FrameIndex());
    EXPECT_EQ(r.u16(), static_cast<unsigned>(std::floor(pa::PerfAnalyzer::GetReportUseTime())));
    ASSERT_EQ(r.i32(), 1);
    EXPECT_EQ(r.str(), "boss");
    const std::int32_t events = r.i32();
    ASSERT_EQ(events, static_cast<std::int32_t>(pa::PerfAnalyzerKeyEventMessage::FrameMessages().size()));
    // The events are read just to move past them. Each is a 16-bit value and two texts, whose
    // sizes vary, so the position behind them cannot be computed in advance.
    for (int i = 0; i < events; ++i) {
        r.u16();
        r.str();
        r.str();
    }
    // An empty list still writes its 32-bit count, so these seven zeros must be consumed to reach
    // the general view.
    EXPECT_EQ(r.i32(), 0);  // census
    EXPECT_EQ(r.i32(), 0);  // largest assets
    EXPECT_EQ(r.i32(), 0);  // memory logs
    EXPECT_EQ(r.i32(), 0);  // packet loss
    EXPECT_EQ(r.i32(), 0);  // screenshots
    EXPECT_EQ(r.i32(), 0);  // position track
    EXPECT_EQ(r.i32(), 0);  // areas
    // The general view: 33 figures before the census peaks, 14 int32 peaks, 3 uint16 counts,
    // 18 int32 averages; it ends the body.
    EXPECT_EQ(r.i32(), pa::PerfAnalyzer::AvgFps());
    // The first figure has just been read, so the view starts 4 bytes back.
    const std::size_t viewStart = r.at - 4;
    // The sum is 94 bytes of leading figures, 56 of peaks, 6 of counts and 72 of averages.
    // Matching it against the end of the body shows that nothing follows the view.
    const std::size_t viewBytes = 4 + 4 + 2 + 2 + 4 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2 + 4 + 2 + 2 + 2 + 4 + 4 + 2 + 2 +
                                  2 + 2 + 4 + 4 + 4 + 4 + 2 + 2 + 2 + 4 + 4 + 14 * 4 + 3 * 2 + 18 * 4;
    EXPECT_EQ(viewBytes, 228u);
    EXPECT_EQ(plain->size(), viewStart + viewBytes);
}

TEST_F(ReportBodyTest, TheTailCarriesTheTrackTheAreasAndTheCensusAsTheFeaturesKeepThem) {
    StartOnMainThread();
    pa::PerfAnalyzerAgent::SetAreaSize(10);
    double t = 1.01;
    for (int i = 0; i < 60; ++i) {
        // Along x through three cells, turned 90.7 degrees.
        pa::PerfAnalyzerAgent::SetPointAndRota(engine::Vector3{-5.5f + 0.5f * static_cast<float>(i), 1.9f, 3.2f},
                                               engine::Vector3{0.0f, 90.7f, 0.0f});
        // The census is requested once, part way through, which leaves forty frames for it to
        // finish and makes exactly one entry expected.
        if (i == 20) pa::PerfAnalyzerAgent::StartResourceAssetsCheck();
        FrameAt(t += 0.1);
    }
    const auto track = pa::PerfAnalyzerCustomAreaTag::GetPointRotaDataList();
    const auto cells = pa::PerfAnalyzerCustomAreaTag::GetAreaDataList();
    const auto censuses = pa::PerfAnalyzerResourceCategory::DataResourcesList();
    ASSERT_GE(track.size(), 3u);
    ASSERT_GE(cells.size(), 2u);
    ASSERT_EQ(censuses.size(), 1u);

    const auto body = PerfAnalyzerSerialize::GetReportSerialize();
    ASSERT_TRUE(body.has_value());
    const auto plain = runtime::Gzip::Decompress(*body, 1 << 24);
    ASSERT_TRUE(plain.has_value());
    const std::size_t length = Reader{*plain}.i32();
    // The tail read by the report reader, which shares no code with the writer.
    const auto tail = report::ReportDecoder::DecodeTail(std::span(*plain).subspan(4 + length));
    ASSERT_EQ(tail["positions"].size(), track.size());
    for (std::size_t i = 0; i < track.size(); ++i) {
        const auto& line = tail["positions"][i];
        EXPECT_EQ(line["frameId"], track[i].frameId);
        EXPECT_EQ(line["time"], static_cast<int>(std::floor(track[i].frameTime)));
        // Coordinates are rounded down, which differs from cutting off the fraction below zero:
        // -5.5 becomes -6. The fixed height 1.9, depth 3.2 and turn 90.7 come out as 1, 3 and 90.
        EXPECT_EQ(line["x"], static_cast<int>(std::floor(track[i].point.x)));
        EXPECT_EQ(line["y"], 1);
        EXPECT_EQ(line["z"], 3);
        EXPECT_EQ(line["rotationY"], 90);
        EXPECT_EQ(line["speed"], track[i].speed);
    }
    ASSERT_EQ(tail["areas"].size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& line = tail["areas"][i];
        const double time = std::ceil(cells[i].frameTime);
        EXPECT_EQ(line["time"], static_cast<int>(time));
        // Jank is scaled to 600 seconds using the time already rounded up, with at least 1 as
        // divisor: 2 janks in 3.2 s give 2 / 4 * 600 = 300.
        EXPECT_EQ(line["jank"], static_cast<int>(std::floor(cells[i].jankCount / std::max(time, 1.0) * 600.0)));
        // avgFps holds a running sum, so it is divided by the frame count and stored in
        // hundredths: a sum of 300 over 5 frames gives 6000. A cell without frames reports 1,
        // which avoids dividing by zero.
        EXPECT_EQ(line["fps"], cells[i].frameIndex == 0
                                   ? 1
                                   : static_cast<int>(std::floor(cells[i].avgFps / cells[i].frameIndex * 100.0)));
        EXPECT_EQ(line["xid"], cells[i].xid);
        EXPECT_EQ(line["zid"], cells[i].zid);
        EXPECT_EQ(line["drawCall"], cells[i].drawCall);
    }
    ASSERT_EQ(tail["assetCensus"].size(), 1u);
    EXPECT_EQ(tail["assetCensus"][0]["frameId"], censuses[0].frameId);
    EXPECT_EQ(tail["assetCensus"][0]["texture"]["count"], censuses[0].texture.count);
    EXPECT_EQ(tail["assetCensus"][0]["texture"]["size"], censuses[0].texture.size);
    ASSERT_EQ(tail["largestAssets"].size(), pa::PerfAnalyzerResourceCategory::AssetsResourcesList().size());
    EXPECT_EQ(tail["generalView"]["assetPeaks"]["texture"]["count"], pa::PerfAnalyzerResourceCategory::textureCount());
    EXPECT_EQ(tail["generalView"]["assetPeaks"]["audioClip"]["memory"],
              pa::PerfAnalyzerResourceCategory::audioClipMemory());
}

TEST_F(ReportBodyTest, ARestartEmptiesTheStoreAndTheLabelBlockFollowsTheLabels) {
    StartOnMainThread();
    double t = 1.01;
    for (int i = 0; i < 30; ++i) FrameAt(t += 0.1);
    ASSERT_GT(PerfAnalyzerSerialize::StoredRecords(), 0);

    ByteBuffer labels(8);
    PerfAnalyzerSerialize::SerializeCustomLabelList(labels);
    // Twelve zero bytes are three 32-bit zeros, so the block keeps its counts even without labels.
    EXPECT_EQ(Bytes(labels.Written().begin(), labels.Written().end()), Bytes(12, 0));

    pa::PerfAnalyzer::ALLReStart();
    EXPECT_EQ(PerfAnalyzerSerialize::StoredRecords(), 0);
    EXPECT_EQ(PerfAnalyzerSerialize::StoredBytes().size(), 0u);

    pa::PerfAnalyzerCustomLabel::SetCustomLabel("map", "desert");
    pa::PerfAnalyzerCustomLabel::SetCustomLabel("level", 3);
    // The buffer is reused, so the earlier twelve bytes must be dropped before writing again.
    labels.Reset();
    PerfAnalyzerSerialize::SerializeCustomLabelList(labels);
    Expect e;
    // After the leading 2, text labels and whole-number labels form separate groups, each behind
    // its own count of 1; the number is stored as 32 bits and not as text.
    e.i32(2).i32(1).str("map").str("desert").i32(1).str("level").i32(3);
    EXPECT_EQ(Bytes(labels.Written().begin(), labels.Written().end()), e.b);
}

TEST_F(ReportBodyTest, WithoutTheFeatureTheBodyIsEmpty) {
    // The analyzer was not started here. The result is a present but empty body, which a caller
    // can tell apart from no value at all.
    EXPECT_EQ(PerfAnalyzerSerialize::GetReportSerialize(), std::optional<Bytes>(Bytes{}));
    PerfAnalyzerSerialize::FrameDataSerialize(Fixture());  // ignored
    EXPECT_EQ(PerfAnalyzerSerialize::StoredRecords(), 0);
}

}  // namespace
}  // namespace perftest
