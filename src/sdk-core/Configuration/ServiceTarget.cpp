#include "Configuration/ServiceTarget.h"

namespace zantrel {

std::string_view to_string(ServiceTarget target) {
    switch (target) {
        case ServiceTarget::Mainland:
            return "Mainland";
        case ServiceTarget::Overseas:
            return "Overseas";
    }
    return "Unknown";
}

}  // namespace zantrel
