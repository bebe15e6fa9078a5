/*
 * Plays through the bind, login, register, real-name, mini-game and extra-info screens and checks
 * what each shows, which toast it raises and which handler call it makes. In the form tables a bad
 * input must give a toast and no action, a good one the action and no toast, so one of the two
 * expectations is left empty. Target, server settings, extras and the signed-in account are put
 * into the shared configuration or the module register before a UI opens. The recording handlers
 * never answer by themselves; tests call the kept callbacks. Frames run after closing so that the
 * old objects can go.
 */
#include "ScreensFixture.h"

#include "Account/Models/AccountModels.h"
#include "Account/UI/Screens/SDKUIAccountViews.h"
#include "Account/UI/Screens/SDKUIBindViews.h"
#include "Account/UI/Screens/SDKUIInputWidgets.h"
#include "Account/UI/Screens/LegacyLoginLoaders.h"
#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/UI/Screens/SDKUIStatusViews.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "UI/Toggle.h"
#include "Configuration/AppServerConfig.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/ITolvaModule.h"
#include "ModuleRegister/ModuleRegister.h"
#include "UI/Button.h"
#include "UI/InputField.h"

#include <algorithm>

namespace zantrel::test {
namespace {

// Writes down each bind call and keeps the callbacks, so the test chooses when a code is sent or a
// bind fails. The view gets only the handler's address, so the handler is declared before the
// BindViewUI and outlives it.
class RecordingBindHandler final : public IBindViewUIHandler {
public:
    bool IsForedBindPhone() const override { return fored; }
    void CloseUI() override { calls.push_back("CloseUI"); }
    void ForedBindAccountWithPhone(const std::string& p, const std::string& c) override {
        calls.push_back("ForedBindAccountWithPhone " + p + " " + c);
    }
    // Unlike the call above, this one brings a failure callback. It is kept so that a test can
    // refuse a code while the form is open, or answer after it has closed.
    void NewForedBindAccountWithPhone(const std::string& p, const std::string& c,
                                      std::function<void(const ServiceError&)> f) override {
        calls.push_back("NewForedBindAccountWithPhone " + p + " " + c);
        onFailure = std::move(f);
    }
    // The token's value is part of the record, which shows whose token the form used: "tok" is the
    // one that SignedIn hands out.
    void BindAccountWithPhone(const InnerToken& t, const std::string& p, const std::string& c) override {
        calls.push_back("BindAccountWithPhone " + t.Value + " " + p + " " + c);
    }
    void BindAccountWithEmail(const InnerToken& t, const std::string& e, const std::string&,
                              const std::string& c) override {
        calls.push_back("BindAccountWithEmail " + t.Value + " " + e + " " + c);
    }
    // The action is written as its number, so the forced form's request reads
    // "SendVerificationCode 13800138000 18".
    void SendVerificationCode(const std::string& a, CodeCategory, CodeAction action,
                              std::function<void(SendCodeStatus)> s) override {
        calls.push_back("SendVerificationCode " + a + " " + std::to_string(static_cast<int>(action)));
        sms = std::move(s);
    }
    // Set to true before the forced form opens; the ordinary bind tests leave it false.
    bool fored = false;
    std::vector<std::string> calls;
    std::function<void(SendCodeStatus)> sms;
    std::function<void(const ServiceError&)> onFailure;
};

// The signed-in account as the other modules see it.
class SignedIn final : public ITolvaModule, public IRegisterAccountService {
    struct Token final : IModelInnerToken {
        std::string Value() const override { return "tok"; }
        std::string RefreshValue() const override { return "ref"; }
    };
    struct Profile final : IModelProfile {
        explicit Profile(bool g) : guest(g) {}
        std::string UserID() const override { return "u"; }
        std::string UserName() const override { return "n"; }
        std::string LoginOptionName() const override { return "Email"; }
        bool IsGuest() const override { return guest; }
        bool guest;
    };

public:
    explicit SignedIn(bool guest) : guest_(guest) {}
    // The register keeps the account under this name, and the tests pass the same name to
    // UnRegister.
    std::string Identifier() const override { return ServiceIdentifier::AccountService; }
    std::int32_t Level() const override { return 700; }
    void Setup() override {}
    // Both getters hand out the same event, so raising it would reach the login and the logout
    // listeners alike.
    runtime::Event<>& OnLoginEvent() override { return event_; }
    runtime::Event<>& OnLogoutEvent() override { return event_; }
    std::shared_ptr<const IModelInnerToken> InnerToken() const override { return std::make_shared<Token>(); }
    // Within this class the function Profile hides the nested type of the same name, so "struct"
    // is needed to name the type.
    std::shared_ptr<const IModelProfile> Profile() const override { return std::make_shared<struct Profile>(guest_); }
    // Never calls its callback, so a form that waited for a refreshed token would wait for good.
    void RefreshInnerToken(ResultCallable<>) override {}
    runtime::Json ExtraData() const override { return runtime::Json::object(); }

private:
    bool guest_;
    runtime::Event<> event_;
};

// The account screens with their toasts recorded (the texts are the localization keys here: no
// localization module is registered).
class FormsTest : public ScreensTest {
protected:
    // The presenter keeps only the text of a toast and drops its duration and style. It is set
    // after the base set-up has run.
    void SetUp() override {
        ScreensTest::SetUp();
        ToastUI::SetPresenter([this](const std::string& message, float, ToastStyle) { toasts_.push_back(message); });
    }
    // An empty text means that no toast was raised, which is what the table rows with a successful
    // call expect.
    std::string LastToast() const { return toasts_.empty() ? "" : toasts_.back(); }
    // Also false when the object is missing or has no button, so a false result alone does not
    // prove that a visible button is disabled.
    static bool Interactable(const std::string& path) {
        auto go = engine::GameObject::Find(path);
        auto button = go ? go->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable();
    }
    static std::string FieldText(const std::string& path) {
        auto go = engine::GameObject::Find(path);
        auto field = go ? go->GetComponent<engine::InputField>() : nullptr;
        return field ? field->text() : "<none>";
    }
    // Lets 30 * 0.1 = 3 seconds pass, so that the toast of one step is over before the next step
    // raises its own.
    void Settle() { player_->RunFrames(30, 0.1); }
    std::vector<std::string> toasts_;
};

constexpr const char* B = "TolvaBindView/";

// Follows one forced bind from the number page to the code page, through a refused code, back to
// the number and past closing. Each step builds on the state left by the one before, so the order
// matters.
TEST_F(FormsTest, ForcedBindMasksTheNumberCountsDownAndBindsAtTheSixthDigit) {
    RecordingBindHandler handler;
    handler.fored = true;
    BindViewUI ui(&handler);
    ASSERT_TRUE(ui.OpenForedPhoneUI());
    player_->RunFrames(2);
    const std::string p1 = std::string(B) + "newBindPhoneView/", p2 = std::string(B) + "newSendCodeView/";
    EXPECT_TRUE(Shown(std::string(B) + "newBindPhoneView"));
    EXPECT_FALSE(Shown(std::string(B) + "oldBindView"));

    // Both rows use the same field: first it is empty, then it holds 10 digits. The "0" typed
    // after the loop is added to those ten and completes the 11 digits that the form accepts.
    struct Next {
        std::string typed, toast;
    } nexts[] = {{"", "请填写手机号"}, {"1380013800", "请正确填写手机号"}};
    for (const auto& n : nexts) {
        if (!n.typed.empty()) TypeAt(p1 + "phoneInputField", n.typed);
        Click(p1 + "nextButton");
        EXPECT_EQ(TextAt("TolvaUIToast/Panel/Label"), n.toast);
        EXPECT_TRUE(Shown("TolvaUIToast/Panel/WarningIcon"));
        Settle();
    }
    TypeAt(p1 + "phoneInputField", "0");
    Click(p1 + "nextButton");
    ASSERT_TRUE(Shown(std::string(B) + "newSendCodeView"));
    // The first three and the last two digits stay readable and the six between them become stars:
    // 3 + 6 + 2 = 11 characters.
    EXPECT_EQ(TextAt(p2 + "contentText"), "请输入短信验证码验证身份138******00");

    const std::string send = p2 + "sendCodeBtn", label = p2 + "sendCodeBtn/Label";
    Click(send);
    ASSERT_EQ(handler.calls.back(), "SendVerificationCode 13800138000 18");
    // The click only asks for a code. The label and the button follow the status reported here,
    // and it is Finished, not the click, that starts the 60 seconds.
    handler.sms(SendCodeStatus::Sending);
    EXPECT_EQ(TextAt(label), "发送中...");
    EXPECT_FALSE(Interactable(send));
    handler.sms(SendCodeStatus::Finished);
    EXPECT_EQ(TextAt(label), "60 秒后可重新发送验证码");
    // Frames of one second each: after 59 of them 60 - 59 = 1 second is left, and one more brings
    // back the normal label and enables the button.
    player_->RunFrames(59, 1.0);
    EXPECT_EQ(TextAt(label), "1 秒后可重新发送验证码");
    player_->RunFrames(1, 1.0);
    EXPECT_EQ(TextAt(label), "获取验证码");
    EXPECT_TRUE(Interactable(send));
    // Starts a second count-down and lets 100 seconds pass in one frame without focus. Counting
    // one second for each frame would still show 59; the form has to use the time that really
    // passed and stop at the end instead of going below zero.
    handler.sms(SendCodeStatus::Finished);
    player_->SetFocus(false);
    player_->RunFrames(1, 100.0);
    player_->SetFocus(true);
    EXPECT_EQ(TextAt(label), "获取验证码") << "a hundred seconds away end the count-down";

    // The boxes are numbered from 0, so five digits fill box0 to box4 and leave box5 empty.
    TypeAt(p2 + "mainInputField", "12345");
    EXPECT_EQ(TextAt(p2 + "boxes/box4/Label"), "5");
    EXPECT_EQ(TextAt(p2 + "boxes/box5/Label"), "");
    // Counts the calls that start with "New" instead of testing for an empty list, because the
    // request for the code is already recorded.
    EXPECT_EQ(std::count_if(handler.calls.begin(), handler.calls.end(),
                            [](const std::string& c) { return c.starts_with("New"); }),
              0);
    // Added to 12345 this would make seven characters; the field drops the 7. Reaching the sixth
    // digit starts the bind without any button, and the send button is blocked until the answer
    // comes.
    TypeAt(p2 + "mainInputField", "67");
    EXPECT_EQ(FieldText(p2 + "mainInputField"), "123456") << "the code field takes six characters";
    EXPECT_EQ(handler.calls.back(), "NewForedBindAccountWithPhone 13800138000 123456");
    EXPECT_FALSE(Interactable(send));
    // A refusal shows the warning and frees the send button. The backspace that follows removes
    // the 6, which empties box5 and hides the warning, so the user can correct the code in place.
    handler.onFailure(ServiceError(40001, "验证码错误"));
    EXPECT_TRUE(Shown(p2 + "warnText"));
    EXPECT_TRUE(Interactable(send));
    TypeAt(p2 + "mainInputField", "\b");
    EXPECT_FALSE(Shown(p2 + "warnText"));
    EXPECT_EQ(TextAt(p2 + "boxes/box5/Label"), "");

    // Going back keeps the number that was entered.
    Click(p2 + "backButton");
    EXPECT_TRUE(Shown(std::string(B) + "newBindPhoneView"));
    EXPECT_EQ(FieldText(p1 + "phoneInputField"), "13800138000");

    // Handler and test keep these callbacks while Close() and two frames remove the form. Both are
    // then called, so they have to cope with a view that no longer exists.
    auto late = handler.onFailure;
    ui.Close();
    player_->RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("TolvaBindView"));
    late(ServiceError(1, "late"));  // an answer after close touches nothing
    handler.sms(SendCodeStatus::Finished);
}

// Fills the form of one target, presses bind and expects either a toast or a call. Each failing
// row has just one fault, so the expected toast does not depend on the order in which the form
// checks its fields. Keep that when adding rows.
TEST_F(FormsTest, OrdinaryBindFormChecksTheInputAndBindsWithTheCurrentToken) {
    // The mainland form shows no password field, so its rows leave the password empty. Overseas
    // the limit lies at eight characters: 1234567 is refused and 12345678 passes.
    struct Case {
        ServiceTarget target;
        bool signedIn;
        std::string account, password, code;
        std::string toast;  // or the call below
        std::string call;
    } cases[] = {
        {ServiceTarget::Mainland, true, "", "", "1", "account.login.tips.phone.empty", ""},
        {ServiceTarget::Mainland, true, "1380013800", "", "1", "account.login.tips.phone.invalid", ""},
        {ServiceTarget::Mainland, true, "13800138000", "", "", "account.page.login.code.title", ""},
        {ServiceTarget::Mainland, true, "13800138000", "", "1234", "", "BindAccountWithPhone tok 13800138000 1234"},
        {ServiceTarget::Mainland, false, "13800138000", "", "1234", "当前未登录，无法绑定账号", ""},
        {ServiceTarget::Overseas, true, "", "12345678", "1", "account.login.tips.email.empty", ""},
        {ServiceTarget::Overseas, true, "ab.cd", "12345678", "1", "account.login.tips.email.invalid", ""},
        {ServiceTarget::Overseas, true, "ab@cd.cn", "", "1", "account.login.tips.password.empty", ""},
        {ServiceTarget::Overseas, true, "ab@cd.cn", "1234567", "1", "account.login.tips.password.length.require", ""},
        {ServiceTarget::Overseas, true, "ab@cd.cn", "12345678", "1", "", "BindAccountWithEmail tok ab@cd.cn 1"},
    };
    for (const auto& c : cases) {
        config_->target = c.target;
        const bool overseas = c.target == ServiceTarget::Overseas;
        auto signedIn = std::make_shared<SignedIn>(false);
        // When this is skipped, no account service can be found. The form must report that nobody
        // is signed in and must not call the handler without a token.
        if (c.signedIn) ModuleRegister::Service().Register(signedIn);
        RecordingBindHandler handler;
        BindViewUI ui(&handler);
        overseas ? ui.OpenEmailUI() : ui.OpenPhoneUI();
        player_->RunFrames(2);
        const std::string form = std::string(B) + "oldBindView/";
        EXPECT_TRUE(Shown(form + "closeButton"));
        EXPECT_EQ(Shown(form + "pwdInputField"), overseas);
        if (!c.account.empty()) TypeAt(form + (overseas ? "emailInputField" : "phoneInputField"), c.account);
        if (!c.password.empty()) TypeAt(form + "pwdInputField", c.password);
        if (!c.code.empty()) TypeAt(form + "codeInputField", c.code);
        // Cleared right before the click, so that only a toast raised by the click itself is
        // compared.
        toasts_.clear();
        Click(form + "bindButton");
        EXPECT_EQ(LastToast(), c.toast) << c.account << " " << c.password;
        EXPECT_EQ(handler.calls.empty() ? "" : handler.calls.back(), c.call) << c.account << " " << c.password;
        // The button only reports the wish to close. The view is taken down by the ui.Close() that
        // follows, which is the owner's part.
        Click(form + "closeButton");
        EXPECT_EQ(handler.calls.back(), "CloseUI");
        ui.Close();
        player_->RunFrames(2);
        // Without this the row that is not signed in would still find the account of the row
        // before it and bind with its token.
        if (c.signedIn) ModuleRegister::Service().UnRegister(signedIn->Identifier());
    }
}

// The action depends on the target and, overseas, on the kind of account: a guest sends
// GuestBindEmail and any other account ConfirmEmail. The wrong action would ask for a code meant
// for another purpose.
TEST_F(FormsTest, BindFormSendsTheCodeActionOfTheAccountKind) {
    struct Case {
        ServiceTarget target;
        bool guest;
        std::string account;
        CodeAction action;
    } cases[] = {
        {ServiceTarget::Mainland, false, "13800138000", CodeAction::LoginBindAccount},
        {ServiceTarget::Overseas, true, "ab@cd.cn", CodeAction::GuestBindEmail},
        {ServiceTarget::Overseas, false, "ab@cd.cn", CodeAction::ConfirmEmail},
    };
    for (const auto& c : cases) {
        config_->target = c.target;
        auto signedIn = std::make_shared<SignedIn>(c.guest);
        ModuleRegister::Service().Register(signedIn);
        RecordingBindHandler handler;
        BindViewUI ui(&handler);
        c.target == ServiceTarget::Overseas ? ui.OpenEmailUI() : ui.OpenPhoneUI();
        player_->RunFrames(2);
        const std::string form = std::string(B) + "oldBindView/";
        TypeAt(form + (c.target == ServiceTarget::Overseas ? "emailInputField" : "phoneInputField"), c.account);
        Click(form + "sendCodeButton");
        ASSERT_FALSE(handler.calls.empty());
        EXPECT_EQ(handler.calls.back(),
                  "SendVerificationCode " + c.account + " " + std::to_string(static_cast<int>(c.action)));
        // This form counts down with the short label "60s", where the forced form uses a whole
        // sentence.
        handler.sms(SendCodeStatus::Finished);
        EXPECT_EQ(TextAt(form + "sendCodeButton/Label"), "60s");
        ui.Close();
        player_->RunFrames(2);
        // The next row registers another account under the same name with its own guest flag, so
        // this one has to leave first.
        ModuleRegister::Service().UnRegister(signedIn->Identifier());
    }
}

constexpr const char* A = "TolvaLoginView/EmailOrPhonePwdView/";

// Opens the page in password or code mode, fills the account and the secret of that mode, and
// presses login. The secret is the password in one mode and the code in the other, so it is typed
// into whichever field the mode shows.
TEST_F(FormsTest, AccountPageChecksEachModeBeforeLoggingIn) {
    struct Case {
        ServiceTarget target;
        bool password;
        std::string account, secret, toast, call;
    } cases[] = {
        {ServiceTarget::Mainland, true, "1380013800", "12345678", "account.login.tips.phone.invalid", ""},
        {ServiceTarget::Mainland, true, "", "12345678", "account.login.tips.phone.empty", ""},
        {ServiceTarget::Mainland, true, "abcdefghijk", "12345678", "",
         "LoginWithPassword abcdefghijk"},  // any 11 characters
        {ServiceTarget::Mainland, true, "13800138000", "1234567", "account.login.tips.password.length.require", ""},
        {ServiceTarget::Mainland, true, "13800138000", "", "account.login.tips.password.empty", ""},
        {ServiceTarget::Mainland, false, "13800138000", "", "account.page.login.code.title", ""},
        {ServiceTarget::Mainland, false, "13800138000", "1234", "", "LoginWithCode 13800138000 1234"},
        {ServiceTarget::Overseas, true, "", "12345678", "account.login.tips.email.empty", ""},
        {ServiceTarget::Overseas, true, "ab.cd", "12345678", "account.login.tips.email.invalid", ""},
        {ServiceTarget::Overseas, true, "ab@cd.cn", "12345678", "", "LoginWithPassword ab@cd.cn"},
    };
    for (const auto& c : cases) {
        config_->target = c.target;
        const bool overseas = c.target == ServiceTarget::Overseas;
        RecordingHandler handler;
        LoginUI ui(&handler);
        ui.JumpTo(c.password ? LoginUIPage::PwdLoginPage("") : LoginUIPage::CodeLoginPage());
        player_->RunFrames(2);
        EXPECT_EQ(Shown(std::string(A) + "pwdContainer"), c.password);
        EXPECT_EQ(Shown(std::string(A) + "verifyCodeContainer"), !c.password);
        EXPECT_EQ(Shown(std::string(A) + "emailInputField"), overseas);
        if (!c.account.empty()) TypeAt(std::string(A) + (overseas ? "emailInputField" : "phoneInputField"), c.account);
        if (!c.secret.empty())
            TypeAt(std::string(A) + (c.password ? "pwdContainer/pwdInputField" : "verifyCodeContainer/smsInputField"),
                   c.secret);
        toasts_.clear();
        Click(std::string(A) + "loginButton");
        EXPECT_EQ(LastToast(), c.toast) << c.account << " " << c.secret;
        // Opening the page has already recorded a PageChanged, so the list is not empty here. If
        // that is still the last entry, the click called no login.
        const std::string last = handler.calls.back();
        EXPECT_EQ(last.starts_with("PageChanged") ? "" : last, c.call) << c.account << " " << c.secret;
        ui.Close();
        player_->RunFrames(2);
    }
}

// One long visit to the password page: the history fills the field, is deleted row by row, and
// then a typed account is carried through other pages. The steps depend on each other.
TEST_F(FormsTest, AccountPageKeepsTheAccountAcrossPagesAndFillsItFromHistory) {
    RecordingHandler handler;
    handler.accounts = {"13800138000", "13900139000"};
    LoginUI ui(&handler);
    ui.JumpTo(LoginUIPage::PwdLoginPage(""));
    player_->RunFrames(2);
    const std::string account = std::string(A) + "phoneInputField";
    EXPECT_EQ(FieldText(account), "13800138000") << "the newest name at the first frame";
    ASSERT_TRUE(Shown(account + "/recordButton"));
    Click(account + "/recordButton");
    ASSERT_TRUE(Shown(std::string(A) + "recordScrollView"));
    auto list = engine::GameObject::Find(std::string(A) + "recordScrollView")->GetComponent<ZTInputRecordScrollView>();
    ASSERT_EQ(list->Entries().size(), 2u);
    EXPECT_EQ(list->Entries()[1]->Title(), "13900139000");
    // The history rows share the name RecordItem, and the path reaches the first of them, here
    // 13800138000. Choosing it fills the field and closes the list.
    Click(std::string(A) + "recordScrollView/Content/RecordItem/selectButton");
    EXPECT_EQ(FieldText(account), "13800138000");
    EXPECT_FALSE(Shown(std::string(A) + "recordScrollView"));

    // Removing every entry clears the field and hides the history button.
    Click(account + "/recordButton");
    // Both rounds click the same path: once the first row is removed, the remaining one answers to
    // it. The frame at the start of each round lets the list settle before the path is looked up
    // again.
    for (int i = 0; i < 2; ++i) {
        player_->RunFrames(1);
        Click(std::string(A) + "recordScrollView/Content/RecordItem/removeButton");
    }
    EXPECT_EQ(std::count_if(handler.calls.begin(), handler.calls.end(),
                            [](const std::string& c) { return c.starts_with("DeleteSelectedAccount"); }),
              2);
    EXPECT_EQ(handler.calls.back(), "DeleteSelectedAccount 13900139000");
    EXPECT_FALSE(Shown(std::string(A) + "recordScrollView"));
    EXPECT_EQ(FieldText(account), "");
    EXPECT_FALSE(Shown(account + "/recordButton"));

    // The typed account survives the mode switches and the register page; passwords and codes go.
    TypeAt(account, "13700137000");
    TypeAt(std::string(A) + "pwdContainer/pwdInputField", "secret12");
    Click(std::string(A) + "smsCodeViewButton");
    EXPECT_TRUE(Shown(std::string(A) + "verifyCodeContainer"));
    EXPECT_EQ(FieldText(account), "13700137000");
    Click(std::string(A) + "pwdViewButton");
    EXPECT_EQ(FieldText(std::string(A) + "pwdContainer/pwdInputField"), "");
    Click(std::string(A) + "registerButton");
    EXPECT_TRUE(Shown("TolvaLoginView/RegisterAndRetrieveView"));
    Click("TolvaLoginView/RegisterAndRetrieveView/backButton");
    EXPECT_EQ(FieldText(account), "13700137000");
    // Leads from page 201, the password page, to page 101, the select page.
    Click(std::string(A) + "backButton");
    EXPECT_EQ(handler.calls.back(), "PageChanged 201 101");
}

// The handler's account list stays empty, so there is no name to fill in and nothing for the
// history button to open.
TEST_F(FormsTest, NoHistoryHidesTheHistoryButtonAtTheFirstFrame) {
    RecordingHandler handler;
    LoginUI ui(&handler);
    ui.JumpTo(LoginUIPage::CodeLoginPage());
    player_->RunFrames(2);
    EXPECT_FALSE(Shown(std::string(A) + "phoneInputField/recordButton"));
    EXPECT_EQ(FieldText(std::string(A) + "phoneInputField"), "");
}

constexpr const char* G = "TolvaLoginView/RegisterAndRetrieveView/";

// Register and retrieve share one view and one account field but have their own password and code
// fields, whose paths are picked by registerMode. After the table, one UI moves from register to
// retrieve to see what is kept, what is cleared and which timer runs.
TEST_F(FormsTest, RegisterAndRetrieveCheckTheirFieldsAndKeepSeparateCountDowns) {
    struct Case {
        bool registerMode;
        std::string account, password, code, toast, call;
    } cases[] = {
        {true, "1380013800", "12345678", "1", "account.login.tips.phone.invalid", ""},
        {true, "13800138000", "1234567", "1", "account.login.tips.password.length.require", ""},
        {true, "13800138000", "12345678", "", "account.page.login.code.title", ""},
        {true, "13800138000", "12345678", "1", "", "RegisterAndLogin 13800138000"},
        {false, "13800138000", "", "1", "account.login.tips.password.empty", ""},
        {false, "13800138000", "12345678", "1", "", "RetrievePassword 13800138000"},
    };
    for (const auto& c : cases) {
        RecordingHandler handler;
        LoginUI ui(&handler);
        ui.JumpTo(c.registerMode ? LoginUIPage::RegisterPage() : LoginUIPage::RetrievePage());
        player_->RunFrames(2);
        TypeAt(std::string(G) + "phoneInputField", c.account);
        const std::string pwd = c.registerMode ? "pwdContainer/pwdInputField" : "newPwdContainer/newPwdInputField";
        const std::string code =
            c.registerMode ? "verifyCodeContainer/smsInputField" : "retrieveVCodeContainer/retSmsInputField";
        if (!c.password.empty()) TypeAt(std::string(G) + pwd, c.password);
        if (!c.code.empty()) TypeAt(std::string(G) + code, c.code);
        toasts_.clear();
        Click(std::string(G) + (c.registerMode ? "registerButton" : "retrieveButton"));
        EXPECT_EQ(LastToast(), c.toast) << c.account << " " << c.password;
        const std::string last = handler.calls.back();
        EXPECT_EQ(last.starts_with("PageChanged") ? "" : last, c.call) << c.account << " " << c.password;
        ui.Close();
        player_->RunFrames(2);
    }

    // A register code starts only the register count-down.
    RecordingHandler handler;
    LoginUI ui(&handler);
    ui.JumpTo(LoginUIPage::RegisterPage());
    player_->RunFrames(2);
    TypeAt(std::string(G) + "phoneInputField", "13800138000");
    Click(std::string(G) + "verifyCodeContainer/smsButton");
    // Register asks for a Signup code and retrieve for ChangePassword. The recorded text is the
    // same for both, so the separate list of actions tells them apart.
    ASSERT_EQ(handler.actions.back(), CodeAction::Signup);
    handler.sms(SendCodeStatus::Finished);
    EXPECT_EQ(TextAt(std::string(G) + "verifyCodeContainer/smsButton/Label"), "60s");
    TypeAt(std::string(G) + "pwdContainer/pwdInputField", "12345678");
    // The field is held directly, so its text can still be read after the page change has hidden
    // its container.
    auto registerPassword =
        engine::GameObject::Find(std::string(G) + "pwdContainer/pwdInputField")->GetComponent<engine::InputField>();
    // On the way from register through the login page to retrieve the account is kept and the
    // register password is cleared. The retrieve button is enabled although the register
    // count-down of 60 seconds has hardly begun, which shows that the two timers are separate.
    ui.JumpTo(LoginUIPage::PwdLoginPage(""));
    ui.JumpTo(LoginUIPage::RetrievePage());
    player_->RunFrames(1);
    EXPECT_EQ(FieldText(std::string(G) + "phoneInputField"), "13800138000");
    EXPECT_EQ(registerPassword->text(), "");
    EXPECT_FALSE(Shown(std::string(G) + "pwdContainer"));
    EXPECT_TRUE(Interactable(std::string(G) + "retrieveVCodeContainer/retSmsButton"));
    Click(std::string(G) + "retrieveVCodeContainer/retSmsButton");
    EXPECT_EQ(handler.actions.back(), CodeAction::ChangePassword);
}

// Each row is a list of sign-in ways as the server configures them. The first flag of an item
// turns it on: items 3 and 5 with false show nothing, while 6 and 5 with true show the account and
// the guest button. Category 13 is on in the last row and still adds no button here.
TEST_F(FormsTest, OverseasSelectPageShowsOnlyTheEnabledWaysIn) {
    config_->target = ServiceTarget::Overseas;
    const std::string S = "TolvaLoginView/LoginSelectView/";
    struct Case {
        std::vector<AppAuthItem> items;
        std::vector<std::string> shown;
    } cases[] = {
        {{}, {}},
        {{{3, false, false}, {5, false, false}}, {}},
        {{{6, true, false}, {5, true, false}}, {"zantrelLoginButton", "guestLoginButton"}},
        {{{3, true, false}, {7, true, false}, {13, true, false}},
         {"providerLoginContainer", "providerLoginContainer/googleLoginButton",
          "providerLoginContainer/wechatLoginButton"}},
    };
    // Every name is tested in each row, so a button that appears without being expected fails as
    // well. The provider container is listed too, because it must be hidden when no provider is
    // on.
    const std::vector<std::string> all = {"zantrelLoginButton",
                                          "guestLoginButton",
                                          "providerLoginContainer",
                                          "providerLoginContainer/facebookLoginButton",
                                          "providerLoginContainer/googleLoginButton",
                                          "providerLoginContainer/wechatLoginButton",
                                          "providerLoginContainer/quorlaLoginButton"};
    for (const auto& c : cases) {
        // Each row gets its own server configuration, put in place before the page opens so that
        // it is there when the buttons are chosen.
        auto server = std::make_shared<AppServerConfig>();
        server->AuthItems = c.items;
        config_->serverConfig = server;
        RecordingHandler handler;
        LoginUI ui(&handler);
        ui.Open();
        player_->RunFrames(2);
        EXPECT_FALSE(Shown(S + "protocolContainer"));
        for (const auto& name : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(Shown(S + name), expected) << name << " with " << c.items.size() << " items";
        }
        if (Shown(S + "providerLoginContainer/googleLoginButton")) {
            Click(S + "providerLoginContainer/googleLoginButton");
            EXPECT_EQ(handler.calls.back(), "LoginWithProviderOptions Google ui");
        }
        // This button stays inside the UI and only changes the page, while the provider button
        // above goes straight to the handler with a login.
        if (Shown(S + "zantrelLoginButton")) {
            Click(S + "zantrelLoginButton");
            EXPECT_EQ(handler.calls.back(), "PageChanged 101 201");
        }
        ui.Close();
        player_->RunFrames(2);
    }
}

// Records commits and closings. A test sets the name to be offered before the screen opens.
class InnerHandler final : public ILoginInnerAccountHandler {
public:
    void CommitInnerAccount(const std::string& a) override { calls.push_back("Commit " + a); }
    void CloseInnerAccountUI() override { calls.push_back("Close"); }
    std::string LastInnerAccount() override { return last; }
    std::string last;
    std::vector<std::string> calls;
};

// Fills the one field in three ways in turn, with the last used name, with blanks and with a
// random name, and commits only the first.
TEST_F(FormsTest, InnerAccountScreenOffersTheLastNameAndCommitsATrimmedOne) {
    InnerHandler handler;
    handler.last = "tester01";
    LoginUIInnerAccount ui(&handler);
    ASSERT_TRUE(ui.Open());
    player_->RunFrames(2);
    const std::string V = "LoginInnerAccountView/Panel/";
    EXPECT_EQ(FieldText(V + "accountInputField"), "tester01");
    Click(V + "commitButton");
    EXPECT_EQ(handler.calls, std::vector<std::string>{"Commit tester01"});

    auto field = engine::GameObject::Find(V + "accountInputField")->GetComponent<engine::InputField>();
    // Replaces "tester01", where typing would add to it. Three blanks count as empty: the screen
    // logs a message and commits nothing, so the number of calls stays at one.
    field->setText("   ");
    Click(V + "commitButton");
    EXPECT_TRUE(log_->Contains("Inner account cannot be empty."));
    EXPECT_EQ(handler.calls.size(), 1u);

    const std::string alphabet = SDKUIInnerAccountView::kRandomAlphabet;
    // The names are random, so one draw would prove little. Each of twenty must have 15
    // characters, all taken from the screen's own alphabet.
    for (int i = 0; i < 20; ++i) {
        Click(V + "randomAccountButton");
        const std::string name = field->text();
        ASSERT_EQ(name.size(), 15u);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [&](char ch) {
            return alphabet.find(ch) != std::string::npos;
        })) << name;
    }
    EXPECT_EQ(handler.calls.size(), 1u) << "a random name is not committed";
    // The button hides the screen and tells the handler; after ui.Close() and one frame the object
    // itself must be gone.
    Click(V + "closeButton");
    EXPECT_EQ(handler.calls.back(), "Close");
    EXPECT_FALSE(Shown("LoginInnerAccountView"));
    ui.Close();
    player_->RunFrames(1);
    EXPECT_FALSE(engine::GameObject::Find("LoginInnerAccountView"));
}

