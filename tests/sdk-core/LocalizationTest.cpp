#include "SdkCoreTest.h"

#include "FakePlatformInfo.h"

#include "Localization/InternalLocalization.h"
#include "Localization/TolvaCSV.h"
#include "LogCapture.h"
#include "Logger/Logger.h"
#include "ModuleRegister/ModuleRegister.h"

namespace zantrel::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(TolvaCsvTest, QuotingAndLineRules) {
    struct Case {
        const char* name;
        const char* text;
        Rows rows;
    };
    const Case cases[] = {
        {"quoted separator, doubled quotes, backslash-n", "id,\"a,\"\"b\"\"\\nc\"\n", {{"id", "a,\"b\"\nc"}}},
        {"backslash-quote", "\"say \\\"hi\\\"\",x", {{"say \"hi\"", "x"}}},
        {"line break inside quotes is kept", "\"line1\r\nline2\",z", {{"line1\r\nline2", "z"}}},
        {"empty quoted cell and empty plain cell", "\"\",,b", {{"", "", "b"}}},
        {"CRLF, blank lines and a final empty cell", "a,b\r\n\r\n\nc,\n", {{"a", "b"}, {"c"}}},
        {"no final line break", "k,v", {{"k", "v"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TolvaCSV::LoadText(c.text, ','), c.rows);
    }
}

class LocalizationTest : public SdkCoreTest {
protected:
    void SetUp() override {
        SdkCoreTest::SetUp();
        Logger::SetEnable(true);  // load problems are warnings
        info = std::make_shared<FakePlatformInfo>();
        ModuleRegister::Service().Register(info);
        localization = InternalLocalization::Service();
        localization->Setup();
    }
    std::shared_ptr<FakePlatformInfo> info;
    std::shared_ptr<InternalLocalization> localization;
};

TEST_F(LocalizationTest, HeaderCellsAreTrimmedAndLowerCased) {
    localization->LoadStringsFromText("t", "  IDENTIFIER , ZH ,En\nlogin_title,登录,Login\n");
    info->language = SystemLanguage::Chinese;
    EXPECT_EQ(localization->GetLocalizedString("login_title"), "登录");
    info->language = SystemLanguage::English;
    EXPECT_EQ(localization->GetLocalizedString("login_title"), "Login");
    info->language = SystemLanguage::ChineseTraditional;
    EXPECT_EQ(localization->CurrentLanguageCode(), "zh-hant");
    EXPECT_EQ(localization->GetLocalizedString("login_title"), "login_title");
}

TEST_F(LocalizationTest, QuotedTextsLoadAndLaterFilesWin) {
    localization->LoadStringsFromText("a", "identifier,en\ngreet,\"Hello, \"\"you\"\"\\nbye\"\n");
    EXPECT_EQ(localization->GetLocalizedString("greet"), "Hello, \"you\"\nbye");
    localization->LoadStringsFromText("b", "Identifier,en\ngreet,Hi\n");
    EXPECT_EQ(localization->GetLocalizedString("greet"), "Hi");
}

TEST_F(LocalizationTest, MalformedTablesWarnAndKeepWhatWasLoaded) {
    localization->LoadStringsFromText("only-header", "Identifier,en\n");
    EXPECT_TRUE(log_->Contains("本地化文件 only-header 解析失败，请检查文件格式"));
    localization->LoadStringsFromText("no-id", "key,en\nx,y\n");
    EXPECT_TRUE(log_->Contains("缺少 Identifier 列"));
    localization->LoadStringsFromText("wide", "Identifier,en\nkept,K\ntoo,many,cells\nlost,L\n");
    EXPECT_TRUE(log_->Contains("本地化文件 wide 解析失败", engine::LogType::Error));
    EXPECT_EQ(localization->GetLocalizedString("kept"), "K");
    EXPECT_EQ(localization->GetLocalizedString("lost"), "lost");
}

TEST_F(LocalizationTest, ShippedAccountTableLoadsFromResources) {
    localization->LoadStringsFromResources("account_ui_i18n.csv");
    info->language = SystemLanguage::Chinese;
    EXPECT_EQ(localization->GetLocalizedString("account.login.tips.phone.empty"), "请输入手机号");
    info->language = SystemLanguage::English;
    EXPECT_EQ(localization->GetLocalizedString("account.login.tips.password.length.require"),
              "The password must have at least 8 characters");
    // Every key the account screens and services use has a text in each shipped language.
    const char* keys[] = {"account.login.tips.phone.empty",
                          "account.login.tips.phone.invalid",
                          "account.login.tips.email.empty",
                          "account.login.tips.email.invalid",
                          "account.login.tips.password.empty",
                          "account.login.tips.password.length.require",
                          "account.page.login.code.title",
                          "account.login.sending.code.title",
                          "account.page.block.hours",
                          "account.page.block.forever",
                          "message.account.delete.tips.afterlogin",
                          "account.message.account.expired",
                          "account.message.code.send.succeeded",
                          "account.message.code.send.failed"};
    for (SystemLanguage language :
         {SystemLanguage::Chinese, SystemLanguage::ChineseTraditional, SystemLanguage::English}) {
        info->language = language;
        for (const char* key : keys) {
            const std::string text = localization->GetLocalizedString(key);
            EXPECT_FALSE(text.empty() || text == key) << key << " in " << static_cast<int>(language);
        }
    }
    info->language = SystemLanguage::ChineseTraditional;
    EXPECT_EQ(localization->GetLocalizedString("account.page.block.hours"), "您的帳號已被封禁，解封時間：{0}");
    localization->LoadStringsFromResources("missing_table");
    EXPECT_TRUE(log_->Contains("本地化文件不存在，请检查语言文件 missing_table"));
}

}  // namespace
}  // namespace zantrel::test
