/*
 * Loads CSV assets, parses them into shared tables and answers row queries through callbacks.
 * GetCsvRow looks in the cache first and fills it after a successful load, while GetAllCsvRows
 * loads and parses on each call and leaves the cache alone. The row pointers handed out share
 * ownership of their table, so they stay valid after the cache is cleared. ParseCsvContent builds
 * a table with TableParser; SplitLines and ParseLine serve the two helpers that return plain
 * strings. The Convert overloads turn cell text into typed values, with false and an error text on
 * failure.
 */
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

// std::less<> lets the cache be searched with a string_view without building a std::string for
// each lookup.
struct State {
    std::map<std::string, std::shared_ptr<const CsvData>, std::less<>> csvDataCache;
};

// Built on first use, so the cache does not depend on the order in which static objects are
// initialized.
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
    // The byte is indexed as unsigned char because a negative char, as UTF-8 text can hold, would
    // read before the table.
    const size_t n = text.size();
    while (from < n && !stop[static_cast<unsigned char>(text[from])]) ++from;
    return from;
}

// A set of bytes as a lookup table: testing a character costs one read however many stops there
// are, and constexpr sets are filled at compile time.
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

// Appends views into text, so text must outlive them, and lines is not cleared first. Quote
// characters stay in the views for ParseLine to interpret. A break inside quotes does not split:
// a, LF, LF, "b LF c" gives two lines, a and the whole quoted part.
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
            // With no closing quote the scan ends here and start still marks the line's beginning,
            // so the rest of the text becomes the last line.
            if (close == std::string_view::npos) break;
            inQuotes = false;
            // A doubled quote needs no special case: the first one closes, the second reopens at
            // once, and no break can fall between them.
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
        // CRLF counts as one break: i moves onto the LF here and past it in the next statement.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = ++i;
    }
    // The last line may lack a break; a text that ends with one leaves start == n and adds
    // nothing.
    if (start < n) lines.push_back(text.substr(start));
}

// Replaces the contents of cells and yields at least one cell: an empty line gives one empty cell,
// "a,,b" gives three, and a trailing separator adds an empty last one.
void ParseLine(std::string_view line, std::vector<std::string>& cells) {
    cells.clear();
    const size_t n = line.size();
    // A line without quotes needs no state, so its cells are cut straight from the view.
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
            // Separators inside quotes are ordinary text, so only a quote is looked for; if none
            // follows, the rest of the line goes into the cell.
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
                // For "a""b",c the quote after a is followed by another, so one quote is kept and
                // quoting goes on; the quote after b is followed by the separator and closes. The
                // cells are a"b and c.
                cell.push_back(AssetCsvManager::Quote);
                ++i;
            } else {
                inQuotes = false;
            }
        } else {  // a separator outside quotes
            cells.push_back(std::move(cell));
            // A moved-from string has an unspecified value, so it is emptied before the next cell
            // is gathered.
            cell.clear();
        }
    }
    // The last cell has no separator after it and is added here, even when it is empty.
    cells.push_back(std::move(cell));
}

// The table in one pass over the text, by the rules of SplitLines and ParseLine together: a line
// ends at LF, CR or CRLF outside quotes and an empty line vanishes; inside a line a cell ends at
// ',' outside quotes, a quote outside quotes opens quoting (also in the middle of a cell), a
// doubled quote inside quotes is one quote and any other quote inside closes quoting. (Quote
// characters toggle the line splitter's flag exactly as they toggle the cell parser's, so the
// two rules agree on where quoting is.) The cells' texts are written over a copy of the text
// while it is read (a cell's text is never longer than its source) and their ends are recorded;
// a quote after the copy's end stops every scan there.
class TableParser {
public:
    static constexpr size_t kNoLine = std::string_view::npos;

    TableParser(std::string_view text, CsvRow::Table& table) : source_(text), table_(table) {
        table_.text.reserve(text.size() + 1);
        table_.text.append(text).push_back(AssetCsvManager::Quote);
        // Taken only after the closing quote is appended: the pointers hold as long as table_.text
        // is not reallocated, so nothing may grow it while parsing runs.
        base_ = table_.text.data();
        end_ = base_ + text.size();
        read_ = write_ = base_;
        // A starting guess of one cell per 16 bytes; the vector still grows when a table has
        // shorter cells.
        table_.cellEnds.reserve(text.size() / 16 + 16);
    }

