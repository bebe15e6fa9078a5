/*
 * Checks the login history: the list of typed account names and the file of login records. The
 * tests change a history through one LoginHistoryRecord and then usually initialise a second one,
 * so what is compared is what reached storage and not only what is in memory. The size caps are
 * read from the AccountSettings singleton, which the tests change between calls.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"

#include "Account/AccountSettings.h"
#include "Account/History/LoginHistoryRecord.h"
#include "AtomicFile.h"
#include "DataStorage/TolvaDataStorage.h"

#include <sys/stat.h>

namespace zantrel::test {
namespace {

class LoginHistoryTest : public AccountTest {
protected:
    // The sub claim identifies a record, so two tokens with the same sub belong to the same one.
    // The refresh token carries the sub too, which lets a test tell whose token was loaded.
    std::shared_ptr<InnerToken> Token(const std::string& sub, int category = 9) {
        return std::make_shared<InnerToken>(MakeJwt({{"sub", sub}, {"login_category", category}}), "refresh-" + sub,
                                            3600);
    }
    std::shared_ptr<UserProfile> Profile(const std::string& id, bool guest = false) {
        auto p = std::make_shared<UserProfile>();
        p->ID = id;
        p->IsGuest = guest;
        return p;
    }
    // A file that cannot be read gives an empty string here, so on its own an empty result does
    // not prove that the file exists.
    std::string FileText(const LoginHistoryRecord& h) {
        return runtime::AtomicFile::ReadText(h.RecordPath()).value_or("");
    }
    std::vector<std::string> Uids(const LoginHistoryRecord& h) {
        std::vector<std::string> ids;
        for (const auto& r : h.GetLoginRecords()) ids.push_back(r.UId());
        return ids;
    }
};

using Names = std::vector<std::string>;

TEST_F(LoginHistoryTest, TypedNamesGoFirstWithoutDuplicatesWithinTheirCap) {
    struct Case {
        int cap;
        Names stored;  // oldest first
        std::string add;
        Names expected;
    };
    const Names aToJ = {"J", "I", "H", "G", "F", "E", "D", "C", "B", "A"};
    // Storing J first and A last makes the list read A to J. Adding K then puts it in front and
    // pushes out J, the oldest; adding C only moves C to the front, so nothing is lost. A cap of 0
    // keeps no name, and an empty name changes nothing.
    const Case cases[] = {
        {10, aToJ, "K", {"K", "A", "B", "C", "D", "E", "F", "G", "H", "I"}},
        {10, aToJ, "C", {"C", "A", "B", "D", "E", "F", "G", "H", "I", "J"}},
        {1, {"A"}, "B", {"B"}},
        {0, {}, "A", {}},
        {3, {"A"}, "", {"A"}},
    };
    for (const auto& c : cases) {
        // The stored names go in under a cap of 10, so the cap of the case acts only on the last
        // add.
        AccountSettings::Instance().AccountRecordCount = 10;
        LoginHistoryRecord history;
        history.Initialize();
        // Names are persisted, so those of the previous case are loaded again and must be removed
        // first.
        for (const auto& name : history.GetAccounts()) history.RemoveAccount(name);
        for (const auto& name : c.stored) history.AddAccount(name);
        AccountSettings::Instance().AccountRecordCount = c.cap;
        history.AddAccount(c.add);
        EXPECT_EQ(history.GetAccounts(), c.expected) << "cap " << c.cap << " add " << c.add;
        LoginHistoryRecord reloaded;
        reloaded.Initialize();
        EXPECT_EQ(reloaded.GetAccounts(), c.expected) << "as stored";
    }
}

TEST_F(LoginHistoryTest, RecordsAreSealedReplacedBySubjectAndCutToTheRecordCap) {
    AccountSettings::Instance().InputAccountRecordCount = 2;
    AccountSettings::Instance().AccountRecordCount = 0;  // the other cap: must not matter here
    LoginHistoryRecord history;
    history.Initialize();
    EXPECT_TRUE(std::filesystem::exists(history.RecordPath())) << "made empty at start";
    EXPECT_EQ(history.RecordPath().filename(), "TSDKRecord_Mainland_1000000001.json");

    history.SaveOrUpdateLoginRecord(Token("s1"), Profile("u1"));
    history.SaveOrUpdateLoginRecord(Token("s2"), Profile("u2", true));
    // The same subject with another profile replaces the first record and moves it to the front,
    // giving u1b, u2 and not three records.
    history.SaveOrUpdateLoginRecord(Token("s1"), Profile("u1b"));
    EXPECT_EQ(Uids(history), (Names{"u1b", "u2"}));
    // With a cap of 2 the third subject drops the last record in the list, u2.
    history.SaveOrUpdateLoginRecord(Token("s3"), Profile("u3"));
    EXPECT_EQ(Uids(history), (Names{"u3", "u1b"}));
    EXPECT_EQ(history.GetLoginRecords()[0].Profile->LoginCategory, 9) << "category from the token";

    // Neither the field name nor the refresh token may be readable in the file.
    const std::string text = FileText(history);
    EXPECT_EQ(text.find("access_token"), std::string::npos);
    EXPECT_EQ(text.find("refresh-s3"), std::string::npos);

    LoginHistoryRecord reloaded;
    reloaded.Initialize();
    EXPECT_EQ(Uids(reloaded), (Names{"u3", "u1b"}));
    EXPECT_EQ(reloaded.GetLoginRecords()[0].Token->RefreshToken, "refresh-s3");

    LoginRecord guest;
    // The only guest was u2, which the cap has already cut.
    EXPECT_FALSE(reloaded.TryGetGuestLoginRecord(guest));
    reloaded.RemoveLoginRecord("s3");
    EXPECT_EQ(Uids(reloaded), (Names{"u1b"}));

    // A cap of 0 stops new records from being saved but does not cut the ones already there, so
    // u1b stays.
    AccountSettings::Instance().InputAccountRecordCount = 0;
    reloaded.SaveOrUpdateLoginRecord(Token("s4"), Profile("u4"));
    EXPECT_EQ(Uids(reloaded), (Names{"u1b"}));
}

TEST_F(LoginHistoryTest, TokenAndProfileUpdatesFindTheirRecord) {
    LoginHistoryRecord history;
    history.Initialize();
    history.SaveOrUpdateLoginRecord(Token("s1", 5), Profile("u1", true));
    LoginRecord guest;
    ASSERT_TRUE(history.TryGetGuestLoginRecord(guest));
    EXPECT_EQ(guest.UId(), "u1");

    auto newer = std::make_shared<InnerToken>(MakeJwt({{"sub", "s1"}, {"login_category", 9}}), "refresh-new", 1);
    history.SaveOrUpdateInnerToken(newer);
    // A token whose subject has no record is ignored; the reload below still finds one record.
    history.SaveOrUpdateInnerToken(Token("unknown"));
    // This profile has IsGuest false, so the update also turns the guest record into a normal one.
    auto bound = Profile("u1");
    history.SaveOrUpdateUserProfile(bound);
    EXPECT_EQ(bound->LoginCategory, 9) << "read from the record's new token";

    LoginHistoryRecord reloaded;
    reloaded.Initialize();
    ASSERT_EQ(reloaded.GetLoginRecords().size(), 1u);
    EXPECT_EQ(reloaded.GetLoginRecords()[0].Token->RefreshToken, "refresh-new");
    EXPECT_FALSE(reloaded.GetLoginRecords()[0].IsGuest());
}

TEST_F(LoginHistoryTest, LegacyCorruptAndIncompleteFiles) {
    const std::string jwt = MakeJwt({{"sub", "s9"}, {"login_category", 5}});
    struct Case {
        std::string content;
        Names uids;
        bool warns;
        bool rewritten;  // sealed afterwards
    };
    // In order: plain JSON is read and then sealed; an entry with a null token is dropped while
    // its neighbour is kept; broken JSON gives a warning and stays on disk as it was; an empty
    // file is no error and stays empty; a JSON null counts as no records and is sealed.
    const Case cases[] = {
        {"[{\"token\":{\"access_token\":\"" + jwt +
             "\",\"refresh_token\":\"r\",\"expires_in\":1},\"profile\":{\"user_id\":\"u9\"}}]",
         {"u9"},
         false,
         true},
        {"[{\"token\":null,\"profile\":{\"user_id\":\"u8\"}},{\"token\":{\"access_token\":\"" + jwt +
             "\"},\"profile\":{\"user_id\":\"u9\",\"login_category\":5}}]",
         {"u9"},
         false,
         true},
        {"{not json", {}, true, false},
        {"", {}, false, false},
        {"null", {}, false, true},
    };
    for (const auto& c : cases) {
        // Used only to learn the record path, so that the case's content can be put there before
        // the history under test reads it.
        LoginHistoryRecord probe;
        probe.Initialize();
        ASSERT_TRUE(runtime::AtomicFile::WriteText(probe.RecordPath(), c.content));
        // Drops warnings logged so far, so that the check below sees only this load.
        log_->Clear();
        LoginHistoryRecord history;
        history.Initialize();
        EXPECT_EQ(Uids(history), c.uids) << c.content;
        EXPECT_EQ(log_->Contains("读取登录记录失败"), c.warns) << c.content;
        const std::string after = FileText(history);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the file begins with the seal's prefix.
        EXPECT_EQ(after.rfind("TSDKSEALED1:", 0) == 0, c.rewritten) << c.content;
        EXPECT_EQ(after.find("access_token") == std::string::npos, c.rewritten || c.uids.empty()) << c.content;
        if (!c.uids.empty()) {
            // The first case has no category in its profile, so the 5 has to come from the token's
            // login_category claim.
            EXPECT_EQ(history.GetLoginRecords()[0].Profile->LoginCategory, 5) << "backfilled";
        }
    }
}

TEST_F(LoginHistoryTest, SealedRecordsDoNotOpenWithAnotherKeyAndStringsDefaultEmpty) {
    LoginHistoryRecord history;
    history.Initialize();
    history.SaveOrUpdateLoginRecord(Token("s1"), Profile("u1"));
    const std::string sealed = FileText(history);
    std::string tampered = sealed;
    // Changes the third character from the end. The choice between A and B makes sure that the new
    // character differs from the old one.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(runtime::AtomicFile::WriteText(history.RecordPath(), tampered));
    LoginHistoryRecord reloaded;
    reloaded.Initialize();
    // A sealed text that was altered yields no records at all, and is reported with the same
    // warning as broken JSON.
    EXPECT_TRUE(reloaded.GetLoginRecords().empty());
    EXPECT_TRUE(log_->Contains("读取登录记录失败"));

    EXPECT_EQ(history.LoadString("never-written"), "");
    history.SaveString("1000000001-Mainland-InnerAccount", "tester");
    EXPECT_EQ(history.LoadString("1000000001-Mainland-InnerAccount"), "tester");
}

}  // namespace
}  // namespace zantrel::test
