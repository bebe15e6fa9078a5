#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Utils/ByteBuffer.h"

namespace zantrel::perfanalyzer {

// Keeps the growing report on disk so that a killed run can still deliver it: the header
// ("SyncFileMeta.txt", once more than 10 periods are closed) and the tail ("SyncFileReport.txt")
// rewritten with every frame record, the records appended to "SyncFileData.txt". The next start
// joins what it finds into an AppKill report for the report store; a clean shutdown deletes
// the three files. After one failed write the run syncs no more.
//
// The header and the tail are taken on the main thread when a period closes (the lists they
// read are main-thread state) and written by the thread that serializes the record. A kill
// leaves the old or the new content of a rewritten file: a rewrite that fits in one page and
// does not make the file shorter is one positioned write over the old bytes at its start (the
// kernel copies such a write into the file whole or not at all), any other goes through a
// temporary file and a rename (creating a file twice a second costs far more than the write).
// Like the appended records, an in-place rewrite is left to the system to write out: the
// pieces are kept for an application that is killed, not for a machine that loses power.
// OnAddFrameData may be called from any thread; the hooks run on the main thread.
class PerfanalyzerPersistentDataSync final : public AbsPerfAnalyzerFeature {
public:
    static constexpr const char* kMetaName = "SyncFileMeta";
    static constexpr const char* kReportName = "SyncFileReport";
    static constexpr const char* kDataName = "SyncFileData";

    // One file the sync writes: rewritten whole or appended to.
    class DataFileStream {
    public:
        ~DataFileStream();
        void Start(const std::string& url, bool isAppend);
        // Deletes the file and opens a new empty one.
        void ReStart();
        // True on failure (logged).
        bool Add(std::span<const std::uint8_t> bytes);
        void DeleteFile();
        void Clear();
        void Dispose();
        const std::string& filePath() const { return filePath_; }

        // The largest rewrite made in place (one page).
        static constexpr std::size_t kInPlaceBytes = 4096;

    private:
        bool Rewrite(std::span<const std::uint8_t> bytes);

        std::FILE* fileStream_ = nullptr;  // appending streams only
        bool open_ = false;
        std::string filePath_;
        bool isAppend_ = false;
    };

    static bool IsInit();
    // The serializer's hand-off of each encoded frame record.
    static void OnAddFrameData(const ByteBuffer& byteBuffer);

    // The whole records at the start of `data` (a torn last record is left out): their length.
    static std::size_t WholeRecordsLength(std::span<const std::uint8_t> data);
    // Whether the bytes are exactly one header / one tail as the writer lays them out.
    static bool IsWholeHeader(std::span<const std::uint8_t> data);
    static bool IsWholeTail(std::span<const std::uint8_t> data);

    bool isStartSave() const;
    bool isError() const;
    const std::string& metaPath() const { return metaPath_; }
    const std::string& reportPath() const { return reportPath_; }
    const std::string& dataPath() const { return dataPath_; }

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnClear() override;

private:
    void ReadFile();
    std::optional<std::vector<std::uint8_t>> ReadDataFromFile(const std::string& path);
    void WriteStart();
    void WriteReStart();    // lock held
    void CheckStartSave();  // lock held
    void AddFrameData(const ByteBuffer& record);
    void TakeSnapshot(bool isChangeFrame);

    std::string metaPath_;
    std::string reportPath_;
    std::string dataPath_;
    bool isStartSave_ = false;
    bool isError_ = false;
    DataFileStream metaStream_;
    DataFileStream reportStream_;
    DataFileStream dataStream_;
    // The latest snapshot (lock held).
    std::vector<std::uint8_t> metaSnapshot_;
    std::vector<std::uint8_t> reportSnapshot_;
    bool hasMetaSnapshot_ = false;
    bool hasReportSnapshot_ = false;
    std::optional<ByteBuffer> metaByteBuffer_;
    std::optional<ByteBuffer> reportByteBuffer_;
};

}  // namespace zantrel::perfanalyzer
