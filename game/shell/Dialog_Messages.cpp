/*
 * Fills a document dialog with a title and rich text chosen by its type code, and closes it on
 * request. At start, documentTitle() and documentContent() are asked once each; the content comes
 * from the about page or from legalText(), which picks a source by language and falls back to the
 * built-in English. Placeholders are filled in before the text reaches the label.
 */
#include "game/shell/Dialog_Messages.h"

#include "engine/core/GameObject.h"
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Text.h"
#include "game/shell/Constant.h"

namespace game {

namespace {

/// Far above any real legal text (the game's are a few tens of kilobytes).
constexpr std::uintmax_t kMaxLegalBytes = 1024u * 1024u;

// Copies the stretch before each match, then the replacement, and resumes after the match in the
// source. Inserted text is not searched again, so a replacement containing the searched text
// cannot loop. The searched text must not be empty, or the position would never advance. Replacing
// "$$" in "a$$b" by "X" copies "a", adds "X", resumes at index 3 and adds "b": "aXb".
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

/// The legal text `name` ("yingsi", "yonghuxieyi") of the current language: the build's own
/// Chinese text in Chinese; else the language's file in assets/i18n/legal/<code>/, with the
/// publisher's details the build gives; else the English text of the build.
std::string legalText(std::string_view name, std::string_view chineseText, std::string_view englishText) {
    const std::string& code = engine::Localization::language();
    // Compares the whole code, while start() tests only the prefix "zh". Another "zh" language
    // therefore reads its text from a file but still gets the Chinese body size.
    if (code == engine::Localization::kChinese) return std::string(chineseText);
    const std::string relative = "i18n/legal/" + code + "/" + std::string(name) + ".txt";
    std::string bytes, error;
    const auto file = engine::AssetPaths::resolve(relative);
    // An unresolved path counts as a missing file, so readFile is not called with an empty path.
    const auto status = file.empty() ? engine::AssetPaths::FileStatus::Missing
                                     : engine::AssetPaths::readFile(file, bytes, error, kMaxLegalBytes);
    if (status != engine::AssetPaths::FileStatus::Ok) {
        // A missing translation is an ordinary case and falls back silently; any other failure,
        // such as a read error, is logged first.
        if (status != engine::AssetPaths::FileStatus::Missing)
            engine::Log::warning("Documents: " + relative + " " + error + "; the English text is shown");
        return std::string(englishText);
    }
    while (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    // Each pass works on the result of the one before, and a key that does not occur changes
    // nothing. Only texts read from a file come this far.
    for (auto [key, value] :
         {std::pair{"@GM_COMPANY@", Constant::COMPANY}, std::pair{"@GM_EMAIL@", Constant::EMAIL},
          std::pair{"@GM_ADDRESS@", Constant::ADDRESS}, std::pair{"@GM_PRODUCT_NAME@", Constant::PRODUCT_NAME}})
        bytes = replaceAll(bytes, key, value);
    return bytes;
}

} // namespace

std::string Dialog_Messages::documentTitle(std::string_view t) {
    if (t == kPrivacy) return engine::Localization::text("document.privacy");
    if (t == kAbout) return engine::Localization::text("document.about");
    return engine::Localization::text("document.agreement");
}

std::string Dialog_Messages::aboutText() {
    using engine::Localization;
    return "<size=45><b>" + engine::AppFacilities::productName() + "</b></size>\n\n" +
           Localization::text("about.version") + engine::AppFacilities::versionText() + "\n" +
           Localization::text("about.developer") + std::string(Constant::COMPANY) + "\n" +
           Localization::text("about.email") + std::string(Constant::EMAIL) + "\n" +
           Localization::text("about.address") + std::string(Constant::ADDRESS);
}

// Tests the same codes as documentTitle(), so an unknown type gets the agreement's title and text
// together.
std::string Dialog_Messages::documentContent(std::string_view t) {
    if (t == kPrivacy)
        return replaceAll(legalText("yingsi", Constant::yingsi, Constant::yingsi_en), Constant::kProductNamePlaceholder,
                          engine::AppFacilities::productName());
    if (t == kAbout) return aboutText();
    return legalText("yonghuxieyi", Constant::yonghuxieyi, Constant::yonghuxieyi_en);
}

const engine::MethodTable& Dialog_Messages::methods() const {
    // The pointer is to a virtual method, so a call by name on the portrait dialog runs its own
    // override.
    static const engine::MethodTable table{engine::method("closeDialog", &Dialog_Messages::closeDialog)};
    return table;
}

void Dialog_Messages::start() {
    // The type is read only here; changing it after the start leaves the shown document as it is.
    if (engine::Text* t = title.get()) t->setText(documentTitle(type));
    if (engine::Text* t = content_text.get()) {
        // Chinese documents (Simplified and Traditional) keep their headings above the body.
        const bool chinese = engine::Localization::language().rfind("zh", 0) == 0;
        // Only ever lowers the size: 26 becomes 20, while 18 stays 18.
        if (chinese && t->fontSize() > kChineseBodySize) t->setFontSize(kChineseBodySize);
        t->setText(documentContent(type));
    }
    if (engine::Button* b = closeBtn.get()) {
        // The listener keeps a Ref and checks it, so a click after the dialog has gone does
        // nothing.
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
