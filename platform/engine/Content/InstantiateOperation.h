#pragma once

#include "Content/AsyncOperation.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The result of Template::InstantiateAsync: the instances (empty on failure, with error()).
class InstantiateOperation final : public AsyncOperation {
public:
    const std::vector<std::shared_ptr<GameObject>>& result() const { return result_; }
    const std::string& error() const { return error_; }

    // Instantiator side.
    void Finish(std::vector<std::shared_ptr<GameObject>> result, std::string error) {
        result_ = std::move(result);
        error_ = std::move(error);
        Complete();
    }

private:
    std::vector<std::shared_ptr<GameObject>> result_;
    std::string error_;
};

}  // namespace engine
