#include "game/shell/LinkImageText.h"

#include <charconv>
#include <filesystem>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace game {

using engine::Utf8;

std::function<engine::SpritePtr(const std::string&)> LinkImageText::funLoadSprite;
std::string LinkImageText::s_TextBuilder;

namespace {

constexpr std::size_t npos = std::string_view::npos;

/// Byte length of the white-space character at `pos` ("\s": ASCII and Unicode spaces), 0 when
/// there is none.
std::size_t spaceAt(std::string_view s, std::size_t pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c < 0x80) return 0;
    std::size_t next = pos;
    char32_t cp = Utf8::next(s, next);
    bool space = cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
                 cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
    return space ? next - pos : 0;
}

/// Caches the answers of a forward search whose queries never move back: once the first hit
/// at or after q is known, every later query up to that hit has the same answer.
struct ForwardSearch {
    std::size_t from = npos; ///< where the cached search started (npos: none yet)
    std::size_t hit = npos;
    template <class Find>
    std::size_t operator()(std::size_t q, Find&& find) {
        if (from != npos && from <= q && (hit == npos || hit >= q)) return hit;
        from = q;
        hit = find(q);
        return hit;
    }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// End of the number `\d*\.?\d+%?` that fills the whole run of [0-9.%] starting at q, or npos.
std::size_t numberAt(std::string_view s, std::size_t q) {
    std::size_t end = q;
    while (end < s.size() && (isDigit(s[end]) || s[end] == '.' || s[end] == '%')) ++end;
    std::size_t last = end;
    if (last > q && s[last - 1] == '%') --last;
    if (last == q || !isDigit(s[last - 1])) return npos;
    int dots = 0;
    for (std::size_t i = q; i < last; ++i) {
        if (s[i] == '%') return npos;
        if (s[i] == '.' && ++dots > 1) return npos;
    }
    return end;
}

/// The tail ` size=N width=N />` at p: its groups and end, or false.
bool tailAt(std::string_view s, std::size_t p, LinkImageText::ImageMatch& m) {
    if (s.compare(p, 6, " size=") != 0) return false;
    std::size_t q = p + 6;
    std::size_t e = numberAt(s, q);
    if (e == npos) return false;
    m.sizeBegin = q;
    m.sizeEnd = e;
    if (s.compare(e, 7, " width=") != 0) return false;
    q = e + 7;
    e = numberAt(s, q);
    if (e == npos) return false;
    m.widthBegin = q;
    m.widthEnd = e;
    if (s.compare(e, 3, " />") != 0) return false;
    m.end = e + 3;
    return true;
}

bool sameSprite(const engine::SpritePtr& sprite, const std::string& name) {
    if (!sprite) return false;
    return sprite->name() == name || sprite->name() == std::filesystem::path(name).filename().string();
}

} // namespace

std::vector<LinkImageText::HrefMatch> LinkImageText::findHrefs(std::string_view text) {
    std::vector<HrefMatch> out;
    const std::size_t n = text.size();
    ForwardSearch targetEnd, close;
    std::size_t pos = 0;
    while (true) {
        std::size_t i = text.find("<a href=", pos);
        if (i == npos) break;
        std::size_t t0 = i + 8;
        // The target runs up to the first ">" or white space; it must stop at ">".
        std::size_t e = targetEnd(t0, [&](std::size_t q) {
            while (q < n && text[q] != '>' && spaceAt(text, q) == 0) ++q;
            return q;
        });
        if (e == t0 || e >= n || text[e] != '>') {
            pos = i + 1;
            continue;
        }
        std::size_t c = close(e + 1, [&](std::size_t q) { return text.find("</a>", q); });
        if (c == npos) break; // no later link can close either
        out.push_back({i, c + 4, t0, e, e + 1, c});
        pos = c + 4;
    }
    return out;
}

