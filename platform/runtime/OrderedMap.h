/*
 * Keeps the entries in a linked list, which gives the order, and a hash index from each key to its
 * list node, which gives fast lookup. Both must hold the same keys at all times, so insertion and
 * erasure update the two together. The key is stored twice, once in each container. Insertions go
 * through try_emplace, which appends at the end of the list.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace runtime {

// A hash map that iterates in insertion order (what C# code expects of a Dictionary it
// never removed from). Assigning to an existing key keeps its place; erase keeps the order
// of the rest. Lookups are O(1) on average. Iterators stay valid until their element is erased.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        // With duplicate keys in the list, the first one wins, because insert does not overwrite.
        for (const auto& v : init) insert(v);
    }
    // Copying index_ as well would leave its iterators pointing into the other map's list, so the
    // index is rebuilt over the new nodes.
    OrderedMap(const OrderedMap& other) : items_(other.items_) { Reindex(); }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            items_ = other.items_;
            Reindex();
        }
        return *this;
    }
    // Moving a list hands over its nodes, so the iterators in the moved index remain valid and no
    // rebuild is needed.
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator cbegin() const { return items_.cbegin(); }
    const_iterator cend() const { return items_.cend(); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() {
        index_.clear();
        items_.clear();
    }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? items_.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? items_.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return index_.count(key) != 0; }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap: key not found");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap: key not found");
        return it->second;
    }

    // When the key exists, args are left untouched and the entry keeps its value. Otherwise V is
    // constructed in place from args at the end of the list.
    template <class... A>
    std::pair<iterator, bool> try_emplace(const K& key, A&&... args) {
        auto found = index_.find(key);
        if (found != index_.end()) return {found->second, false};
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::forward<A>(args)...));
        auto it = std::prev(items_.end());
        // If the index cannot take the key, the new list node is removed again, so a failed
        // insertion leaves no entry that lookup cannot find.
        try {
            index_.emplace(key, it);
        } catch (...) {
            items_.pop_back();
            throw;
        }
        return {it, true};
    }

    std::pair<iterator, bool> insert(const value_type& v) { return try_emplace(v.first, v.second); }

    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto r = try_emplace(key, std::forward<M>(value));
        // Forwarding value a second time is sound: try_emplace consumed it only if it inserted,
        // and then this line does not run.
        if (!r.second) r.first->second = std::forward<M>(value);
        return r;
    }

    // A missing key is added with a value-initialised V, so an int starts at 0.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    size_t erase(const K& key) {
        auto found = index_.find(key);
        if (found == index_.end()) return 0;
        // The index position is already known, so key is not read again and may refer to the very
        // entry being erased.
        items_.erase(found->second);
        index_.erase(found);
        return 1;
    }
    iterator erase(const_iterator pos) {
        // The index goes first because pos->first lives in the list node that the next line
        // destroys. pos must not be end().
        index_.erase(pos->first);
        return items_.erase(pos);
    }

    // Order counts: the same pairs inserted in a different order compare unequal.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.items_ == b.items_; }

private:
    void Reindex() {
        index_.clear();
        for (auto it = items_.begin(); it != items_.end(); ++it) index_.emplace(it->first, it);
    }

    std::list<value_type> items_;
    std::unordered_map<K, iterator, Hash, Eq> index_;
};

}  // namespace runtime