    // Skips empty lines; the start of the next line, or kNoLine after the last.
    size_t NextLine() {
        for (;;) {
            if (read_ >= end_) return kNoLine;
            const char c = *read_;
            if (c != '\n' && c != '\r') return static_cast<size_t>(read_ - base_);
            // Looking at read_[1] is within bounds even for a CR at the very end of the text,
            // because the added quote follows it.
            read_ += c == '\r' && read_[1] == '\n' ? 2 : 1;
        }
    }

    // The cells of the line that starts at the reading position, up to and past its break.
    void Cells() {
        // The positions are kept in locals and stored only when the line is complete. For the text
        // a,"b,c" the copy becomes ab,c with cell ends 1 and 4: the separator and the enclosing
        // quotes are read but not written, so w never passes r.
        char* r = read_;
        char* w = write_;
        for (;;) {
            unsigned char c;
            while (!kTableStops[c = static_cast<unsigned char>(*r)]) *w++ = *r++;
            if (c == AssetCsvManager::Separator) {
                // Only the end offset is recorded, since the separator itself is not kept. Two
                // separators in a row record the same end twice, which makes an empty cell.
                EndCell(w);
                ++r;
                continue;
            }
            if (c == AssetCsvManager::Quote) {
                // A quote at end_ is the added one, not part of the text: the last line had no
                // break and ends here.
                if (r == end_) break;
                ++r;
                for (;;) {
                    while (*r != AssetCsvManager::Quote) *w++ = *r++;
                    if (r == end_) break;  // quoting not closed: the rest of the text is the cell
                    // The bound keeps the added quote from being taken as the second half of a
                    // doubled quote when the text ends with a closing one.
                    if (r + 1 < end_ && r[1] == AssetCsvManager::Quote) {
                        *w++ = AssetCsvManager::Quote;
                        r += 2;
                        continue;
                    }
                    // Quoting is closed, but the cell goes on: in "a"b the b still joins the same
                    // cell.
                    ++r;
                    break;
                }
                continue;
            }
            r += c == '\r' && r[1] == '\n' ? 2 : 1;  // a line break (the one after end_ is a quote)
            break;
        }
        // Each line ends its last cell here, so a line that ends with a separator gets an empty
        // last cell.
        EndCell(w);
        // When quoting was never closed, r is at end_ and the next NextLine returns kNoLine.
        read_ = r;
        write_ = w;
    }

    size_t Written() const { return static_cast<size_t>(write_ - base_); }

    // Forgets the cells of a line that failed from its first cell on and moves past the line.
    void Undo(size_t line, size_t firstCell, size_t written) {
        // The order of the two positions matters later: write_ goes back to where the failed line
        // began writing, while read_ goes forward past it, so the next line overwrites the dropped
        // cells without touching unread text.
        table_.cellEnds.resize(firstCell);
        write_ = base_ + written;
        // The break is looked up in source_, because the line's part of the copy may be
        // overwritten. Offsets are the same in both, so the result can be added to base_.
        read_ = base_ + LineEnd(line);
    }

    // The line's text as the file has it (its cells may have been written over the copy).
    std::string_view LineText(size_t line) const {
        // Each quote flips the flag, a doubled one twice, so breaks inside quotes do not end the
        // line. The break itself is left out of the result.
        size_t end = line;
        bool quoted = false;
        while (end < source_.size() && (quoted || (source_[end] != '\n' && source_[end] != '\r')))
            quoted ^= source_[end++] == AssetCsvManager::Quote;
        return source_.substr(line, end - line);
    }

    // Drops what the cells did not take of the copy.
    void Finish() { table_.text.resize(Written()); }

private:
    // The quote must be among the stops: it is what ends the unchecked scan in Cells at end_.
    static constexpr StopSet kTableStops{'\n', '\r', AssetCsvManager::Separator, AssetCsvManager::Quote};

    void EndCell(const char* w) { table_.cellEnds.push_back(static_cast<size_t>(w - base_)); }

    // The position past the line's break (or the end of the text).
    size_t LineEnd(size_t line) const {
        size_t end = line + LineText(line).size();
        if (end < source_.size())
            end += source_[end] == '\r' && end + 1 < source_.size() && source_[end + 1] == '\n' ? 2 : 1;
        return end;
    }

    // A view of the caller's text, which must outlive the parser; it is not written to, so error
    // messages can quote it.
    std::string_view source_;
    CsvRow::Table& table_;
    char* base_ = nullptr;
    // Points at the added quote, one past the last byte of the text.
    const char* end_ = nullptr;
    // The next unread character. write_ never lies beyond it, which is what allows cells to be
    // written into the same buffer.
    char* read_ = nullptr;
    char* write_ = nullptr;
};

