#pragma once

#include <string>

namespace zantrel::perfanalyzer {

// Where the console's templates lie in the built-in resources folder.
struct AssetURI {
    static constexpr const char* Root = "Perfabs/UI/UIRoot";
    static constexpr const char* UI = "Perfabs/UI";
    // "Perfabs/UI/UI<sign>": the template of the view with that sign.
    static std::string ViewPath(const std::string& functionSign);
};

}  // namespace zantrel::perfanalyzer
