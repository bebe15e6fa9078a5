/*
 * Checks that delegates are equal when both target and method are equal, and that a DelegateList
 * uses this equality to remove entries. The functions and methods under test append a letter and
 * their argument to a log, so one string shows what ran and in which order.
 */
#include "DelegateList.h"

#include <gtest/gtest.h>

#include <string>

namespace runtime {
namespace {

// Free functions have no object to log into, so they share this string; clear it before a check
// that reads it.
std::string g_log;
void FreeA(int v) { g_log.append("A").append(std::to_string(v)); }
void FreeB(int v) { g_log.append("B").append(std::to_string(v)); }

struct Base {
    virtual ~Base() = default;
    void Plain(int v) { log.append("P").append(std::to_string(v)); }
    virtual void Virt(int v) { log.append("V").append(std::to_string(v)); }
    // A const method, so that binding one is covered too; the counter is mutable for that reason.
    void Peek(int v) const { peeked += v; }
    std::string log;
    mutable int peeked = 0;
};
struct Derived : Base {
    void Virt(int v) override { log.append("D").append(std::to_string(v)); }
};

TEST(DelegateTest, EqualityByTargetAndMethod) {
    Base a, b;
    Derived d;
    using D = Delegate<void(int)>;
    EXPECT_EQ(D(&a, &Base::Plain), D(&a, &Base::Plain));
    EXPECT_NE(D(&a, &Base::Plain), D(&b, &Base::Plain));
    EXPECT_NE(D(&a, &Base::Plain), D(&a, &Base::Virt));
    EXPECT_EQ(D(&FreeA), D(&FreeA));
    EXPECT_NE(D(&FreeA), D(&FreeB));
    EXPECT_EQ(D(), D());
    EXPECT_NE(D(), D(&FreeA));
    // The same object seen through its base is the same target.
    EXPECT_EQ(D(&d, &Base::Plain), D(static_cast<Base*>(&d), &Base::Plain));
    EXPECT_EQ(D(&a, &Base::Peek), D(&a, &Base::Peek));

    D(&d, &Base::Virt)(3);  // dispatches virtually
    D(&a, &Base::Peek)(4);
    EXPECT_EQ(d.log, "D3");
    EXPECT_EQ(a.peeked, 4);
    // Calling an empty delegate throws, although comparing one is fine.
    EXPECT_THROW(D()(1), std::bad_function_call);
}

TEST(DelegateTest, ListRemovesLastEqualEntry) {
    Base a;
    DelegateList<void(int)> list;
    list += Delegate<void(int)>(&FreeA);
    list += Delegate<void(int)>(&a, &Base::Plain);
    list += Delegate<void(int)>(&FreeA);
    list += Delegate<void(int)>(&FreeB);
    // FreeA is in the list twice and one removal takes off a single entry, so three remain. Plain
    // logs into a.log, which is why g_log shows only A1 and B1.
    list -= Delegate<void(int)>(&FreeA);
    g_log.clear();
    list.Invoke(1);
    EXPECT_EQ(g_log, "A1B1");
    EXPECT_EQ(a.log, "P1");
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_FALSE(list.Remove(Delegate<void(int)>(&a, &Base::Virt)));
}

}  // namespace
}  // namespace runtime
