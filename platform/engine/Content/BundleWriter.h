#pragma once

#include "Content/BundleEntry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Builds one bundle in memory. Add() checks each entry by the reader's own rules, so a
// written bundle always opens.
class BundleWriter {
public:
    enum class Compression { Auto, Never };

    explicit BundleWriter(std::string name, Compression compression = Compression::Auto);

    void SetScene(bool scene) { scene_ = scene; }
    // Throws std::invalid_argument for an invalid path, a second entry with the same path or the
    // same file name (the message names both paths), metadata that is not a JSON object, or a
    // size the reader would refuse.
    void Add(const std::string& path, AssetKind kind, std::vector<uint8_t> raw, const std::string& metadata = {});

    const std::string& Name() const { return name_; }
    size_t Count() const { return entries_.size(); }
    // The finished bundle, trailer included. Deterministic for the same adds in the same order.
    std::vector<uint8_t> Finish() const;

private:
    struct Pending {
        BundleEntry entry;
        std::vector<uint8_t> stored;
    };

    std::string name_;
    Compression compression_;
    bool scene_ = false;
    std::vector<Pending> entries_;
};

}  // namespace engine
