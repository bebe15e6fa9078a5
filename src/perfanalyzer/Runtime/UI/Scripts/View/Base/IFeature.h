#pragma once

namespace zantrel::perfanalyzer {

// A feature of the view layer, set up with the console and cleared with it.
class IFeature {
public:
    virtual ~IFeature() = default;
    virtual void Init() = 0;
    virtual void Clear() = 0;
};

}  // namespace zantrel::perfanalyzer
