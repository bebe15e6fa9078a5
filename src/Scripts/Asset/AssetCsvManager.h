#pragma once

#include "Scripts/Asset/CsvData.h"
#include "Scripts/Asset/CsvRow.h"
#include "Scripts/Asset/CsvValue.h"

#include "OrderedMap.h"
#include "Vector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace zantrel {

namespace csvdetail {
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsVectorOfVectors : std::false_type {};
template <class U, class A>
struct IsVectorOfVectors<std::vector<U, A>> : IsVector<U> {};
}  // namespace csvdetail

// CSV configuration tables for the game code. A table is loaded through AssetManager::LoadCSV (the
// path is an asset url without ".csv"), split by a quote-aware parser into a header line and data
// rows, and answered through a callback: inside the call when the text is in memory, else on a
// later frame. Row queries keep the parsed table until ClearCache/ClearAllCache; whole-table reads
// do not. A table whose text failed to load is not kept, so a later query loads it again.
// Every failure is logged and answered with nothing; every callback runs exactly once (a callback
// that throws is logged). Rows handed out are the cached table's own, read-only; holding one keeps
// its table alive. Numbers are read and compared independently of the process locale.
// Main thread only.
class AssetCsvManager {
public:
    using RowCallback = std::function<void(std::shared_ptr<const CsvRow>)>;
    using RowsCallback = std::function<void(std::shared_ptr<const std::vector<CsvRow>>)>;
    // Column name -> expected value, checked in insertion order.
    using Conditions = runtime::OrderedMap<std::string, CsvValue>;

    static constexpr char Separator = ',';
    static constexpr char Quote = '"';

    AssetCsvManager() = delete;

    // The first row whose cells equal every condition (ValuesAreEqual), or nothing.
    static void GetCsvRow(std::string_view csvFilePath, const Conditions& queryConditions, RowCallback onRowFound);
    // All rows, or nothing when the table has none.
    static void GetAllCsvRows(std::string_view csvFilePath, RowsCallback onRowsGot);
    // "Assets/Bundle/Configs/Ability/AB/" + sign and ".../AE/" + sign.
    static void GetAbilityABAllCsvRows(std::string_view sign, RowsCallback onRowsGot);
    static void GetAbilityAEAllCsvRows(std::string_view sign, RowsCallback onRowsGot);

    // The cell of column key; nothing (error logged) when the row has no such column.
    static std::optional<std::string> GetCsvRowValue(const CsvRow& csvRow, std::string_view key);

    // Typed value of a cell text. Empty text: T{}. std::vector<std::vector<E>>: groups split at '&',
    // each trimmed and split at '|'; std::vector<E>: items split at '|'. Supported element types:
    // std::string, int32_t, int16_t, uint16_t, uint8_t, int8_t, float, bool ("1"/"0" or True/False in
    // any case), engine::Vector3 ("x;y;z"). An item that does not convert, or of another type, is
    // logged and becomes the default of its type.
    template <class T>
    static T ParseValue(std::string_view raw);
    template <class T>
    static T ParseValue(const std::optional<std::string>& raw) {
        return raw ? ParseValue<T>(std::string_view(*raw)) : T{};
    }
    template <class T>
    static T ParseValue(const std::string& raw) {
        return ParseValue<T>(std::string_view(raw));
    }
    template <class T>
    static T ParseValue(const char* raw) {
        return raw ? ParseValue<T>(std::string_view(raw)) : T{};
    }
    // One trimmed text as T; nothing (logged) when it does not convert or T is not supported.
    template <class T>
    static std::optional<T> ConvertSingle(std::string_view text);

    // Three numbers separated by ';'. Throws std::invalid_argument for fewer parts or a non-number.
    static engine::Vector3 ParseVector3(std::string_view raw);
    // Three numbers separated by ',' in column key (a quoted cell in the file); else the zero vector.
    static engine::Vector3 GetCsvVector3(const CsvRow& csvRow, std::string_view key);

    static void ClearCache(std::string_view csvFilePath);
    static void ClearAllCache();
    static bool IsCached(std::string_view csvFilePath);

    // --- the parser ---------------------------------------------------------------------------
    // Lines split at LF, CR or CRLF outside quotes; empty lines dropped; lines not trimmed.
    static std::vector<std::string> SplitCsvLines(std::string_view text);
    // Cells split at ',' outside quotes; quoting may begin mid-cell; "" inside quotes is one quote.
    static std::vector<std::string> ParseCsvLine(std::string_view line);
    // Header line and rows (short rows padded with "", long rows cut, repeated columns: the later wins).
    static CsvData ParseCsvContent(std::string_view text);
    // Both numbers: equal within 1e-4; otherwise ordinal text equality. Two nones are equal.
    static bool ValuesAreEqual(const std::optional<std::string>& a, const std::optional<std::string>& b);
    // "{ a = 1, b = x }".
    static std::string GetConditionsString(const Conditions& conditions);

private:
    // ValuesAreEqual of a cell (never none) and an expected value.
    static bool CellEquals(std::string_view cell, const std::optional<std::string>& expected);

