/*
 * Formats floating-point values through the runtime, which keeps its formatting header out of
 * CsvValue.h.
 */
#include "Scripts/Asset/CsvValue.h"

#include "Format.h"

namespace zantrel {

CsvValue::CsvValue(double value) : text_(runtime::ToString(value)) {}
CsvValue::CsvValue(float value) : text_(runtime::ToString(value)) {}

}  // namespace zantrel
