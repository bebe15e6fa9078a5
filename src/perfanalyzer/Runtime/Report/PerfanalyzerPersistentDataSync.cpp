/*
 * Mirrors the running report into three files and, at the next start, joins what a killed run left
 * there into one report for PerfAnalyzerSaveReport. TakeSnapshot encodes header and tail on the
 * main thread at a period close; OnAddFrameData, on the thread that encoded a record, writes the
 * latest snapshots and then the record. Both sides meet under one process-wide lock that is not
 * recursive, so code holding it reads the fields directly instead of calling the locking
 * accessors. ReadFile has to run before WriteStart, which deletes the files. The Walk checkers go
 * by lengths alone, so their sizes must match what the encoders write.
 */
#include "Runtime/Report/PerfanalyzerPersistentDataSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "Debug.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"

namespace zantrel::perfanalyzer {
namespace fs = std::filesystem;
namespace {

struct SyncStatics {
    std::mutex lock;  // the running instance and all of its state
    PerfanalyzerPersistentDataSync* running = nullptr;
};

// Allocated once and not destroyed, so a thread still handing over records while the process exits
// finds a usable mutex.
SyncStatics& S() {
    static SyncStatics& statics = *new SyncStatics;
    return statics;
}

// Walks bytes in the report encoding; any overrun marks the walk failed.
class Walk {
public:
    explicit Walk(std::span<const std::uint8_t> data) : data_(data) {}
    bool ok() const { return ok_; }
    bool AtEnd() const { return ok_ && at_ == data_.size(); }
    std::size_t at() const { return at_; }
    void Skip(std::size_t n) {
        // Compares with the bytes left rather than adding n to at_, so a huge n cannot wrap around
        // and pass.
        if (!ok_ || data_.size() - at_ < n) {
            ok_ = false;
            return;
        }
        at_ += n;
    }
    // Reads a little-endian value: the bytes 34 12 give 0x1234. An overrun yields 0, so a count
    // read past the end starts no loop.
    std::uint32_t Little(int bytes) {
        if (!ok_ || data_.size() - at_ < static_cast<std::size_t>(bytes)) {
            ok_ = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint32_t>(data_[at_ + static_cast<std::size_t>(i)]) << (8 * i);
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }
    // A string is a two-byte signed length followed by that many bytes; a negative or oversized
    // length fails the walk, and an empty string takes just the two bytes.
    void String() {
        const auto n = static_cast<std::int16_t>(Little(2));
        if (n < 0 || n > ByteBuffer::kMaxStringBytes) ok_ = false;
        Skip(static_cast<std::size_t>(n < 0 ? 0 : n));
    }
    // An int32 list count that cannot exceed the bytes left (each element takes at least one).
    std::size_t Count() {
        const auto n = static_cast<std::int32_t>(Little(4));
        // Rejecting an impossible count here keeps a damaged length from driving a loop of up to
        // two billion steps.
        if (n < 0 || static_cast<std::size_t>(n) > data_.size() - at_) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }

private:
    std::span<const std::uint8_t> data_;
    // Stays at or below data_.size(), because each advance is checked first; the subtractions
    // above rely on that.
    std::size_t at_ = 0;
    // Once false it stays false and later reads move nothing, so a caller may chain several reads
    // and test once at the end.
    bool ok_ = true;
};

// Steps over one frame record. With all lists empty and the last flag zero it takes 104 bytes; a
// nonzero flag adds 64. Any change to the layout in WriteFrameData has to be repeated here, or
// intact records count as torn.
void Record(Walk& w) {
    w.Skip(18);
    for (std::size_t k = w.Little(1); k > 0 && w.ok(); --k) {
        w.String();
        w.Skip(10);
    }
    for (std::size_t c = w.Little(1); c > 0 && w.ok(); --c) {
        w.String();
        w.Skip(2);
    }
    w.Skip(5 + 6 + 44 + 12);
    for (int direction = 0; direction < 2; ++direction) {
        for (std::size_t n = w.Little(1); n > 0 && w.ok(); --n) {
            w.String();
            w.Skip(10);
        }
    }
    w.Skip(14);
    if (w.Little(1) != 0) w.Skip(64);
}

// The header's field types in order: s string, l int64, i int32, u uint16, b bool, L label block.
constexpr std::string_view kHeaderFields =
    "sslssssssslsuiiiiuuuuiuuiiiiiissssisisisisiiisssLssiubuiiuiuiiiiuiuuuiiuuuuuuuiisiiibisiiii";
// Fixed size of the block that ends the tail; it has to equal what WriteGeneralView appends, or
// IsWholeTail turns down every tail.
constexpr std::size_t kGeneralViewBytes = 228;

void ReportSyncError(const std::string& path, const std::string& message) {
    engine::Debug::LogError("[Perfanalyzer] 数据写入失败：" + path + "  E:" + message);
}

}  // namespace

// --- DataFileStream ---

PerfanalyzerPersistentDataSync::DataFileStream::~DataFileStream() { Dispose(); }

// Only remembers the path and the mode; nothing on disk changes until ReStart.
void PerfanalyzerPersistentDataSync::DataFileStream::Start(const std::string& url, bool isAppend) {
    filePath_ = url;
    isAppend_ = isAppend;
}

void PerfanalyzerPersistentDataSync::DataFileStream::ReStart() {
    DeleteFile();
    if (filePath_.empty()) return;
    if (isAppend_) {
        // An appending stream keeps its handle open for the run. A rewritten one only gets an
        // empty file here, and each Rewrite finds it again by path.
        fileStream_ = std::fopen(filePath_.c_str(), "wb");
        open_ = fileStream_ != nullptr;
    } else {
        open_ = runtime::AtomicFile::Write(filePath_, std::span<const std::uint8_t>());
    }
}

// Returns true on failure, like Add.
bool PerfanalyzerPersistentDataSync::DataFileStream::Rewrite(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= kInPlaceBytes) {
        // The file at the path now (it may have been replaced or removed since the last write).
        const int fd = ::open(filePath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Without O_CREAT a missing file fails to open and falls through to the replacement.
        // O_NONBLOCK keeps the open from hanging if the path has become a pipe without a reader.
        if (fd >= 0) {
            struct stat st {};
            // The write does not truncate, so the old content must not be longer. Going from 2900
            // to 3000 bytes happens in place; going from 3000 to 2900 would leave 100 stale bytes
            // at the end, which the whole-file checks refuse, so that case is replaced.
            const bool fits =
                ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= bytes.size();
            const bool written =
                fits && ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
            ::close(fd);
            if (written) return false;
            // Otherwise (longer, not a regular file, a failed or short write) the replacement
            // below puts the whole content in place or reports why it cannot.
        }
    }
    std::string error;
    if (!runtime::AtomicFile::Write(filePath_, bytes, &error)) {
        ReportSyncError(filePath_, error);
        return true;
    }
    return false;
}

bool PerfanalyzerPersistentDataSync::DataFileStream::Add(std::span<const std::uint8_t> bytes) {
    if (!open_) {
        engine::Debug::LogWarning("[Perfanalyzer] 数据写入失败：" + filePath_ + "  E:FileStream is null");
        return true;
    }
    if (!isAppend_) return Rewrite(bytes);
    // The flush after each record moves it from the process's own buffer to the system, where it
    // survives a kill; without it the latest records would die with the process.
    if (std::fwrite(bytes.data(), 1, bytes.size(), fileStream_) != bytes.size() || std::fflush(fileStream_) != 0) {
        ReportSyncError(filePath_, std::strerror(errno));
        return true;
    }
    return false;
}

// May be called repeatedly; the null handle and the cleared flag make a second call do nothing.
void PerfanalyzerPersistentDataSync::DataFileStream::Dispose() {
    if (fileStream_) std::fclose(fileStream_);
    fileStream_ = nullptr;
    open_ = false;
}

// Closes before removing and keeps the path, so ReStart can create the file again. Clear is the
// variant that also forgets the path.
void PerfanalyzerPersistentDataSync::DataFileStream::DeleteFile() {
    Dispose();
    if (filePath_.empty()) return;
    std::error_code ec;
    fs::remove(filePath_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        engine::Debug::LogWarning("[Perfanalyzer] 删除文件失败（可能是只读文件系统）：" + filePath_ +
                                  " E:" + ec.message());
    }
}

void PerfanalyzerPersistentDataSync::DataFileStream::Clear() {
    DeleteFile();
    filePath_.clear();
}

// --- the feature ---

bool PerfanalyzerPersistentDataSync::IsInit() {
    std::lock_guard lock(S().lock);
    return S().running != nullptr;
}

bool PerfanalyzerPersistentDataSync::isStartSave() const {
    std::lock_guard lock(S().lock);
    return isStartSave_;
}

bool PerfanalyzerPersistentDataSync::isError() const {
    std::lock_guard lock(S().lock);
    return isError_;
}

void PerfanalyzerPersistentDataSync::OnInit() {
    const std::string folder = PerfAnalyzerURI::GetLocalUrl();
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::lock_guard lock(S().lock);
    metaPath_ = folder + "/" + kMetaName + ".txt";
    reportPath_ = folder + "/" + kReportName + ".txt";
    dataPath_ = folder + "/" + kDataName + ".txt";
    S().running = this;
    // Snapshots are taken in the late update, on the main thread that owns the lists being
    // encoded.
    AddLateUpdate([this](bool isChangeFrame) { TakeSnapshot(isChangeFrame); });
}

// The order matters: WriteStart deletes and recreates the files, so the leftovers of a killed run
// must be read first.
void PerfanalyzerPersistentDataSync::OnStart() {
    ReadFile();
    WriteStart();
}

void PerfanalyzerPersistentDataSync::OnReStart() {
    std::lock_guard lock(S().lock);
    WriteReStart();
}

void PerfanalyzerPersistentDataSync::OnClear() {
    std::lock_guard lock(S().lock);
    // Cleared under the lock, so a record hand-off either finishes before this point or finds no
    // instance. The comparison keeps an old instance from unhooking a newer one.
    if (S().running == this) S().running = nullptr;
    isStartSave_ = false;
    // Clearing the streams deletes their files, so a clean shutdown leaves nothing for the next
    // start to report.
    metaStream_.Clear();
    reportStream_.Clear();
    dataStream_.Clear();
    if (metaByteBuffer_) metaByteBuffer_->Dispose();
    if (reportByteBuffer_) reportByteBuffer_->Dispose();
    metaByteBuffer_.reset();
    reportByteBuffer_.reset();
    hasMetaSnapshot_ = hasReportSnapshot_ = false;
    metaPath_.clear();
    reportPath_.clear();
    dataPath_.clear();
}

std::optional<std::vector<std::uint8_t>> PerfanalyzerPersistentDataSync::ReadDataFromFile(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    auto bytes = runtime::AtomicFile::Read(path);
    if (!bytes) {
        engine::Debug::LogError("数据读取失败：" + path + " E:" + "unreadable");
        return std::nullopt;
    }
    // Removed once read, so the same leftovers are not delivered twice. A failed removal is
    // logged, but the bytes are still used.
    fs::remove(path, ec);
    if (ec) engine::Debug::LogError("数据读取失败：" + path + " E:" + ec.message());
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void PerfanalyzerPersistentDataSync::ReadFile() {
    try {
        const auto header = ReadDataFromFile(metaPath_);
        // A run killed before its first header snapshot leaves this file empty and gives no
        // report. Files not yet read at an early return are deleted by WriteStart.
        if (!header || header->empty()) return;
        const auto frames = ReadDataFromFile(dataPath_);
        if (!frames || frames->empty()) return;
        const auto tail = ReadDataFromFile(reportPath_);
        if (!tail || tail->empty()) return;
        // What a kill can leave: a torn last record (dropped). A header or tail that does not
        // read as one is not joined into a report the server would refuse.
        if (!IsWholeHeader(*header) || !IsWholeTail(*tail)) {
            engine::Debug::LogWarning("[Perfanalyzer]读取缓存本地报告错误 E:sync header or tail unreadable");
            return;
        }
        // The body is a four-byte length of the records, the records, then the tail. With 1050
        // bytes of frames of which 1000 are whole, and a tail of 400, the length says 1000, the
        // torn 50 are dropped and the buffer holds 1404 bytes.
        const std::size_t whole = WholeRecordsLength(*frames);
        if (whole == 0) return;
        ByteBuffer body(static_cast<int>(whole + tail->size() + 4));
        body.Write(static_cast<std::int32_t>(whole));
        body.Write(*frames, 0, static_cast<int>(whole));
        body.Write(*tail, 0, static_cast<int>(tail->size()));
        const auto compressed = PerfAnalyzerGZIP::GZipBytes(body.RawBuffer(), body.WriteIndex());
        PerfAnalyzerSaveReport::OnSaveReportForPersistentDataSync(*header, compressed);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[Perfanalyzer]读取缓存本地报告错误 E:") + error.what());
    }
}

void PerfanalyzerPersistentDataSync::WriteStart() {
    std::lock_guard lock(S().lock);
    dataStream_.Start(dataPath_, true);
    metaStream_.Start(metaPath_, false);
    reportStream_.Start(reportPath_, false);
    metaByteBuffer_.emplace(2048);
    reportByteBuffer_.emplace(2048);
    WriteReStart();
}

// Empties the three files for a fresh run. After a failed write it returns at once, so the deleted
// files are not recreated.
void PerfanalyzerPersistentDataSync::WriteReStart() {
    if (isError_) return;
    CheckStartSave();
    if (!isStartSave_) return;
    metaStream_.ReStart();
    reportStream_.ReStart();
    dataStream_.ReStart();
    if (metaByteBuffer_) metaByteBuffer_->Reset();
    if (reportByteBuffer_) reportByteBuffer_->Reset();
    // Otherwise the first record of the new run would write the previous run's header and tail
    // into the new files.
    hasMetaSnapshot_ = hasReportSnapshot_ = false;
}

// Turns syncing on while there is no error. After one it deletes all three files, since they are
// only usable together, and turns syncing off; the isStartSave_ test limits the deletion to the
// first call.
void PerfanalyzerPersistentDataSync::CheckStartSave() {
    if (isError_) {
        if (isStartSave_) {
            metaStream_.DeleteFile();
            reportStream_.DeleteFile();
            dataStream_.DeleteFile();
            if (metaByteBuffer_) metaByteBuffer_->Reset();
            if (reportByteBuffer_) reportByteBuffer_->Reset();
        }
        isStartSave_ = false;
        return;
    }
    isStartSave_ = true;
}

// Takes the lock only for the check and for storing the result. The encoding between them runs
// unlocked, so the thread writing records does not wait for it.
void PerfanalyzerPersistentDataSync::TakeSnapshot(bool isChangeFrame) {
    if (!isChangeFrame || !isStartSave()) return;
    // This close makes one more period than the manager counts until its step ends.
    const std::uint16_t closed = static_cast<std::uint16_t>(PerfAnalyzer::FrameIndex() + 1);
    std::vector<std::uint8_t> meta;
    // The manager's count is still one behind here: the first header is taken at index 10 and
    // carries a count of 11.
    const bool withMeta = PerfAnalyzer::FrameIndex() > 9;
    ByteBuffer buffer(2048);
    try {
        if (withMeta) {
            if (auto* report = PerfAnalyzerSaveReport::Running()) report->GetMetaData(buffer, closed);
            // Copied out because the tail is encoded into the same buffer next.
            meta.assign(buffer.Written().begin(), buffer.Written().end());
        }
        buffer.Reset();
        if (PerfAnalyzerSerialize::IsInit()) PerfAnalyzerSerialize::SerializeReportData(buffer, closed);
    } catch (const std::exception& error) {
        engine::Debug::LogException(error);
        // Leaves before anything is stored, so the previous header and tail stay paired and go on
        // being written.
        return;
    }
    std::lock_guard lock(S().lock);
    if (withMeta && !meta.empty()) {
        metaSnapshot_ = std::move(meta);
        hasMetaSnapshot_ = true;
    }
    // With no serializer running the buffer stays empty and the earlier tail is kept.
    if (buffer.WriteIndex() > 0) {
        reportSnapshot_.assign(buffer.Written().begin(), buffer.Written().end());
        hasReportSnapshot_ = true;
    }
}

// Holds the lock through the file writes, so OnClear cannot close the streams in the middle of a
// record.
void PerfanalyzerPersistentDataSync::OnAddFrameData(const ByteBuffer& byteBuffer) {
    std::lock_guard lock(S().lock);
    if (S().running) S().running->AddFrameData(byteBuffer);
}

// Needs the lock held. Until the first snapshot only records are appended; afterwards the latest
// header and tail are rewritten with each record, even when unchanged. The first failed write
// skips the rest and ends the sync.
void PerfanalyzerPersistentDataSync::AddFrameData(const ByteBuffer& record) {
    if (!isStartSave_) return;
    if (hasMetaSnapshot_ && metaStream_.Add(metaSnapshot_)) {
        isError_ = true;
        CheckStartSave();
        return;
    }
    if (hasReportSnapshot_ && reportStream_.Add(reportSnapshot_)) {
        isError_ = true;
        CheckStartSave();
        return;
    }
    if (dataStream_.Add(record.Written())) {
        isError_ = true;
        CheckStartSave();
    }
}

std::size_t PerfanalyzerPersistentDataSync::WholeRecordsLength(std::span<const std::uint8_t> data) {
    Walk w(data);
    std::size_t whole = 0;
    while (w.ok() && w.at() < data.size()) {
        Record(w);
        // Advances only after a complete record: two records of 200 and 300 bytes followed by 50
        // stray bytes give 500. Every success moves forward, so the loop ends.
        if (w.ok()) whole = w.at();
    }
    return whole;
}

bool PerfanalyzerPersistentDataSync::IsWholeHeader(std::span<const std::uint8_t> data) {
    Walk w(data);
    // Follows the letters of kHeaderFields in order; a field added to the header needs its letter
    // there at the same position.
    for (const char field : kHeaderFields) {
        switch (field) {
            case 's':
                w.String();
                break;
            case 'l':
                w.Skip(8);
                break;
            case 'i':
                w.Skip(4);
                break;
            case 'u':
                w.Skip(2);
                break;
            case 'b':
                w.Skip(1);
                break;
            case 'L': {
                // The label block is four bytes, a list of string pairs, then a list of strings
                // each followed by four bytes.
                w.Skip(4);
                for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {
                    w.String();
                    w.String();
                }
                for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {
                    w.String();
                    w.Skip(4);
                }
                break;
            }
            default:
                return false;
        }
    }
    // Leftover bytes fail as well as missing ones, so a header of another layout is seldom taken
    // for this one.
    return w.AtEnd();
}

// The lists have to be walked in the order the tail is written, since nothing in the bytes marks
// where one ends and the next begins.
bool PerfanalyzerPersistentDataSync::IsWholeTail(std::span<const std::uint8_t> data) {
    Walk w(data);
    w.String();
    w.Skip(4);
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) w.String();  // signs
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {            // key events
        w.Skip(2);
        w.String();
        w.String();
    }
    // Each entry is 98 bytes: a two-byte number and eight groups of twelve.
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) w.Skip(2 + 8 * 12);  // census
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {                    // largest assets
        w.Skip(2);
        // There are always eight groups per entry, so no count is stored for them; each has its
        // own list, which may be empty.
        for (int type = 0; type < 8 && w.ok(); ++type) {
            w.Skip(4);
            for (std::size_t m = w.Count(); m > 0 && w.ok(); --m) {
                w.String();
                w.Skip(12);
            }
        }
    }
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {  // memory logs
        w.Skip(2);
        w.String();
        for (std::size_t m = w.Count(); m > 0 && w.ok(); --m) {
            w.String();
            w.Skip(4);
        }
    }
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {  // packet loss
        w.String();
        for (int direction = 0; direction < 2 && w.ok(); ++direction) {
            w.Skip(4);
            const std::size_t k = w.Count();
            // Count has already limited k to the bytes left, so doubling it cannot overflow; three
            // entries skip six bytes.
            w.Skip(2 * k);
        }
    }
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) {  // screenshots
        w.Skip(2);
        w.String();
    }
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) w.Skip(2 + 2 + 16 + 2);      // track
    // Entries here are 36 bytes each and those of the list before 22, with no strings inside.
    for (std::size_t n = w.Count(); n > 0 && w.ok(); --n) w.Skip(6 + 12 + 4 + 6 + 8);  // areas
    w.Skip(kGeneralViewBytes);
    return w.AtEnd();
}

}  // namespace zantrel::perfanalyzer
