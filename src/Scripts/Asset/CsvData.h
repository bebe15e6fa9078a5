#pragma once

#include "Scripts/Asset/CsvRow.h"

#include <string>
#include <vector>

namespace zantrel {

// A parsed CSV table: the path it was loaded by, the header line's column names in file order
// (duplicates included) and the data rows in file order.
struct CsvData {
    std::string filePath;
    std::vector<std::string> headers;
    std::vector<CsvRow> rows;
};

}  // namespace zantrel