// The commit button makes no handler call, so the last record is still the page change from
// opening. The -1 in it stands where no page was open before. The two exits are then handed to the
// handler unchanged.
TEST_F(FormsTest, RealNamePlaceholderOnlyToastsAndHandsBackItsExits) {
    RecordingHandler handler;
    LoginUI ui(&handler);
    ui.JumpTo(LoginUIPage::AntiAddictionPage());
    player_->RunFrames(2);
    const std::string X = "TolvaLoginView/AntiAddictionView/";
    Click(X + "commitButton");
    EXPECT_EQ(LastToast(), "实名认证功能暂未开发");
    EXPECT_EQ(handler.calls.back(), "PageChanged -1 403");
    Click(X + "otherLoginButton");
    EXPECT_EQ(handler.calls.back(), "SwitchOther");
    Click(X + "closeButton");
    EXPECT_EQ(handler.calls.back(), "CloseUI");
}

// Opens the select page first and then jumps to the mini-game page with the WeChat option, so that
// leaving the page has page 101 to return to.
class MiniGameSyncTest : public FormsTest {
protected:
    // Without the configuration the extras are left as they are. With it, an entry of another kind
    // stands first, so the lookup has to pass over it to find the WeChat one.
    void Open(bool withConfig) {
        if (withConfig) {
            auto wechat = std::make_shared<TSDKWeChatExtraConfig>();
            wechat->MiniGameName = "星海";
            config_->extras = {std::make_shared<OtherExtra>(), wechat};
        }
        ui_ = std::make_unique<LoginUI>(&handler_);
        ui_->Open();
        player_->RunFrames(2);
        ui_->JumpTo(LoginUIPage::MiniGameSyncPage(OptionWeChatLogin()));
        player_->RunFrames(2);
    }
    // Counts the exact text, so only WeChat logins with the ui flag are included. A count rather
    // than a look at the last call also catches a login that is made twice.
    int Logins() const {
        return static_cast<int>(
            std::count(handler_.calls.begin(), handler_.calls.end(), "LoginWithProviderOptions WeChat ui"));
    }
    struct OtherExtra final : IExtraConfig {
        std::string Name() const override { return "Other"; }
    };
    static constexpr const char* M = "TolvaLoginView/MiniGameSyncView/";
    // Declared before ui_, so it is destroyed after the UI that holds its address.
    RecordingHandler handler_;
    std::unique_ptr<LoginUI> ui_;
};

