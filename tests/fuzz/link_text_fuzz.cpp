// libFuzzer target for the consent text label: any bytes as the label's text go through the
// link rewriting, the image markup, the layout and the hit boxes. Checks: the link and image
// scanners find exactly what the two patterns match (short texts, against std::regex), every
// link's vertex range lies inside the drawn text, and its boxes exist once it is laid out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/LinkImageText.h"

namespace {

struct World {
    engine::HeadlessRunner run;
    game::LinkImageText* label = nullptr;
    World() {
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        engine::GameObject* canvas = engine::UiFactory::canvas();
        engine::GameObject* obj = engine::UiFactory::object(&canvas->transform(), "Consent");
        label = obj->addComponent<game::LinkImageText>();
        label->setFontSize(28);
        engine::UiFactory::rect(obj)->setSizeDelta({300, 400});
        auto sprite = std::make_shared<engine::Sprite>(
            "s", std::make_shared<engine::Texture>(2, 2, engine::Texture::Format::Rgba8));
        game::LinkImageText::funLoadSprite = [sprite](const std::string&) { return sprite; };
        run.step();
    }
};

void compareWithRegex(const std::string& s) {
    static const std::regex href(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");
    static const std::regex quad(R"(<quad name=([\s\S]+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
    // std::regex knows only ASCII white space; compare on texts without other bytes.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return;
    auto links = game::LinkImageText::findHrefs(s);
    std::size_t i = 0;
    for (std::sregex_iterator it(s.begin(), s.end(), href), end; it != end; ++it, ++i) {
        if (i >= links.size()) __builtin_trap();
        const auto& m = links[i];
        if (static_cast<std::size_t>(it->position(0)) != m.begin ||
            static_cast<std::size_t>(it->length(0)) != m.end - m.begin ||
            static_cast<std::size_t>(it->position(1)) != m.targetBegin ||
            static_cast<std::size_t>(it->length(1)) != m.targetEnd - m.targetBegin)
            __builtin_trap();
    }
    if (i != links.size()) __builtin_trap();
    auto images = game::LinkImageText::findImages(s);
    i = 0;
    for (std::sregex_iterator it(s.begin(), s.end(), quad), end; it != end; ++it, ++i) {
        if (i >= images.size()) __builtin_trap();
        const auto& m = images[i];
        if (static_cast<std::size_t>(it->position(0)) != m.begin ||
            static_cast<std::size_t>(it->length(0)) != m.end - m.begin ||
            static_cast<std::size_t>(it->length(1)) != m.nameEnd - m.nameBegin ||
            static_cast<std::size_t>(it->length(2)) != m.sizeEnd - m.sizeBegin)
            __builtin_trap();
    }
    if (i != images.size()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size <= 96) compareWithRegex(text);

    game::LinkImageText* label = world.label;
    label->setText(text);
    const engine::TextLayout& layout = label->layout();
    const std::size_t vertices = layout.vertices().size();
    if (vertices != 4 * engine::Utf8::length(label->m_OutputText)) __builtin_trap();
    for (const game::HrefInfo& info : label->m_HrefInfos) {
        if (info.startIndex < 0 || info.startIndex % 4 != 0 || info.endIndex < info.startIndex - 1) __builtin_trap();
        if (static_cast<std::size_t>(info.endIndex) >= vertices) __builtin_trap();
        if (info.endIndex > info.startIndex && info.boxes.empty()) __builtin_trap();
    }
    return 0;
}
