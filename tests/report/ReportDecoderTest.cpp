/*
 * Decodes hand-built report bytes and checks both the JSON that comes out and the error text for
 * damaged input. Good fixtures are compared field by field. Damaged ones come from With, or from a
 * byte added, dropped or rewritten, and Failure turns the resulting ReportError into a string that
 * carries the byte offset. A whole report is built inside out: records and tail go through Body,
 * GZip and ReportFile before DecodeReport reads them. Errors in the inflated part therefore count
 * bytes "in the body", while the others count from the start of the input. The tests share only
 * constant fixtures, so they can run in any order.
 */
#include "ReportBytes.h"

#include "ReportDecoder.h"
#include "ReportError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using report::ReportDecoder;
using report::ReportError;
using namespace reporttest;

// The problem text and offset of a decode that must fail.
template <typename Decode>
std::string Failure(Decode decode) {
    // Only ReportError becomes text. Another exception type passes through and fails the running
    // test instead of being compared as a message.
    try {
        decode();
    } catch (const ReportError& e) {
        return e.what();
    }
    // Reached when nothing was thrown. A case that wrongly decodes then shows up as a readable
    // mismatch, and the same word serves as the expected result for a good file.
    return "decoded";
}

TEST(ReportDecoder, APlainRecordDecodesFieldByFieldAsWritten) {
    // The offsets in the malformed cases rest on this size: isEnabled is the last byte, 103, so
    // the first byte past the record is 104.
    ASSERT_EQ(PlainRecord().size(), 104u);
    const auto r = ReportDecoder::DecodeRecord(PlainRecord());
    EXPECT_EQ(r["frameId"], 258);
    EXPECT_EQ(r["frameUseTime"], -1);
    EXPECT_EQ(r["frameTime"], 4);
    EXPECT_EQ(r["fps"], 6000);
    EXPECT_EQ(r["totalAppCpuUsage"], 55);
    EXPECT_EQ(r["isJank"], true);
    EXPECT_EQ(r["isBigJank"], false);
    EXPECT_EQ(r["isDropFps"], true);
    EXPECT_EQ(r["isLowFps"], false);
    // A count byte of zero gives an empty array, not null.
    EXPECT_EQ(r["samplerFrameList"], ReportDecoder::Json::array());
    EXPECT_EQ(r["customFrameData"], ReportDecoder::Json::array());
    EXPECT_EQ(r["gcHeapAlloc"], 300);
    // level, battery temperature, CPU temperature: the written order, not the declared one
    EXPECT_EQ(r["batteryLevel"], 80);
    EXPECT_EQ(r["batteryTemperature"], 31);
    EXPECT_EQ(r["cpuTemperature"], 45);
    EXPECT_EQ(r["managedHeapSize"], 10);
    EXPECT_EQ(r["frameDeviceMemory"], 300);
    EXPECT_EQ(r["luaMemory"], 7);
    EXPECT_EQ(r["frameInByte"], 70000);
    EXPECT_EQ(r["ping"], 65535);  // uint16, not -1
    EXPECT_EQ(r["physicsPing"], 20);
    EXPECT_EQ(r["drawCall"], 515);
    // Vertices and triangles hold the two ends of int32, FF FF FF 7F and 00 00 00 80, so reading
    // either as unsigned or narrower changes a result. The LL keeps 2147483648 in a signed 64-bit
    // type before it is negated.
    EXPECT_EQ(r["vertices"], 2147483647);
    EXPECT_EQ(r["triangles"], -2147483648LL);
    EXPECT_EQ(r["setPassCall"], 11);
    EXPECT_EQ(r["isEnabled"], false);
    // The marker times follow isEnabled only when it is true; otherwise the key is left out
    // altogether.
    EXPECT_FALSE(r.contains("modelData"));
}