std::vector<LinkImageText::ImageMatch> LinkImageText::findImages(std::string_view text) {
    std::vector<ImageMatch> out;
    ImageMatch tail;
    ForwardSearch nextTail;
    std::size_t pos = 0;
    while (true) {
        std::size_t i = text.find("<quad name=", pos);
        if (i == npos) break;
        // The name is the shortest text (one character at least) followed by the tail.
        std::size_t p = nextTail(i + 12, [&](std::size_t q) {
            for (q = text.find(" size=", q); q != npos; q = text.find(" size=", q + 1))
                if (tailAt(text, q, tail)) return q;
            return npos;
        });
        if (p == npos) break; // no later image can end either
        ImageMatch m = tail;
        m.begin = i;
        m.nameBegin = i + 11;
        m.nameEnd = p;
        out.push_back(m);
        pos = m.end;
    }
    return out;
}

std::string LinkImageText::GetOutputText(std::string_view text) {
    s_TextBuilder.clear();
    m_HrefInfos.clear();
    std::size_t chars = 0; // code points in the builder
    std::size_t last = 0;
    for (const HrefMatch& m : findHrefs(text)) {
        std::string_view before = text.substr(last, m.begin - last);
        s_TextBuilder += before;
        chars += Utf8::length(before);
        s_TextBuilder += "<color=blue>";
        chars += 12;
        std::string_view label = text.substr(m.labelBegin, m.labelEnd - m.labelBegin);
        std::size_t labelChars = Utf8::length(label);
        HrefInfo info;
        info.startIndex = static_cast<int>(chars * 4);
        info.endIndex = static_cast<int>((chars + labelChars) * 4) - 1;
        info.name = std::string(text.substr(m.targetBegin, m.targetEnd - m.targetBegin));
        m_HrefInfos.push_back(std::move(info));
        s_TextBuilder += label;
        chars += labelChars;
        s_TextBuilder += "</color>";
        chars += 8;
        last = m.end;
    }
    s_TextBuilder += text.substr(last);
    return s_TextBuilder;
}

std::vector<int> LinkImageText::imageVertexIndexes() const {
    std::vector<int> out;
    std::string_view s = m_OutputText;
    std::size_t chars = 0, last = 0;
    for (const ImageMatch& m : findImages(s)) {
        chars += Utf8::length(s.substr(last, m.begin - last));
        last = m.begin;
        out.push_back(static_cast<int>(chars * 4 + 3));
    }
    return out;
}

void LinkImageText::UpdateQuadImage() {
    prepared_ = true;
    std::string previous = std::move(m_OutputText);
    m_OutputText = GetOutputText(text());
    m_ImagesVertexIndex.clear();
    engine::GameObject* self = gameObject();
    std::string_view s = m_OutputText;
    std::size_t chars = 0, last = 0, used = 0;
    for (const ImageMatch& m : findImages(s)) {
        chars += Utf8::length(s.substr(last, m.begin - last));
        last = m.begin;
        m_ImagesVertexIndex.push_back(static_cast<int>(chars * 4 + 3));
        if (!self) continue;
        std::erase_if(m_ImagesPool, [](const engine::Ref<engine::Image>& r) { return !r || r->destroyQueued(); });
        if (m_ImagesPool.empty()) {
            std::vector<engine::Transform*> stack{&transform()};
            while (!stack.empty()) {
                engine::Transform* t = stack.back();
                stack.pop_back();
                engine::GameObject* obj = t->gameObject();
                if (!obj->activeInHierarchy()) continue;
                for (engine::Image* img : obj->getComponents<engine::Image>()) m_ImagesPool.emplace_back(img);
                for (int c = t->childCount(); c-- > 0;) stack.push_back(t->child(c));
            }
        }
        ++used;
        if (m_ImagesPool.size() < used) {
            engine::GameObject* obj = engine::UiFactory::object(&transform(), "Image");
            obj->transform().setLocalPosition({0, 0, 0});
            obj->transform().setLocalScale({1, 1, 1});
            m_ImagesPool.emplace_back(obj->addComponent<engine::Image>());
        }
        engine::Image* img = m_ImagesPool[used - 1].get();
        if (!img) continue;
        std::string name(s.substr(m.nameBegin, m.nameEnd - m.nameBegin));
        if (!sameSprite(img->sprite(), name))
            img->setSprite(funLoadSprite ? funLoadSprite(name) : engine::Sprite::load(name));
        float size = 0;
        std::string_view sz = s.substr(m.sizeBegin, m.sizeEnd - m.sizeBegin);
        if (!engine::FloatText::parse(sz, size)) size = 0; // "12%" is not a number
        if (auto* rt = img->rectTransform()) rt->setSizeDelta({size, size});
        img->setEnabled(true);
    }
    for (std::size_t i = used; i < m_ImagesPool.size(); ++i)
        if (engine::Image* img = m_ImagesPool[i].get()) img->setEnabled(false);
    // Another text with the same drawn form (other link targets) keeps the layout as it is, so
    // no new layout will make the new links' boxes: make them from the present one.
    if (self && previous == m_OutputText && rectTransform()) buildBoxes(layout());
}

