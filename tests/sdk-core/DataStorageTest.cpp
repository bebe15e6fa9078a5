/*
 * Tests the storage module against the store it writes to. Values go in through the module and are
 * checked as raw text in the platform store, or are planted there and read through the module.
 * This shows the stored form, which readings fall back to the default, that values survive a reset
 * of the SDK, and how a damaged key file is handled.
 */
#include "SdkCoreTest.h"

#include "DataStorage/TolvaDataStorage.h"
#include "EncryptedStore.h"
#include "Logger/Logger.h"

#include <fstream>
#include <functional>
#include <vector>

namespace zantrel::test {
namespace {

// The storage module over the real platform kit: the Android store stand-in under
// "<persistentDataPath>/NativeSdk", read behind the module's back to see the stored texts.
class DataStorageTest : public SdkCoreTest {
protected:
    std::filesystem::path StoreFolder() const { return dataFolder_ / "NativeSdk"; }
    // Opens the store by its folder and not through the module, so a mistake that the module makes
    // both in writing and in reading would still show up.
    std::shared_ptr<android::EncryptedStore> PlatformStore() const {
        return android::EncryptedStore::ForFolder(StoreFolder());
    }

    // Taken when the fixture is built. After ResetSdk a test has to ask Service() again instead of
    // using this pointer.
    std::shared_ptr<TolvaDataStorage> storage_ = TolvaDataStorage::Service();
};

TEST_F(DataStorageTest, EachValueIsKeptAsItsCompactJsonUnderExactlyTheKey) {
    // Each case reads back with a default that differs from its value, such as 0 for a stored 3,
    // so a lost value cannot pass as a correct one. The object case puts "token" before "expires",
    // which sorting by name would turn round.
    const struct {
        const char* name;
        const char* key;
        std::function<void(IRegisterDataStorage&, const std::string&)> set;
        const char* stored;
        std::function<bool(IRegisterDataStorage&, const std::string&)> readsBack;
    } cases[] = {
        {"text keeps its quotes", "k", [](auto& s, auto& k) { s.Set(k, std::string("abc")); }, R"("abc")",
         [](auto& s, auto& k) { return s.Get(k, std::string("default")) == "abc"; }},
        {"non-ASCII text unescaped", "k", [](auto& s, auto& k) { s.Set(k, std::string("账号 ✓")); }, R"("账号 ✓")",
         [](auto& s, auto& k) { return s.Get(k, std::string()) == "账号 ✓"; }},
        {"boolean read mark", "1-1700000000", [](auto& s, auto& k) { s.Set(k, true); }, "true",
         [](auto& s, auto& k) { return s.Get(k, false); }},
        {"integer", "iap.selected.type", [](auto& s, auto& k) { s.Set(k, 3); }, "3",
         [](auto& s, auto& k) { return s.Get(k, 0) == 3; }},
        {"number", "k", [](auto& s, auto& k) { s.Set(k, 1.5); }, "1.5",
         [](auto& s, auto& k) { return s.Get(k, 0.0) == 1.5; }},
        {"list", "names",
         [](auto& s, auto& k) {
             s.Set(k, std::vector<std::string>{"a", "b"});
         },
         R"(["a","b"])",
         [](auto& s, auto& k) {
             return s.Get(k, std::vector<std::string>{}) == std::vector<std::string>{"a", "b"};
         }},
        {"object in its own member order", "app-1-Mainland-InnerToken",
         [](auto& s, auto& k) {
             s.Set(k, runtime::Json{{"token", "t"}, {"expires", 10}});
         },
         R"({"token":"t","expires":10})",
         [](auto& s, auto& k) {
             return s.Get(k, runtime::Json()) == runtime::Json{{"token", "t"}, {"expires", 10}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = c.key;
        c.set(*storage_, key);
        EXPECT_EQ(PlatformStore()->Get(key), std::optional<std::string>(c.stored));
        EXPECT_TRUE(storage_->HasKey(key));
        EXPECT_TRUE(c.readsBack(*storage_, key));
        // Several cases share the key "k", so each one removes its value and proves it gone from
        // the module and the store before the next begins.
        storage_->DeleteKey(key);
        EXPECT_FALSE(storage_->HasKey(key));
        EXPECT_FALSE(PlatformStore()->Has(key));
    }
}

TEST_F(DataStorageTest, AnythingUnusableReadsAsTheDefault) {
    // Plants the texts directly in the store, since the module itself writes JSON and would not
    // produce the empty or broken ones.
    PlatformStore()->Set("text", R"("abc")");
    PlatformStore()->Set("empty", "");
    PlatformStore()->Set("broken", "{not json");
    PlatformStore()->Set("null", "null");
    EXPECT_EQ(storage_->Get("absent", 7), 7);
    EXPECT_EQ(storage_->Get("text", 7), 7) << "JSON text that is not a number";
    EXPECT_EQ(storage_->Get("empty", std::string("d")), "d");
    EXPECT_EQ(storage_->Get("broken", std::string("d")), "d");
    EXPECT_EQ(storage_->Get("null", std::string("d")), "d");
    // The same entry that gave the default as a number is still there and reads correctly as text,
    // so a failed reading does not remove it.
    EXPECT_EQ(storage_->Get("text", std::string("any")), "abc");
    EXPECT_TRUE(storage_->HasKey("empty")) << "present, though it reads as the default";
}

TEST_F(DataStorageTest, ValuesOutliveTheSdk) {
    storage_->Set("app-1-Mainland-InnerToken", runtime::Json{{"token", "t-1"}});
    ResetSdk();
    // Asks for the service again after the reset, so the value must come from what was stored and
    // not from the old instance.
    EXPECT_EQ(TolvaDataStorage::Service()->Get("app-1-Mainland-InnerToken", runtime::Json())["token"], "t-1");
    EXPECT_TRUE(std::filesystem::exists(StoreFolder() / android::EncryptedStore::kKeyFile));
}

TEST_F(DataStorageTest, APlatformFailureIsLoggedOnWriteAndSilentOnRead) {
    Logger::SetEnable(true);
    std::filesystem::create_directories(StoreFolder());
    // The folder has to exist first because an ofstream does not create one. The temporary stream
    // closes at the end of the statement, so the malformed key file is complete before the store
    // is used.
    std::ofstream(StoreFolder() / android::EncryptedStore::kKeyFile, std::ios::binary) << "short";

    storage_->Set("k", std::string("v"));
    EXPECT_TRUE(log_->Contains("存储失败 - EncryptedStore: key file is malformed", engine::LogType::Error));
    // Removes the message from the failed write; otherwise the check that reading logs nothing
    // would find it.
    log_->Clear();
    EXPECT_EQ(storage_->Get("k", std::string("d")), "d");
    EXPECT_FALSE(log_->Contains("存储失败"));
    // With an unusable store the key counts as absent, and deleting it must not throw.
    EXPECT_FALSE(storage_->HasKey("k"));
    EXPECT_NO_THROW(storage_->DeleteKey("k"));
}

}  // namespace
}  // namespace zantrel::test
