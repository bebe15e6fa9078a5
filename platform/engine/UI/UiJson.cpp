#include "UI/UiJson.h"

#include <algorithm>
#include <cfloat>
#include <stdexcept>

#include "UI/ColorUtility.h"

namespace engine {

namespace {

float ToFloat(const runtime::Json& v) {
    double d = v.get<double>();
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

float Component(const runtime::Json& v, std::size_t index, const char* name, std::string_view key, bool required) {
    if (v.is_array()) {
        if (index < v.size() && v[index].is_number()) return ToFloat(v[index]);
        if (index >= v.size() && !required) return 0.0f;
    } else if (v.is_object()) {
        if (v.contains(name) && v[name].is_number()) return ToFloat(v[name]);
        if (!v.contains(name) && !required) return 0.0f;
    }
    UiJson::Fail(key, std::string("a bad component '") + name + "'");
}

}  // namespace

const runtime::Json* UiJson::Member(const runtime::Json& fields, std::string_view key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(std::string(key));
    if (it == fields.end() || it->is_null()) return nullptr;
    return &*it;
}

bool UiJson::Has(const runtime::Json& fields, std::string_view key) { return Member(fields, key) != nullptr; }

void UiJson::Fail(std::string_view key, std::string_view what) {
    throw std::invalid_argument("field \"" + std::string(key) + "\": " + std::string(what));
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, bool& out) {
    if (const auto* v = Member(fields, key)) {
        if (!v->is_boolean()) Fail(key, "not a boolean");
        out = v->get<bool>();
    }
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, int& out) {
    if (const auto* v = Member(fields, key)) {
        if (!v->is_number()) Fail(key, "not a number");
        double d = v->get<double>();
        out = static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0));
    }
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, float& out) {
    if (const auto* v = Member(fields, key)) {
        if (!v->is_number()) Fail(key, "not a number");
        out = ToFloat(*v);
    }
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, std::string& out) {
    if (const auto* v = Member(fields, key)) {
        if (!v->is_string()) Fail(key, "not a string");
        out = v->get<std::string>();
    }
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, Vector2& out) {
    if (const auto* v = Member(fields, key)) {
        if (!v->is_array() && !v->is_object()) Fail(key, "not a vector");
        out = {Component(*v, 0, "x", key, true), Component(*v, 1, "y", key, true)};
    }
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, Vector3& out) {
    if (const auto* v = Member(fields, key)) {
        if (!v->is_array() && !v->is_object()) Fail(key, "not a vector");
        out = {Component(*v, 0, "x", key, true), Component(*v, 1, "y", key, true), Component(*v, 2, "z", key, false)};
    }
}

Color UiJson::ParseColor(const runtime::Json& v, std::string_view key) {
    if (v.is_string()) {
        Color c;
        if (!ColorUtility::TryParseHtmlString(v.get<std::string>(), c)) Fail(key, "not a colour: " + v.dump());
        return c;
    }
    if (v.is_array() && v.size() >= 3 && v.size() <= 4) {
        for (const auto& x : v) {
            if (!x.is_number()) Fail(key, "not a colour");
        }
        return {ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2]), v.size() == 4 ? ToFloat(v[3]) : 1.0f};
    }
    if (v.is_object()) {
        return {Component(v, 0, "r", key, true), Component(v, 0, "g", key, true), Component(v, 0, "b", key, true),
                v.contains("a") ? Component(v, 0, "a", key, true) : 1.0f};
    }
    Fail(key, "not a colour");
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, Color& out) {
    if (const auto* v = Member(fields, key)) out = ParseColor(*v, key);
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, Rect& out) {
    if (const auto* v = Member(fields, key)) {
        if (v->is_array()) {
            out = {Component(*v, 0, "x", key, true), Component(*v, 1, "y", key, true),
                   Component(*v, 2, "width", key, true), Component(*v, 3, "height", key, true)};
        } else if (v->is_object()) {
            out = {Component(*v, 0, "x", key, true), Component(*v, 0, "y", key, true),
                   Component(*v, 0, "width", key, true), Component(*v, 0, "height", key, true)};
        } else {
            Fail(key, "not a rect");
        }
    }
}

void UiJson::Read(const runtime::Json& fields, std::string_view key, RectOffset& out) {
    if (const auto* v = Member(fields, key)) {
        auto i = [](float f) { return static_cast<int>(std::clamp(f, -1e9f, 1e9f)); };
        if (v->is_array() && v->size() == 4) {
            out = {i(Component(*v, 0, "left", key, true)), i(Component(*v, 1, "right", key, true)),
                   i(Component(*v, 2, "top", key, true)), i(Component(*v, 3, "bottom", key, true))};
        } else if (v->is_object()) {
            out = {i(Component(*v, 0, "left", key, false)), i(Component(*v, 0, "right", key, false)),
                   i(Component(*v, 0, "top", key, false)), i(Component(*v, 0, "bottom", key, false))};
        } else {
            Fail(key, "not an offset");
        }
    }
}

}  // namespace engine
