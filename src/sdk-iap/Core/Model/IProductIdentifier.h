#pragma once

#include <string>

namespace zantrel {

// Anything that names a product.
class IProductIdentifier {
public:
    virtual ~IProductIdentifier() = default;
    virtual std::string IdentifierValue() const = 0;
};

}  // namespace zantrel
