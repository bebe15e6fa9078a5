#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel {

// One data row of a CSV table: a map from column name to cell text. The column names are those of
// the header line, each once, in the order they first appear; a repeated column name holds the
// cell of its last column. A row is a range of the table's cells: their texts sit back to back in
// one buffer per table, and a cell becomes a std::string only when a caller asks for one.
class CsvRow {
public:
    // The table's columns: unique names and, for each, the cell position it takes its text from.
    struct Columns {
        std::vector<std::string> names;
        std::vector<size_t> cellIndex;
        std::map<std::string, size_t, std::less<>> slotOf;

        // Builds the columns of a header line (later duplicates win the cell position).
        static Columns FromHeader(const std::vector<std::string>& header);
    };

    // What the rows of one table share: the columns and every cell's text.
    struct Table {
        Columns columns;
        std::string text;              // the cells' texts, back to back
        std::vector<size_t> cellEnds;  // cell i is text[cellEnds[i - 1], cellEnds[i]) (0 for i == 0)

        std::string_view Cell(size_t i) const {
            const size_t begin = i ? cellEnds[i - 1] : 0;
            return std::string_view(text).substr(begin, cellEnds[i] - begin);
        }
    };

    // The row of the line whose cells are cells [firstCell, firstCell + cellCount) of table: a
    // shorter line gives empty texts for the missing columns, cells beyond the last column are
    // not part of the row.
    CsvRow(std::shared_ptr<const Table> table, size_t firstCell, size_t cellCount)
        : table_(std::move(table)), firstCell_(firstCell), cellCount_(cellCount) {}

    // The cell of a column, or none when the table has no such column.
    std::optional<std::string_view> Find(std::string_view column) const;
    bool Contains(std::string_view column) const { return table_->columns.slotOf.contains(column); }
    // Throws std::out_of_range for an unknown column.
    std::string_view at(std::string_view column) const;

    size_t size() const { return table_->columns.names.size(); }
    // Parallel lists: names()[i] holds value(i) (and values()[i]).
    const std::vector<std::string>& names() const { return table_->columns.names; }
    std::string_view value(size_t slot) const {
        const size_t pos = table_->columns.cellIndex[slot];
        return pos < cellCount_ ? table_->Cell(firstCell_ + pos) : std::string_view();
    }
    std::vector<std::string> values() const;

private:
    std::shared_ptr<const Table> table_;
    size_t firstCell_;
    size_t cellCount_;
};

}  // namespace zantrel