// The two buttons must be used in order. Finish is disabled until confirm has opened the mini
// game, and confirm is disabled from then on, so the mini game is opened once. Finish then logs in
// and returns to the select page.
TEST_F(MiniGameSyncTest, ConfirmThenFinishOpensTheMiniGameAndLogsInOnce) {
    Open(true);
    const std::string T = std::string(M) + "TipsPanel/", S = std::string(M) + "SyncDataPanel/";
    EXPECT_EQ(TextAt(T + "tipsContentText"), "您是否玩过星海的小游戏版本");
    EXPECT_FALSE(Shown(std::string(M) + "SyncDataPanel"));
    Click(T + "tipsBindButton");
    ASSERT_TRUE(Shown(std::string(M) + "SyncDataPanel"));
    EXPECT_TRUE(Interactable(S + "syncConfirmButton"));
    EXPECT_FALSE(Interactable(S + "syncFinnishButton"));
    Click(S + "syncConfirmButton");
    EXPECT_EQ(handler_.calls.back(), "TryOpenMiniGame");
    EXPECT_FALSE(Interactable(S + "syncConfirmButton"));
    EXPECT_TRUE(Interactable(S + "syncFinnishButton"));
    EXPECT_TRUE(engine::GameObject::Find(S + "syncToggle")->GetComponent<engine::Toggle>()->isOn());
    Click(S + "syncFinnishButton");
    EXPECT_EQ(Logins(), 1);
    // One click causes both the login and the page change. Searching the whole list leaves open
    // which of the two comes first.
    EXPECT_NE(std::find(handler_.calls.begin(), handler_.calls.end(), "PageChanged 999 101"), handler_.calls.end());
    EXPECT_TRUE(Shown("TolvaLoginView/NewLoginView"));
}

