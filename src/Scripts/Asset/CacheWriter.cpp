/*
 * Hands file writes from the main thread to one worker through a queue guarded by a mutex. Run
 * takes the whole queue as one batch, prepares the folders, spreads the writes over helper
 * threads, flushes the folders and posts the answers. A generation number stamped on each job lets
 * Cancel void work that has already left the queue.
 */
#include "Scripts/Asset/CacheWriter.h"

#include "AtomicFile.h"
#include "Debug.h"
#include "MainThread.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace zantrel {

namespace fs = std::filesystem;

// What the worker and the posted answers share with the main thread; outlives the writer while
// answers are on their way.
namespace {
// Writes of one group under way at once.
constexpr size_t kParallelWrites = 6;
}  // namespace

struct CacheWriter::Shared {
    std::mutex mutex;
    // The _any variant is needed because its wait accepts a stop token.
    std::condition_variable_any wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    // True from taking a batch until its answers are posted; without it WaitUntilIdle would see an
    // empty queue and return while files are still being written.
    bool busy = false;
    // Raised by Cancel: jobs and answers of an older generation are dropped.
    std::atomic<uint64_t> generation{0};
};

CacheWriter::CacheWriter() : shared_(std::make_shared<Shared>()), startedAt_(fs::file_time_type::clock::now()) {}

CacheWriter::~CacheWriter() {
    if (worker_.joinable()) {
        // The stop request also wakes a worker that is waiting for jobs, so the join cannot hang
        // on an empty queue.
        worker_.request_stop();
        worker_.join();
    }
}

void CacheWriter::Write(fs::path path, std::vector<uint8_t> bytes, OnWritten onWritten) {
    {
        std::lock_guard lock(shared_->mutex);
        // Stamped under the lock that Cancel takes, so a job falls clearly before or after a
        // cancellation.
        shared_->jobs.push_back(
            Job{std::move(path), std::move(bytes), std::move(onWritten), shared_->generation.load()});
    }
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    shared_->wake.notify_one();
}

// Clearing the queue misses a batch already taken; the counter covers that. Jobs stamped 0 no
// longer match once it is 1, so Run skips them or their answers are dropped.
void CacheWriter::Cancel() {
    std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->jobs.clear();
    shared_->idle.notify_all();
}

void CacheWriter::WaitUntilIdle() {
    std::unique_lock lock(shared_->mutex);
    shared_->idle.wait(lock, [&] { return shared_->jobs.empty() && !shared_->busy; });
}

void CacheWriter::SweepLeftovers(const fs::path& folder) {
    // Each folder is swept once per writer; insert reports false for one already seen.
    if (!swept_.insert(folder).second) return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (!runtime::AtomicFile::IsTemporaryName(file.filename().string())) continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(file, timeError);
        // A temporary file of this process belongs to a write under way elsewhere.
        if (!timeError && written < startedAt_) fs::remove(file, timeError);
    }
}

void CacheWriter::Run(std::stop_token stop) {
    struct Answer {
        OnWritten onWritten;
        uint64_t generation;
        bool ok;
        std::string error;
    };
    const std::shared_ptr<Shared> shared = shared_;
    while (true) {
        std::deque<Job> jobs;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, stop, [&] { return !shared->jobs.empty(); });
            // Tested even when jobs are queued, which is how the destructor drops them.
            if (stop.stop_requested()) return;
            // Taking the whole queue lets the lock go before the disk work, so Write on the main
            // thread does not wait for it.
            jobs.swap(shared->jobs);
            shared->busy = true;
        }
        // Folders first, on this thread (the sweep's record is this thread's alone).
        std::vector<Answer> answers;
        // Runs parallel to answers. If the second of three folders fails, writes holds a job, null
        // and a job, so index 2 still means the third answer.
        std::vector<Job*> writes;
        for (auto& job : jobs) {
            if (job.generation != shared->generation.load()) continue;
            answers.push_back(Answer{std::move(job.onWritten), job.generation, false, {}});
            std::error_code ec;
            fs::create_directories(job.path.parent_path(), ec);
            if (ec) {
                answers.back().error = ec.message();
                writes.push_back(nullptr);
                continue;
            }
            SweepLeftovers(job.path.parent_path());
            writes.push_back(&job);
        }
        // Each file's flush waits for the disk; several at once share its commits.
        std::atomic<size_t> next{0};
        const auto write = [&] {
            // The atomic counter gives each index to one thread, so the answers need no lock.
            for (size_t i = next++; i < writes.size(); i = next++) {
                if (!writes[i] || stop.stop_requested()) continue;
                answers[i].ok = runtime::AtomicFile::Write(writes[i]->path, writes[i]->bytes, &answers[i].error,
                                                           runtime::AtomicFile::FolderSync::Later);
                writes[i]->bytes = {};
            }
        };
        {
            std::vector<std::jthread> helpers;
            // Counting starts at 1 because this thread writes too: 10 files give 5 helpers, 3
            // files give 2, none give 0.
            for (size_t h = 1; h < std::min(writes.size(), kParallelWrites); ++h) helpers.emplace_back(write);
            write();
        }  // joined
        if (stop.stop_requested()) return;
        // A set, so several files in one folder cost a single folder flush.
        std::set<fs::path> folders;
        for (size_t i = 0; i < writes.size(); ++i)
            if (answers[i].ok) folders.insert(writes[i]->path.parent_path());
        for (const auto& folder : folders) runtime::AtomicFile::SyncFolder(folder);
        if (!answers.empty()) {
            // Captures shared rather than this, so it can still run after the writer is gone.
            engine::MainThread::Post([shared, answers = std::move(answers)]() mutable {
                // Checked per answer: a failure answered first may cancel the ones after it.
                for (auto& answer : answers) {
                    if (answer.generation != shared->generation.load() || !answer.onWritten) continue;
                    // Caught per answer, so one throwing callback does not keep the later ones
                    // from running.
                    try {
                        answer.onWritten(answer.ok, answer.error);
                    } catch (const std::exception& e) {
                        engine::Debug::LogException(e);
                    }
                }
            });
        }
        {
            std::lock_guard lock(shared->mutex);
            // Cleared only after the post, so an idle writer has no answers left to hand over.
            shared->busy = false;
            if (shared->jobs.empty()) shared->idle.notify_all();
        }
    }
}

}  // namespace zantrel
