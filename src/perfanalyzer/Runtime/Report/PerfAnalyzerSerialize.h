#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"
#include "Runtime/Utils/ByteBuffer.h"

namespace zantrel::perfanalyzer {

// The encoded frame records of the current report, back to back. Grows in steps of
// kBaseBufferLen and keeps its size for the next report. Callers hold its lock.
// The bytes come zeroed from calloc, whose fresh pages are not written until a record reaches
// them; every byte from WiteIndex() on stays zero.
class SerializeByteList {
public:
    static constexpr int kBaseBufferLen = 2048576;

    // Allocates kBaseBufferLen zeroed bytes.
    SerializeByteList();

    // Appends the buffer's written bytes; a growth step adds the tag "Buffer不足 {0}=>{1}".
    void CopyRawBuffer(const ByteBuffer& byteBuffer);
    // Zeroes the bytes and the counters; the size stays.
    void Dispose();
    // Dispose, then drop the array.
    void Clear();

    std::span<const std::uint8_t> Buffer() const { return {buffer_.get(), static_cast<std::size_t>(maxBufferLen_)}; }
    int WiteIndex() const { return writeIndex_; }
    int SamplerLen() const { return samplerLen_; }
    int MaxBufferLen() const { return maxBufferLen_; }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    static std::unique_ptr<std::uint8_t[], Free> Zeroed(int length);

    std::unique_ptr<std::uint8_t[], Free> buffer_;
    int maxBufferLen_ = 0;
    int samplerLen_ = 0;
    int writeIndex_ = 0;
};

// Turns the report into its binary encoding: every finished frame record into the store (and
// on to the crash-safe sync), the body (records, tail, general view) compressed at a save, the
// tail alone and the header's label block.
//
// Records are encoded on the thread that reads the frame ring; the body, the tail and the
// label block are written on the main thread, which fills the lists they read.
class PerfAnalyzerSerialize final : public AbsPerfAnalyzerFeature {
public:
    static constexpr const char* kProtocolVersion = "0.4.5";
    // The one-byte list counts of a record carry at most this many lines.
    static constexpr std::size_t kMaxByteCountLines = 255;

    static bool IsInit();
    static PerfAnalyzerSerialize* Running();

    // Any thread (the ring read).
    static void FrameDataSerialize(const FrameData& frameSampler);
    // The compressed body; empty when the feature does not run; none after a failed write.
    static std::optional<std::vector<std::uint8_t>> GetReportSerialize();
    // Appends the report tail. frameIndex is the closed-period count to write (the manager's
    // by default; a snapshot at a period close passes the count after the close).
    static void OnSerializeReportData(ByteBuffer& byteBuffer);
    static void SerializeReportData(ByteBuffer& byteBuffer, std::uint16_t frameIndex);
    // Appends the header's custom-label block.
    static void SerializeCustomLabelList(ByteBuffer& buffer);

    // One frame record in the report encoding (no state: any thread).
    static void WriteFrameData(ByteBuffer& buffer, const FrameData& frame);
    // The general view of the report so far (main thread).
    static void WriteGeneralView(ByteBuffer& buffer);
    // One area line: the cell's figures with its own time (seconds, rounded up) as the base.
    static void WriteAreaLine(ByteBuffer& buffer, const PerfAnalyzerCustomAreaTag::AreaData& cell);
    // A record as it reads back once written: at most 255 custom lines, text repaired to valid
    // UTF-8 and text of more than 1024 bytes emptied (for the frame dump).
    static FrameData AsWritten(const FrameData& frame);
    static std::string WrittenText(std::string_view text);

    // Tests and the frame dump.
    static int StoredRecords();
    static std::vector<std::uint8_t> StoredBytes();
    static int StoreCapacity();

    void Dispose();

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;

private:
    void OnFrameDataSerialize(const FrameData& frameSampler);
    std::optional<std::vector<std::uint8_t>> OnGetReportSerialize();

    // Guarded by the store lock (one per process: the ring read may still run while the
    // feature is cleared).
    std::optional<SerializeByteList> frameBytes_;
    std::optional<ByteBuffer> buffer_;
};

}  // namespace zantrel::perfanalyzer
