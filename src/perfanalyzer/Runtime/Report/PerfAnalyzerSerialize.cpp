/*
 * Turns each frame's measurements into a binary record, keeps the records back to back in one
 * growing memory block, and on request packs that block with the report-wide tables and totals
 * into gzip bytes. FrameDataSerialize feeds the block and hands the same bytes to the live link
 * and the persistent data sync; GetReportSerialize writes the block's length, the block, then what
 * SerializeReportData adds. One lock guards the current store and its block, so frames can arrive
 * on another thread than the one that saves. The stream carries no field names, so a reader
 * depends on the exact order and type of the writes. Frames are kept only between OnInit and
 * OnClear; OnReStart empties the block in between.
 */
#include "Runtime/Report/PerfAnalyzerSerialize.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "Debug.h"
#include "Format.h"
#include "MainThread.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Features/PerfAnalyzerBatteryLevel.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerGCFrame.h"
#include "Runtime/Features/PerfAnalyzerGFX.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerMemory.h"
#include "Runtime/Features/PerfAnalyzerModel.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Runtime/Features/PerfAnalyzerScreenShot.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/LiveLink/PerfAnalyzerLiveLink.h"
#include "Runtime/Report/PerfanalyzerPersistentDataSync.h"
#include "Runtime/Utils/ByteBufferPool.h"
#include "Utf.h"

namespace zantrel::perfanalyzer {
namespace {

// Lock and pointer sit outside the store object, so a static call can lock and test for a store
// even when none exists.
struct SerializeStatics {
    std::mutex lock;  // the store's lock, also guarding `running`
    PerfAnalyzerSerialize* running = nullptr;
};

// Allocated once and never deleted, so the mutex is not destroyed at program exit while another
// thread may still be storing a frame.
SerializeStatics& S() {
    static SerializeStatics& statics = *new SerializeStatics;
    return statics;
}

using Convert = PerfAnalyzerConvert;

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647 and not a negative count.
std::int32_t I32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}
// Caps a list length to what one byte holds: 300 lines give 255, where a plain cast would give 44.
// Loops that write the lines must stop at this result and not at the list's size, or the count
// byte and the data after it would disagree.
std::uint8_t ByteCount(std::size_t lines) {
    return static_cast<std::uint8_t>(std::min(lines, PerfAnalyzerSerialize::kMaxByteCountLines));
}

// Writes the count byte, then that many lines; an empty list is a single zero byte. Lines past the
// cap are left out.
void WriteNetworkLines(ByteBuffer& buffer, const std::vector<PerfAnalyzerProtoData::NetworkData>& lines) {
    const std::uint8_t count = ByteCount(lines.size());
    buffer.Write(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& line = lines[i];
        buffer.Write(line.name);
        buffer.Write(line.totalByteCount);
        buffer.Write(line.maxByteCount);
        buffer.Write(line.count);
    }
}

}  // namespace

// The memory comes from calloc, so it has to go back through free and not delete; hence the
// pointer type with its own deleter. A failed allocation throws, so callers never get a null
// block. The length must not be negative, as the cast would turn it into a huge size.
std::unique_ptr<std::uint8_t[], SerializeByteList::Free> SerializeByteList::Zeroed(int length) {
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(length), 1));
    if (!bytes) throw std::bad_alloc();
    return std::unique_ptr<std::uint8_t[], Free>(bytes);
}

SerializeByteList::SerializeByteList() : buffer_(Zeroed(kBaseBufferLen)), maxBufferLen_(kBaseBufferLen) {}

