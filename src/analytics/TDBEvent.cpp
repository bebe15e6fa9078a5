#include "TDBEvent.h"

#include "internal/Agent/TolvaDBAgent.h"

namespace zantrel::tolvadb {

namespace {

using bridge::TolvaDBAgent;

runtime::Json ParseObject(std::string_view jsonStr) {
    auto json = runtime::Json::parse(jsonStr);
    if (!json.is_object()) throw runtime::Json::type_error::create(302, "JSON text is not an object", nullptr);
    return json;
}

void Mutate(TolvaDBMutationType type, TolvaDBMutationOperate operate, const TDBProperties* properties) {
    if (!properties) return;
    auto json = TDBEvent::ToJson(*properties);
    TolvaDBAgent::ReportMutation(type, operate, json);
}

void Mutate(TolvaDBMutationType type, TolvaDBMutationOperate operate, std::string_view jsonStr) {
    if (jsonStr.empty()) return;
    auto json = ParseObject(jsonStr);
    TolvaDBAgent::ReportMutation(type, operate, json);
}

}  // namespace

runtime::Json TDBEvent::ToJson(const TDBProperties& properties) {
    auto json = runtime::Json::object();
    for (const auto& [key, value] : properties) json[key] = value;
    return json;
}

void TDBEvent::ReportEvent(const std::string& name, const runtime::Json& prop) {
    if (!prop.is_null() && !prop.is_object())
        throw runtime::Json::type_error::create(302, "event properties are not an object", nullptr);
    auto json = prop.is_null() ? runtime::Json::object() : prop;
    TolvaDBAgent::ReportEvent(name, json);
}

void TDBEvent::ReportEvent(const std::string& eventName, const TDBProperties* customProperties) {
    if (eventName.empty()) return;
    auto json = customProperties ? ToJson(*customProperties) : runtime::Json::object();
    TolvaDBAgent::ReportEvent(eventName, json);
}

void TDBEvent::ReportEvent(const std::string& eventName, const TDBProperties& customProperties) {
    ReportEvent(eventName, &customProperties);
}

void TDBEvent::ReportEventJson(const std::string& eventName, std::string_view jsonStr) {
    if (jsonStr.empty()) return;
    auto json = ParseObject(jsonStr);
    TolvaDBAgent::ReportEvent(eventName, json);
}

void TDBEvent::ReportMutation(TolvaDBMutationType type, TolvaDBMutationOperate operate, const runtime::Json& prop) {
    if (prop.is_null()) return;
    if (!prop.is_object())
        throw runtime::Json::type_error::create(302, "mutation properties are not an object", nullptr);
    auto json = prop;
    TolvaDBAgent::ReportMutation(type, operate, json);
}

using T = TolvaDBMutationType;
using O = TolvaDBMutationOperate;

void TDBEvent::ReportSetUser(const TDBProperties* p) { Mutate(T::User, O::Set, p); }
void TDBEvent::ReportSetUser(std::string_view j) { Mutate(T::User, O::Set, j); }
void TDBEvent::ReportSetOnceUser(const TDBProperties* p) { Mutate(T::User, O::SetOnce, p); }
void TDBEvent::ReportSetOnceUser(std::string_view j) { Mutate(T::User, O::SetOnce, j); }
void TDBEvent::ReportAddUser(const TDBProperties* p) { Mutate(T::User, O::Add, p); }
void TDBEvent::ReportAddUser(std::string_view j) { Mutate(T::User, O::Add, j); }
void TDBEvent::ReportSetDevice(const TDBProperties* p) { Mutate(T::Device, O::Set, p); }
void TDBEvent::ReportSetDevice(std::string_view j) { Mutate(T::Device, O::Set, j); }
void TDBEvent::ReportSetOnceDevice(const TDBProperties* p) { Mutate(T::Device, O::SetOnce, p); }
void TDBEvent::ReportSetOnceDevice(std::string_view j) { Mutate(T::Device, O::SetOnce, j); }
void TDBEvent::ReportAddDevice(const TDBProperties* p) { Mutate(T::Device, O::Add, p); }
void TDBEvent::ReportAddDevice(std::string_view j) { Mutate(T::Device, O::Add, j); }

}  // namespace zantrel::tolvadb
