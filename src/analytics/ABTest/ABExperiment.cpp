#include "ABTest/ABExperiment.h"

#include "internal/Utils/Logger.h"

namespace zantrel::tolvadb::abtest {

namespace {

const runtime::Json& RequireObject(const runtime::Json& element) {
    if (!element.is_object())
        throw runtime::Json::type_error::create(305, "an element of \"variables\" is not an object: " + element.dump(),
                                                &element);
    return element;
}

bool NameIs(const runtime::Json& element, std::string_view key) {
    auto it = RequireObject(element).find("name");
    return it != element.end() && !it->is_null() && ABExperiment::TextOf(*it) == key;
}

}  // namespace

ABExperiment::ABExperiment(std::shared_ptr<const runtime::Json> rawData)
    : _rawData(rawData ? std::move(rawData) : std::make_shared<const runtime::Json>(runtime::Json::object())) {}

std::string ABExperiment::TextOf(const runtime::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return std::string();
    return value.dump();
}

const runtime::Json* ABExperiment::Member(std::string_view name) const {
    if (!_rawData->is_object()) return nullptr;
    auto it = _rawData->find(std::string(name));
    return it == _rawData->end() ? nullptr : &*it;
}

std::string ABExperiment::Id() const { return GetProperty("id"); }
std::string ABExperiment::GroupId() const { return GetProperty("group_id"); }

const runtime::Json* ABExperiment::Variables() const {
    const runtime::Json* variables = Member("variables");
    return variables && variables->is_array() ? variables : nullptr;
}

bool ABExperiment::HasProperty(std::string_view key) const { return Member(key) != nullptr; }

std::string ABExperiment::GetProperty(std::string_view name) const {
    const runtime::Json* member = Member(name);
    return member ? TextOf(*member) : std::string();
}

const runtime::Json* ABExperiment::ValueOf(const runtime::Json& element, std::string_view key) {
    if (!NameIs(element, key)) return nullptr;
    auto it = element.find("value");
    return it == element.end() || it->is_null() ? nullptr : &*it;
}

bool ABExperiment::HasVariable(std::string_view key) const {
    const runtime::Json* variables = Variables();
    if (!variables) return false;
    for (const auto& element : *variables)
        if (NameIs(element, key)) return true;
    return false;
}

std::string ABExperiment::GetVariable(std::string_view key) const {
    const runtime::Json* variables = Variables();
    if (!variables) return std::string();
    for (const auto& element : *variables)
        if (const runtime::Json* value = ValueOf(element, key)) return TextOf(*value);
    return std::string();
}

runtime::OrderedMap<std::string, runtime::Json> ABExperiment::GetAllVariable() const {
    runtime::OrderedMap<std::string, runtime::Json> all;
    const runtime::Json* variables = Variables();
    if (!variables) return all;
    for (const auto& element : *variables) {
        auto name = RequireObject(element).find("name");
        if (name == element.end() || name->is_null()) continue;
        const std::string text = TextOf(*name);
        auto value = element.find("value");
        if (text.empty() || value == element.end() || value->is_null()) continue;
        all[text] = *value;
    }
    return all;
}

std::string ABExperiment::ToString() const { return _rawData->dump(2); }

void ABExperiment::WarnConversion(std::string_view key, const std::exception& error) {
    Logger::ABWarning("转换实验参数 " + std::string(key) + " 失败: " + error.what());
}

void ABExperiment::WarnNoVariables(std::string_view key) {
    Logger::ABWarning("实验参数表为空，无法获取 " + std::string(key));
}

}  // namespace zantrel::tolvadb::abtest
