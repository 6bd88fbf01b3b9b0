#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace game {

/// A link click: one text argument, the link's target.
class HrefClickEvent : public engine::UiEvent<std::string> {};

/// One link of a LinkImageText, in text order.
struct HrefInfo {
    /// First mesh vertex of the link's first label character (4 per character).
    int startIndex = 0;
    /// Last mesh vertex of the link's last label character.
    int endIndex = 0;
    /// The link target.
    std::string name;
    /// Hit boxes in the label's local coordinates, one per line the link spans.
    std::vector<engine::UiRect> boxes;
};

/// A rich-text label with clickable links and inline images.
///
/// Link markup `<a href=TARGET>LABEL</a>` is drawn as the label in blue; a click on the label's
/// characters raises onHrefClick with TARGET. Image markup
/// `<quad name=SPRITE size=N width=W />` shows the named sprite, N × N, over the character it
/// reserves. Both kinds of markup are found by hand-written scanners that give the matches of
/// the patterns `<a href=([^>\n\s]+)>(.*?)(</a>)` and
/// `<quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />` ("." matching line breaks), in
/// time linear in the text.
class LinkImageText : public engine::Text, public engine::PointerHandler {
    GM_COMPONENT(LinkImageText)
public:
    /// One match of the link pattern: byte offsets into the searched text.
    struct HrefMatch {
        std::size_t begin = 0, end = 0; ///< the whole markup
        std::size_t targetBegin = 0, targetEnd = 0; ///< group 1
        std::size_t labelBegin = 0, labelEnd = 0; ///< group 2
    };
    /// One match of the image pattern: byte offsets into the searched text.
    struct ImageMatch {
        std::size_t begin = 0, end = 0; ///< the whole markup
        std::size_t nameBegin = 0, nameEnd = 0; ///< group 1
        std::size_t sizeBegin = 0, sizeEnd = 0; ///< group 2
        std::size_t widthBegin = 0, widthEnd = 0; ///< group 3
    };
    /// Every match of the link pattern, left to right, not overlapping.
    static std::vector<HrefMatch> findHrefs(std::string_view text);
    /// Every match of the image pattern, left to right, not overlapping.
    static std::vector<ImageMatch> findImages(std::string_view text);

    LinkImageText() = default;
    explicit LinkImageText(std::string text) : engine::Text(std::move(text)) {}

    /// What is drawn: the label's text with the link markup rewritten.
    std::string m_OutputText;
    /// One entry per link, in text order.
    std::vector<HrefInfo> m_HrefInfos;
    /// Image widgets under the label, reused between layouts.
    std::vector<engine::Ref<engine::Image>> m_ImagesPool;
    /// One mesh vertex index per inline image (the last vertex of its placeholder character).
    std::vector<int> m_ImagesVertexIndex;

    /// Optional sprite source for inline images; without it sprites load from the assets.
    static std::function<engine::SpritePtr(const std::string&)> funLoadSprite;

    /// Link clicks (subscribe through it).
    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }

    /// The link rewriting: each link becomes `<color=blue>LABEL</color>` and gets an HrefInfo
    /// (m_HrefInfos is refilled); returns the rewritten text.
    std::string GetOutputText(std::string_view text);
    /// Rewrites the text into m_OutputText and places the inline images' widgets.
    void UpdateQuadImage();

    // PointerHandler
    engine::Component& handlerComponent() override { return *this; }
    bool acceptsPress() const override { return true; }
    void onPointerClick(const engine::PointerEvent& e) override;
    engine::PointerHandler* asPointerHandler() override { return this; }

protected:
    void onEnable() override;
    std::string_view layoutText() const override { return m_OutputText; }
    void onLayoutBuilt(engine::TextLayout& layout) override;
    void onTextChanged() override { UpdateQuadImage(); }

private:
    /// Mesh vertex indexes of the image placeholders in m_OutputText.
    std::vector<int> imageVertexIndexes() const;
    /// Fills the boxes of m_HrefInfos from a layout of m_OutputText.
    void buildBoxes(const engine::TextLayout& layout);

    HrefClickEvent m_OnHrefClick;
    bool prepared_ = false;

    static std::string s_TextBuilder;
};

} // namespace game