// Parses as 64 bits and then checks the range of T, so "300" for uint8_t or "-1" for uint16_t
// fails with the range message instead of wrapping. On failure out keeps its old value.
template <class T>
bool ConvertInteger(const std::string& text, T& out, std::string& error) {
    const auto value = runtime::TryParseInt64(text);
    if (!value) {
        error = kNotANumber;
        return false;
    }
    if (*value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max()) {
        // The limits are widened to int64_t so that those of the 8-bit types are formatted as
        // numbers too.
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
    // A missing asset is parsed as empty text, so then receives a table object in either case and
    // tells a failed load by its second argument. The path is captured by value because the
    // callback may run after this function has returned.
    AssetManager::LoadCSV(path, [path, then = std::move(then)](std::shared_ptr<engine::TextAsset> text) {
        auto table = std::make_shared<CsvData>(ParseCsvContent(text ? text->text() : std::string()));
        if (table->headers.empty()) engine::Debug::LogError("CSV文件 " + path + " 解析失败或没有表头");
        table->filePath = path;
        then(std::move(table), text != nullptr);
    });
}

void AssetCsvManager::GetCsvRow(std::string_view csvFilePath, const Conditions& queryConditions,
                                RowCallback onRowFound) {
    // Bad arguments are still answered, with null, so a caller waiting for its callback gets one.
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
        // The local copy keeps the table alive even if the callback clears the cache.
        const std::shared_ptr<const CsvData> table = it->second;
        Answer(onRowFound, FindRow(table, queryConditions));
        return;
    }
    // The view and the conditions belong to the caller and may be gone when the load completes, so
    // both are copied into the callback.
    std::string path(csvFilePath);
    LoadAndParseCsv(path, [path, conditions = queryConditions, onRowFound = std::move(onRowFound)](
                              std::shared_ptr<CsvData> parsed, bool loaded) {
        std::shared_ptr<const CsvData> table = std::move(parsed);
        // A failed load is not cached, so the next query tries again. The entry is stored before
        // the answer, so a query for the same path made inside the callback already finds it.
        if (loaded) S().csvDataCache.insert_or_assign(path, table);
        Answer(onRowFound, FindRow(table, conditions));
    });
}

// Scans from the top and returns the first row that meets all the conditions; later matches are
// ignored. Finding none is logged and gives null.
std::shared_ptr<const CsvRow> AssetCsvManager::FindRow(const std::shared_ptr<const CsvData>& table,
                                                       const Conditions& conditions) {
    for (const CsvRow& row : table->rows) {
        bool match = true;
        for (const auto& [column, expected] : conditions) {
            const auto cell = row.Find(column);
            // A column the row lacks, or a condition without a value, counts as a mismatch.
            if (!cell || !CellEquals(*cell, expected.text())) {
                match = false;
                break;
            }
        }
        // The pointer refers to the row but owns the whole table, so the row and its neighbours
        // live as long as the caller holds it.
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
        // A failed load, a table with only a header and one whose data lines were all rejected
        // look the same here: the caller gets null, not an empty list.
        if (table->rows.empty()) {
            engine::Debug::LogError("CSV全量加载失败：" + path);
            Answer(onRowsGot, Rows());
            return;
        }
        // Shares ownership of the table, as in FindRow, so the rows are handed out without copying
        // them.
        Answer(onRowsGot, Rows(table, &table->rows));
    });
}

void AssetCsvManager::GetAbilityABAllCsvRows(std::string_view sign, RowsCallback onRowsGot) {
    // sign is appended unchanged, so it must bring the rest of the path, including any subfolder
    // and extension.
    GetAllCsvRows("Assets/Bundle/Configs/Ability/AB/" + std::string(sign), std::move(onRowsGot));
}

void AssetCsvManager::GetAbilityAEAllCsvRows(std::string_view sign, RowsCallback onRowsGot) {
    GetAllCsvRows("Assets/Bundle/Configs/Ability/AE/" + std::string(sign), std::move(onRowsGot));
}

std::optional<std::string> AssetCsvManager::GetCsvRowValue(const CsvRow& csvRow, std::string_view key) {
    // Returns a copy that does not depend on the row's lifetime. An empty cell gives an empty
    // string; nullopt means that the column is missing.
    if (const auto cell = csvRow.Find(key)) return std::string(*cell);
    engine::Debug::LogError("CSV 行数据中不存在字段: " + std::string(key));
    return std::nullopt;
}

// Drops only the cache's own reference; a path that is not cached is passed over without a log
// line.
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
    // The views point into text, so they are copied into strings before returning.
    std::vector<std::string_view> views;
    SplitLines(text, views);
    return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string> AssetCsvManager::ParseCsvLine(std::string_view line) {
    std::vector<std::string> cells;
    ParseLine(line, cells);
    return cells;
}