// Appends one record to the block, adding one kBaseBufferLen step of capacity when the record does
// not fit in the rest. The record's bytes are copied, so the caller may reuse its buffer
// afterwards.
void SerializeByteList::CopyRawBuffer(const ByteBuffer& byteBuffer) {
    const int n = byteBuffer.WriteIndex();
    // The sum is taken in 64 bits because two large int values could overflow before the
    // comparison.
    if (static_cast<std::int64_t>(writeIndex_) + n > maxBufferLen_) {
        // Indexes and lengths are int, so the block may not grow past INT32_MAX. The throw comes
        // before any member changes, which leaves the records stored so far intact.
        if (static_cast<std::int64_t>(maxBufferLen_) + kBaseBufferLen > INT32_MAX) {
            throw std::length_error("frame store full");
        }
        // The larger block is allocated before the old one is let go, so a failed allocation also
        // leaves the store as it was. Only the written part is copied; the tail stays zero, which
        // Dispose relies on.
        auto grown = Zeroed(maxBufferLen_ + kBaseBufferLen);
        std::copy_n(buffer_.get(), writeIndex_, grown.get());
        buffer_ = std::move(grown);
        maxBufferLen_ += kBaseBufferLen;
        // Records are stored on the ring reader's thread; key events belong to the main thread.
        engine::MainThread::Post([text = runtime::Format("Buffer不足 {0}=>{1}", writeIndex_, maxBufferLen_)] {
            // The text was formatted when the lambda was made, so running it later does not touch
            // this store, which may have changed or gone by then.
            PerfAnalyzerAgent::SetTag(text);
        });
    }
    // Counts records, not bytes; records differ in length, so the number can't be worked out from
    // writeIndex_.
    ++samplerLen_;
    std::copy_n(byteBuffer.RawBuffer().begin(), n, buffer_.get() + writeIndex_);
    writeIndex_ += n;
}

// Empties the block but keeps its memory, so the next report starts with the capacity already
// reached. The fill needs the old writeIndex_ and must come before the reset; the null test covers
// a block already released by Clear.
void SerializeByteList::Dispose() {
    if (buffer_) std::fill_n(buffer_.get(), writeIndex_, std::uint8_t{0});  // the rest is zero
    samplerLen_ = 0;
    writeIndex_ = 0;
}

// Gives the memory back as well. Capacity drops to zero together with the pointer, so the two
// never disagree.
void SerializeByteList::Clear() {
    Dispose();
    buffer_.reset();
    maxBufferLen_ = 0;
}

// The answer holds for the moment of the read, since the lock is released on return. Code that
// goes on to use the store tests the pointer again under a lock it keeps, as FrameDataSerialize
// does.
bool PerfAnalyzerSerialize::IsInit() {
    std::lock_guard lock(S().lock);
    return S().running != nullptr;
}

// The lock covers the read of the pointer, not the caller's later use of the store.
PerfAnalyzerSerialize* PerfAnalyzerSerialize::Running() {
    std::lock_guard lock(S().lock);
    return S().running;
}

// Both buffers are filled before the store is published, all under the lock. A static call that
// finds `running` set can therefore use frameBytes_ and buffer_ without testing them.
void PerfAnalyzerSerialize::OnInit() {
    EnableUpdateGUICheck(false);
    std::lock_guard lock(S().lock);
    frameBytes_.emplace();
    buffer_.emplace(2048);
    S().running = this;
}

void PerfAnalyzerSerialize::OnReStart() { Dispose(); }

// Takes the lock itself, so it must not be called by code that already holds it. The store may be
// absent here, before OnInit or after OnClear.
void PerfAnalyzerSerialize::Dispose() {
    std::lock_guard lock(S().lock);
    if (frameBytes_) frameBytes_->Dispose();
}

// Taking the lock waits for a frame or a report in progress to finish before the buffers go.
void PerfAnalyzerSerialize::OnClear() {
    std::lock_guard lock(S().lock);
    // Compared first so that clearing an older instance does not unregister a newer one that has
    // taken its place.
    if (S().running == this) S().running = nullptr;
    if (frameBytes_) frameBytes_->Clear();
    frameBytes_.reset();
    if (buffer_) buffer_->Dispose();
    buffer_.reset();
}

// A frame that arrives while no store is running is dropped silently. The lock stays held through
// the live link and the data sync, and std::mutex is not recursive, so neither may call back into
// a function here that locks.
void PerfAnalyzerSerialize::FrameDataSerialize(const FrameData& frameSampler) {
    std::unique_lock lock(S().lock);
    if (!S().running) return;
    S().running->OnFrameDataSerialize(frameSampler);
}

