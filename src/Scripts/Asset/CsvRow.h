#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel {

// One data row of a CSV table: a map from column name to cell text. The column names are those of
// the header line, each once, in the order they first appear; a repeated column name holds the
// cell of its last column. Rows of one table share their columns.
class CsvRow {
public:
    // The table's columns: unique names and, for each, the cell position it takes its text from.
    struct Columns {
        std::vector<std::string> names;
        std::vector<size_t> cellIndex;
        std::map<std::string, size_t, std::less<>> slotOf;

        // Builds the columns of a header line (later duplicates win the cell position).
        static std::shared_ptr<const Columns> FromHeader(const std::vector<std::string>& header);
    };

    CsvRow(std::shared_ptr<const Columns> columns, std::vector<std::string> values);

    // The cell of a column, or none when the table has no such column.
    const std::string* Find(std::string_view column) const;
    bool Contains(std::string_view column) const { return Find(column) != nullptr; }
    // Throws std::out_of_range for an unknown column.
    const std::string& at(std::string_view column) const;

    size_t size() const { return values_.size(); }
    // Parallel lists: names()[i] holds values()[i].
    const std::vector<std::string>& names() const { return columns_->names; }
    const std::vector<std::string>& values() const { return values_; }

private:
    std::shared_ptr<const Columns> columns_;
    std::vector<std::string> values_;
};

}  // namespace zantrel
