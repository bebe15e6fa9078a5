// The download queue against a scripted source: parallel limit, retries alone, the fourth failure,
// save failures, and the speed after an aborted transfer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "Content/TextAsset.h"
#include "Engine.h"
#include "LanuchDownloadAsset.h"
#include "LogCapture.h"
#include "MainThread.h"
#include "WaitUntil.h"

namespace hotupdatetest {
namespace {

using zantrel::ILanuchDownloadSource;
using zantrel::LanuchDownloadAsset;

// Every attempt waits until the test answers it.
class ScriptedSource final : public ILanuchDownloadSource {
public:
    // One call to a fetch. It is open while `ok` is empty and `aborted` is false; the test closes
    // it by setting `ok`, the queue by calling the transfer's abort. It is shared by the attempts
    // list, the waiting routine and the transfer's two functions, so a test can still inspect it
    // after the routine has finished.
    struct Attempt {
        std::string name;
        std::optional<bool> ok;
        uint64_t received = 0;
        bool aborted = false;
    };

    // Records the attempt and hands out the Transfer before it suspends, so the queue can read the
    // byte count and abort while the answer is pending. A true answer delivers bytesPerFile bytes,
    // a false one nullopt.
    engine::Routine FetchBundle(std::string name, std::function<void(Transfer)> onStart,
                                std::function<void(std::optional<std::vector<uint8_t>>)> onComplete) override {
        auto a = std::make_shared<Attempt>();
        a->name = name;
        attempts.push_back(a);
        Transfer t;
        t.receivedBytes = [a] { return a->received; };
        t.abort = [a] { a->aborted = true; };
        if (onStart) onStart(t);
        Attempt* raw = a.get();  // the frame keeps `a`; the predicate holds nothing to destroy
        co_await engine::WaitUntil([raw] { return raw->ok.has_value() || raw->aborted; });
        // An abort wins even if an answer was set too: onComplete is then not called, so a
        // given-up transfer reports neither success nor failure.
        if (a->aborted) co_return;
        if (*a->ok)
            onComplete(std::vector<uint8_t>(bytesPerFile, 7));
        else
            onComplete(std::nullopt);
    }
    // Like FetchBundle, but there is no onStart here, so the caller gets no Transfer: `received`
    // stays at 0 and the queue has no handle to abort with. A failure arrives as a null asset.
    engine::Routine FetchText(std::string name,
                              std::function<void(std::shared_ptr<engine::TextAsset>)> onComplete) override {
        auto a = std::make_shared<Attempt>();
        a->name = name;
        attempts.push_back(a);
        Attempt* raw = a.get();
        co_await engine::WaitUntil([raw] { return raw->ok.has_value() || raw->aborted; });
        if (a->aborted) co_return;
        onComplete(*a->ok ? engine::TextAsset::FromText(name, "id,v\n1,2\n") : nullptr);
    }
    // Saves answer on the next frame's main-thread step (failSaveOf: false), or, with holdSaves,
    // when the test answers them.
    void SaveBundle(const std::string& name, std::vector<uint8_t>, OnSaved onSaved) override { Saved(name, onSaved); }
    void SaveText(const std::string& name, std::shared_ptr<engine::TextAsset>, OnSaved onSaved) override {
        Saved(name, onSaved);
    }
    // Drops the held callbacks unanswered and counts the call. Answers already posted to the main
    // thread are not recalled, so the queue itself has to ignore those.
    void CancelSaves() override {
        ++cancels;
        held.clear();
    }
    // Notes the name when the save is requested, before its outcome is known, so `saved` also
    // contains saves that fail later. Whether an immediate save succeeds is fixed here, at posting
    // time, not when the callback runs.
    void Saved(const std::string& name, OnSaved onSaved) {
        saved.push_back(name);
        if (holdSaves)
            held.emplace_back(name, std::move(onSaved));
        else
            engine::MainThread::Post([ok = name != failSaveOf, onSaved] { onSaved(ok); });
    }
    // Answers the held saves of these files in this order, in one main-thread step, as the cache's
    // writer answers a group (even after a cancel: the queue must not take them then).
    void AnswerSaves(const std::vector<std::pair<std::string, bool>>& answers) {
        // The callbacks are taken out of `held` before one of them runs. A failed answer can make
        // the queue call CancelSaves, which clears `held`; the later answers of the group still
        // arrive because they live in this separate list.
        std::vector<std::function<void()>> calls;
        for (const auto& [name, ok] : answers) {
            for (auto it = held.begin(); it != held.end(); ++it) {
                if (it->first != name) continue;
                calls.push_back([ok, onSaved = it->second] { onSaved(ok); });
                // The erase invalidates the iterator, so the loop must stop right after it. It
                // also means that one entry in `answers` settles one held save, even if the same
                // name is held twice.
                held.erase(it);
                break;
            }
        }
        // A single post keeps the group together: no frame passes between two answers, so the
        // queue gets no chance to tidy up between a failure and the successes behind it.
        engine::MainThread::Post([calls] {
            for (const auto& call : calls) call();
        });
    }