// Runs with the lock held. The frame is serialized once and the same bytes go to three receivers,
// so the stream, the sync and the report agree.
void PerfAnalyzerSerialize::OnFrameDataSerialize(const FrameData& frameSampler) {
    const auto buffer = ByteBufferPool::Allocate();
    // Disposes of the pooled buffer on every way out, including a throw from the writing or from a
    // full store. Being declared after `buffer`, it is destroyed first, while its reference is
    // still valid.
    struct Release {
        ByteBuffer& buffer;
        ~Release() { buffer.Dispose(); }
    } release{*buffer};
    WriteFrameData(*buffer, frameSampler);
    // The live link streams the same bytes (copied before it returns) while the server asks.
    PerfAnalyzerLiveLink::OnSetFrameData(buffer->RawBuffer(), buffer->WriteIndex());
    PerfanalyzerPersistentDataSync::OnAddFrameData(*buffer);
    // The store comes last: when it is full and throws, the link and the sync have already been
    // given this frame.
    frameBytes_->CopyRawBuffer(*buffer);
}

// Defines the record layout. The argument's type picks the Write overload, so changing a field's
// type, not just the order, can change the bytes a reader meets. Record length varies with the
// lists and the model flag. AsWritten must follow changes to the list caps and text rules here.
void PerfAnalyzerSerialize::WriteFrameData(ByteBuffer& buffer, const FrameData& frame) {
    buffer.Write(frame.frameId);
    // Fractions are stored as scaled whole numbers: a use time of 0.015625 becomes 15625.
    buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(frame.frameUseTime) * 1000000.0)));
    // Tenths: 12.5 is stored as 125, and 6553.5 is the largest time that fits in 16 bits.
    buffer.Write(Convert::ToUInt16(std::floor(static_cast<double>(frame.frameTime) * 10.0)));

    const auto& cpu = frame.cpuFrameData;
    buffer.Write(cpu.fps);
    buffer.Write(cpu.appCpuUsage);
    buffer.Write(cpu.totalAppCpuUsage);
    buffer.Write(cpu.isJank);
    buffer.Write(cpu.isBigJank);
    buffer.Write(cpu.isDropFps);
    buffer.Write(cpu.isLowFps);
    const std::uint8_t samples = ByteCount(cpu.samplerFrameList.size());
    buffer.Write(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const auto& line = cpu.samplerFrameList[i];
        buffer.Write(line.key);
        buffer.Write(line.count);
        buffer.Write(line.maxTime);
        buffer.Write(line.maxFrameTime);
        buffer.Write(line.totalFrameTime);
    }

    // More recorders than the count byte can carry: the first 255 (in order of first report).
    const std::uint8_t customs = ByteCount(frame.customFrameData.size());
    buffer.Write(customs);
    for (std::size_t i = 0; i < customs; ++i) {
        buffer.Write(frame.customFrameData[i].name);
        buffer.Write(frame.customFrameData[i].value);
    }

    buffer.Write(frame.gcFrameData.gcCount);
    buffer.Write(frame.gcFrameData.gcTime);
    buffer.Write(frame.gcFrameData.gcHeapAlloc);

    buffer.Write(frame.batteryLevel.batteryLevel);
    buffer.Write(frame.batteryLevel.batteryTemperature);
    buffer.Write(frame.batteryLevel.cpuTemperature);

    const auto& memory = frame.memoryFrameData;
    // Eleven values in a fixed order, with no test of the platform, so the web fields take up
    // their place in each record. The braced list needs them all to be of one type.
    for (const std::int32_t value :
         {memory.managedHeapSize, memory.managedUsedSize, memory.totalAllocatedMemory, memory.totalReservedMemory,
          memory.frameDeviceMemory, memory.graphicsMemory, memory.javaHeap, memory.nativeHeap, memory.luaMemory,
          memory.webTotalMemor, memory.webDynamicMemory}) {
        buffer.Write(value);
    }

    const auto& network = frame.networkFrameData;
    buffer.Write(network.frameInByte);
    buffer.Write(network.frameOutByte);
    buffer.Write(network.ping);
    buffer.Write(network.physicsPing);
    // Incoming lines come before outgoing ones, each list behind its own count byte.
    WriteNetworkLines(buffer, network.inDataList);
    WriteNetworkLines(buffer, network.outDataList);

    const auto& gfx = frame.gfxFrameData;
    buffer.Write(gfx.drawCall);
    buffer.Write(gfx.batches);
    buffer.Write(gfx.vertices);
    buffer.Write(gfx.triangles);
    buffer.Write(gfx.setPassCall);

    // The flag goes first because the times are left out when it is false; a reader has to test it
    // to find where the record ends.
    buffer.Write(frame.modelData.isEnabled);
    if (frame.modelData.isEnabled) {
        for (const std::uint16_t time : frame.modelData.times) buffer.Write(time);
    }
}

