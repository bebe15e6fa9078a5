#include "Announcement/Announcement.h"

#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"

#include <stdexcept>

namespace zantrel {

namespace {

std::shared_ptr<IRegisterDataStorage> Storage() {
    auto storage = ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    if (!storage) throw std::runtime_error("[TolvaOperations] 核心包缺少存储模块");
    return storage;
}

void ReadText(const runtime::Json& json, const char* key, std::string& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_number() || it->is_boolean())
        out = it->dump();  // a number id reads as its text
    else
        throw std::invalid_argument(std::string("announcement member \"") + key + "\" is no text");
}

void ReadInt64(const runtime::Json& json, const char* key, std::int64_t& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            throw std::out_of_range(std::string("announcement member \"") + key + "\" is out of range");
        out = it->get<std::int64_t>();
        return;
    }
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used != text.size())
            throw std::invalid_argument(std::string("announcement member \"") + key + "\" is no integer");
        out = value;
        return;
    }
    throw std::invalid_argument(std::string("announcement member \"") + key + "\" is no integer");
}

}  // namespace

std::string Announcement::KeyID() const { return ID + "-" + std::to_string(ModifyAtTimeInterval); }

bool Announcement::IsRead() const { return Storage()->HasKey(KeyID()); }

void Announcement::SetIsRead(bool value) const {
    auto storage = Storage();
    if (value)
        storage->Set(KeyID(), true);
    else
        storage->DeleteKey(KeyID());
}

void from_json(const runtime::Json& json, Announcement& a) {
    if (!json.is_object()) throw std::invalid_argument("an announcement is no JSON object: " + json.dump());
    ReadText(json, "id", a.ID);
    ReadText(json, "title", a.Title);
    ReadText(json, "content", a.Content);
    ReadInt64(json, "updated_unix", a.ModifyAtTimeInterval);
    ReadInt64(json, "begin_unix", a.BeginTimeInterval);
    ReadInt64(json, "end_unix", a.EndTimeInterval);
}

void to_json(runtime::Json& json, const Announcement& a) {
    json = runtime::Json::object();
    json["id"] = a.ID;
    json["title"] = a.Title;
    json["content"] = a.Content;
    json["updated_unix"] = a.ModifyAtTimeInterval;
    json["begin_unix"] = a.BeginTimeInterval;
    json["end_unix"] = a.EndTimeInterval;
    json["key_id"] = a.KeyID();
    json["readed"] = a.Readed();
}

}  // namespace zantrel