    // The open attempts of a file (latest last).
    std::shared_ptr<Attempt> Open(const std::string& name) const {
        // Searches from the back because a retry appends a new attempt under the same name; the
        // earlier, answered ones are skipped.
        for (auto it = attempts.rbegin(); it != attempts.rend(); ++it) {
            if ((*it)->name == name && !(*it)->ok && !(*it)->aborted) return *it;
        }
        return nullptr;
    }
    int Running() const {
        int n = 0;
        for (const auto& a : attempts) n += (!a->ok && !a->aborted) ? 1 : 0;
        return n;
    }

    std::vector<std::shared_ptr<Attempt>> attempts;
    std::vector<std::string> saved;
    std::string failSaveOf;
    bool holdSaves = false;
    std::vector<std::pair<std::string, OnSaved>> held;
    int cancels = 0;
    size_t bytesPerFile = 2048;
};

class Host : public engine::Behaviour {};

class LanuchDownloadAssetTest : public ::testing::Test {
protected:
    // The queue gets a function that reads `processors`, not its value, so a test can change the
    // number after SetUp and before Start.
    void SetUp() override {
        player.emplace(engine::PlayerOptions{});
        host = engine::GameObject::Create("Host")->AddComponent<Host>();
        source = std::make_shared<ScriptedSource>();
        queue = std::make_shared<LanuchDownloadAsset>(source, [this] { return processors; });
    }
    void TearDown() override {
        host.reset();
        player.reset();
    }

    // Builds distinct names in a fixed order; Files(2) gives f000000000.bundle and
    // f100000000.bundle. Calling it again with the same count yields the same names, so tests can
    // index into their own copy.
    static std::vector<std::string> Files(int n) {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) files.push_back("f" + std::to_string(i) + "00000000.bundle");
        return files;
    }
    // Starts a batch and records its progress as "done/total path" and its outcome in `result`,
    // which stays empty while the batch is running. Tests read the source straight after this
    // call, so the first downloads have to begin inside StartRoutine, without a frame in between.
    void Start(int n) {
        host->StartRoutine(LanuchDownloadAsset::DownloadABBatch(
            queue, host, Files(n),
            [this](int done, int total, const std::string& path) {
                progress.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + path);
            },
            [this](bool ok, const std::string& error) {
                result = {ok, error};
            }));
    }
    // Only marks the attempt; the waiting routine notices on a later frame, so follow it with
    // Frames. The ASSERT leaves just this helper: the test is marked failed but its body
    // continues.
    void Answer(const std::string& name, bool ok) {
        auto a = source->Open(name);
        ASSERT_TRUE(a) << name;
        a->ok = ok;
    }
    void Frames(int n) { player->RunFrames(n); }

    int processors = 8;
    engine::LogCapture logs;
    std::optional<engine::Player> player;
    std::shared_ptr<Host> host;
    std::shared_ptr<ScriptedSource> source;
    std::shared_ptr<LanuchDownloadAsset> queue;
    std::vector<std::string> progress;
    std::optional<std::pair<bool, std::string>> result;
};

TEST_F(LanuchDownloadAssetTest, ParallelLimitFollowsTheProcessorCount) {
    // Counts from 1 to 6 are used as they are, larger ones are capped at 6, and zero or a negative
    // count also gives 6. With 10 files and 4 processors, 4 run and 6 stay queued.
    const std::pair<int, int> cases[] = {{8, 6}, {4, 4}, {0, 6}, {1, 1}, {5, 5}, {6, 6}, {-3, 6}};
    for (const auto& [cores, expected] : cases) {
        // The framework has already run SetUp once, so the loop tears down first. Each case needs
        // a fresh source and queue, or attempts of the previous case would still count as running.
        TearDown();
        SetUp();
        processors = cores;
        Start(10);
        EXPECT_EQ(source->Running(), expected) << cores << " processors";
        EXPECT_EQ(queue->GetSafeMaxDownloads(), expected) << cores << " processors";
        EXPECT_EQ(queue->queuedCount(), static_cast<size_t>(10 - expected));
    }
}