// Gives a text the form it has in a record. The limit is tested after the UTF-8 repair, on the
// bytes that would be written. A text over the limit becomes empty and is not cut; one exactly at
// the limit is kept.
std::string PerfAnalyzerSerialize::WrittenText(std::string_view text) {
    std::string written = runtime::IsValidUtf8(text) ? std::string(text) : runtime::SanitizeUtf8(text);
    if (written.size() > static_cast<std::size_t>(ByteBuffer::kMaxStringBytes)) written.clear();
    return written;
}

// Builds the frame with the same list caps and text rules as a record, without going through
// bytes. Numbers are copied as they are, without the scaling and flooring of WriteFrameData.
FrameData PerfAnalyzerSerialize::AsWritten(const FrameData& frame) {
    FrameData written;
    written.frameId = frame.frameId;
    written.frameUseTime = frame.frameUseTime;
    written.frameTime = frame.frameTime;
    auto& cpu = written.cpuFrameData;
    cpu.fps = frame.cpuFrameData.fps;
    cpu.appCpuUsage = frame.cpuFrameData.appCpuUsage;
    cpu.totalAppCpuUsage = frame.cpuFrameData.totalAppCpuUsage;
    cpu.isJank = frame.cpuFrameData.isJank;
    cpu.isBigJank = frame.cpuFrameData.isBigJank;
    cpu.isDropFps = frame.cpuFrameData.isDropFps;
    cpu.isLowFps = frame.cpuFrameData.isLowFps;
    const auto& samples = frame.cpuFrameData.samplerFrameList;
    // The same cap as ByteCount, so with 300 samples the first 255 are kept here too.
    for (std::size_t i = 0; i < std::min(samples.size(), kMaxByteCountLines); ++i) {
        auto line = samples[i];
        line.key = WrittenText(line.key);
        cpu.samplerFrameList.push_back(std::move(line));
    }
    for (std::size_t i = 0; i < std::min(frame.customFrameData.size(), kMaxByteCountLines); ++i) {
        auto line = frame.customFrameData[i];
        line.name = WrittenText(line.name);
        written.customFrameData.push_back(std::move(line));
    }
    written.gcFrameData = frame.gcFrameData;
    written.batteryLevel = frame.batteryLevel;
    written.memoryFrameData = frame.memoryFrameData;
    auto& network = written.networkFrameData;
    network.frameInByte = frame.networkFrameData.frameInByte;
    network.frameOutByte = frame.networkFrameData.frameOutByte;
    network.ping = frame.networkFrameData.ping;
    network.physicsPing = frame.networkFrameData.physicsPing;
    // Generic so that one rule serves both directions; the target lists start empty because
    // `written` is new.
    const auto copyLines = [](const auto& from, auto& to) {
        for (std::size_t i = 0; i < std::min(from.size(), kMaxByteCountLines); ++i) {
            auto line = from[i];
            line.name = WrittenText(line.name);
            to.push_back(std::move(line));
        }
    };
    copyLines(frame.networkFrameData.inDataList, network.inDataList);
    copyLines(frame.networkFrameData.outDataList, network.outDataList);
    written.gfxFrameData = frame.gfxFrameData;
    written.modelData = frame.modelData;
    return written;
}

