/*
 * Resolves column names in two steps: slotOf gives a name's slot, and cellIndex gives the cell
 * position that slot reads. Lookups return views into the shared table text, while values() copies
 * them into strings.
 */
#include "Scripts/Asset/CsvRow.h"

#include <stdexcept>

namespace zantrel {

CsvRow::Columns CsvRow::Columns::FromHeader(const std::vector<std::string>& header) {
    Columns columns;
    for (size_t i = 0; i < header.size(); ++i) {
        // For the header "a,b,a" the slots are a = 0 and b = 1, and cellIndex ends as {2, 1}: the
        // repeat moves the position but adds no slot.
        auto [it, added] = columns.slotOf.try_emplace(header[i], columns.names.size());
        if (added) {
            columns.names.push_back(header[i]);
            columns.cellIndex.push_back(i);
        } else {
            columns.cellIndex[it->second] = i;
        }
    }
    return columns;
}

std::optional<std::string_view> CsvRow::Find(std::string_view column) const {
    const auto& slotOf = table_->columns.slotOf;
    auto it = slotOf.find(column);
    if (it == slotOf.end()) return std::nullopt;
    return value(it->second);
}

std::string_view CsvRow::at(std::string_view column) const {
    if (const auto cell = Find(column)) return *cell;
    throw std::out_of_range("no CSV column " + std::string(column));
}

std::vector<std::string> CsvRow::values() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (size_t slot = 0; slot < size(); ++slot) out.emplace_back(value(slot));
    return out;
}

}  // namespace zantrel
