/*
 * Gives each login status its enumerator's name as text.
 */
#include "TolvaAccount/AccountLoginResult.h"

namespace zantrel {

std::string_view to_string(AccountLoginStatus status) {
    switch (status) {
        case AccountLoginStatus::None:
            return "None";
        case AccountLoginStatus::Success:
            return "Success";
        case AccountLoginStatus::Failed:
            return "Failed";
        case AccountLoginStatus::Cancelled:
            return "Cancelled";
        case AccountLoginStatus::Frozen:
            return "Frozen";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to the type.
    return "None";
}

}  // namespace zantrel
