#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "Json.h"
#include "OrderedMap.h"

namespace zantrel::tolvadb::abtest {

// A value of "variables" that cannot be turned into the requested type.
class ABConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One experiment of the A/B answer, read from its JSON object ("id", "group_id", "variables" as
// [{"name", "value"}], anything else through GetProperty). The object is shared with the parsed
// answer, never copied. Names compare exactly. An element of "variables" that is not an object
// makes the variable reads throw (runtime::Json::type_error). Main thread.
class ABExperiment {
public:
    explicit ABExperiment(std::shared_ptr<const runtime::Json> rawData);

    std::string Id() const;
    std::string GroupId() const;
    // "variables" when it is an array, else none.
    const runtime::Json* Variables() const;

    bool HasProperty(std::string_view key) const;
    // Empty when absent or JSON null.
    std::string GetProperty(std::string_view name) const;
    // Absent or null: the default; a failed conversion throws ABConversionError.
    template <class T>
    T GetProperty(std::string_view name, T defaultValue) const;

    bool HasVariable(std::string_view key) const;
    // The first element of that name with a non-null value, as text; empty when none.
    std::string GetVariable(std::string_view key) const;
    // The first element of that name whose non-null value converts; each failed conversion is
    // warned about and the next element tried; the default when none converts.
    template <class T>
    T GetVariable(std::string_view key, T defaultValue) const;
    // Name -> value over elements with a name and a non-null value; later ones replace earlier.
    runtime::OrderedMap<std::string, runtime::Json> GetAllVariable() const;

    // The raw object as indented JSON.
    std::string ToString() const;

    const std::shared_ptr<const runtime::Json>& rawData() const { return _rawData; }

    // A string's characters, a number's or boolean's text, an object's or array's JSON text.
    static std::string TextOf(const runtime::Json& value);
    // JSON value -> T: texts, booleans, integers (in range, no fraction) and floating numbers;
    // numeric texts convert to numbers; throws ABConversionError.
    template <class T>
    static T Convert(const runtime::Json& value);

private:
    static void WarnConversion(std::string_view key, const std::exception& error);
    static void WarnNoVariables(std::string_view key);
    // The non-null "value" of an element named key; none for another name. Throws
    // runtime::Json::type_error for an element that is not an object.
    static const runtime::Json* ValueOf(const runtime::Json& element, std::string_view key);
    const runtime::Json* Member(std::string_view name) const;

    const std::shared_ptr<const runtime::Json> _rawData;
};

template <class T>
T ABExperiment::Convert(const runtime::Json& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return TextOf(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) return value.get<bool>();
        if (value.is_string()) {
            const auto& s = value.get_ref<const std::string&>();
            if (s == "true" || s == "True") return true;
            if (s == "false" || s == "False") return false;
        }
        throw ABConversionError("cannot convert " + value.dump() + " to a boolean");
    } else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            const auto v = value.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (v >= static_cast<int64_t>(Limits::min()) && v <= static_cast<int64_t>(Limits::max()))
                    return static_cast<T>(v);
            } else {
                if (v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(Limits::max()))
                    return static_cast<T>(v);
            }
        } else if (value.is_number_unsigned()) {
            const auto v = value.get<uint64_t>();
            if (v <= static_cast<uint64_t>(Limits::max())) return static_cast<T>(v);
        } else if (value.is_number_float()) {
            const double d = value.get<double>();
            if (d == static_cast<double>(static_cast<int64_t>(d)) && d >= static_cast<double>(Limits::min()) &&
                d <= static_cast<double>(Limits::max()))
                return static_cast<T>(d);
        } else if (value.is_string()) {
            const auto& s = value.get_ref<const std::string&>();
            T out{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
        }
        throw ABConversionError("cannot convert " + value.dump() + " to an integer of this size");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value.is_number()) return value.get<T>();
        if (value.is_string()) {
            const auto& s = value.get_ref<const std::string&>();
            T out{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
        }
        throw ABConversionError("cannot convert " + value.dump() + " to a number");
    } else {
        try {
            return value.get<T>();
        } catch (const runtime::Json::exception& e) {
            throw ABConversionError(e.what());
        }
    }
}

template <class T>
T ABExperiment::GetProperty(std::string_view name, T defaultValue) const {
    const runtime::Json* member = Member(name);
    if (!member || member->is_null()) return defaultValue;
    return Convert<T>(*member);
}

template <class T>
T ABExperiment::GetVariable(std::string_view key, T defaultValue) const {
    const runtime::Json* variables = Variables();
    if (!variables) {
        WarnNoVariables(key);
        return defaultValue;
    }
    for (const auto& element : *variables) {
        const runtime::Json* value = ValueOf(element, key);
        if (!value) continue;
        try {
            return Convert<T>(*value);
        } catch (const std::exception& e) {
            WarnConversion(key, e);
        }
    }
    return defaultValue;
}

}  // namespace zantrel::tolvadb::abtest
