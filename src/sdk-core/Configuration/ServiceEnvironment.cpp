#include "Configuration/ServiceEnvironment.h"

namespace zantrel {

std::string_view to_string(ServiceEnvironment environment) {
    switch (environment) {
        case ServiceEnvironment::Release:
            return "Release";
        case ServiceEnvironment::Internal:
            return "Internal";
        case ServiceEnvironment::Invitation:
            return "Invitation";
        case ServiceEnvironment::Preview:
            return "Preview";
        case ServiceEnvironment::DevelopLocal:
            return "DevelopLocal";
    }
    return "Unknown";
}

}  // namespace zantrel
