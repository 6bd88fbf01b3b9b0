#pragma once
#include <string_view>

namespace game {

/// A page that opens the settings, feedback and share dialogs from three buttons (each
/// plays "click2", then opens its dialog). The "En" and "Zh" variants show it in that
/// language for this run only.
class DialogsScene {
public:
    static constexpr std::string_view kName = "Dialogs";
    static constexpr std::string_view kNameEn = "DialogsEn";
    static constexpr std::string_view kNameZh = "DialogsZh";

    static void build();
};

} // namespace game