// Both buttons belong to the tips panel. Cancel returns to page 101 without a login, so the page
// is opened again before create is tried, which logs in without passing through the sync panel.
TEST_F(MiniGameSyncTest, CancelGoesBackWithoutALoginAndCreateLogsInDirectly) {
    Open(true);
    const std::string T = std::string(M) + "TipsPanel/";
    Click(T + "tipsCancelButton");
    EXPECT_EQ(handler_.calls.back(), "PageChanged 999 101");
    EXPECT_EQ(Logins(), 0);
    ui_->JumpTo(LoginUIPage::MiniGameSyncPage(OptionWeChatLogin()));
    player_->RunFrames(1);
    Click(T + "tipsCreateButton");
    EXPECT_EQ(Logins(), 1);
}

// The tips text needs the mini game's name and stays empty without it. The create button, which
// logs in when the configuration is there, then only leads back to page 101.
TEST_F(MiniGameSyncTest, WithoutAMiniGameConfigurationOnlyTheSelectPageOpens) {
    Open(false);
    EXPECT_TRUE(log_->Contains("未找到对应的小程序配置，无法打开小程序：WeChat"));
    EXPECT_EQ(TextAt(std::string(M) + "TipsPanel/tipsContentText"), "");
    Click(std::string(M) + "TipsPanel/tipsCreateButton");
    EXPECT_EQ(handler_.calls.back(), "PageChanged 999 101");
    EXPECT_EQ(Logins(), 0);
}

