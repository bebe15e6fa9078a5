/*
 * Pulls single claims out of a JWT's middle part without checking its signature. Both getters go
 * through Claims, which runs JwtToJson and parses the text, turning each failure into a null Json
 * that the getters answer with "" or -1. No state is kept, so each call decodes the token again.
 */
#include "Account/Models/JWTHelper.h"

#include "Account/AccountLogger.h"
#include "Base64.h"
#include "Json.h"

#include <vector>

namespace zantrel {

std::string JWTHelper::JwtToJson(const std::string& jwt) {
    if (jwt.empty()) return "";
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = jwt.find('.', start);
        parts.push_back(jwt.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 3) {
        AccountLogger::Error("不是一个有效的 JWT");
        return "";
    }
    std::string payload = parts[1];
    // Brings the length up to a multiple of four with '=': 10 characters get two, while for 12 the
    // outer % 4 turns 4 into 0, so nothing is added.
    payload.append((4 - payload.size() % 4) % 4, '=');
    for (char& c : payload) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    auto bytes = runtime::Base64::Decode(payload);
    if (!bytes) return "";
    return std::string(bytes->begin(), bytes->end());
}

namespace {

runtime::Json Claims(const std::string& jwt) {
    const std::string text = JWTHelper::JwtToJson(jwt);
    if (text.empty()) return runtime::Json();
    try {
        runtime::Json json = runtime::Json::parse(text);
        return json.is_object() ? json : runtime::Json();
    } catch (const std::exception&) {
        return runtime::Json();
    }
}

}  // namespace

std::string JWTHelper::GetSubValue(const std::string& jwt) {
    const runtime::Json claims = Claims(jwt);
    if (!claims.is_object()) return "";
    auto it = claims.find("sub");
    if (it == claims.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return it->dump();
    return "";
}

std::int32_t JWTHelper::GetLoginCategory(const std::string& jwt) {
    const runtime::Json claims = Claims(jwt);
    if (!claims.is_object()) return -1;
    auto it = claims.find("login_category");
    if (it == claims.end()) return -1;
    try {
        // A number 3 and a string "3" both give 3; text such as "abc" makes std::stoi throw, which
        // ends in -1.
        if (it->is_number_integer()) return it->get<std::int32_t>();
        if (it->is_string()) return std::stoi(it->get<std::string>());
    } catch (const std::exception&) {}
    return -1;
}

}  // namespace zantrel
