// Parses one generated configuration table of about 32 MB (quoted cells, separators and doubled
// quotes inside quotes, CRLF line ends) into rows of cell texts, once with AssetCsvManager and
// once with libcsv, and prints MB/s for both: the median of five rounds each, alternating, with
// their spread. Both must agree on the number of records, the number of cells and the total cell
// bytes. The table has no line break inside quotes: our tables split lines first, so a record
// there is a line, and the counts of the two parsers are compared on what both read alike.
#include "BenchReport.h"

#include "Scripts/Asset/AssetCsvManager.h"

#include <csv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kTargetBytes = 32u << 20;
constexpr int kColumns = 8;
constexpr int kRounds = 5;

struct Counts {
    size_t records = 0;
    size_t cells = 0;
    size_t cellBytes = 0;
    bool operator==(const Counts&) const = default;
};

// A cell as a table's author writes it; libcsv trims blanks around unquoted cells, so none have any.
std::string Cell(std::mt19937& rng, std::string& raw) {
    static const char* words[] = {"Slash", "Fire", "Ice", "1001", "2.5", "0", "true", "Boss", "Kick", "-3"};
    std::uniform_int_distribution<int> pick(0, 9), kind(0, 9);
    raw = words[pick(rng)];
    switch (kind(rng)) {
        case 0:
            raw += std::string(",") + words[pick(rng)];
            return "\"" + raw + "\"";  // separator in quotes
        case 1: {                      // doubled quotes
            const std::string word = words[pick(rng)];
            raw = "say \"" + word + "\"";
            return "\"say \"\"" + word + "\"\"\"";
        }
        case 2:
            return "\"" + raw + "\"";  // a quoted plain cell
        case 3:
            raw = "1;2;3";
            return raw;
        default:
            return raw;
    }
}

std::string Generate(Counts& expected) {
    std::mt19937 rng(20240607);
    std::string text;
    text.reserve(kTargetBytes + 4096);
    std::string raw;
    for (int c = 0; c < kColumns; ++c) text += (c ? "," : "") + std::string("Col") + std::to_string(c);
    text += "\r\n";
    expected = {1, kColumns, 0};
    for (int c = 0; c < kColumns; ++c) expected.cellBytes += 4;
    while (text.size() < kTargetBytes) {
        for (int c = 0; c < kColumns; ++c) {
            if (c) text += ',';
            text += Cell(rng, raw);
            expected.cellBytes += raw.size();
        }
        text += "\r\n";
        ++expected.records;
        expected.cells += kColumns;
    }
    return text;
}

Counts ParseWithAssetCsvManager(const std::string& text) {
    const zantrel::CsvData table = zantrel::AssetCsvManager::ParseCsvContent(text);
    Counts counts{1 + table.rows.size(), table.headers.size(), 0};
    for (const auto& h : table.headers) counts.cellBytes += h.size();
    for (const auto& row : table.rows) {
        counts.cells += row.size();
        for (size_t slot = 0; slot < row.size(); ++slot) counts.cellBytes += row.value(slot).size();
    }
    return counts;
}

// The same output for libcsv: a table of rows of cell texts.
struct LibcsvTable {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> current;
};

void OnField(void* data, size_t len, void* user) {
    static_cast<LibcsvTable*>(user)->current.emplace_back(static_cast<const char*>(data), len);
}

void OnRecord(int, void* user) {
    auto* t = static_cast<LibcsvTable*>(user);
    t->rows.push_back(std::move(t->current));
    t->current.clear();
    t->current.reserve(kColumns);
}

Counts ParseWithLibcsv(const std::string& text) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT) != 0) return {};
    LibcsvTable table;
    const size_t done = csv_parse(&parser, text.data(), text.size(), OnField, OnRecord, &table);
    csv_fini(&parser, OnField, OnRecord, &table);
    const bool failed = done != text.size();
    csv_free(&parser);
    if (failed) return {};
    Counts counts{table.rows.size(), 0, 0};
    for (const auto& row : table.rows) {
        counts.cells += row.size();
        for (const auto& v : row) counts.cellBytes += v.size();
    }
    return counts;
}

// libcsv keeping its cells the way ours does, back to back in one buffer with their ends and the
// records' ends: the same layout, to read the parsers' own speed beside each other.
struct LibcsvBuffer {
    std::string text;
    std::vector<size_t> cellEnds;
    std::vector<size_t> recordEnds;
};

void OnBufferField(void* data, size_t len, void* user) {
    auto* t = static_cast<LibcsvBuffer*>(user);
    t->text.append(static_cast<const char*>(data), len);
    t->cellEnds.push_back(t->text.size());
}

void OnBufferRecord(int, void* user) {
    auto* t = static_cast<LibcsvBuffer*>(user);
    t->recordEnds.push_back(t->cellEnds.size());
}

Counts ParseWithLibcsvBuffer(const std::string& text) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT) != 0) return {};
    LibcsvBuffer table;
    table.text.reserve(text.size());
    const size_t done = csv_parse(&parser, text.data(), text.size(), OnBufferField, OnBufferRecord, &table);
    csv_fini(&parser, OnBufferField, OnBufferRecord, &table);
    const bool failed = done != text.size();
    csv_free(&parser);
    if (failed) return {};
    return {table.recordEnds.size(), table.cellEnds.size(), table.text.size()};
}

template <class F>
double Seconds(F&& f, Counts& counts) {
    const auto start = Clock::now();
    counts = f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    if (!bench::Optimised("csv_bench")) return bench::kNotOptimised;
    Counts expected;
    const std::string text = Generate(expected);
    const double mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    std::vector<double> ours, theirs, buffered;
    Counts oursCounts, theirCounts, bufferedCounts;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(mb / Seconds([&] { return ParseWithAssetCsvManager(text); }, oursCounts));
        theirs.push_back(mb / Seconds([&] { return ParseWithLibcsv(text); }, theirCounts));
        buffered.push_back(mb / Seconds([&] { return ParseWithLibcsvBuffer(text); }, bufferedCounts));
    }
    std::printf("table: %.1f MB, %zu records, %zu cells, %zu cell bytes; medians of %d rounds\n", mb, expected.records,
                expected.cells, expected.cellBytes, kRounds);
    bench::PrintRates("parse", "AssetCsvManager", ours, "libcsv", theirs, "MB/s");
    bench::PrintRates("parse, one buffer", "AssetCsvManager", ours, "libcsv into one buffer", buffered, "MB/s");
    bench::PrintLoad();
    if (!(oursCounts == expected) || !(theirCounts == expected) || !(bufferedCounts == expected)) {
        std::printf("MISMATCH: the parsers disagree with the generated table\n");
        return 1;
    }
    std::printf("counts equal\n");
    return 0;
}