// Three results to tell apart: an empty vector when no store is running, nullopt when
// serialization failed, otherwise the compressed report. The lock is held throughout, so a frame
// arriving meanwhile waits and the block can't change while it is copied. The features queried on
// the way must not call back into a locking function here.
std::optional<std::vector<std::uint8_t>> PerfAnalyzerSerialize::GetReportSerialize() {
    std::lock_guard lock(S().lock);
    if (!S().running) return std::vector<std::uint8_t>{};
    return S().running->OnGetReportSerialize();
}

std::optional<std::vector<std::uint8_t>> PerfAnalyzerSerialize::OnGetReportSerialize() {
    auto& buffer = *buffer_;
    // The buffer is reused from report to report, so what the last one left has to be reset first.
    buffer.Reset();
    try {
        // Records have no end mark; this length tells a reader where they stop and the report
        // tables begin.
        buffer.Write(static_cast<std::int32_t>(frameBytes_->WiteIndex()));
        buffer.Write(frameBytes_->Buffer(), 0, frameBytes_->WiteIndex());
        SerializeReportData(buffer, PerfAnalyzer::FrameIndex());
    } catch (const std::exception& error) {
        // A failure is logged and gives no partial report. The stored records are untouched.
        engine::Debug::LogError(runtime::Format("[PerfAnalyzer] 序列化失败: {0}", std::string(error.what())));
        return std::nullopt;
    }
    auto compressed = PerfAnalyzerGZIP::GZipBytes(buffer.RawBuffer(), buffer.WriteIndex());
    engine::Debug::Log(runtime::Format("[Perfanalyzer] GZip 压缩，源数据大小:{0} => {1}", buffer.WriteIndex(),
                                       static_cast<long long>(compressed.size())));
    return compressed;
}

// Adds just the tables and totals to the caller's buffer, without the record block or compression,
// and writes nothing when no store is running. The lock taken in IsInit is already free again when
// the writing starts.
void PerfAnalyzerSerialize::OnSerializeReportData(ByteBuffer& byteBuffer) {
    if (!IsInit()) return;
    SerializeReportData(byteBuffer, PerfAnalyzer::FrameIndex());
}