// Opens the view once for each row with the values already filled in and presses commit. Blanks
// around the date are removed before it is handed on; a gender other than MALE or FEMALE, or an
// empty date, commits nothing.
TEST_F(FormsTest, AdditionalInfoCommitsOnlyAGenderWithADate) {
    std::vector<std::string> commits;
    int later = 0;
    AdditionalInfoView::OnCommitAction = [&](const std::string& g, const std::string& d) {
        commits.push_back(g + " " + d);
    };
    AdditionalInfoView::OnNextTimeAction = [&] { ++later; };
    struct Case {
        std::string gender, date, commit;
    } cases[] = {
        {"MALE", " 2000-01-02 ", "MALE 2000-01-02"},
        {"FEMALE", "1999-12-31", "FEMALE 1999-12-31"},
        {"OTHER", "1999-12-31", ""},
        {"MALE", "", ""},
    };
    const std::string V = "TolvaAdditionalInfoView/Panel/";
    for (const auto& c : cases) {
        // Without this a refused row would still see the commit of the row before it.
        commits.clear();
        AdditionalInfoView::Open(c.gender, c.date);
        player_->RunFrames(2);
        ASSERT_TRUE(AdditionalInfoView::IsLoaded());
        Click(V + "commitButton");
        EXPECT_EQ(commits.empty() ? "" : commits.back(), c.commit) << c.gender << " " << c.date;
        AdditionalInfoView::Close();
        player_->RunFrames(1);
        EXPECT_FALSE(engine::GameObject::Find("TolvaAdditionalInfoView"));
    }
    // Putting the question off needs no input, so it must work with both values empty.
    AdditionalInfoView::Open("", "");
    player_->RunFrames(2);
    Click(V + "nextTimeButton");
    EXPECT_EQ(later, 1);
    AdditionalInfoView::Close();
    // The callbacks belong to the class and would outlive this test, while they refer to its local
    // variables. They are emptied before those variables go.
    AdditionalInfoView::OnCommitAction = nullptr;
    AdditionalInfoView::OnNextTimeAction = nullptr;
}

