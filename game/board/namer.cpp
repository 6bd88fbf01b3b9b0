#include "game/board/namer.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/BoardLook.h"
#include "game/board/raycastingtoboard.h"

namespace game {

namespace {

constexpr std::string_view kInstanceSuffix = " (Instance)";

std::string withoutInstanceSuffix(std::string name) {
    for (size_t at = name.find(kInstanceSuffix); at != std::string::npos; at = name.find(kInstanceSuffix))
        name.erase(at, kInstanceSuffix.size());
    return name;
}

} // namespace

void namer::start() {
    container = engine::find("container");
    count = 0;
    presentnumber = 1;
    boardcounts->assign(static_cast<size_t>(largenumber > 0 ? largenumber : 0), 0);

    // Every tile group is named, not only the counted one. The shared material's name is the
    // per-tile copy's name without its suffix, and reading it makes no copies.
    engine::Transform& board = transform();
    for (int g = 0; g < board.childCount(); ++g) {
        engine::Transform& group = *board.child(g);
        for (int t = 0; t < group.childCount(); ++t) {
            engine::GameObject* tile = group.child(t)->gameObject();
            auto* renderer = tile->getComponent<engine::MeshRenderer>();
            if (!renderer || !renderer->sharedMaterial()) continue;
            const std::string& material = renderer->sharedMaterial()->name();
            // A board's tiles mostly carry their name already: no copy is made for them.
            if (material.find(kInstanceSuffix) == std::string::npos) {
                if (material != tile->name()) tile->setName(material);
            } else {
                tile->setName(withoutInstanceSuffix(material));
            }
        }
    }

    feeder();

    if (raycastingtoboard* tip = raycastingtoboard::inScene()) {
        tip->highestnumberonboard = boardcounts;
        tip->selectDiamondPs(1);
    } else {
        engine::Log::warning("namer: no \"pen tip\" to hand the counts to");
    }
}

void namer::feeder() {
    if (!button || !container) {
        engine::Log::warning("namer: the palette needs its button template and \"container\"");
        return;
    }
    raycastingtoboard* tip = raycastingtoboard::inScene();
    engine::Transform* counted = transform().child(0);
    // The counted group's tiles by name, in one pass over a board however large. Names are
    // shared texts, so tiles are tallied by the text's address and the few texts then by value.
    std::unordered_map<const std::string*, int> byText;
    if (counted)
        for (int t = 0; t < counted->childCount(); ++t) ++byText[&counted->child(t)->gameObject()->name()];
    std::unordered_map<std::string_view, int> tilesNamed;
    for (const auto& [text, n] : byText) tilesNamed[*text] += n;
    for (int pass = 0; pass < largenumber; ++pass) {
        const std::string number = std::to_string(presentnumber);
        if (auto found = tilesNamed.find(number); found != tilesNamed.end() && found->second > 0) {
            count += found->second;
            (*boardcounts)[static_cast<size_t>(presentnumber - 1)] = count;
        }

        engine::GameObject* copy =
            engine::instantiate(*button, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        copy->transform().setParent(&container->transform(), true);
        copy->transform().setAsLastSibling();
        copy->transform().setLocalScale({1.0f, 1.0f, 1.0f});

        if (engine::Transform* label = copy->transform().child(0))
            if (auto* text = label->gameObject()->getComponent<engine::Text>()) text->setText(number);
        if (engine::Transform* bar = copy->transform().child(1))
            if (auto* slider = bar->gameObject()->getComponent<engine::Slider>())
                slider->setRange(slider->minValue(), static_cast<float>(count));
        copy->setName(number);
        if (auto* image = copy->getComponent<engine::Image>()) {
            if (tip && static_cast<size_t>(presentnumber - 1) < tip->materialsfordiamonds.size() &&
                tip->materialsfordiamonds[static_cast<size_t>(presentnumber - 1)])
                image->setColor(tip->materialsfordiamonds[static_cast<size_t>(presentnumber - 1)]->color());
            // The number reads in black or white, whichever stands out on the swatch.
            if (engine::Transform* label = copy->transform().child(0))
                if (auto* text = label->gameObject()->getComponent<engine::Text>())
                    text->setColor(BoardLook::digitColour(image->color()));
        }

        count = 0;
        ++presentnumber;
    }
}

} // namespace game
