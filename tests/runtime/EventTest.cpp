/*
 * Checks how an Event keeps its handlers: each Add yields a token that removes just that entry,
 * and Invoke runs the handlers in the order added. Handlers that change the event while it runs
 * are the delicate part.
 */
#include "Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

TEST(EventTest, AddedTwiceRunsTwiceAndRemoveTakesOne) {
    Event<int> e;
    int sum = 0;
    auto add = [&](int v) { sum += v; };
    const auto t1 = e.Add(add);
    const auto t2 = e += add;
    EXPECT_NE(t1, t2);
    e.Invoke(5);
    EXPECT_EQ(sum, 10);
    EXPECT_TRUE(e.Remove(t1));
    EXPECT_FALSE(e.Remove(t1));
    e.Invoke(1);
    EXPECT_EQ(sum, 11);
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_EQ(e.Add(nullptr), Event<int>::kNoToken);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, ChangesDuringInvoke) {
    Event<> e;
    std::vector<std::string> log;
    // Declared ahead of the first handler, which captures it by reference and reads the token
    // assigned later.
    Event<>::Token second = 0;
    e.Add([&] {
        log.push_back("first");
        e.Remove(second);                       // not reached yet: must not run
        e.Add([&] { log.push_back("late"); });  // waits for the next Invoke
    });
    second = e.Add([&] { log.push_back("second"); });
    e.Add([&] { log.push_back("third"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    // The first handler adds another "late" on this run too, but that one waits again, so the log
    // shows just one.
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "late"}));
}

TEST(EventTest, HandlerMayClearTheEvent) {
    Event<> e;
    int runs = 0;
    e.Add([&] {
        ++runs;
        e.Clear();
    });
    e.Add([&] { ++runs; });
    e.Invoke();
    // Clearing also stops the run in progress, so the second handler is never reached.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(e.Count(), 0u);
}

}  // namespace
}  // namespace runtime
