#include "Scripts/Asset/AssetCsvManager.h"
#include "Format.h"

#include "Scripts/Asset/GuardedCall.h"
#include "Scripts/Asset/AssetManager.h"

#include "Content/TextAsset.h"
#include "Convert.h"
#include "Debug.h"
#include "Utf.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <initializer_list>
#include <map>
#include <stdexcept>

namespace zantrel {
namespace {

struct State {
    std::map<std::string, std::shared_ptr<const CsvData>, std::less<>> csvDataCache;
};

State& S() {
    static State state;
    return state;
}

// Callers' faults stay on this side of the callback.
template <class T>
void Answer(const std::function<void(std::shared_ptr<T>)>& callback, std::shared_ptr<T> value) {
    GuardedCall("[AssetCsvManager]", callback, std::move(value));
}

constexpr const char* kNotANumber = "Input string was not in a correct format.";

// Position of the first c in [from, n) for which stop[c], or n.
template <class Table>
size_t ScanTo(std::string_view text, size_t from, const Table& stop) {
    const size_t n = text.size();
    while (from < n && !stop[static_cast<unsigned char>(text[from])]) ++from;
    return from;
}

struct StopSet {
    bool table[256] = {};
    constexpr StopSet(std::initializer_list<char> chars) {
        for (char c : chars) table[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator[](unsigned char c) const { return table[c]; }
};

constexpr StopSet kLineStops{'\n', '\r'};
constexpr StopSet kQuotedLineStops{'\n', '\r', AssetCsvManager::Quote};
constexpr StopSet kCellStops{AssetCsvManager::Separator, AssetCsvManager::Quote};

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
    const size_t n = text.size();
    const bool quoted = text.find(AssetCsvManager::Quote) != std::string_view::npos;
    bool inQuotes = false;
    size_t start = 0;
    size_t i = 0;
    while (i < n) {
        if (inQuotes) {
            // Inside quotes only the closing quote matters.
            const size_t close = text.find(AssetCsvManager::Quote, i);
            if (close == std::string_view::npos) break;
            inQuotes = false;
            i = close + 1;
            continue;
        }
        i = quoted ? ScanTo(text, i, kQuotedLineStops) : ScanTo(text, i, kLineStops);
        if (i == n) break;
        const char c = text[i];
        if (c == AssetCsvManager::Quote) {
            inQuotes = true;
            ++i;
            continue;
        }
        if (i > start) lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = ++i;
    }
    if (start < n) lines.push_back(text.substr(start));
}

void ParseLine(std::string_view line, std::vector<std::string>& cells) {
    cells.clear();
    const size_t n = line.size();
    if (line.find(AssetCsvManager::Quote) == std::string_view::npos) {
        size_t start = 0;
        for (;;) {
            const size_t comma = line.find(AssetCsvManager::Separator, start);
            if (comma == std::string_view::npos) {
                cells.emplace_back(line.substr(start));
                return;
            }
            cells.emplace_back(line.substr(start, comma - start));
            start = comma + 1;
        }
    }
    std::string cell;
    bool inQuotes = false;
    size_t i = 0;
    while (i < n) {
        // Copy the run up to the next character that matters in the current state.
        size_t end = n;
        if (inQuotes) {
            const size_t close = line.find(AssetCsvManager::Quote, i);
            if (close != std::string_view::npos) end = close;
        } else {
            end = ScanTo(line, i, kCellStops);
        }
        cell.append(line.data() + i, end - i);
        if (end == n) break;
        const char c = line[end];
        i = end + 1;
        if (c == AssetCsvManager::Quote) {
            if (!inQuotes) {
                inQuotes = true;
            } else if (i < n && line[i] == AssetCsvManager::Quote) {
                cell.push_back(AssetCsvManager::Quote);
                ++i;
            } else {
                inQuotes = false;
            }
        } else {  // a separator outside quotes
            cells.push_back(std::move(cell));
            cell.clear();
        }
    }
    cells.push_back(std::move(cell));
}

template <class T>
bool ConvertInteger(const std::string& text, T& out, std::string& error) {
    const auto value = runtime::TryParseInt64(text);
    if (!value) {
        error = kNotANumber;
        return false;
    }
    if (*value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max()) {
        error = fmt::format("Value was either too large or too small for the type ({} to {}).",
                            static_cast<int64_t>(std::numeric_limits<T>::min()),
                            static_cast<int64_t>(std::numeric_limits<T>::max()));
        return false;
    }
    out = static_cast<T>(*value);
    return true;
}

}  // namespace

// --- queries ---------------------------------------------------------------------------------

void AssetCsvManager::LoadAndParseCsv(std::string path,
                                      std::function<void(std::shared_ptr<CsvData>, bool loaded)> then) {
    AssetManager::LoadCSV(path, [path, then = std::move(then)](std::shared_ptr<engine::TextAsset> text) {
        auto table = std::make_shared<CsvData>(ParseCsvContent(text ? text->text() : std::string()));
        if (table->headers.empty()) engine::Debug::LogError("CSV文件 " + path + " 解析失败或没有表头");
        table->filePath = path;
        then(std::move(table), text != nullptr);
    });
}

void AssetCsvManager::GetCsvRow(std::string_view csvFilePath, const Conditions& queryConditions,
                                RowCallback onRowFound) {
    if (csvFilePath.empty()) {
        engine::Debug::LogError("CSV文件路径为空");
        Answer(onRowFound, std::shared_ptr<const CsvRow>());
        return;
    }
    if (queryConditions.empty()) {
        engine::Debug::LogError("查询条件为空");
        Answer(onRowFound, std::shared_ptr<const CsvRow>());
        return;
    }
    if (auto it = S().csvDataCache.find(csvFilePath); it != S().csvDataCache.end()) {
        const std::shared_ptr<const CsvData> table = it->second;
        Answer(onRowFound, FindRow(table, queryConditions));
        return;
    }
    std::string path(csvFilePath);
    LoadAndParseCsv(path, [path, conditions = queryConditions, onRowFound = std::move(onRowFound)](
                              std::shared_ptr<CsvData> parsed, bool loaded) {
        std::shared_ptr<const CsvData> table = std::move(parsed);
        if (loaded) S().csvDataCache.insert_or_assign(path, table);
        Answer(onRowFound, FindRow(table, conditions));
    });
}

std::shared_ptr<const CsvRow> AssetCsvManager::FindRow(const std::shared_ptr<const CsvData>& table,
                                                       const Conditions& conditions) {
    for (const CsvRow& row : table->rows) {
        bool match = true;
        for (const auto& [column, expected] : conditions) {
            const std::string* cell = row.Find(column);
            if (!cell || !ValuesAreEqual(*cell, expected.text())) {
                match = false;
                break;
            }
        }
        if (match) return std::shared_ptr<const CsvRow>(table, &row);
    }
    engine::Debug::LogError("CSV文件 " + table->filePath + " 未找到匹配条件: " + GetConditionsString(conditions));
    return nullptr;
}

void AssetCsvManager::GetAllCsvRows(std::string_view csvFilePath, RowsCallback onRowsGot) {
    using Rows = std::shared_ptr<const std::vector<CsvRow>>;
    if (csvFilePath.empty()) {
        engine::Debug::LogError("CSV文件路径为空");
        Answer(onRowsGot, Rows());
        return;
    }
    std::string path(csvFilePath);
    LoadAndParseCsv(path, [path, onRowsGot = std::move(onRowsGot)](std::shared_ptr<CsvData> table, bool) {
        if (table->rows.empty()) {
            engine::Debug::LogError("CSV全量加载失败：" + path);
            Answer(onRowsGot, Rows());
            return;
        }
        Answer(onRowsGot, Rows(table, &table->rows));
    });
}

void AssetCsvManager::GetAbilityABAllCsvRows(std::string_view sign, RowsCallback onRowsGot) {
    GetAllCsvRows("Assets/Bundle/Configs/Ability/AB/" + std::string(sign), std::move(onRowsGot));
}

void AssetCsvManager::GetAbilityAEAllCsvRows(std::string_view sign, RowsCallback onRowsGot) {
    GetAllCsvRows("Assets/Bundle/Configs/Ability/AE/" + std::string(sign), std::move(onRowsGot));
}

std::optional<std::string> AssetCsvManager::GetCsvRowValue(const CsvRow& csvRow, std::string_view key) {
    if (const std::string* cell = csvRow.Find(key)) return *cell;
    engine::Debug::LogError("CSV 行数据中不存在字段: " + std::string(key));
    return std::nullopt;
}

void AssetCsvManager::ClearCache(std::string_view csvFilePath) {
    auto it = S().csvDataCache.find(csvFilePath);
    if (it == S().csvDataCache.end()) return;
    S().csvDataCache.erase(it);
    engine::Debug::Log("已清除CSV缓存: " + std::string(csvFilePath));
}

void AssetCsvManager::ClearAllCache() {
    S().csvDataCache.clear();
    engine::Debug::Log("已清除所有CSV缓存");
}

bool AssetCsvManager::IsCached(std::string_view csvFilePath) { return S().csvDataCache.contains(csvFilePath); }

// --- the parser ------------------------------------------------------------------------------

std::vector<std::string> AssetCsvManager::SplitCsvLines(std::string_view text) {
    std::vector<std::string_view> views;
    SplitLines(text, views);
    return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string> AssetCsvManager::ParseCsvLine(std::string_view line) {
    std::vector<std::string> cells;
    ParseLine(line, cells);
    return cells;
}

CsvData AssetCsvManager::ParseCsvContent(std::string_view text) {
    CsvData table;
    std::vector<std::string_view> lines;
    SplitLines(text, lines);
    if (lines.empty()) {
        engine::Debug::LogError("CSV内容没有任何行");
        return table;
    }
    std::vector<std::string> cells;
    ParseLine(lines[0], cells);
    table.headers = cells;
    const auto columns = CsvRow::Columns::FromHeader(table.headers);
    // Without repeated column names a line's cells are the row's values as they stand.
    const bool identity = columns->names.size() == table.headers.size();
    table.rows.reserve(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        try {
            ParseLine(lines[i], cells);
            if (identity) {
                cells.resize(columns->names.size());  // pads a short row, cuts a long one
                table.rows.emplace_back(columns, std::move(cells));
                cells = {};
                cells.reserve(columns->names.size() + 1);
                continue;
            }
            std::vector<std::string> values(columns->names.size());
            for (size_t slot = 0; slot < values.size(); ++slot) {
                const size_t pos = columns->cellIndex[slot];
                if (pos < cells.size()) values[slot] = std::move(cells[pos]);
            }
            table.rows.emplace_back(columns, std::move(values));
        } catch (const std::exception& e) {
            engine::Debug::LogError(runtime::Format("CSV 解析错误 行 {0}: {1}\n内容: {2}", i + 1, e.what(), lines[i]));
        }
    }
    return table;
}

bool AssetCsvManager::ValuesAreEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    const auto da = runtime::TryParseDouble(*a);
    const auto db = runtime::TryParseDouble(*b);
    if (da && db) return std::fabs(*da - *db) < 0.0001;
    return *a == *b;
}

std::string AssetCsvManager::GetConditionsString(const Conditions& conditions) {
    std::string text = "{ ";
    for (const auto& [column, value] : conditions) text += column + " = " + value.text().value_or("") + ", ";
    if (!conditions.empty()) text.resize(text.size() - 2);
    return text + " }";
}

// --- typed values ----------------------------------------------------------------------------

engine::Vector3 AssetCsvManager::ParseVector3(std::string_view raw) {
    const auto parts = Split(raw, ';');
    if (parts.size() < 3)
        throw std::invalid_argument("Vector3 needs three numbers separated by ';': '" + std::string(raw) + "'");
    float xyz[3];
    for (int i = 0; i < 3; ++i) {
        const auto value = runtime::TryParseFloat(parts[static_cast<size_t>(i)]);
        if (!value)
            throw std::invalid_argument("not a number in Vector3: '" + std::string(parts[static_cast<size_t>(i)]) +
                                        "'");
        xyz[i] = *value;
    }
    return {xyz[0], xyz[1], xyz[2]};
}

engine::Vector3 AssetCsvManager::GetCsvVector3(const CsvRow& csvRow, std::string_view key) {
    const auto cell = GetCsvRowValue(csvRow, key);
    if (!cell || cell->empty()) return engine::Vector3::zero();
    const auto parts = Split(*cell, ',');
    if (parts.size() != 3) return engine::Vector3::zero();
    float xyz[3];
    for (int i = 0; i < 3; ++i) {
        const auto value = runtime::TryParseFloat(parts[static_cast<size_t>(i)]);
        if (!value) return engine::Vector3::zero();
        xyz[i] = *value;
    }
    return {xyz[0], xyz[1], xyz[2]};
}

std::string AssetCsvManager::DemangledName(const std::type_info& type) { return engine::Debug::TypeName(type); }

std::string AssetCsvManager::Trimmed(std::string_view text) { return runtime::Trim(text); }

std::vector<std::string_view> AssetCsvManager::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void AssetCsvManager::LogConversionError(const std::string& type, const std::string& text, const std::string& error) {
    engine::Debug::LogError(runtime::Format("AssetCsvManager 类型转换错误: {0} from '{1}'\n{2}", type, text, error));
}

void AssetCsvManager::LogUnsupported(const std::string& type) {
    engine::Debug::LogError("AssetCsvManager 不支持的类型转换: " + type);
}

bool AssetCsvManager::Convert(const std::string& text, std::string& out, std::string&) {
    out = text;
    return true;
}

bool AssetCsvManager::Convert(const std::string& text, int32_t& out, std::string& error) {
    return ConvertInteger(text, out, error);
}
bool AssetCsvManager::Convert(const std::string& text, int16_t& out, std::string& error) {
    return ConvertInteger(text, out, error);
}
bool AssetCsvManager::Convert(const std::string& text, uint16_t& out, std::string& error) {
    return ConvertInteger(text, out, error);
}
bool AssetCsvManager::Convert(const std::string& text, uint8_t& out, std::string& error) {
    return ConvertInteger(text, out, error);
}
bool AssetCsvManager::Convert(const std::string& text, int8_t& out, std::string& error) {
    return ConvertInteger(text, out, error);
}

bool AssetCsvManager::Convert(const std::string& text, float& out, std::string& error) {
    const auto value = runtime::TryParseFloat(text);
    if (!value) {
        error = kNotANumber;
        return false;
    }
    out = *value;
    return true;
}

bool AssetCsvManager::Convert(const std::string& text, bool& out, std::string& error) {
    if (text == "1" || text == "0") {
        out = text == "1";
        return true;
    }
    const auto value = runtime::TryParseBool(text);
    if (!value) {
        error = "String '" + text + "' was not recognized as a valid Boolean.";
        return false;
    }
    out = *value;
    return true;
}

bool AssetCsvManager::Convert(const std::string& text, engine::Vector3& out, std::string& error) {
    try {
        out = ParseVector3(text);
        return true;
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
}

}  // namespace zantrel