// Keeps the pages reported as closed; the other events are accepted and ignored.
class RecordingViewEvent final : public ILoginViewEvent {
public:
    void OnSwitchOtherAccount() override {}
    void OnOpenView(UILoginPageState, UILoginPageState) override {}
    void OnCloseView(UILoginPageState page) override { closed.push_back(static_cast<int>(page)); }
    void OnLoginWithPassword(const std::string&, const std::string&) override {}
    void OnLoginWithCode(const std::string&, const std::string&) override {}
    void OnLoginWithProvider(const std::string&) override {}
    std::vector<int> closed;
};

// Covers two loaders in turn: a manager whose controller cannot be loaded, and a login view that
// creates its object but leaves page changes and destruction to others.
TEST_F(FormsTest, OlderLoadersPrepareOnlyAndNeverDestroy) {
    auto container = engine::GameObject::Create("Container");
    UILoginManager manager(container);
    auto event = std::make_shared<RecordingViewEvent>();
    manager.SetupLoginConfig(event);
    // The load fails without an exception: the manager logs the path and reports that nothing is
    // displayed.
    manager.Open();
    EXPECT_TRUE(log_->Contains("界面加载失败: TolvaSDK/UI/LoginView/LoginController"));
    EXPECT_FALSE(manager.IsDisplayed());
    // Closing is reported although nothing was ever displayed, so the report does not depend on a
    // successful Open(). The second call must add nothing.
    manager.OnUserCloseView(UILoginPageState::LoginSelectPage);
    manager.OnUserCloseView(UILoginPageState::LoginSelectPage);
    EXPECT_EQ(event->closed, std::vector<int>{101}) << "the event is dropped after the first report";

    LoginView::Open();
    player_->RunFrames(1);
    // Held here because Close() makes the view forget its controller, and the test has to look at
    // the object afterwards.
    auto root = engine::GameObject::Find("TolvaLoginView");
    ASSERT_TRUE(root);
    LoginView::JumpTo(LoginUIPage::LoginLimitPage("x"));
    EXPECT_EQ(LoginView::Controller()->currentPage().PageState, UILoginPageState::UnknownPage)
        << "JumpTo only prepares";
    LoginView::Close();
    player_->RunFrames(1);
    EXPECT_TRUE(engine::IsAlive(root)) << "Close forgets without destroying";
    EXPECT_FALSE(LoginView::Controller());
    // Close() left the object alive, so the test removes it itself; otherwise it would stay behind
    // under the name that the other login tests look for.
    engine::Object::Destroy(root);
}

}  // namespace
}  // namespace zantrel::test