// Writes the report-wide part: a short header, then the lists, then the totals. A list is fetched
// once into a local, so its count and its lines come from the same state. The frame index is a
// parameter, so a caller can have a different number written than the current one.
void PerfAnalyzerSerialize::SerializeReportData(ByteBuffer& buffer, std::uint16_t frameIndex) {
    const double t = PerfAnalyzer::GetReportUseTime();
    buffer.Write(kProtocolVersion);
    buffer.Write(frameIndex);
    // Whole units only: 61.9 is written as 61.
    buffer.Write(Convert::ToUInt16(std::floor(t)));

    const auto signs = PerfAnalyzerReportSign::ReportList();
    buffer.Write(I32(static_cast<std::int64_t>(signs.size())));
    for (const auto& sign : signs) buffer.Write(sign);

    const auto events = PerfAnalyzerKeyEventMessage::FrameMessages();
    buffer.Write(I32(static_cast<std::int64_t>(events.size())));
    for (const auto& event : events) {
        buffer.Write(event.frameId);
        buffer.Write(event.messageType);
        buffer.Write(event.messageInfo);
    }

    // Asset census by type, and the largest assets by type, in the order texture, mesh, material,
    // shader, animation clip, audio clip, font, text asset.
    const auto censuses = PerfAnalyzerResourceCategory::DataResourcesList();
    buffer.Write(I32(static_cast<std::int64_t>(censuses.size())));
    for (const auto& census : censuses) {
        buffer.Write(census.frameId);
        // No type id is written; position alone tells the eight types apart. This order and that
        // of the largest-assets loop below have to change together with the reader.
        for (const auto* type : {&census.texture, &census.mesh, &census.material, &census.shader, &census.animation,
                                 &census.audio, &census.font, &census.textAsset}) {
            buffer.Write(type->size);
            buffer.Write(type->count);
        }
    }
    const auto largest = PerfAnalyzerResourceCategory::AssetsResourcesList();
    buffer.Write(I32(static_cast<std::int64_t>(largest.size())));
    for (const auto& entry : largest) {
        buffer.Write(entry.frameId);
        for (const auto* type : {&entry.texture, &entry.mesh, &entry.material, &entry.shader, &entry.animation,
                                 &entry.audio, &entry.font, &entry.textAsset}) {
            // The count and the length of the asset list are separate values; the second one says
            // how many lines follow.
            buffer.Write(type->count);
            buffer.Write(I32(static_cast<std::int64_t>(type->assets.size())));
            for (const auto& asset : type->assets) {
                buffer.Write(asset.name);
                buffer.Write(asset.size);
                buffer.Write(asset.id);
            }
        }
    }

    const auto memoryLogs = PerfAnalyzerMemory::FuncList();
    buffer.Write(I32(static_cast<std::int64_t>(memoryLogs.size())));
    for (const auto& log : memoryLogs) {
        buffer.Write(log.frameId);
        buffer.Write(log.funcName);
        // A nested count: one log can hold any number of values, so its length must precede them.
        buffer.Write(I32(static_cast<std::int64_t>(log.list.size())));
        for (const auto& value : log.list) {
            buffer.Write(value.memoryType);
            buffer.Write(value.value);
        }
    }

    const auto losses = PerfAnalyzerPacketLossRate::OnGetNetworkLossList();
    buffer.Write(I32(static_cast<std::int64_t>(losses.size())));
    for (const auto& loss : losses) {
        buffer.Write(loss.id);
        buffer.Write(loss.outLossRate);
        // The two index lists can differ in length, so each has its own count, placed after its
        // rate.
        buffer.Write(I32(static_cast<std::int64_t>(loss.outLossIndex.size())));
        for (const std::uint16_t index : loss.outLossIndex) buffer.Write(index);
        buffer.Write(loss.inLossRate);
        buffer.Write(I32(static_cast<std::int64_t>(loss.inLossIndex.size())));
        for (const std::uint16_t index : loss.inLossIndex) buffer.Write(index);
    }

    const auto shots = PerfAnalyzerScreenShot::OnGetScreenShoList();
    buffer.Write(I32(static_cast<std::int64_t>(shots.size())));
    for (const auto& shot : shots) {
        buffer.Write(shot.frameId);
        // The entry names the photo; its image data is not part of this block.
        buffer.Write(shot.shotPhotoName);
    }

    // Position track: the record's time in whole seconds, position and rotation about the vertical
    // axis floored, its speed.
    const auto track = PerfAnalyzerCustomAreaTag::GetPointRotaDataList();
    buffer.Write(I32(static_cast<std::int64_t>(track.size())));
    for (const auto& point : track) {
        buffer.Write(point.frameId);
        buffer.Write(Convert::ToUInt16(std::floor(static_cast<double>(point.frameTime))));
        // Floor rounds towards minus infinity: -0.5 becomes -1, where a plain cast would give 0
        // and make the step around zero twice as wide as the others.
        buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(point.point.x))));
        buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(point.point.y))));
        buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(point.point.z))));
        buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(point.rota.y))));
        buffer.Write(point.speed);
    }

    const auto cells = PerfAnalyzerCustomAreaTag::GetAreaDataList();
    buffer.Write(I32(static_cast<std::int64_t>(cells.size())));
    for (const auto& cell : cells) WriteAreaLine(buffer, cell);

    WriteGeneralView(buffer);
}

