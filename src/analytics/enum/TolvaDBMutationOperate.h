#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel::tolvadb {

// Crosses to the platform as its integer value.
enum class TolvaDBMutationOperate : int32_t { Set = 1, Add = 2, SetOnce = 3 };

constexpr std::string_view to_string(TolvaDBMutationOperate value) {
    switch (value) {
        case TolvaDBMutationOperate::Set:
            return "Set";
        case TolvaDBMutationOperate::Add:
            return "Add";
        case TolvaDBMutationOperate::SetOnce:
            return "SetOnce";
    }
    return "Unknown";
}

}  // namespace zantrel::tolvadb