TEST(ReportDecoder, ARecordWithListLinesAndMarkerTimes) {
    const std::string longest(1024, 'k');  // written whole at exactly 1024 bytes
    const Bytes bytes = FullRecord(9, longest);
    // 168 is the 104 fixed bytes plus 32 marker times of 2 bytes. Each list line then adds a
    // 2-byte string count, the text and its numbers: 10 bytes for the sampler, 2 for "boss", 10
    // for each sign. The closing 7 and 8 are the lengths of "in.sign" and "out.sign".
    ASSERT_EQ(bytes.size(), 168u + (2 + 1024 + 10) + (2 + 4 + 2) + 2 * (2 + 10) + 7 + 8);
    const auto r = ReportDecoder::DecodeRecord(bytes);
    EXPECT_EQ(r["samplerFrameList"][0]["key"], longest);
    EXPECT_EQ(r["samplerFrameList"][0]["count"], 4);
    EXPECT_EQ(r["samplerFrameList"][0]["totalFrameTime"], 12);
    EXPECT_EQ(r["customFrameData"][0]["name"], "boss");
    EXPECT_EQ(r["customFrameData"][0]["value"], 77);
    // The eleven memory fields hold 100 to 110 in order, so 110 here shows that none before it was
    // skipped or read at another width.
    EXPECT_EQ(r["webDynamicMemory"], 110);
    EXPECT_EQ(r["inDataList"][0]["name"], "in.sign");
    EXPECT_EQ(r["outDataList"][0]["maxByteCount"], 700);
    EXPECT_EQ(r["outDataList"][0]["count"], 3);
    EXPECT_EQ(r["setPassCall"], 90);
    ASSERT_EQ(r["isEnabled"], true);
    const auto& m = r["modelData"];
    // Each marker time equals its one-based place in the record, so an expected number is also the
    // position: renderLoop is the fifth uint16 and shaderCreateGpuProgram the last.
    EXPECT_EQ(m["script"]["routinesDelayedCalls"], 1);
    EXPECT_EQ(m["render"]["renderLoop"], 5);
    EXPECT_EQ(m["physics"]["physicsProcessing"], 11);
    EXPECT_EQ(m["ui"]["canvasBuildBatch"], 24);
    EXPECT_EQ(m["other"]["shaderCreateGpuProgram"], 32);
}

// Works on its own copy and overwrites in place, so the length and all later offsets stay as they
// were. A patch running past the end throws from at() instead of growing the buffer.
Bytes With(Bytes bytes, size_t at, std::initializer_list<uint8_t> patch) {
    for (uint8_t v : patch) bytes.at(at++) = v;
    return bytes;
}