// Writes one map cell as a fixed row of values. For a cell of 63.2 seconds the time is rounded up
// to 64, and 3 janks give 3 / 64 * 600 = 28.125, written as 28.
void PerfAnalyzerSerialize::WriteAreaLine(ByteBuffer& buffer, const PerfAnalyzerCustomAreaTag::AreaData& cell) {
    // Rates per 10 minutes and the stutter share are taken over the cell's own time.
    const double time = std::ceil(static_cast<double>(cell.frameTime));
    // Keeps the divisions below from dividing by zero: a cell with no time is written with time 0
    // but divided by 1.
    const double over = std::max(time, 1.0);
    buffer.Write(Convert::ToUInt16(time));
    buffer.Write(Convert::ToUInt16(std::floor(cell.jankCount / over * 600.0)));
    buffer.Write(Convert::ToUInt16(std::floor(cell.bigJankCount / over * 600.0)));
    // avgFps is divided by frameIndex, so it acts as a sum here: 1500 over 50 frames gives 3000,
    // that is 30.00 in hundredths. A cell without frames gets 1 in place of a division by zero.
    buffer.Write(cell.frameIndex == 0
                     ? std::int32_t{1}
                     : Convert::ToInt32(std::floor(static_cast<double>(cell.avgFps) / cell.frameIndex * 100.0)));
    // Ten-thousandths of the cell's time: 1.5 of 64 gives 234.375, written as 234, or 2.34
    // percent.
    buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(cell.stutter) / over * 10000.0)));
    buffer.Write(cell.errorCount);
    buffer.Write(cell.xid);
    buffer.Write(cell.zid);
    buffer.Write(cell.drawCall);
    buffer.Write(cell.batches);
    buffer.Write(cell.setPassCall);
    buffer.Write(cell.vertices);
    buffer.Write(cell.triangles);
}

// Writes the totals of the whole report as single values with no counts between them, so adding,
// removing or moving one shifts what follows for the reader. The casts to int32_t fix the written
// width whatever type the getter returns.
void PerfAnalyzerSerialize::WriteGeneralView(ByteBuffer& buffer) {
    buffer.Write(static_cast<std::int32_t>(PerfAnalyzer::AvgFps()));
    buffer.Write(Convert::ToInt32(std::floor(static_cast<double>(PerfAnalyzerFrame::AvgFrameUseTime()) * 1000000.0)));
    buffer.Write(PerfAnalyzerCPU::TimeJankCount());
    buffer.Write(PerfAnalyzerCPU::TimeBigJankCount());
    buffer.Write(PerfAnalyzerCPU::TimeStutter());
    buffer.Write(PerfAnalyzerCPU::HourDropFpsCount());
    buffer.Write(PerfAnalyzerCPU::HourLowFpsCount());
    buffer.Write(PerfAnalyzerCPU::ExcessiveCallTimer());
    buffer.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxUseMemory()));
    buffer.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxUseManagedMemory()));
    buffer.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxLuaMemory()));
    buffer.Write(PerfAnalyzerGCFrame::TimeGcCount());
    buffer.Write(Convert::MsOf(PerfAnalyzerGCFrame::AvgGCTime()));
    buffer.Write(PerfAnalyzerGCFrame::FrameHeapAlloc());
    buffer.Write(PerfAnalyzerBatteryLevel::OnGetUseBatteryLevel());
    buffer.Write(PerfAnalyzerBatteryLevel::DiffBatteryTemperature());
    buffer.Write(PerfAnalyzerBatteryLevel::DiffCpuTemperature());
    buffer.Write(static_cast<std::int32_t>(PerfAnalyzerNetwork::OnGetAvgPing()));
    buffer.Write(static_cast<std::int32_t>(PerfAnalyzerNetwork::OnGetAvgPhysicsPing()));
    buffer.Write(PerfAnalyzerNetwork::CountPingJank());
    buffer.Write(PerfAnalyzerNetwork::CountPingBigJank());
    buffer.Write(PerfAnalyzerNetwork::CountPingPhysicsJank());
    buffer.Write(PerfAnalyzerNetwork::CountPingPhysicsBigJank());
    buffer.Write(PerfAnalyzerNetwork::AllInByte());
    buffer.Write(PerfAnalyzerNetwork::AllOutByte());
    // A rate of 0.125 is written as 1250. Incoming comes before outgoing here, the reverse of the
    // loss list above.
    buffer.Write(
        Convert::ToInt32(std::floor(static_cast<double>(PerfAnalyzerPacketLossRate::OnGetInLossRate()) * 10000.0)));
    buffer.Write(
        Convert::ToInt32(std::floor(static_cast<double>(PerfAnalyzerPacketLossRate::OnGetOutLossRate()) * 10000.0)));
    buffer.Write(PerfAnalyzerGFX::MaxSetPassCall());
    buffer.Write(PerfAnalyzerGFX::MaxDrawCall());
    buffer.Write(PerfAnalyzerGFX::MaxBatches());
    buffer.Write(PerfAnalyzerGFX::MaxVertices());
    buffer.Write(PerfAnalyzerGFX::MaxTriangles());
    // Census peaks (largest count, largest total KB) of texture, mesh, material, shader, animation
    // clip, audio clip and font; none for text assets.
    using Census = PerfAnalyzerResourceCategory;
    // Count comes before memory, while the census list above writes size before count. The braced
    // list compiles only while the seven pairs have the same types.
    for (const auto& [count, memory] : {std::pair{Census::textureCount(), Census::textureMemory()},
                                        std::pair{Census::meshCount(), Census::meshMemory()},
                                        std::pair{Census::materialCount(), Census::materialMemory()},
                                        std::pair{Census::shaderCount(), Census::shaderMemory()},
                                        std::pair{Census::animationClipCount(), Census::animationClipMemory()},
                                        std::pair{Census::audioClipCount(), Census::audioClipMemory()},
                                        std::pair{Census::fontCount(), Census::fontMemory()}}) {
        buffer.Write(count);
        buffer.Write(memory);
    }
    buffer.Write(PerfAnalyzerModel::ErrorBehaviourUpdateTime());
    buffer.Write(PerfAnalyzerModel::ErrorLateBehaviourUpdate());
    buffer.Write(PerfAnalyzerModel::ErrorFixedBehaviourUpdate());
    // No count is written for these, so the reader has to know the same fields in the same order
    // as AveragedFields.
    for (const char* field : PerfAnalyzerModel::AveragedFields()) buffer.Write(PerfAnalyzerModel::CountTime(field));
}

