#include "Scripts/Asset/CsvRow.h"

#include <stdexcept>

namespace zantrel {

std::shared_ptr<const CsvRow::Columns> CsvRow::Columns::FromHeader(const std::vector<std::string>& header) {
    auto columns = std::make_shared<Columns>();
    for (size_t i = 0; i < header.size(); ++i) {
        auto [it, added] = columns->slotOf.try_emplace(header[i], columns->names.size());
        if (added) {
            columns->names.push_back(header[i]);
            columns->cellIndex.push_back(i);
        } else {
            columns->cellIndex[it->second] = i;
        }
    }
    return columns;
}

CsvRow::CsvRow(std::shared_ptr<const Columns> columns, std::vector<std::string> values)
    : columns_(std::move(columns)), values_(std::move(values)) {
    values_.resize(columns_->names.size());
}

const std::string* CsvRow::Find(std::string_view column) const {
    auto it = columns_->slotOf.find(column);
    return it == columns_->slotOf.end() ? nullptr : &values_[it->second];
}

const std::string& CsvRow::at(std::string_view column) const {
    if (const std::string* cell = Find(column)) return *cell;
    throw std::out_of_range("no CSV column " + std::string(column));
}

}  // namespace zantrel
