#include "UI/ExecuteEvents.h"

#include "Behaviour.h"

namespace engine {

bool ExecuteEvents::IsLiveBehaviour(const Component& c) {
    if (const auto* b = ComponentCast<const Behaviour>(&c)) return b->isActiveAndEnabled();
    return true;
}

}  // namespace engine
