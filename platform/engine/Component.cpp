#include "Component.h"

#include "GameObject.h"
#include "Transform.h"

namespace engine {

namespace {

bool Visible(const GameObject& object, bool includeInactive) { return includeInactive || object.activeInHierarchy(); }

std::shared_ptr<Component> SearchDown(const GameObject& object, bool includeInactive, const Component::Match& match) {
    if (!Visible(object, includeInactive)) return nullptr;
    for (const auto& c : object.components()) {
        if (c && !c->destroyed() && match(*c)) return c;
    }
    const std::vector<std::shared_ptr<GameObject>> kids = object.transform()->childObjects();
    for (const auto& go : kids) {
        if (auto found = SearchDown(*go, includeInactive, match)) return found;
    }
    return nullptr;
}

void VisitDown(const GameObject& object, bool includeInactive, const Component::Visit& visit) {
    if (!Visible(object, includeInactive)) return;
    auto components = object.components();
    for (const auto& c : components) {
        if (c && !c->destroyed()) visit(c);
    }
    for (const auto& child : object.transform()->children()) {
        if (auto go = child->gameObject()) VisitDown(*go, includeInactive, visit);
    }
}

}  // namespace

Component::Component() = default;
Component::~Component() = default;

std::shared_ptr<Transform> Component::transform() const {
    auto go = gameObject();
    return go ? go->transform() : nullptr;
}

std::string Component::name() const {
    auto go = gameObject();
    return go ? go->name() : Object::name();
}

void Component::setName(std::string name) {
    if (auto go = gameObject()) {
        go->setName(std::move(name));
    } else {
        Object::setName(std::move(name));
    }
}

std::string Component::tag() const {
    auto go = gameObject();
    return go ? go->tag() : std::string("Untagged");
}

bool Component::CompareTag(std::string_view tag) const {
    auto go = gameObject();
    return go && go->CompareTag(tag);
}

const GameObject* Component::owner() const { return gameObject_.lock().get(); }

std::shared_ptr<Component> Component::Search(const GameObject* start, SearchScope scope, bool includeInactive,
                                             const Match& match) {
    if (!start) return nullptr;
    switch (scope) {
        case SearchScope::Self:
            for (const auto& c : start->components()) {
                if (c && !c->destroyed() && match(*c)) return c;
            }
            return nullptr;
        case SearchScope::Children:
            return SearchDown(*start, includeInactive, match);
        case SearchScope::Parents:
            for (auto t = start->transform(); t; t = t->parent()) {
                auto go = t->gameObject();
                if (!go || !Visible(*go, includeInactive)) continue;
                for (const auto& c : go->components()) {
                    if (c && !c->destroyed() && match(*c)) return c;
                }
            }
            return nullptr;
    }
    return nullptr;
}

void Component::ForEach(const GameObject* start, SearchScope scope, bool includeInactive, const Visit& visit) {
    if (!start) return;
    switch (scope) {
        case SearchScope::Self: {
            auto components = start->components();
            for (const auto& c : components) {
                if (c && !c->destroyed()) visit(c);
            }
            return;
        }
        case SearchScope::Children:
            VisitDown(*start, includeInactive, visit);
            return;
        case SearchScope::Parents:
            for (auto t = start->transform(); t; t = t->parent()) {
                auto go = t->gameObject();
                if (!go || !Visible(*go, includeInactive)) continue;
                auto components = go->components();
                for (const auto& c : components) {
                    if (c && !c->destroyed()) visit(c);
                }
            }
            return;
    }
}

}  // namespace engine
