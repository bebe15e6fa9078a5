#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace zantrel {

// An expected value in a CSV row query: any value, kept as its text form (numbers in the
// invariant form, so a query never depends on the process locale; bool as "True"/"False"). A
// default-constructed value, std::nullopt or a null C string is "none", which matches no cell.
class CsvValue {
public:
    CsvValue() = default;
    CsvValue(std::nullopt_t) {}                             // NOLINT(implicit)
    CsvValue(std::nullptr_t) {}                             // NOLINT(implicit)
    CsvValue(std::string text) : text_(std::move(text)) {}  // NOLINT(implicit)
    CsvValue(std::string_view text) : text_(std::string(text)) {}
    CsvValue(const char* text) {
        if (text) text_ = text;
    }
    CsvValue(bool value) : text_(value ? "True" : "False") {}
    CsvValue(double value);
    CsvValue(float value);
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) CsvValue(T value)
        : text_(std::to_string(value)) {}  // NOLINT(implicit)

    const std::optional<std::string>& text() const { return text_; }
    bool isNone() const { return !text_.has_value(); }

private:
    std::optional<std::string> text_;
};

}  // namespace zantrel
