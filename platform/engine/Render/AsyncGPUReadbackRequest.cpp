#include "Render/AsyncGPUReadbackRequest.h"

namespace engine {

AsyncGPUReadbackRequest::AsyncGPUReadbackRequest() : state_(std::make_shared<State>()) {}

}  // namespace engine