// Writes the total first, then the two lists with their own counts: 2 texts and 3 ints give 5, 2,
// the texts, 3, the ints. With no labels it still writes three zeros.
void PerfAnalyzerSerialize::SerializeCustomLabelList(ByteBuffer& buffer) {
    const auto texts = PerfAnalyzerCustomLabel::GetLabelStringList();
    const auto ints = PerfAnalyzerCustomLabel::GetLabelIntList();
    buffer.Write(I32(static_cast<std::int64_t>(texts.size() + ints.size())));
    buffer.Write(I32(static_cast<std::int64_t>(texts.size())));
    for (const auto& label : texts) {
        buffer.Write(label.key);
        buffer.Write(label.value);
    }
    buffer.Write(I32(static_cast<std::int64_t>(ints.size())));
    for (const auto& label : ints) {
        buffer.Write(label.key);
        buffer.Write(label.value);
    }
}

// Zero stands both for no store and for a store with no records yet.
int PerfAnalyzerSerialize::StoredRecords() {
    std::lock_guard lock(S().lock);
    return S().running ? S().running->frameBytes_->SamplerLen() : 0;
}

// Returns a copy made under the lock, so it stays valid when the block later grows or is released.
// It stops at the write index, leaving out the unused zero tail.
std::vector<std::uint8_t> PerfAnalyzerSerialize::StoredBytes() {
    std::lock_guard lock(S().lock);
    if (!S().running) return {};
    const auto& store = *S().running->frameBytes_;
    return {store.Buffer().begin(), store.Buffer().begin() + store.WiteIndex()};
}

// Allocated size, not bytes in use. It grows with the block, keeps its value over a restart and is
// 0 without a store.
int PerfAnalyzerSerialize::StoreCapacity() {
    std::lock_guard lock(S().lock);
    return S().running ? S().running->frameBytes_->MaxBufferLen() : 0;
}

}  // namespace zantrel::perfanalyzer
