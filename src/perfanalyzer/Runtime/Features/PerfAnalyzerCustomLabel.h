/*
 * Offers a static interface for setting and fetching labels, with the state kept in one registered
 * instance. Lists are handed out by value, so later label changes do not reach a list already
 * fetched.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

// Up to 10 text and 10 integer labels of the current report, keyed, in order of first setting.
// Main thread.
class PerfAnalyzerCustomLabel final : public AbsPerfAnalyzerFeature {
public:
    // Counts for each list separately, so a full text list does not block integer labels.
    static constexpr std::size_t kCapacity = 10;

    struct LabelStringData {
        std::string key;
        std::string value;
        // Equal only when key and value both match, whereas setting a label compares keys alone.
        bool operator==(const LabelStringData&) const = default;
    };
    struct LabelIntData {
        std::string key;
        std::int32_t value = 0;
        bool operator==(const LabelIntData&) const = default;
    };

    static bool IsInit();
    static void SetCustomLabel(const std::string& key, const std::string& value);
    static void SetCustomLabel(const std::string& key, std::int32_t value);
    static std::vector<LabelStringData> GetLabelStringList();
    static std::vector<LabelIntData> GetLabelIntList();

    void OnSetCustomLabel(const std::string& key, const std::string& value);
    void OnSetCustomLabel(const std::string& key, std::int32_t value);

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;

private:
    std::vector<LabelStringData> labelStringList_;
    std::vector<LabelIntData> labelIntList_;
};

}  // namespace zantrel::perfanalyzer