void LinkImageText::onEnable() {
    engine::Text::onEnable();
    if (!prepared_) UpdateQuadImage();
}

void LinkImageText::onLayoutBuilt(engine::TextLayout& layout) {
    std::vector<engine::TextVertex>& verts = layout.vertices();
    const std::size_t count = verts.size();
    // A new layout of an unchanged text (a resize) places the images again.
    if (m_ImagesVertexIndex.empty()) m_ImagesVertexIndex = imageVertexIndexes();
    engine::RectTransform* self = rectTransform();
    glm::vec2 pivot = self ? self->pivot() : glm::vec2(0.5f);
    for (std::size_t i = 0; i < m_ImagesVertexIndex.size(); ++i) {
        auto v = static_cast<std::size_t>(m_ImagesVertexIndex[i]);
        if (v >= count || i >= m_ImagesPool.size()) continue;
        if (engine::Image* img = m_ImagesPool[i].get())
            if (auto* rt = img->rectTransform()) {
                rt->setAnchors(pivot, pivot);
                glm::vec2 sz = rt->size();
                rt->setAnchoredPosition(layoutToLocal(verts[v].pos) + sz * 0.5f);
            }
        for (std::size_t k = v - 3; k < v; ++k) verts[k + 1].pos = verts[v - 3].pos;
    }
    m_ImagesVertexIndex.clear();

    buildBoxes(layout);
}

// One box per laid-out line: a box ends where the next vertex lies left of its left edge (the
// label wrapped) or on another line (a wrap back to the same left edge).
void LinkImageText::buildBoxes(const engine::TextLayout& layout) {
    const std::vector<engine::TextVertex>& verts = layout.vertices();
    const std::size_t count = verts.size();
    const auto& chars = layout.chars();
    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        auto start = static_cast<std::size_t>(info.startIndex);
        if (start >= count) continue;
        glm::vec2 lo = verts[start].pos, hi = lo;
        int line = start / 4 < chars.size() ? chars[start / 4].line : 0;
        for (std::size_t i = start; i < static_cast<std::size_t>(std::max(info.endIndex, 0)) && i < count; ++i) {
            glm::vec2 p = verts[i].pos;
            int pLine = i / 4 < chars.size() ? chars[i / 4].line : line;
            if (p.x < lo.x || pLine != line) {
                info.boxes.push_back(engine::UiRect::fromMinMax(layoutToLocal(lo), layoutToLocal(hi)));
                lo = hi = p;
                line = pLine;
            } else {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        info.boxes.push_back(engine::UiRect::fromMinMax(layoutToLocal(lo), layoutToLocal(hi)));
    }
}

void LinkImageText::onPointerClick(const engine::PointerEvent& e) {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    glm::vec2 local = rt->screenToLocal(e.position);
    for (const HrefInfo& info : m_HrefInfos)
        for (const engine::UiRect& box : info.boxes)
            if (box.contains(local)) {
                m_OnHrefClick.invoke(this, info.name);
                return;
            }
}

} // namespace game
