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
struct CacheWriter::Shared {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool busy = false;
    // Raised by Cancel: jobs and answers of an older generation are dropped.
    std::atomic<uint64_t> generation{0};
};

CacheWriter::CacheWriter() : shared_(std::make_shared<Shared>()), startedAt_(fs::file_time_type::clock::now()) {}

CacheWriter::~CacheWriter() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void CacheWriter::Write(fs::path path, std::vector<uint8_t> bytes, OnWritten onWritten) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.push_back(
            Job{std::move(path), std::move(bytes), std::move(onWritten), shared_->generation.load()});
    }
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    shared_->wake.notify_one();
}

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
            if (stop.stop_requested()) return;
            jobs.swap(shared->jobs);
            shared->busy = true;
        }
        std::vector<Answer> answers;
        std::set<fs::path> folders;
        for (auto& job : jobs) {
            if (stop.stop_requested()) return;
            if (job.generation != shared->generation.load()) continue;
            Answer answer{std::move(job.onWritten), job.generation, false, {}};
            const fs::path folder = job.path.parent_path();
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (ec) {
                answer.error = ec.message();
            } else {
                SweepLeftovers(folder);
                answer.ok = runtime::AtomicFile::Write(job.path, job.bytes, &answer.error,
                                                       runtime::AtomicFile::FolderSync::Later);
                if (answer.ok) folders.insert(folder);
            }
            job.bytes = {};
            answers.push_back(std::move(answer));
        }
        for (const auto& folder : folders) runtime::AtomicFile::SyncFolder(folder);
        if (!answers.empty()) {
            engine::MainThread::Post([shared, answers = std::move(answers)]() mutable {
                // Checked per answer: a failure answered first may cancel the ones after it.
                for (auto& answer : answers) {
                    if (answer.generation != shared->generation.load() || !answer.onWritten) continue;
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
            shared->busy = false;
            if (shared->jobs.empty()) shared->idle.notify_all();
        }
    }
}

}  // namespace zantrel
