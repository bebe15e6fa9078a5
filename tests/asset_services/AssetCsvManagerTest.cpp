/*
 * Tests CSV handling from raw text up to queries by condition. The first part calls the static
 * parsers of AssetCsvManager directly and compares the table parser with LineFirst(), a slower
 * reference built from the line and cell splitters. The middle part covers typed cells, locale
 * independence and the tolerant comparison that queries rely on. The last part runs through the
 * asset layer, with tables placed in the local cache by the fixture, and checks row lookup,
 * caching and failure answers. Conversion and lookup failures mostly show up as a default or null
 * result plus a logged error, so many tests check the captured log as well as the value.
 */
#include "AssetServicesFixture.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>
#include <random>

using namespace zantrel;
using assetservices::AssetServicesTest;
using Lines = std::vector<std::string>;

namespace {

// The name becomes part of the generated test name, so it must be unique in its suite and hold
// only letters, digits and underscores. The same goes for the other case structs with a name.
struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

class CsvSplitLines : public ::testing::TestWithParam<SplitCase> {};

// The lines keep their quotes, because ParseCsvLine needs them afterwards to tell a separator from
// a comma inside a cell.
TEST_P(CsvSplitLines, SplitsAtBreaksOutsideQuotes) {
    engine::LogCapture quiet;
    EXPECT_EQ(AssetCsvManager::SplitCsvLines(GetParam().text), GetParam().lines);
}

// A break ends a line only outside quotes, and a line is dropped only when it has no characters,
// so one holding a single space stays. In DoubledQuotesToggleTwice the pair in the middle closes
// and reopens quoting, and the last quote closes it again, so the break before c still splits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplitLines,
    ::testing::Values(SplitCase{"NoQuotesLf", "a,b\nc,d", {"a,b", "c,d"}},
                      SplitCase{"NoQuotesCrlfAndTrailingBreak", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"NoQuotesLoneCr", "a\rb", {"a", "b"}},
                      SplitCase{"EmptyLinesDropped", "a\n\n\r\n\rb\n", {"a", "b"}},
                      SplitCase{"BlankLineKeptUntrimmed", " \n x ", {" ", " x "}},
                      SplitCase{"BreakInsideQuotesStays", "id,text\n1,\"x\ny\"\n2,z", {"id,text", "1,\"x\ny\"", "2,z"}},
                      SplitCase{"CrlfInsideQuotesStays", "1,\"x\r\ny\"\r\n2", {"1,\"x\r\ny\"", "2"}},
                      SplitCase{"CrlfOutsideQuotesIsOneBreak", "\"a\"\r\n\"b\"\r\n", {"\"a\"", "\"b\""}},
                      SplitCase{"DoubledQuotesToggleTwice", "\"a\"\"b\"\nc", {"\"a\"\"b\"", "c"}},
                      SplitCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* name;
    std::string line;
    Lines cells;
};

class CsvParseLine : public ::testing::TestWithParam<CellCase> {};

// Unlike the line splitter, this step removes the enclosing quotes and turns a doubled quote
// inside them into one. Spaces are left for ParseValue to trim.
TEST_P(CsvParseLine, SplitsCells) { EXPECT_EQ(AssetCsvManager::ParseCsvLine(GetParam().line), GetParam().cells); }

// Each comma outside quotes ends a cell, so two such commas give three cells even when the last is
// empty. In QuotingStartsMidCell the quote after ab opens quoting, the comma between c and d is
// plain text, the second quote closes, and e joins the same cell: abc,de and then f.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvParseLine,
    ::testing::Values(CellCase{"Plain", "a,b,c", {"a", "b", "c"}}, CellCase{"EmptyCellsKept", "a,,c", {"a", "", "c"}},
                      CellCase{"TrailingCommaGivesEmptyCell", "a,b,", {"a", "b", ""}},
                      CellCase{"NotTrimmed", " a , b", {" a ", " b"}},
                      CellCase{"QuotedMiddleCellWithComma", "x,\"y,z\",w", {"x", "y,z", "w"}},
                      CellCase{"QuotingStartsMidCell", "ab\"c,d\"e,f", {"abc,de", "f"}},
                      CellCase{"DoubledQuoteInsideQuotes", "\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
                      CellCase{"EmptyQuotedCell", "\"\",1", {"", "1"}},
                      CellCase{"QuotedTrailingEmptyCell", "\"a\",", {"a", ""}},
                      CellCase{"UnclosedQuoteRunsToEnd", "\"a,b", {"a,b"}},
                      CellCase{"LineBreakInQuotedCell", "1,\"x\ny\"", {"1", "x\ny"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvParseContent, RowsArePaddedCutAndTheLaterDuplicateColumnWins) {
    engine::LogCapture logs;
    const auto table =
        AssetCsvManager::ParseCsvContent("Id,Name,Id\r\n1,a,7,extra\r\n\r\n2\r\n3,\"multi\nline\",9\r\n");
    // The headers keep the repeated Id, while a row holds each name once in first-seen order, so
    // the two lengths can differ.
    EXPECT_EQ(table.headers, (Lines{"Id", "Name", "Id"}));
    ASSERT_EQ(table.rows.size(), 3u);  // the empty line and the final break make no row
    EXPECT_EQ(table.rows[0].names(), (Lines{"Id", "Name"}));
    EXPECT_EQ(table.rows[0].values(), (Lines{"7", "a"}));  // the later "Id" column, the extra cell cut
    // The 2 in this row is not seen: Id is read from the third cell, which the row lacks, so even
    // its first value comes out empty.
    EXPECT_EQ(table.rows[1].values(), (Lines{"", ""}));    // a short row is padded
    EXPECT_EQ(table.rows[2].at("Name"), "multi\nline");
    EXPECT_EQ(table.rows[2].at("Id"), "9");
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
}

// Text made only of breaks has no lines, so there is not even a header. The result is an empty
// table and an error, not an exception.
TEST(CsvParseContent, NoLinesLogsAndGivesAnEmptyTable) {
    engine::LogCapture logs;
    const auto table = AssetCsvManager::ParseCsvContent("\r\n\n");
    EXPECT_TRUE(table.headers.empty());
    EXPECT_TRUE(table.rows.empty());
    EXPECT_TRUE(logs.Contains("CSV内容没有任何行", engine::LogType::Error));
}

// The table parser reads the text in one pass; it must give exactly what splitting into lines
// first and then each line into cells gives, with rows padded, cut and deduplicated by column.
struct TableCase {
    const char* name;
    std::string text;
    // Repeated names stay in this list, while each entry of rows has one value per distinct name.
    Lines headers;
    std::vector<Lines> rows;  // each row's values in column order
};

// Flattens the rows to plain string lists, which can be compared with the expected ones and
// printed on a mismatch.
std::vector<Lines> RowValues(const CsvData& table) {
    std::vector<Lines> rows;
    for (const CsvRow& row : table.rows) rows.push_back(row.values());
    return rows;
}

// The same table by the line-first rules, from SplitCsvLines and ParseCsvLine.
std::pair<Lines, std::vector<Lines>> LineFirst(const std::string& text) {
    const Lines lines = AssetCsvManager::SplitCsvLines(text);
    // With no lines both lists are empty, which matches the empty table ParseCsvContent gives.
    if (lines.empty()) return {};
    const Lines headers = AssetCsvManager::ParseCsvLine(lines[0]);
    Lines names;
    // Runs parallel to names: position[i] is the index of the cell that supplies the value for
    // names[i].
    std::vector<size_t> position;
    for (size_t i = 0; i < headers.size(); ++i) {
        const auto at = std::find(names.begin(), names.end(), headers[i]);
        if (at == names.end()) {
            names.push_back(headers[i]);
            position.push_back(i);
        } else {
            // The name keeps its first slot but reads from the later column. For headers k,v,k
            // this gives names k,v and positions 2,1, so the row 1,2,3,4 becomes 3,2.
            position[static_cast<size_t>(at - names.begin())] = i;
        }
    }
    std::vector<Lines> rows;
    for (size_t l = 1; l < lines.size(); ++l) {
        const Lines cells = AssetCsvManager::ParseCsvLine(lines[l]);
        Lines row;
        // Cells past the end of a short row become empty, and cells beyond the headers are not
        // read because no position points at them.
        for (size_t p : position) row.push_back(p < cells.size() ? cells[p] : "");
        rows.push_back(row);
    }
    return {headers, rows};
}

class CsvTable : public ::testing::TestWithParam<TableCase> {};

// Both parsers are held against the hand-written table, not just against each other, so a mistake
// they had in common would still show.
TEST_P(CsvTable, OnePassGivesTheLineFirstTable) {
    engine::LogCapture logs;
    const auto& c = GetParam();
    const CsvData table = AssetCsvManager::ParseCsvContent(c.text);
    EXPECT_EQ(table.headers, c.headers);
    EXPECT_EQ(RowValues(table), c.rows);
    const auto [headers, rows] = LineFirst(c.text);
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
}

// The quoting cases show where one pass could drift from the line-first rules. In
// UnclosedQuoteTakesTheRestOfTheText the quote before 1 is not closed, so the later comma and
// breaks all belong to the first cell and the second is padded. In
// EmptyQuotedCellsAreNotEmptyLines a line of two quotes has characters, so it makes a row with an
// empty cell, and four quotes make a cell holding one quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTable,
    ::testing::Values(
        TableCase{"CrlfAndFinalBreak", "a,b\r\n1,2\r\n", {"a", "b"}, {{"1", "2"}}},
        TableCase{"LoneCrAndEmptyLines", "\r\n\na,b\r\r1,2\n\n", {"a", "b"}, {{"1", "2"}}},
        TableCase{"EmptyCellsAndTrailingSeparators", "a,b,\n,,\n,\n", {"a", "b", ""}, {{"", "", ""}, {"", "", ""}}},
        TableCase{"BlankLineIsARow", "a,b\n \n", {"a", "b"}, {{" ", ""}}},
        TableCase{"QuotedSeparatorAndDoubledQuotes",
                  "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n",
                  {"a", "b"},
                  {{"x,y", "say \"hi\""}}},
        TableCase{"QuotingMidCellAndTwice", "a,b\nx\"1,2\"y,\"p\"q\"r\"\n", {"a", "b"}, {{"x1,2y", "pqr"}}},
        TableCase{"BreaksInsideQuotesStayInTheCell",
                  "a,b\r\n\"1\r\n2\",\"3\n\r4\"\r\n5,6",
                  {"a", "b"},
                  {{"1\r\n2", "3\n\r4"}, {"5", "6"}}},
        TableCase{"QuoteAtTheVeryEndClosesQuoting", "a,b\n1,\"x\"\"\"", {"a", "b"}, {{"1", "x\""}}},
        TableCase{"QuoteOpenedAtTheEnd", "a,b\n1,\"", {"a", "b"}, {{"1", ""}}},
        TableCase{"UnclosedQuoteTakesTheRestOfTheText", "a,b\n\"1,2\n3,4\n", {"a", "b"}, {{"1,2\n3,4\n", ""}}},
        TableCase{"EmptyQuotedCellsAreNotEmptyLines", "a\n\"\"\n\"\"\"\"\n", {"a"}, {{""}, {"\""}}},
        TableCase{"ShortLongAndRepeatedColumns", "k,v,k\n1\n1,2,3,4\n", {"k", "v", "k"}, {{"", ""}, {"3", "2"}}},
        TableCase{"HeaderOnly", "a,\"b\"\r\n", {"a", "b"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every short text over the characters that matter, checked against the line-first rules.
TEST(CsvTableOnePass, AgreesWithTheLineFirstRulesOnShortTexts) {
    // Texts that are empty or hold only breaks log an error for having no lines. The capture is
    // there for those, and the log is not checked.
    engine::LogCapture quiet;
    const char alphabet[] = {'a', ',', '"', '\n', '\r', ' '};
    // The fixed seed makes a run draw the same texts again with the same standard library, so a
    // mismatch can be repeated.
    std::mt19937 rng(31);
    // The upper bound 5 is the last index of alphabet and has to grow with it. Length 0 is
    // included, so empty text is drawn too.
    std::uniform_int_distribution<int> pick(0, 5), length(0, 14);
    for (int i = 0; i < 8000; ++i) {
        std::string text;
        for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
        const CsvData table = AssetCsvManager::ParseCsvContent(text);
        const auto [headers, rows] = LineFirst(text);
        // Stops at the first mismatch and prints the text with its breaks escaped, since raw ones
        // would be hard to read.
        ASSERT_EQ(table.headers, headers) << testing::PrintToString(text);
        ASSERT_EQ(RowValues(table), rows) << testing::PrintToString(text);
    }
}

// --- typed cells -----------------------------------------------------------------------------

TEST(CsvParseValue, ScalarsTrimAndConvert) {
    // The integer cases sit on the limits of their types. An empty or absent cell gives zero
    // without an error, which sets it apart from text that fails to convert.
    engine::LogCapture logs;
    EXPECT_EQ(AssetCsvManager::ParseValue<int32_t>(" 42 "), 42);
    EXPECT_EQ(AssetCsvManager::ParseValue<int16_t>("-32768"), -32768);
    EXPECT_EQ(AssetCsvManager::ParseValue<uint16_t>("65535"), 65535);
    EXPECT_EQ(AssetCsvManager::ParseValue<uint8_t>("255"), 255);
    EXPECT_EQ(AssetCsvManager::ParseValue<int8_t>("-128"), -128);
    EXPECT_FLOAT_EQ(AssetCsvManager::ParseValue<float>("1.25"), 1.25f);
    EXPECT_EQ(AssetCsvManager::ParseValue<std::string>("  a b "), "a b");
    EXPECT_EQ(AssetCsvManager::ParseValue<int32_t>(""), 0);
    EXPECT_EQ(AssetCsvManager::ParseValue<int32_t>(std::optional<std::string>()), 0);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
}

// The words are trimmed and matched without regard to case, and 1 and 0 are accepted as well.
TEST(CsvParseValue, Booleans) {
    for (const auto& [text, expected] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {"0", false}, {"true", true}, {"TRUE", true}, {" tRuE ", true}, {"False", false}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AssetCsvManager::ParseValue<bool>(text), expected);
    }
}

TEST(CsvParseValue, TextsThatDoNotConvertGiveTheDefaultAndAreLogged) {
    engine::LogCapture logs;
    EXPECT_EQ(AssetCsvManager::ParseValue<int32_t>("x1"), 0);
    EXPECT_TRUE(logs.Contains("AssetCsvManager 类型转换错误: Int32 from 'x1'\n", engine::LogType::Error));
    // The number is valid but above the int16_t limit of 32767. It gives 0 and an error; it does
    // not wrap around.
    EXPECT_EQ(AssetCsvManager::ParseValue<int16_t>("40000"), 0);
    EXPECT_TRUE(logs.Contains("类型转换错误: Int16 from '40000'", engine::LogType::Error));
    EXPECT_EQ(AssetCsvManager::ParseValue<bool>("yes"), false);
    EXPECT_TRUE(logs.Contains("类型转换错误: Boolean from 'yes'", engine::LogType::Error));
    EXPECT_EQ(AssetCsvManager::ParseValue<engine::Vector3>("1;2"), engine::Vector3::zero());
    EXPECT_TRUE(logs.Contains("类型转换错误: Vector3 from '1;2'", engine::LogType::Error));
    // The text is a fine number, but double is not a supported target, so the result is the
    // default and the message differs from the one for bad text.
    EXPECT_EQ(AssetCsvManager::ParseValue<double>("1.5"), 0.0);
    EXPECT_TRUE(logs.Contains("AssetCsvManager 不支持的类型转换: Double", engine::LogType::Error));
}

// The separators nest: a semicolon splits the parts of a vector, a bar splits list items and an
// ampersand splits inner lists. Spaces around items are trimmed, so the text 1|2 & 3|4 gives {1,
// 2} and {3, 4}.
TEST(CsvParseValue, Vector3AndTheTwoListForms) {
    engine::LogCapture logs;
    const auto v = AssetCsvManager::ParseValue<engine::Vector3>(" 1;-2.5;3 ");
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, -2.5f);
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    EXPECT_EQ(AssetCsvManager::ParseValue<std::vector<int32_t>>("1| 2 |3"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(AssetCsvManager::ParseValue<std::vector<std::vector<int32_t>>>(" 1|2 & 3|4 "),
              (std::vector<std::vector<int32_t>>{{1, 2}, {3, 4}}));
    EXPECT_EQ(AssetCsvManager::ParseValue<std::vector<std::string>>("a| b"), (Lines{"a", "b"}));
    const auto vectors = AssetCsvManager::ParseValue<std::vector<engine::Vector3>>("1;2;3|4;5;6");
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_FLOAT_EQ(vectors[1].z, 6.0f);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
    // An item that does not convert becomes the default, in its place.
    EXPECT_EQ(AssetCsvManager::ParseValue<std::vector<int32_t>>("1||3"), (std::vector<int32_t>{1, 0, 3}));
    // The empty middle item is logged, although an empty cell read as a single number is not.
    EXPECT_EQ(logs.Count(engine::LogType::Error), 1u);
    // Called directly, ParseVector3 throws on a bad part. ParseValue does not pass such a failure
    // on: it logs it and returns the default.
    EXPECT_THROW(AssetCsvManager::ParseVector3("1;x;3"), std::invalid_argument);
}

TEST(CsvParseValue, GetCsvVector3NeedsExactlyThreeNumbers) {
    engine::LogCapture logs;
    // This getter splits at commas, not semicolons, so the cells have to be quoted to survive the
    // table parser as one piece.
    const auto table = AssetCsvManager::ParseCsvContent("Pos,Two,Empty,Bad\n\"1,2.5,-3\",\"1,2\",,\"1,x,3\"\n");
    ASSERT_EQ(table.rows.size(), 1u);
    const CsvRow& row = table.rows[0];
    const auto pos = AssetCsvManager::GetCsvVector3(row, "Pos");
    EXPECT_FLOAT_EQ(pos.x, 1.0f);
    EXPECT_FLOAT_EQ(pos.y, 2.5f);
    EXPECT_FLOAT_EQ(pos.z, -3.0f);
    // Two numbers, an empty cell and a part that is no number all give zero silently. Only a
    // column that does not exist is logged, as the checks below show.
    for (const char* column : {"Two", "Empty", "Bad"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(AssetCsvManager::GetCsvVector3(row, column), engine::Vector3::zero());
    }
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(AssetCsvManager::GetCsvVector3(row, "Missing"), engine::Vector3::zero());
    EXPECT_TRUE(logs.Contains("CSV 行数据中不存在字段: Missing", engine::LogType::Error));
    EXPECT_EQ(AssetCsvManager::GetCsvRowValue(row, "Two"), "1,2");
}

// A comma-decimal C++ locale with grouping, as a player's device might have: numbers in tables
// and in queries must not notice it.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream using this locale would write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(CsvParseValue, NumbersDoNotDependOnTheLocale) {
    // The locale takes ownership of the new facet, so nothing deletes it here. The change is
    // global to the process, so the checks use EXPECT, which carries on after a failure and still
    // reaches the line that restores the previous locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_FLOAT_EQ(AssetCsvManager::ParseValue<float>("1.5"), 1.5f);
    EXPECT_EQ(AssetCsvManager::ParseValue<int32_t>("1234567"), 1234567);
    EXPECT_EQ(CsvValue(1234.5).text(), "1234.5");
    EXPECT_EQ(CsvValue(1234567).text(), "1234567");
    EXPECT_TRUE(AssetCsvManager::ValuesAreEqual("0.5", CsvValue(0.5f).text()));
    std::locale::global(previous);
}

// An absent value and an empty text are different things here: nullopt equals only nullopt.
struct EqualCase {
    std::optional<std::string> a, b;
    bool equal;
};

TEST(CsvValuesAreEqual, NumbersWithinATenThousandthTextsOrdinal) {
    const std::vector<EqualCase> cases = {
        {"1", "1.00009", true},     {"1", "1.00011", false},   {"1", "0.99992", true},
        {"1e2", "100", true},       {" 5 ", "5", true},        {"abc", "abc", true},
        {"abc", "ABC", false},      {"1a", "1a", true},        {std::nullopt, std::nullopt, true},
        {"1", std::nullopt, false}, {std::nullopt, "", false}, {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.value_or("<none>") + " vs " + c.b.value_or("<none>"));
        EXPECT_EQ(AssetCsvManager::ValuesAreEqual(c.a, c.b), c.equal);
    }
}

// A null value prints as nothing between its two spaces, which is where the double space before
// the closing brace comes from. Booleans print with a capital letter.
TEST(CsvConditionsString, ListsConditionsInOrder) {
    EXPECT_EQ(AssetCsvManager::GetConditionsString({}), "{  }");
    EXPECT_EQ(AssetCsvManager::GetConditionsString({{"Id", 3}, {"Name", "x"}, {"On", true}, {"None", std::nullopt}}),
              "{ Id = 3, Name = x, On = True, None =  }");
}

// --- loading and queries through the asset layer ---------------------------------------------

const std::string kSkills = "Assets/Bundle/Configs/Skill";

class AssetCsvQueryTest : public AssetServicesTest {
protected:
    // The base setup has to come first, because CacheCsv writes to the local path and manifest
    // that it prepares. The names Slash and slash differ only in case, so a query that ignored
    // case would find the wrong row.
    void SetUp() override {
        AssetServicesTest::SetUp();
        CacheCsv(kSkills, "Id,Name,Power\r\n1,Slash,1.5\r\n2,slash,2\r\n3,\"Kick, low\",0.0001\r\n");
    }
};

TEST_F(AssetCsvQueryTest, FirstMatchingRowWithNumbersEqualWithinATenThousandth) {
    struct Query {
        AssetCsvManager::Conditions conditions;
        std::optional<std::string> id;  // none: no row
    };
    // All conditions of a query must hold for the same row, and their order does not matter. Id
    // 2.00005 is 0.00005 away from 2 and finds row 2, while 2.0002 is 0.0002 away and finds none.
    const std::vector<Query> queries = {
        {{{"Id", 2.00005}}, "2"},
        {{{"Id", 2.0002}}, std::nullopt},
        {{{"Name", "slash"}}, "2"},
        {{{"Name", "SLASH"}}, std::nullopt},
        {{{"Name", "Kick, low"}, {"Power", 0.00005}}, "3"},
        {{{"Name", "Kick, low"}, {"Power", 0}}, std::nullopt},  // a difference of exactly 1e-4 is not below it
        {{{"Power", "1.5"}, {"Name", "Slash"}}, "1"},
        {{{"Missing", 1}}, std::nullopt},
    };
    for (size_t i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(i);
        bool called = false;
        std::shared_ptr<const CsvRow> row;
        // The locals are captured by reference, which works because the answer comes before
        // GetCsvRow returns.
        AssetCsvManager::GetCsvRow(kSkills, queries[i].conditions, [&](std::shared_ptr<const CsvRow> r) {
            called = true;
            row = std::move(r);
        });
        ASSERT_TRUE(called);  // a text in the local cache is answered inside the call
        EXPECT_EQ(row ? std::optional<std::string>(row->at("Id")) : std::nullopt, queries[i].id);
    }
    EXPECT_TRUE(logs.Contains("CSV文件 " + kSkills + " 未找到匹配条件: { Id = 2.0002 }", engine::LogType::Error));
}

TEST_F(AssetCsvQueryTest, RowQueriesKeepTheTableWholeTableReadsDoNot) {
    std::shared_ptr<const std::vector<CsvRow>> rows;
    // Reading the whole table hands out the rows but leaves no cache entry, as the check below
    // shows.
    AssetCsvManager::GetAllCsvRows(kSkills, [&](auto r) { rows = std::move(r); });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 3u);
    EXPECT_FALSE(AssetCsvManager::IsCached(kSkills));

    std::shared_ptr<const CsvRow> first, again;
    AssetCsvManager::GetCsvRow(kSkills, {{"Id", 1}}, [&](auto r) { first = std::move(r); });
    EXPECT_TRUE(AssetCsvManager::IsCached(kSkills));
    AssetCsvManager::GetCsvRow(kSkills, {{"Id", 1}}, [&](auto r) { again = std::move(r); });
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), again.get());  // the cached table's own row

    AssetCsvManager::ClearCache(kSkills);
    EXPECT_TRUE(logs.Contains("已清除CSV缓存: " + kSkills));
    EXPECT_FALSE(AssetCsvManager::IsCached(kSkills));
    EXPECT_EQ(first->at("Name"), "Slash");  // a row handed out outlives the cache entry
    // Clearing a path that is no longer cached logs nothing, so the log is emptied first to tell
    // the second call from the first.
    logs.Clear();
    AssetCsvManager::ClearCache(kSkills);
    EXPECT_EQ(logs.size(), 0u);
}

TEST_F(AssetCsvQueryTest, FailuresAnswerNothingOnceAndAreNotKept) {
    struct Failure {
        std::string path;
        AssetCsvManager::Conditions conditions;
        std::vector<std::string> errors;
    };
    // The first two are refused for their arguments. The third path has no cached text and nothing
    // can be fetched, so it fails in stages: no lines, then no header, then no matching row, with
    // an error for each.
    const std::vector<Failure> failures = {
        {"", {{"Id", 1}}, {"CSV文件路径为空"}},
        {kSkills, {}, {"查询条件为空"}},
        {"Assets/Bundle/Configs/Nope",
         {{"Id", 1}},
         {"CSV内容没有任何行", "CSV文件 Assets/Bundle/Configs/Nope 解析失败或没有表头",
          "CSV文件 Assets/Bundle/Configs/Nope 未找到匹配条件: { Id = 1 }"}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        logs.Clear();
        int calls = 0;
        // Starts as true so that the check below passes only if the callback really delivered
        // null.
        bool got = true;
        AssetCsvManager::GetCsvRow(f.path, f.conditions, [&](std::shared_ptr<const CsvRow> r) {
            ++calls;
            got = r != nullptr;
        });
        // A missing table may need frames before it is answered, unlike a cached one.
        ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
        // Extra frames give a second, unwanted answer the chance to arrive before the calls are
        // counted.
        player->RunFrames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(got);
        for (const auto& e : f.errors) EXPECT_TRUE(logs.Contains(e, engine::LogType::Error)) << e;
    }
    EXPECT_FALSE(AssetCsvManager::IsCached("Assets/Bundle/Configs/Nope"));

    // Stays empty until the callback runs, which separates no answer yet from an answer that is
    // not null.
    std::optional<bool> none;
    AssetCsvManager::GetAllCsvRows("Assets/Bundle/Configs/Nope", [&](auto r) { none = r == nullptr; });
    ASSERT_TRUE(RunUntil([&] { return none.has_value(); }));
    EXPECT_TRUE(*none);
    EXPECT_TRUE(logs.Contains("CSV全量加载失败：Assets/Bundle/Configs/Nope", engine::LogType::Error));
}

// The same short name leads to two folders, and the tables differ in row count, one against two,
// so mixing them up would show.
TEST_F(AssetCsvQueryTest, AbilityTablesAndAThrowingCallback) {
    CacheCsv("Assets/Bundle/Configs/Ability/AB/Fire", "Id\n7\n");
    CacheCsv("Assets/Bundle/Configs/Ability/AE/Fire", "Id\n8\n9\n");
    size_t ab = 0, ae = 0;
    AssetCsvManager::GetAbilityABAllCsvRows("Fire", [&](auto r) { ab = r ? r->size() : 0; });
    AssetCsvManager::GetAbilityAEAllCsvRows("Fire", [&](auto r) { ae = r ? r->size() : 0; });
    EXPECT_EQ(ab, 1u);
    EXPECT_EQ(ae, 2u);

    int calls = 0;
    // An exception thrown by the callback does not escape GetCsvRow. It is logged as an exception,
    // and the callback is not called a second time with null.
    AssetCsvManager::GetCsvRow(kSkills, {{"Id", 3}}, [&](auto) {
        ++calls;
        throw std::runtime_error("caller fault");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logs.Contains("caller fault", engine::LogType::Exception));
}

}  // namespace