TEST(ReportDecoder, AMalformedRecordNamesTheFieldAndItsByte) {
    const Bytes plain = PlainRecord();
    Bytes trailing = plain;
    trailing.push_back(0);
    // The dropped byte is isEnabled itself, so the overrun is reported at 103, where the field
    // would start.
    Bytes cut = plain;
    cut.pop_back();
    // The key's three letters fill bytes 21 to 23. C0 80 is an overlong form and ED A0 80 encodes
    // a surrogate, both invalid UTF-8; the error points at byte 19, where the string's count
    // starts, not at the bad byte.
    const Bytes full = FullRecord(1, "key");
    // The sampler key's count sits at byte 19; the custom count after the one sampler line.
    const struct {
        const char* name;
        Bytes bytes;
        // Counts are held against the bytes left, using the size of a line. Nine sampler lines
        // need at least 12 bytes each, 108 in all, but 85 remain after the count at byte 18. The
        // patch 01 04 reads as 0x0401, or 1025, one more than the longest string allowed.
        std::string message;
    } cases[] = {
        {"cut before isEnabled", cut, "frame record isEnabled: overrun (1 bytes needed, 0 left) at byte 103"},
        {"trailing byte", trailing, "1 trailing bytes after the frame record at byte 104"},
        {"bool of 2", With(plain, 15, {2}), "frame record isBigJank: bool 2 out of range at byte 15"},
        {"isEnabled 2", With(plain, 103, {2}), "frame record isEnabled: bool 2 out of range at byte 103"},
        {"sampler count past the end", With(plain, 18, {9}),
         "frame record samplerFrameList: count 9 out of range (85 bytes left) at byte 18"},
        {"string count 1025", With(full, 19, {0x01, 0x04}),
         "frame record key: string count 1025 out of range at byte 19"},
        {"negative string count", With(full, 19, {0xFF, 0xFF}),
         "frame record key: string count -1 out of range at byte 19"},
        {"string not UTF-8", With(full, 21, {0xC0, 0x80}), "frame record key: string is not UTF-8 at byte 19"},
        {"string of a lone surrogate", With(full, 21, {0xED, 0xA0, 0x80}),
         "frame record key: string is not UTF-8 at byte 19"},
        {"empty", Bytes{}, "frame record frameId: overrun (2 bytes needed, 0 left) at byte 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Failure([&] { ReportDecoder::DecodeRecord(c.bytes); }), c.message) << c.name;
    }
}

TEST(ReportDecoder, AWholeReportDecodesToItsLastByte) {
    const Bytes records = Cat({PlainRecord(), FullRecord(259, "Update")});
    const Bytes tail = Tail(2);
    // The label block is a total, then a counted list of string pairs, then a counted list of
    // integer pairs. The total must equal both counts together, here 2 + 1 = 3.
    const Bytes header =
        Header(Put().i32(3).i32(2).str("map").str("forest").str("mode").str("pvp").i32(1).str("level").i32(7).bytes());
    const Bytes file = ReportFile(GZip(Body(records, tail)), 0, header);

    const auto decoded = ReportDecoder::DecodeReport(file);
    // The byte count is that of the whole file as passed in, with the body still compressed.
    EXPECT_EQ(ReportDecoder::SummaryLine(decoded.summary),
              "Normal 2 records, frameIndex 2, " + std::to_string(file.size()) + " bytes");
    const auto& j = decoded.json;
    EXPECT_EQ(j["reportType"], "Normal");
    EXPECT_EQ(j["recordsLength"], records.size());
    // A record inside a report must give the same JSON as the record decoded alone.
    EXPECT_EQ(j["frames"][0], ReportDecoder::DecodeRecord(PlainRecord()));
    EXPECT_EQ(j["frames"][1]["frameId"], 259);

    const auto& t = j["tail"];
    EXPECT_EQ(t["protocolVersion"], "0.4.5");
    EXPECT_EQ(t["reportTime"], 3);
    EXPECT_EQ(t["reportSigns"], (ReportDecoder::Json{"sign-a", "sign-b"}));
    EXPECT_EQ(t["keyEvents"][0]["messageInfo"], "Main");
    // The census sizes start at 2 to the 33rd, too large for 32 bits, so a narrower read would
    // lose them.
    EXPECT_EQ(t["assetCensus"][0]["texture"]["size"], int64_t{1} << 33);
    EXPECT_EQ(t["assetCensus"][0]["textAsset"]["count"], 7);  // 8 types per census
    EXPECT_EQ(t["largestAssets"][0]["textAsset"]["assets"][0]["name"], "Config.txt");
    EXPECT_EQ(t["largestAssets"][0]["textAsset"]["assets"][0]["id"], -42);
    EXPECT_EQ(t["memoryLogs"][0]["values"][1]["memoryType"], "mono");
    EXPECT_EQ(t["packetLoss"][0]["outLost"], (ReportDecoder::Json{7, 9}));
    EXPECT_EQ(t["screenshots"][0]["shotPhotoName"], "shot-1.jpg");
    EXPECT_EQ(t["positions"][0]["x"], -3);
    EXPECT_EQ(t["areas"][0]["xid"], -2);
    EXPECT_EQ(t["areas"][0]["triangles"], 8);
    const auto& g = t["generalView"];
    EXPECT_EQ(g["averageFrameTime"], 16666);
    EXPECT_EQ(g["maxTriangles"], 30);
    EXPECT_EQ(g["assetPeaks"].size(), 7u);  // no pair for text assets
    // Font is the seventh and last pair, 106 and 206, and memory is the second of the two.
    EXPECT_EQ(g["assetPeaks"]["font"]["memory"], 206);
    EXPECT_EQ(g["errorFixedBehaviourUpdate"], 33);
    EXPECT_EQ(g["markerAverages"]["cameraRender"], 300);
    EXPECT_EQ(g["markerAverages"]["fixedBehaviourUpdate"], 317);

    const auto& h = j["header"];
    EXPECT_EQ(h["formatVersion"], "0.2.8");
    EXPECT_EQ(h["title"], "pixel7");
    EXPECT_EQ(h["getSecond"], 1767000000);
    EXPECT_EQ(h["frameIndex"], 2);
    EXPECT_EQ(h["liveLinkId"], "p1_1767000000123");
    EXPECT_EQ(h["buildPackageName"], "demo");
    EXPECT_EQ(h["customLabels"]["total"], 3);
    EXPECT_EQ(h["customLabels"]["strings"][1]["value"], "pvp");
    EXPECT_EQ(h["customLabels"]["integers"][0]["value"], 7);
    EXPECT_EQ(h["graphicsDeviceName"], "SoftGPU");
    EXPECT_EQ(h["autoSave"], true);
    EXPECT_EQ(h["supportedRefresh"], "60,90");
    EXPECT_EQ(h["focusLost"], false);
    EXPECT_EQ(h["MaxWebDynamicMemory"], 44);

    // Only the type byte differs from the first file: 0 gives "Normal" and 1 gives "AppKill".
    const auto killed = ReportDecoder::DecodeReport(ReportFile(GZip(Body(records, tail)), 1, header));
    EXPECT_EQ(killed.summary.type, "AppKill");
}

TEST(ReportDecoder, AMalformedReportNamesWhatAndWhere) {
    const Bytes records = Cat({PlainRecord(), PlainRecord()});
    const Bytes tail = Tail(2);
    const Bytes header = Header(NoLabels());
    const Bytes body = Body(records, tail);
    const Bytes gz = GZip(body);
    const Bytes good = ReportFile(gz, 0, header);
    // The undamaged file has to decode first, so that each refusal below can be put down to its
    // own change.
    ASSERT_EQ(Failure([&] { ReportDecoder::DecodeReport(good); }), "decoded");
    const size_t afterBody = 4 + gz.size();
    // The 4 bytes between body and header are the marker, a counted string "v" of 3 bytes, and the
    // type byte.
    const size_t headerAt = afterBody + 4;

    // ReportFile writes the length anew, so it agrees with the shortened stream and the failure
    // comes from the GZip layer. The missing byte belongs to the stream's 8-byte trailer, so
    // complete compressed data alone is not enough.
    Bytes cutGzip = ReportFile(Bytes(gz.begin(), gz.end() - 1), 0, header);
    Bytes padded = gz;
    padded.push_back(0);
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes cutHeader = good;
    cutHeader.pop_back();
    Bytes badBody = body;
    badBody.push_back(7);
    Bytes shortRecords = body;
    // Two plain records take 208 bytes, so 207 fits in the low byte and the other three stay zero.
    // Record 1 starts at body byte 108 and its isEnabled at 211, which is 4 + 207. The tail
    // follows directly, yet the record may not read into it.
    shortRecords[0] = static_cast<uint8_t>(records.size() - 1);
    const Bytes labelMismatch = Put().i32(2).i32(1).str("a").str("b").i32(0).bytes();

    const struct {
        const char* name;
        Bytes file;
        std::string message;
    } cases[] = {
        {"length past the end", With(good, 0, {0xFF, 0xFF, 0x00, 0x00}),
         "report body length: count 65535 out of range (" + std::to_string(good.size() - 4) + " bytes left) at byte 0"},
        {"negative length", With(good, 0, {0xFF, 0xFF, 0xFF, 0xFF}),
         "report body length: count -1 out of range (" + std::to_string(good.size() - 4) + " bytes left) at byte 0"},
        {"not GZip", With(good, 4, {0x1F, 0x8C}),
         "bad GZip data (incorrect header check) at byte 6"},  // where inflation stopped
        {"GZip cut short", cutGzip, "GZip stream cut short at byte " + std::to_string(4 + gz.size() - 1)},
        {"bytes after the GZip stream", ReportFile(padded, 0, header),
         "1 trailing bytes after the GZip stream at byte " + std::to_string(afterBody)},
        {"marker not v", With(good, afterBody + 2, {'w'}),
         "report marker: not \"v\" at byte " + std::to_string(afterBody)},
        {"type 2", With(good, afterBody + 3, {2}),
         "report type: report type 2 out of range at byte " + std::to_string(afterBody + 3)},
        {"header cut", cutHeader,
         "header MaxWebDynamicMemory: overrun (4 bytes needed, 3 left) at byte " + std::to_string(good.size() - 4)},
        {"bytes after the header", trailing,
         "1 trailing bytes after the header at byte " + std::to_string(good.size())},
        {"header version count", With(good, headerAt, {0x00, 0x05}),
         "header formatVersion: string count 1280 out of range at byte " + std::to_string(headerAt)},
        {"label total", ReportFile(gz, 0, Header(labelMismatch)),
         "header customLabels total: count 2 out of range (1 labels follow) at byte "},
        {"records length past the body", ReportFile(GZip(With(body, 0, {0xFF, 0x7F})), 0, header),
         "body records length: count 32767 out of range (" + std::to_string(body.size() - 4) +
             " bytes left) in the body at byte 0"},
        {"a record overrunning the records", ReportFile(GZip(shortRecords), 0, header),
         "frame record 1 isEnabled: overrun (1 bytes needed, 0 left) in the body at byte " + std::to_string(4 + 207)},
        {"bytes after the general view", ReportFile(GZip(badBody), 0, header),
         "1 trailing bytes after the general view in the body at byte " + std::to_string(body.size())},
        {"empty body", ReportFile(GZip({}), 0, header),
         "body records length: overrun (4 bytes needed, 0 left) in the body at byte 0"},
        {"empty file", Bytes{}, "report body length: overrun (4 bytes needed, 0 left) at byte 0"},
    };
    for (const auto& c : cases) {
        const std::string got = Failure([&] { ReportDecoder::DecodeReport(c.file); });
        // Compares only as much as the expected text holds, because the label total case leaves
        // off its offset. The full message is printed on a mismatch.
        EXPECT_EQ(got.substr(0, c.message.size()), c.message) << c.name << ": " << got;
    }
}

TEST(ReportDecoder, TheLabelBlockAndTheSyncPieces) {
    // No custom labels: three zero int32 values.
    const auto h = ReportDecoder::DecodeHeader(Header(NoLabels()));
    EXPECT_EQ(h["customLabels"], (ReportDecoder::Json{{"total", 0},
                                                      {"strings", ReportDecoder::Json::array()},
                                                      {"integers", ReportDecoder::Json::array()}}));
    // The last header field still reads correctly, so exactly the 12 label bytes were consumed.
    EXPECT_EQ(h["MaxWebDynamicMemory"], 44);

    const Bytes data = Cat({PlainRecord(), FullRecord(2, "a"), PlainRecord()});
    // Records carry no length of their own; each one's end is where the next begins, here with a
    // longer record in the middle.
    EXPECT_EQ(ReportDecoder::DecodeRecords(data).size(), 3u);
    // No bytes at all means no records, whereas DecodeRecord refuses empty input.
    EXPECT_EQ(ReportDecoder::DecodeRecords({}), ReportDecoder::Json::array());
    // The third record keeps 94 of its 104 bytes. Vertices starts at its byte 93, leaving 1 of the
    // 4 bytes needed, and that is 11 before the untorn end.
    const Bytes torn(data.begin(), data.end() - 10);
    EXPECT_EQ(Failure([&] { ReportDecoder::DecodeRecords(torn); }),
              "frame record 2 vertices: overrun (4 bytes needed, 1 left) at byte " + std::to_string(data.size() - 11));

    const auto t = ReportDecoder::DecodeTail(Tail(20));
    EXPECT_EQ(t["frameIndex"], 20);
    EXPECT_EQ(t["generalView"]["markerAverages"]["lateBehaviourUpdate"], 316);
    Bytes tailPlus = Tail(20);
    tailPlus.push_back(1);
    // Decoded alone, the tail counts offsets from its own first byte and the message has no "in
    // the body".
    EXPECT_EQ(Failure([&] { ReportDecoder::DecodeTail(tailPlus); }),
              "1 trailing bytes after the general view at byte " + std::to_string(tailPlus.size() - 1));
    EXPECT_EQ(Failure([&] {
                  // The sign count sits at byte 11, after a 7-byte version string and two uint16
                  // fields. The patch makes it the largest int32, and the bytes left are counted
                  // from 15, just past it.
                  ReportDecoder::DecodeTail(With(Tail(20), 11, {0xFF, 0xFF, 0xFF, 0x7F}));
              }),
              "tail reportSigns: count 2147483647 out of range (" + std::to_string(Tail(20).size() - 15) +
                  " bytes left) at byte 11");
}

}  // namespace
