#pragma once

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zantrel {

// Constant-time removal from lists whose order does not matter: the last element takes the
// removed one's place.
class ListExtensions {
public:
    // Throws std::out_of_range (list unchanged) for an index outside the list.
    template <class T>
    static void RemoveAtSwapBack(std::vector<T>& list, std::ptrdiff_t index) {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            throw std::out_of_range("RemoveAtSwapBack: index " + std::to_string(index) + " outside a list of " +
                                    std::to_string(list.size()));
        }
        const auto i = static_cast<size_t>(index);
        if (i + 1 != list.size()) list[i] = std::move(list.back());
        list.pop_back();
    }

    // The first element equal to value; false when there is none.
    template <class T, class U>
    requires requires(const T& a, const U& b) {
        { a == b } -> std::convertible_to<bool>;
    }
    static bool RemoveSwapBack(std::vector<T>& list, const U& value) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == value) {
                RemoveAtSwapBack(list, static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    // The first element the predicate holds for; false when there is none.
    template <class T, class Pred>
    requires std::predicate<Pred&, const T&>
    static bool RemoveSwapBack(std::vector<T>& list, Pred matcher) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (matcher(static_cast<const T&>(list[i]))) {
                RemoveAtSwapBack(list, static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
};

}  // namespace zantrel
