#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace zantrel {

// Durable writes of cache files on an I/O worker, so the frame loop never waits for the disk.
// Each file is written to a temporary file beside its target, flushed and renamed over it; the
// files queued together are written by up to six threads at once (their flushes share the disk's
// commits; the helpers are joined before the worker goes on). The folders renamed into are then
// flushed once each, and only then are the answers of those files posted to the main thread
// (engine::MainThread::Post), in the order the writes were queued. So an answer of success means
// the file survives a crash.
// A temporary file that an earlier process left behind (it died before the rename) is removed
// when the worker first writes into its folder.
// Write, Cancel and the destructor are for the main thread; answers run there. The worker starts
// with the first write and is joined by the destructor (the write under way finishes; later ones
// are dropped without an answer).
class CacheWriter {
public:
    // ok, or false with what went wrong.
    using OnWritten = std::function<void(bool ok, const std::string& error)>;

    CacheWriter();
    ~CacheWriter();
    CacheWriter(const CacheWriter&) = delete;
    CacheWriter& operator=(const CacheWriter&) = delete;

    // Queues the write of bytes to path (its folder made when missing). onWritten is never called
    // within this call.
    void Write(std::filesystem::path path, std::vector<uint8_t> bytes, OnWritten onWritten);
    // Drops the writes not yet begun and every answer not yet delivered: none of them is called.
    // A write under way still completes on disk.
    void Cancel();
    // Blocks until every queued write has been done or dropped and its answer posted (tests).
    void WaitUntilIdle();

private:
    struct Job {
        std::filesystem::path path;
        std::vector<uint8_t> bytes;
        OnWritten onWritten;
        uint64_t generation = 0;
    };
    struct Shared;

    void Run(std::stop_token stop);
    void SweepLeftovers(const std::filesystem::path& folder);

    std::shared_ptr<Shared> shared_;
    std::set<std::filesystem::path> swept_;  // worker only
    std::filesystem::file_time_type startedAt_;
    std::jthread worker_;  // last: joined before the rest goes
};

}  // namespace zantrel
