#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

/// Keeps the Text on its object in the current language: it shows the text of `key` when it
/// is enabled and whenever the language changes.
class LocalizedText final : public Component {
    GM_COMPONENT(LocalizedText)
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string key) : key_(std::move(key)) {}
    /// Copies listen for themselves once they are enabled.
    LocalizedText(const LocalizedText& other) : Component(other), key_(other.key_) {}

    const std::string& key() const { return key_; }
    void setKey(std::string key);
    /// Sets the Text from the key now.
    void refresh();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::string key_;
    int listener_ = 0;
};

} // namespace engine
