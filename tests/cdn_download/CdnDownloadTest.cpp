// Downloads every file of a freshly built CDN tree from the local server with six requests in
// flight and checks it: each "file/<hash>/" entry against its content hash (first 10 bytes of the
// SHA-256), every entry against the bytes on disk, and the path-hash tables against their
// signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Ed25519.h"
#include "Hash.h"
#include "HttpTransport.h"
#include "Server.h"
#include "Utf.h"

namespace fs = std::filesystem;

namespace {

// Runs the transport's completions on the test thread, as the engine's main thread would.
class CompletionQueue {
public:
    void Post(net::HttpTransport::Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ready_.notify_one();
    }
    void RunOne() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !tasks_.empty(); });
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<net::HttpTransport::Task> tasks_;
};

std::string ContentHash(const std::string& bytes) {
    auto digest = runtime::Sha256(bytes);
    return runtime::ToHex(std::span<const uint8_t>(digest.data(), 10));
}

std::vector<std::string> TreeFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CdnDownload, EveryFileOfTheBuiltTreeArrivesIntactAndMatchesItsHash) {
    const fs::path out = ZT_CDN_FIXTURE;
    devserver::ServerOptions options;
    options.content = out;
    devserver::Server server(options);
    server.Start();

    const auto files = TreeFiles(out / "StreamingAssets");
    ASSERT_GT(files.size(), 5u);

    CompletionQueue queue;
    std::map<std::string, net::HttpResponse> responses;
    {
        net::HttpTransport transport([&](net::HttpTransport::Task task) { queue.Post(std::move(task)); });
        size_t next = 0;
        size_t inFlight = 0;
        auto sendNext = [&] {
            const std::string path = files[next++];
            ++inFlight;
            net::HttpRequest request;
            request.url = server.Url("/StreamingAssets/" + path);
            request.timeout = std::chrono::seconds(10);
            transport.Send(std::move(request), [&, path](net::HttpResponse response) {
                --inFlight;
                responses.emplace(path, std::move(response));
            });
        };
        while (next < files.size() || inFlight > 0) {
            while (next < files.size() && inFlight < 6) sendNext();
            queue.RunOne();
        }
    }
    ASSERT_EQ(responses.size(), files.size());

    size_t hashed = 0;
    for (const auto& path : files) {
        const auto& response = responses.at(path);
        ASSERT_EQ(response.error, net::HttpError::None) << path << ": " << response.errorText;
        ASSERT_EQ(response.status, 200) << path;
        auto onDisk = runtime::AtomicFile::ReadText((out / "StreamingAssets" / path).string());
        ASSERT_TRUE(onDisk) << path;
        EXPECT_EQ(response.body, *onDisk) << path;
        if (path.rfind("file/", 0) == 0) {
            const std::string hash = fs::path(path).parent_path().filename().string();
            EXPECT_EQ(ContentHash(response.body), hash) << path;
            ++hashed;
        }
    }
    EXPECT_GT(hashed, 0u);

    // The downloaded tables verify against the build's public key; a flipped byte does not.
    auto publicKeyText = runtime::AtomicFile::ReadText((fs::path(ZT_CDN_FIXTURE_KEYS) / "content.pub").string());
    ASSERT_TRUE(publicKeyText);
    auto publicKey = runtime::Ed25519::KeyFromText(runtime::Trim(*publicKeyText));
    ASSERT_TRUE(publicKey);
    size_t tables = 0;
    for (const auto& path : files) {
        const bool isTable =
            (path.rfind("index/", 0) == 0 || path.rfind("diff/", 0) == 0) && fs::path(path).extension() != ".sig";
        if (!isTable) continue;
        ++tables;
        const std::string& table = responses.at(path).body;
        const std::string& signature = responses.at(path + ".sig").body;
        const std::vector<uint8_t> sigBytes(signature.begin(), signature.end());  // raw 64 bytes
        EXPECT_TRUE(runtime::Ed25519::Verify(*publicKey, runtime::AsBytes(table), sigBytes)) << path;
        std::string flipped = table;  // an empty diff table is valid; changed, it gains a byte
        if (flipped.empty()) {
            flipped.push_back('\0');
        } else {
            flipped[0] = static_cast<char>(flipped[0] ^ 0x01);
        }
        EXPECT_FALSE(runtime::Ed25519::Verify(*publicKey, runtime::AsBytes(flipped), sigBytes)) << path;
    }
    EXPECT_EQ(tables, 2u);
    server.Stop();
}

}  // namespace
