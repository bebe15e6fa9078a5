/*
 * Describes which login page to show and the text that goes with it. The static functions of
 * LoginUIPage pair a page number with its text, and the loaders pass the result to the view's
 * OpenPage.
 */
#pragma once

#include "Account/Options/LoginOptions.h"

#include <cstdint>
#include <string>

namespace zantrel {

// The numbered login pages.
enum class UILoginPageState : std::int32_t {
    // Negative, so it cannot collide with the page numbers below, which are all positive.
    UnknownPage = -1,
    LoginSelectPage = 101,
    PwdLoginPage = 201,
    CodeLoginPage = 202,
    RegisterPage = 203,
    RetrievePage = 301,
    LoginLimitPage = 401,
    AntiAddictionPage = 403,
    CoolDownTipsPage = 406,
    MiniGameSyncPage = 999,
};
std::string to_string(UILoginPageState state);

// A page request: the page and its text (notice text, account, option name).
struct LoginUIPage {
    // A default-constructed request names no real page until this is set.
    UILoginPageState PageState = UILoginPageState::UnknownPage;
    // One string serves all pages, so its meaning depends on PageState. Pages without text leave
    // it empty.
    std::string Extra;

    static LoginUIPage SelectPage() { return {UILoginPageState::LoginSelectPage, ""}; }
    static LoginUIPage PwdLoginPage(std::string extra) { return {UILoginPageState::PwdLoginPage, std::move(extra)}; }
    static LoginUIPage CodeLoginPage() { return {UILoginPageState::CodeLoginPage, ""}; }
    static LoginUIPage RegisterPage() { return {UILoginPageState::RegisterPage, ""}; }
    static LoginUIPage RetrievePage() { return {UILoginPageState::RetrievePage, ""}; }
    static LoginUIPage LoginLimitPage(std::string content) {
        return {UILoginPageState::LoginLimitPage, std::move(content)};
    }
    static LoginUIPage AntiAddictionPage() { return {UILoginPageState::AntiAddictionPage, ""}; }
    static LoginUIPage CoolDownTipsPage(std::string content) {
        return {UILoginPageState::CoolDownTipsPage, std::move(content)};
    }
    // Only the name is copied out of the options, so the request stays valid after the options
    // object is gone.
    static LoginUIPage MiniGameSyncPage(const ILoginOptions& options) {
        return {UILoginPageState::MiniGameSyncPage, options.Name()};
    }
    static LoginUIPage UnknownPage() { return {UILoginPageState::UnknownPage, ""}; }
};

}  // namespace zantrel
