/*
 * Reads the accounts file into an AccountBook and refuses bad content with std::invalid_argument.
 * LoadFile turns the file into JSON and hands it to Parse, which checks the top-level keys and
 * then each account in turn. Both rest on Read, which leaves a field's default in place when its
 * key is absent. An error message grows on its way out: Read names the key, Parse the account's
 * index, LoadFile the file.
 */
#include "AccountBook.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver {

namespace {

// Copies one optional value into a field that already holds its default; an absent key and a null
// both keep that default. The caller passes where as the start of the message, so it is empty for
// top-level keys.
template <class T>
void Read(const nlohmann::json& object, const char* key, T& into, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    try {
        // The type is checked before get, because the library converts between numbers and
        // booleans on its own: true would become 1 and 1.5 would be cut to 1.
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) throw std::invalid_argument("");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!it->is_string()) throw std::invalid_argument("");
        } else {
            if (!it->is_number_integer()) throw std::invalid_argument("");
        }
        into = it->get<T>();
    } catch (const std::exception&) {
        // Replaces whatever was thrown above with one message, such as accounts[2]: "limit" has
        // the wrong type.
        throw std::invalid_argument(where + "\"" + key + "\" has the wrong type");
    }
}

}  // namespace

AccountBook AccountBook::Parse(const nlohmann::json& document) {
    if (!document.is_object()) throw std::invalid_argument("the accounts file is not a JSON object");
    AccountBook book;
    Read(document, "smsCode", book.smsCode, "");
    if (auto items = document.find("authItems"); items != document.end() && !items->is_null()) {
        if (!items->is_array()) throw std::invalid_argument("\"authItems\" is not an array");
        for (const auto& item : *items)
            if (!item.is_object() || !item.contains("category") || !item["category"].is_number_integer())
                throw std::invalid_argument("every \"authItems\" entry needs an integer \"category\"");
        // An empty array is kept too and differs from an absent key: it replaces the login options
        // with none.
        book.authItems = *items;
    }
    if (auto accounts = document.find("accounts"); accounts != document.end() && !accounts->is_null()) {
        if (!accounts->is_array()) throw std::invalid_argument("\"accounts\" is not an array");
        for (std::size_t i = 0; i < accounts->size(); ++i) {
            const auto& object = (*accounts)[i];
            const std::string where = "accounts[" + std::to_string(i) + "]: ";
            if (!object.is_object()) throw std::invalid_argument(where + "not an object");
            Entry entry;
            Read(object, "account", entry.account, where);
            Read(object, "password", entry.password, where);
            Read(object, "userId", entry.userId, where);
            Read(object, "guest", entry.guest, where);
            Read(object, "limit", entry.limit, where);
            Read(object, "unblockedAt", entry.unblockedAt, where);
            Read(object, "deadline", entry.deadline, where);
            Read(object, "bindAccount", entry.bindAccount, where);
            Read(object, "tokenTtl", entry.tokenTtl, where);
            Read(object, "nppaStatus", entry.nppaStatus, where);
            Read(object, "adult", entry.adult, where);
            Read(object, "remainTime", entry.remainTime, where);
            std::string realnameResult;
            Read(object, "realnameResult", realnameResult, where);
            if (!realnameResult.empty() && realnameResult != "waiting" && realnameResult != "success")
                throw std::invalid_argument(where + "\"realnameResult\" must be \"waiting\" or \"success\"");
            // An absent or empty "realnameResult" counts as "success".
            entry.realnameWaiting = realnameResult == "waiting";
            if (entry.account.empty()) throw std::invalid_argument(where + "\"account\" is missing");
            // Zero would give tokens whose end equals their start.
            if (entry.tokenTtl <= 0) throw std::invalid_argument(where + "\"tokenTtl\" must be positive");
            book.accounts.push_back(std::move(entry));
        }
    }
    return book;
}

AccountBook AccountBook::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read the accounts file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    auto document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) throw std::invalid_argument("the accounts file " + file.string() + " is not JSON");
    try {
        return Parse(document);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(file.string() + ": " + e.what());
    }
}

}  // namespace devserver
