#pragma once

#include <filesystem>
#include <memory>

#include "content/schema/IContentSource.h"
#include "platform/bundle/Bundle.h"

namespace cueplay::XMLSchema {

// A module's assets as the player finds them: in an opened content bundle.
class BundleContentSource : public IContentSource {
  public:
    // None when the file is not a bundle (the reason is logged by the bundle).
    static std::unique_ptr<BundleContentSource> Open(const std::filesystem::path& file);

    const bundle::Bundle& Bundle() const { return *_bundle; }

    bool Contains(const std::string& asset) const override { return _bundle->Contains(asset); }
    std::optional<std::string> LoadText(const std::string& asset) override {
        return _bundle->LoadText(asset);
    }
    std::string Describe(const std::string& asset) const override {
        return _bundle->File().string() + ":" + asset;
    }

  private:
    explicit BundleContentSource(std::unique_ptr<bundle::Bundle> b) : _bundle(std::move(b)) {}
    std::unique_ptr<bundle::Bundle> _bundle;
};

}  // namespace cueplay::XMLSchema
