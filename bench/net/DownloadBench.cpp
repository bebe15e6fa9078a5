// Downloads 2,000 small files from the devserver with 6 in flight, once through
// HttpTransport and once through `curl --parallel --parallel-max 6`, and prints
// files/s and MB/s for both: the median of five rounds each, alternating, with the spread.
#include "BenchReport.h"

#include "HttpTransport.h"
#include "Server.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sets the names on disk too: the files are numbered 0000 to 1999.
constexpr int kFiles = 2000;
constexpr int kInFlight = 6;
// Odd, so the sorted rounds have a true middle one.
constexpr int kRounds = 5;

// One client's totals for one round; files counts responses, failed ones included.
struct Result {
    int files = 0;
    std::uint64_t bytes = 0;
    double seconds = 0;
};

// The main-thread queue of a real client, reduced to what the benchmark needs.
class Queue {
public:
    void Post(std::function<void()> task) {
        // Post and RunOne may be called from different threads; tasks_ is touched only under this
        // lock.
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ready_.notify_one();
    }
    void RunOne() {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // The predicate covers both a spurious wakeup and a task posted before the wait began.
            // With no task the call blocks with no time limit.
            ready_.wait(lock, [&] { return !tasks_.empty(); });
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs after the lock is released, because it may lead to another Post on this
        // queue, and mutex_ is not recursive.
        task();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

Result RunTransport(const devserver::Server& server, const std::vector<std::string>& paths, std::uint64_t expected) {
    Queue queue;
    // The transport's callback refers to queue, so queue is declared first and destroyed after it.
    net::HttpTransport transport([&](std::function<void()> task) { queue.Post(std::move(task)); });
    Result result;
    size_t next = 0;
    int inFlight = 0;
    int failed = 0;
    auto start = Clock::now();
    // A named std::function rather than auto, since the lambda calls itself from the completion.
    // Callers must check that next is below paths.size(), as it is used unchecked as an index.
    std::function<void()> sendNext = [&] {
        net::HttpRequest request;
        request.url = server.Url(paths[next++]);
        ++inFlight;
        // The completion holds references to this function's locals. The loop below returns only
        // once every path has been answered, which keeps them alive for it.
        transport.Send(std::move(request), [&](net::HttpResponse response) {
            --inFlight;
            if (response.error != net::HttpError::None || response.status != 200) ++failed;
            result.bytes += response.body.size();
            ++result.files;
            // Each answer starts the next request, which keeps the window full: six sends leave
            // next at 6, the first answer drops inFlight to 5, and sending path 6 brings it back
            // to 6. The last six answers find no path left and let it drain.
            if (next < paths.size()) sendNext();
        });
    };
    while (next < paths.size() && inFlight < kInFlight) sendNext();
    while (result.files < static_cast<int>(paths.size())) queue.RunOne();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A failure or a byte mismatch is only reported on stderr; the round still counts in the
    // results.
    if (failed != 0 || result.bytes != expected)
        std::fprintf(stderr, "HttpTransport: %d failed, %llu of %llu bytes\n", failed,
                     static_cast<unsigned long long>(result.bytes), static_cast<unsigned long long>(expected));
    return result;
}

Result RunCurl(const fs::path& config, std::uint64_t expected) {
    Result result;
    // The clock starts before the process does, so curl's startup is part of its time.
    auto start = Clock::now();
    std::string command = "curl --silent --show-error --no-progress-meter --parallel --parallel-max " +
                          std::to_string(kInFlight) + " --write-out '%{http_code} %{size_download}\\n' --config " +
                          config.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    int status = 0;
    unsigned long long size = 0;
    int failed = 0;
    // Each transfer prints one line, such as "200 4096", and the loop ends at end of output or at
    // the first text that doesn't parse.
    while (std::fscanf(pipe, "%d %llu", &status, &size) == 2) {
        ++result.files;
        result.bytes += size;
        if (status != 200) ++failed;
    }
    // Waits for curl to exit, so the time read next covers its whole run.
    int exit = ::pclose(pipe);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (exit != 0 || failed != 0 || result.bytes != expected)
        std::fprintf(stderr, "curl: exit %d, %d failed, %llu of %llu bytes\n", exit, failed,
                     static_cast<unsigned long long>(result.bytes), static_cast<unsigned long long>(expected));
    return result;
}

void Print(const char* name, const Result& r) {
    // MB here means 1e6 bytes, so 8,192,000 bytes print as 8.19.
    std::printf("%-28s %6d %10.2f %9.3f %10.0f %8.2f\n", name, r.files, r.bytes / 1e6, r.seconds, r.files / r.seconds,
                r.bytes / 1e6 / r.seconds);
}

}  // namespace

int main() {
    if (!bench::Optimised("net_bench")) return bench::kNotOptimised;
    // The process id keeps simultaneous runs in separate folders.
    fs::path root = fs::temp_directory_path() / ("net-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "cdn/StreamingAssets/file");

    // Deterministic content: 2 to 6 KB per file.
    std::mt19937 random(20240501);
    // Both bounds are inclusive.
    std::uniform_int_distribution<int> sizes(2048, 6144);
    std::uniform_int_distribution<int> bytes(0, 255);
    std::vector<std::string> paths;
    std::uint64_t total = 0;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), "StreamingAssets/file/%04d.bundle", i);
        std::string content(static_cast<size_t>(sizes(random)), '\0');
        for (char& c : content) c = static_cast<char>(bytes(random));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server starts.
        std::ofstream(root / "cdn" / name, std::ios::binary) << content;
        // The leading slash is added only for the URL; joined to root with it, the name would
        // count as absolute and replace root.
        paths.push_back(std::string("/") + name);
        total += content.size();
    }

    devserver::Server server(devserver::ServerOptions{.content = root / "cdn"});
    server.Start();

    fs::path config = root / "curl.cfg";
    {
        // The inner block closes the file before curl reads it. Each url is paired with its own
        // output line, which discards the body.
        std::ofstream out(config);
        for (const std::string& path : paths) out << "url = \"" << server.Url(path) << "\"\noutput = \"/dev/null\"\n";
    }

    std::vector<Result> transport, curl;
    for (int round = 0; round < kRounds; ++round) {
        transport.push_back(RunTransport(server, paths, total));
        curl.push_back(RunCurl(config, total));
    }
    // The round of median time, and every round's files/s.
    const auto median = [](std::vector<Result> runs) {
        // Sorts a by-value copy, so rates still sees the rounds in the order they ran. With five
        // runs index 2 is taken, and all printed figures come from that one round.
        std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
        return runs[runs.size() / 2];
    };
    const auto rates = [](const std::vector<Result>& runs) {
        std::vector<double> out;
        // A round whose curl could not be launched has zero seconds and gives a rate of 0 instead
        // of a division by zero.
        for (const Result& r : runs) out.push_back(r.seconds > 0 ? r.files / r.seconds : 0.0);
        return out;
    };

    std::printf("%d files (%.2f MB) from 127.0.0.1, %d in flight, median of %d rounds\n", kFiles, total / 1e6,
                kInFlight, kRounds);
    std::printf("%-28s %6s %10s %9s %10s %8s\n", "client", "files", "MB", "seconds", "files/s", "MB/s");
    Print("net::HttpTransport", median(transport));
    Print("curl --parallel-max 6", median(curl));
    bench::PrintRates("download", "net::HttpTransport", rates(transport), "curl --parallel-max 6", rates(curl),
                      "file/s");
    bench::PrintLoad();

    // The server stops before the folder it serves is deleted.
    server.Stop();
    fs::remove_all(root);
    return 0;
}
