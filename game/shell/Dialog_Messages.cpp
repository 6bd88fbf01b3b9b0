#include "game/shell/Dialog_Messages.h"

#include "engine/core/GameObject.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Text.h"
#include "game/shell/Constant.h"

namespace game {

namespace {

bool english() { return engine::Localization::language() == engine::Localization::kEnglish; }

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::string_view::npos; from = at + what.size()) {
        out.append(text.substr(from, at - from));
        out.append(with);
    }
    out.append(text.substr(from));
    return out;
}

} // namespace

std::string Dialog_Messages::documentTitle(std::string_view t) {
    if (t == kPrivacy) return english() ? "Privacy Policy" : "隐私政策";
    if (t == kAbout) return english() ? "About Us" : "关于我们";
    return english() ? "User Agreement" : "用户协议";
}

std::string Dialog_Messages::aboutText() {
    const bool en = english();
    return "<size=45><b>" + engine::AppFacilities::productName() + "</b></size>\n\n" + (en ? "Version: V" : "版本：V") +
           engine::AppFacilities::versionText() + "\n" + (en ? "Developer: " : "开发商：") + std::string(Constant::COMPANY) +
           "\n" + (en ? "E-mail: " : "邮箱：") + std::string(Constant::EMAIL) + "\n" + (en ? "Address: " : "地址：") +
           std::string(Constant::ADDRESS);
}

std::string Dialog_Messages::documentContent(std::string_view t) {
    if (t == kPrivacy)
        return replaceAll(english() ? Constant::yingsi_en : Constant::yingsi, Constant::kProductNamePlaceholder,
                          engine::AppFacilities::productName());
    if (t == kAbout) return aboutText();
    return std::string(english() ? Constant::yonghuxieyi_en : Constant::yonghuxieyi);
}

const engine::MethodTable& Dialog_Messages::methods() const {
    static const engine::MethodTable table{engine::method("closeDialog", &Dialog_Messages::closeDialog)};
    return table;
}

void Dialog_Messages::start() {
    if (engine::Text* t = title.get()) t->setText(documentTitle(type));
    if (engine::Text* t = content_text.get()) {
        if (!english() && t->fontSize() > kChineseBodySize) t->setFontSize(kChineseBodySize);
        t->setText(documentContent(type));
    }
    if (engine::Button* b = closeBtn.get()) {
        engine::Ref<Dialog_Messages> self(this);
        b->onClick.addListener([self] {
            if (Dialog_Messages* d = self.get()) d->closeDialog();
        });
    }
}

void Dialog_Messages::closeDialog() {
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
}

} // namespace game