    template <class T>
    static constexpr bool kSupported =
        std::is_same_v<T, std::string> || std::is_same_v<T, int32_t> || std::is_same_v<T, int16_t> ||
        std::is_same_v<T, uint16_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> ||
        std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, engine::Vector3>;

    // The type's name as the tables' authors know it (Int32, Single, ...).
    template <class T>
    static std::string TypeName() {
        if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else if constexpr (std::is_same_v<T, int32_t>)
            return "Int32";
        else if constexpr (std::is_same_v<T, int16_t>)
            return "Int16";
        else if constexpr (std::is_same_v<T, uint16_t>)
            return "UInt16";
        else if constexpr (std::is_same_v<T, uint8_t>)
            return "Byte";
        else if constexpr (std::is_same_v<T, int8_t>)
            return "SByte";
        else if constexpr (std::is_same_v<T, float>)
            return "Single";
        else if constexpr (std::is_same_v<T, bool>)
            return "Boolean";
        else if constexpr (std::is_same_v<T, engine::Vector3>)
            return "Vector3";
        else if constexpr (std::is_same_v<T, double>)
            return "Double";
        else if constexpr (std::is_same_v<T, int64_t>)
            return "Int64";
        else if constexpr (std::is_same_v<T, uint32_t>)
            return "UInt32";
        else if constexpr (std::is_same_v<T, uint64_t>)
            return "UInt64";
        else if constexpr (std::is_same_v<T, char>)
            return "Char";
        else
            return DemangledName(typeid(T));
    }
    static std::string DemangledName(const std::type_info& type);

    // Conversions of a trimmed text; false with the reason in error.
    static bool Convert(const std::string& text, std::string& out, std::string& error);
    static bool Convert(const std::string& text, int32_t& out, std::string& error);
    static bool Convert(const std::string& text, int16_t& out, std::string& error);
    static bool Convert(const std::string& text, uint16_t& out, std::string& error);
    static bool Convert(const std::string& text, uint8_t& out, std::string& error);
    static bool Convert(const std::string& text, int8_t& out, std::string& error);
    static bool Convert(const std::string& text, float& out, std::string& error);
    static bool Convert(const std::string& text, bool& out, std::string& error);
    static bool Convert(const std::string& text, engine::Vector3& out, std::string& error);
    static std::string Trimmed(std::string_view text);
    static void LogConversionError(const std::string& type, const std::string& text, const std::string& error);
    static void LogUnsupported(const std::string& type);
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    static void LoadAndParseCsv(std::string path, std::function<void(std::shared_ptr<CsvData>, bool loaded)> then);
    static std::shared_ptr<const CsvRow> FindRow(const std::shared_ptr<const CsvData>& table,
                                                 const Conditions& conditions);
};

template <class T>
std::optional<T> AssetCsvManager::ConvertSingle(std::string_view text) {
    if constexpr (kSupported<T>) {
        const std::string trimmed = Trimmed(text);
        T out{};
        std::string error;
        if (Convert(trimmed, out, error)) return out;
        LogConversionError(TypeName<T>(), trimmed, error);
        return std::nullopt;
    } else {
        LogUnsupported(TypeName<T>());
        return std::nullopt;
    }
}

template <class T>
T AssetCsvManager::ParseValue(std::string_view raw) {
    if (raw.empty()) return T{};
    if constexpr (csvdetail::IsVectorOfVectors<T>::value) {
        using Inner = typename T::value_type;
        using E = typename Inner::value_type;
        T out;
        for (std::string_view group : Split(raw, '&')) {
            const std::string trimmed = Trimmed(group);
            Inner inner;
            for (std::string_view item : Split(trimmed, '|')) inner.push_back(ConvertSingle<E>(item).value_or(E{}));
            out.push_back(std::move(inner));
        }
        return out;
    } else if constexpr (csvdetail::IsVector<T>::value) {
        using E = typename T::value_type;
        T out;
        for (std::string_view item : Split(raw, '|')) out.push_back(ConvertSingle<E>(item).value_or(E{}));
        return out;
    } else {
        return ConvertSingle<T>(raw).value_or(T{});
    }
}

}  // namespace zantrel