// The first line that is not empty is the header. All rows share one CsvRow::Table and each is
// given its first cell and cell count, so no row holds its own strings. Text without lines gives a
// table without headers, which LoadAndParseCsv reports again with the path.
CsvData AssetCsvManager::ParseCsvContent(std::string_view text) {
    CsvData table;
    auto cells = std::make_shared<CsvRow::Table>();
    TableParser parser(text, *cells);
    size_t line = parser.NextLine();
    if (line == TableParser::kNoLine) {
        engine::Debug::LogError("CSV内容没有任何行");
        return table;
    }
    parser.Cells();
    for (size_t i = 0; i < cells->cellEnds.size(); ++i) table.headers.emplace_back(cells->Cell(i));
    cells->columns = CsvRow::Columns::FromHeader(table.headers);
    // Numbers the non-empty lines with the header as 1, so it can differ from the line in the
    // file: after a header and a blank line, the first data line is 2. A quoted cell that spans
    // several lines counts once.
    for (size_t number = 2; (line = parser.NextLine()) != TableParser::kNoLine; ++number) {
        // Both marks are taken before the line is read, since Undo needs them to return to this
        // state.
        const size_t first = cells->cellEnds.size();
        const size_t written = parser.Written();
        try {
            parser.Cells();
            // Inside the try block, so an exception while building the row also costs only this
            // line and the rest of the table is still read.
            table.rows.emplace_back(cells, first, cells->cellEnds.size() - first);
        } catch (const std::exception& e) {
            parser.Undo(line, first, written);
            engine::Debug::LogError(
                runtime::Format("CSV 解析错误 行 {0}: {1}\n内容: {2}", number, e.what(), parser.LineText(line)));
        }
    }
    // Cuts the leftovers of the copy once no more lines are read: for the text a,"b,c" alone the
    // buffer shrinks from 8 bytes to 4.
    parser.Finish();
    return table;
}

// Two missing values are equal, but a missing value differs from an empty string.
bool AssetCsvManager::ValuesAreEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    return CellEquals(*a, b);
}

// Compares as numbers when both sides parse as numbers, otherwise as exact, case-sensitive text.
// So "1" equals "1.0", and also "1.00005", which is off by less than 0.0001, while "1" and "a" are
// compared as text.
bool AssetCsvManager::CellEquals(std::string_view cell, const std::optional<std::string>& expected) {
    if (!expected) return false;
    const auto da = runtime::TryParseDouble(cell);
    const auto db = runtime::TryParseDouble(*expected);
    if (da && db) return std::fabs(*da - *db) < 0.0001;
    return cell == *expected;
}

std::string AssetCsvManager::GetConditionsString(const Conditions& conditions) {
    std::string text = "{ ";
    for (const auto& [column, value] : conditions) text += column + " = " + value.text().value_or("") + ", ";
    // Cuts the last ", ", giving { id = 3, lv = 1 }. Without the test an empty set would lose the
    // opening "{ " instead.
    if (!conditions.empty()) text.resize(text.size() - 2);
    return text + " }";
}

// --- typed values ----------------------------------------------------------------------------

engine::Vector3 AssetCsvManager::ParseVector3(std::string_view raw) {
    // Uses ';' and needs at least three parts; further ones are ignored, so "1;2;3;4" gives (1, 2,
    // 3) and "1;2" throws. Convert turns the exception into an error text.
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

// Unlike ParseVector3 this splits at ',' and wants exactly three parts, so such a cell must be
// quoted in the file. Each failure gives the zero vector, which a caller cannot tell from a real
// (0, 0, 0); of these cases only a missing column is logged here.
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

// Returns views into text, which must outlive them. Empty parts are kept: "a;;b" gives three, and
// an empty text gives one empty part.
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

// Text needs no conversion, so this cannot report failure and leaves the error parameter unnamed.
bool AssetCsvManager::Convert(const std::string& text, std::string& out, std::string&) {
    out = text;
    return true;
}

// The type of out selects T in ConvertInteger and with it the accepted range; the other integer
// overloads work the same way.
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

// The text is parsed into a separate value first, so out is unchanged when it is not a number.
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
    // The exact texts "1" and "0" are settled before TryParseBool sees them; anything else, even "
    // 1" with a space, is left to it.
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
        // out is assigned only after ParseVector3 has returned, so it keeps its old value when the
        // text is rejected. Exceptions other than invalid_argument pass through to the caller.
        out = ParseVector3(text);
        return true;
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
}

}  // namespace zantrel