TEST_F(LanuchDownloadAssetTest, AFailedFileIsRetriedAloneAndTheRestWaitsForIt) {
    Start(8);  // 6 running, 2 queued
    const auto files = Files(8);
    Answer(files[0], false);
    Frames(3);
    EXPECT_EQ(queue->waitingRetryCount(), 1u);
    EXPECT_EQ(source->Running(), 5);  // nothing new while the failure waits
    EXPECT_EQ(source->attempts.size(), 6u);
    // Ends the five downloads that were running beside the failure; the retry may start only when
    // none of them is left.
    for (int i = 1; i < 6; ++i) Answer(files[i], true);
    Frames(3);
    // Every other download finished: the failed one runs alone.
    ASSERT_EQ(source->attempts.size(), 7u);
    EXPECT_EQ(source->attempts.back()->name, files[0]);
    EXPECT_EQ(source->Running(), 1);
    EXPECT_EQ(queue->GetSafeMaxDownloads(), 1);
    // More frames while the retry is open: the two queued files must still be held back, although
    // the processor count would allow them to run.
    Frames(5);
    EXPECT_EQ(source->attempts.size(), 7u);
    Answer(files[0], true);
    Frames(3);
    // It came through: the last two start together.
    EXPECT_EQ(source->attempts.size(), 9u);
    EXPECT_EQ(source->Running(), 2);
    Answer(files[6], true);
    Answer(files[7], true);
    Frames(3);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->first);
    EXPECT_EQ(queue->completedCount(), 8);
    EXPECT_EQ(source->saved.size(), 8u);
    // Only the start of the last entry is compared, since the test does not fix which of the last
    // two files is counted last.
    EXPECT_EQ(progress.back().rfind("8/8 f", 0), 0u);
    // Eight files of 2048 bytes make 16384; the failed first attempt adds nothing.
    EXPECT_EQ(queue->totalDownloadedBytes(), 8u * 2048u);
}

TEST_F(LanuchDownloadAssetTest, TheFourthFailureOfAFileEndsTheBatch) {
    Start(8);
    const auto files = Files(8);
    // With the other five files done, nothing delays the retries, so the loop below can answer a
    // new attempt every round.
    for (int i = 1; i < 6; ++i) Answer(files[i], true);
    // Round 1 answers the first download, rounds 2 to 4 its three retries. After the first three
    // failures one new attempt is open; after the fourth there is none and the batch has its
    // result.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Answer(files[0], false);
        Frames(3);
        if (attempt < 4) {
            EXPECT_EQ(source->Running(), 1) << attempt;
        }
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, "下载失败: " + files[0]);
    EXPECT_TRUE(queue->hasError());
    // Four attempts of the failing file, one of each other started file; the queued two never ran.
    EXPECT_EQ(source->attempts.size(), 9u);
    EXPECT_EQ(queue->queuedCount(), 2u);
    // Further frames show that the end is final: neither the failing file nor the two queued ones
    // start afterwards.
    Frames(5);
    EXPECT_EQ(source->attempts.size(), 9u);
}

TEST_F(LanuchDownloadAssetTest, AFailedSaveEndsTheBatchAndAbortsTheOtherDownloads) {
    const auto files = Files(4);
    source->failSaveOf = files[2];
    // Four files fit under the limit of 6, so they are all in flight when the save of the third
    // fails. That leaves three open transfers to abort.
    Start(4);
    Answer(files[2], true);
    Frames(3);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, "保存资源失败: " + files[2]);
    EXPECT_EQ(source->Running(), 0);
    int aborted = 0;
    for (const auto& a : source->attempts) aborted += a->aborted ? 1 : 0;
    EXPECT_EQ(aborted, 3);
}

TEST_F(LanuchDownloadAssetTest, AFileCountsOnlyOnceSavedAndAFailedSaveEndsTheBatchWithoutRetry) {
    source->holdSaves = true;
    const auto files = Files(4);
    Start(4);
    for (const auto& f : files) Answer(f, true);
    Frames(3);
    // Downloaded and handed to the cache, not saved yet: nothing counts, the batch goes on.
    EXPECT_EQ(source->saved.size(), 4u);
    EXPECT_EQ(queue->savingCount(), 4);
    EXPECT_EQ(queue->completedCount(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(result);
    source->AnswerSaves({{files[1], true}});
    Frames(1);
    EXPECT_EQ(queue->completedCount(), 1);
    EXPECT_EQ(progress, std::vector<std::string>{"1/4 " + files[1]});
    // A failed write, and answers after it that the queue must no longer take.
    source->AnswerSaves({{files[2], false}, {files[3], true}, {files[0], true}});
    Frames(2);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, "保存资源失败: " + files[2]);
    // Still 1: the two successes posted behind the failure came in the same main-thread step, but
    // the batch had already ended.
    EXPECT_EQ(queue->completedCount(), 1);
    EXPECT_EQ(progress.size(), 1u);
    // At least one cancel is required; the exact number of calls is left open.
    EXPECT_GE(source->cancels, 1);
    Frames(5);
    EXPECT_EQ(source->attempts.size(), 4u);  // no download again
    EXPECT_EQ(source->saved.size(), 4u);     // no save again
}

// Contrast with a failed save: when a download runs out of attempts, the batch first lets pending
// saves finish and does not cancel them, so what was fetched still reaches the cache.
TEST_F(LanuchDownloadAssetTest, AFileFailingForGoodEndsTheBatchOnceTheSavesUnderWayAnswered) {
    source->holdSaves = true;
    const auto files = Files(2);
    Start(2);
    Answer(files[1], true);
    Frames(3);
    ASSERT_EQ(queue->savingCount(), 1);
    // The retries must go ahead although a save is pending: Answer needs an open attempt in each
    // round, so a queue that waited for the save would fail here.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Answer(files[0], false);
        Frames(3);
    }
    EXPECT_FALSE(result);  // what arrived is still being written
    EXPECT_EQ(source->cancels, 0);
    source->AnswerSaves({{files[1], true}});
    Frames(2);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, "下载失败: " + files[0]);
    EXPECT_EQ(source->cancels, 0);
}

TEST_F(LanuchDownloadAssetTest, SpeedStaysSaneWhenATransfersBytesDropOut) {
    Start(2);
    const auto files = Files(2);
    source->Open(files[0])->received = 50000;
    Frames(70);  // past one second
    queue->UpdateDownloadSpeed();
    const float first = queue->GetCurrentDownloadSpeed();
    // 50000 bytes spread over a span between 1 and 1.25 seconds give a rate inside these bounds.
    EXPECT_GT(first, 40000.0f);
    EXPECT_LT(first, 50000.0f);
    // The transfer fails: its 50000 bytes leave the count, which is now below the last one.
    Answer(files[0], false);
    Frames(320);  // past five seconds
    queue->UpdateDownloadSpeed();
    // The count fell from 50000 to 0 between the two measurements. The speed must be zero then,
    // not negative and not the huge number an unsigned subtraction would wrap to.
    EXPECT_EQ(queue->GetCurrentDownloadSpeed(), 0.0f);
    EXPECT_EQ(queue->GetDownloadedSpeedText(), "0.00 KB/s");
    // With no speed there is nothing to divide by, so the text says "unknown" instead of giving a
    // time.
    EXPECT_EQ(queue->GetExpectDownloadTime(100), "未知");
}

TEST_F(LanuchDownloadAssetTest, AnEmptyBatchSucceedsAtOnceAndTextsAreSavedAsTexts) {
    Start(0);
    // No frame has run yet: an empty batch reports success from within the start call.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->first);
    result.reset();
    // Reuses the queue after its first batch has ended and passes no progress callback; both must
    // be allowed.
    host->StartRoutine(LanuchDownloadAsset::DownloadTextBatch(queue, host, {"c100000000.csv"}, nullptr,
                                                              [this](bool ok, const std::string& e) {
                                                                  result = {ok, e};
                                                              }));
    Answer("c100000000.csv", true);
    Frames(3);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->first);
    EXPECT_EQ(source->saved, std::vector<std::string>{"c100000000.csv"});
    // The scripted text "id,v\n1,2\n" is 5 + 4 = 9 bytes long. A text has no transfer to read
    // from, so its size has to come from the content itself.
    EXPECT_EQ(queue->totalDownloadedBytes(), 9u);
}

}  // namespace
}  // namespace hotupdatetest
