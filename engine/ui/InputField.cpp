/*
 * Holds editable text and shows it through a label with a blinking caret and a composition
 * underline. While focused, update reads typed text, the composition and keys; changes pass
 * through edit, where filter decides what is kept, then refresh rebuilds the label and placeCaret
 * reads its layout. activate and deactivate only ask the event system to move the focus, while
 * focused_ itself changes in onFocus and onBlur. value_ is UTF-8 but caret_ counts code points, so
 * text is decoded before it is indexed.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// The composition, its cursor, the focus and the blink time are left at their defaults, so a copy
// does not claim a keyboard it lacks. A new member that copies should keep must be added to this
// list.
InputField::InputField(const InputField& other)
    : Selectable(other),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      value_(other.value_),
      caret_(other.caret_),
      limit_(other.limit_),
      lineType_(other.lineType_),
      contentType_(other.contentType_),
      text_(other.text_),
      placeholder_(other.placeholder_),
      caretImage_(other.caretImage_),
      underline_(other.underline_) {}

std::u32string InputField::filter(const std::u32string& in) const {
    std::u32string out;
    for (char32_t c : in) {
        // Dropping carriage returns turns "a\r\nb" into two lines in a multi-line field and into
        // "ab" in a single-line one.
        if (c == U'\r') continue;
        if (c == U'\n' && lineType_ == LineType::SingleLine) continue;
        if (c < 0x20 && c != U'\n' && c != U'\t') continue;
        // Minus and dot are judged against what has been kept so far: "-1.2.3" becomes "-1.23" as
        // a decimal and "-123" as an integer.
        if (contentType_ == ContentType::IntegerNumber || contentType_ == ContentType::DecimalNumber) {
            bool digit = c >= U'0' && c <= U'9';
            bool minus = c == U'-' && out.empty();
            bool dot =
                contentType_ == ContentType::DecimalNumber && c == U'.' && out.find(U'.') == std::u32string::npos;
            if (!digit && !minus && !dot) continue;
        }
        out.push_back(c);
    }
    // Cut last, so characters dropped above do not use up the limit.
    if (limit_ > 0 && out.size() > static_cast<size_t>(limit_)) out.resize(static_cast<size_t>(limit_));
    return out;
}

void InputField::setTextWithoutNotify(const std::string& text) {
    std::u32string cps = filter(Utf8::decode(text));
    value_ = Utf8::encode(cps);
    // A focused field keeps its caret where the new text allows; an unfocused one has it moved to
    // the end.
    caret_ = std::min(caret_, static_cast<int>(cps.size()));
    if (!focused_) caret_ = static_cast<int>(cps.size());
    refresh();
}

void InputField::setText(const std::string& text) {
    std::string before = value_;
    setTextWithoutNotify(text);
    // Compares filtered text, so setting "12a" on an integer field that holds "12" raises no
    // event.
    if (value_ != before) onValueChanged.invoke(this, value_);
}

void InputField::setTextComponent(Text* text) {
    text_ = text;
    if (text) text->setRichText(false);
    refresh();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    refresh();
}

// The common path for typed and deleted text. The caret is clamped to the filtered length, and the
// event comes last, so a listener finds the value, label and caret already updated.
void InputField::edit(std::u32string next, int caret) {
    next = filter(next);
    std::string utf8 = Utf8::encode(next);
    caret_ = std::clamp(caret, 0, static_cast<int>(next.size()));
    blink_ = 0;
    bool changed = utf8 != value_;
    value_ = std::move(utf8);
    refresh();
    if (changed) onValueChanged.invoke(this, value_);
}

void InputField::insert(const std::string& utf8) {
    std::u32string cps = Utf8::decode(value_);
    std::u32string add = Utf8::decode(utf8);
    int at = std::clamp(caret_, 0, static_cast<int>(cps.size()));
    std::u32string next = cps.substr(0, static_cast<size_t>(at)) + add + cps.substr(static_cast<size_t>(at));
    // With "12" in an integer field and the caret at 1, inserting "a3" gives "1a32", kept as
    // "132": one character more, so the caret goes to 2. The old text is filtered as well because
    // changing the limit or content type does not refilter the stored value.
    std::u32string kept = filter(next);
    // Characters the filter or the limit dropped do not move the caret.
    int moved = static_cast<int>(kept.size()) - static_cast<int>(filter(cps).size());
    edit(next, at + std::max(moved, 0));
}

void InputField::activate() { UiSystem::current().events().setFocus(this); }

void InputField::deactivate() {
    // Drops the focus only if this field holds it, so disabling one field does not end the edit in
    // another. tryCurrent allows for there being no UI system.
    if (UiSystem* ui = UiSystem::tryCurrent(); ui && ui->events().focused() == this) ui->events().setFocus(nullptr);
}

void InputField::onFocus() {
    focused_ = true;
    blink_ = 0;
    caret_ = static_cast<int>(Utf8::length(value_));
    UiRect screen;
    if (auto* rt = gameObject()->getComponent<RectTransform>()) {
        auto c = rt->worldCorners();
        // Corners 0 and 2 are opposite corners, which is enough to span the rectangle handed over
        // with the text input request.
        screen = UiRect::fromMinMax(c[0], c[2]);
    }
    UiSystem::current().setTextInputActive(true, screen);
    refresh();
}

void InputField::onBlur() {
    // Keeps onEndEdit to one call per edit.
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    if (UiSystem* ui = UiSystem::tryCurrent()) ui->setTextInputActive(false, {});
    refresh();
    // Raised after the state is cleared and redrawn, so a listener sees an unfocused field; an
    // unfinished composition is discarded, not added to the text.
    onEndEdit.invoke(this, value_);
}

void InputField::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    Text* t = text_.get();
    // During a composition the label also shows characters that value_ lacks, so an index from its
    // layout would not fit the stored text.
    if (!t || !focused_ || !composition_.empty()) return;
    auto* rt = t->rectTransform();
    if (!rt) return;
    // Shifts the point to count from the label rectangle's minimum corner, the origin that
    // placeCaret uses too.
    glm::vec2 local = rt->screenToLocal(e.position) - rt->rect().min();
    caret_ = std::clamp(t->layout().caretIndexAt(local), 0, static_cast<int>(Utf8::length(value_)));
    blink_ = 0;
    placeCaret();
}

void InputField::awake() {
    Selectable::awake();
    // Covers a label that did not come through setTextComponent, such as one taken over by the
    // copy constructor.
    if (Text* t = text_.get()) t->setRichText(false);
    refresh();
}

void InputField::onDisable() {
    Selectable::onDisable();
    deactivate();
}

void InputField::update() {
    Selectable::update();
    if (!focused_) return;
    const InputState& in = Input::state();
    if (!in.text().empty()) {
        // Cleared before inserting, or the refresh inside edit would draw the finished text and
        // the old composition together.
        composition_.clear();
        insert(in.text());
    }
    // The cursor is compared too, since it can move inside a composition whose text stays the
    // same.
    if (in.composition() != composition_ || in.compositionCursor() != compositionCursor_) {
        composition_ = in.composition();
        compositionCursor_ = in.compositionCursor();
        refresh();
    }
    // While a composition is open, these keys are left to the input method and do not touch the
    // stored text.
    if (composition_.empty()) {
        std::u32string cps = Utf8::decode(value_);
        int n = static_cast<int>(cps.size());
        // One key is handled per update, in this order. With "abc" and the caret at 2, Backspace
        // leaves "ac" and the caret at 1.
        if (in.keyDown(keys::Backspace) && caret_ > 0) {
            cps.erase(static_cast<size_t>(caret_ - 1), 1);
            edit(cps, caret_ - 1);
        } else if (in.keyDown(keys::Delete) && caret_ < n) {
            cps.erase(static_cast<size_t>(caret_), 1);
            edit(cps, caret_);
        } else if (in.keyDown(keys::Left) && caret_ > 0) {
            --caret_;
            blink_ = 0;
        } else if (in.keyDown(keys::Right) && caret_ < n) {
            ++caret_;
            blink_ = 0;
        } else if (in.keyDown(keys::Return)) {
            if (lineType_ == LineType::MultiLine) insert("\n");
            else deactivate();
            // Ending the edit has already hidden the caret through onBlur.
            if (!focused_) return;
        }
    }
    blink_ += Time::deltaTime();
    placeCaret();
}

// Makes both images on the first placement with focus, as children of the label. Zero anchors and
// pivot let layout coordinates serve directly as their positions.
void InputField::ensureCaret() {
    Text* t = text_.get();
    if (!t || caretImage_) return;
    auto make = [&](const char* name) {
        GameObject* obj = GameObject::create(name, &t->transform());
        auto* rt = obj->addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0, 0});
        auto* img = obj->addComponent<Image>(t->color());
        // Otherwise a press on the caret would hit this image and not what lies beneath it.
        img->setRaycastTarget(false);
        img->setEnabled(false);
        return img;
    };
    caretImage_ = make("Caret");
    underline_ = make("Composition");
}

void InputField::refresh() {
    Text* t = text_.get();
    if (t) {
        // The composition is spliced in for display only: "ab" with the caret at 1 and composition
        // "x" shows "axb", while value_ stays "ab".
        std::string display = value_;
        if (!composition_.empty()) {
            std::u32string cps = Utf8::decode(value_);
            int at = std::clamp(caret_, 0, static_cast<int>(cps.size()));
            display = Utf8::encode(cps.substr(0, static_cast<size_t>(at))) + composition_ +
                      Utf8::encode(cps.substr(static_cast<size_t>(at)));
        }
        t->setText(display);
    }
    if (Graphic* p = placeholder_.get()) p->setEnabled(value_.empty() && composition_.empty());
    placeCaret();
}

void InputField::placeCaret() {
    Text* t = text_.get();
    // refresh can be called before the field is attached or active, when there is nothing to
    // place.
    if (!t || !gameObject() || !isActiveAndEnabled()) return;
    if (!focused_) {
        if (Image* c = caretImage_.get()) c->setEnabled(false);
        if (Image* u = underline_.get()) u->setEnabled(false);
        return;
    }
    ensureCaret();
    const TextLayout& l = t->layout();
    const auto& chars = l.chars();
    const float fs = t->fontSize();
    int compLen = static_cast<int>(Utf8::length(composition_));
    // Gives the pen position before character i and its line's metrics; an index at or past the
    // end means after the last character.
    auto penAt = [&](int i, float& baseline, float& ascent, float& descent) {
        glm::vec2 p;
        int line = 0;
        // An empty label has no characters to measure, so the font size stands in. With size 20 in
        // a height of 60, the baseline is 40 at the top, 25 in the middle and 5 at the bottom.
        if (chars.empty()) {
            auto* rt = t->rectTransform();
            glm::vec2 size = rt ? rt->size() : glm::vec2(0.0f);
            float x = t->horizontalAlign() == HorizontalAlign::Left     ? 0.0f
                      : t->horizontalAlign() == HorizontalAlign::Center ? size.x * 0.5f
                                                                        : size.x;
            float y = t->verticalAlign() == VerticalAlign::Top      ? size.y - fs
                      : t->verticalAlign() == VerticalAlign::Middle ? (size.y - fs) * 0.5f + fs * 0.25f
                                                                    : fs * 0.25f;
            baseline = y;
            ascent = fs * 0.8f;
            descent = fs * 0.25f;
            return glm::vec2(x, y);
        }
        if (i < static_cast<int>(chars.size())) {
            p = chars[static_cast<size_t>(i)].pen;
            line = chars[static_cast<size_t>(i)].line;
        } else {
            const TextChar& last = chars.back();
            p = {last.pen.x + last.advance, last.pen.y};
            line = last.line;
            // After a final line break the caret belongs at the start of the next line, not at the
            // end of the broken one.
            if (last.kind == TextCharKind::LineBreak && line + 1 < static_cast<int>(l.lines().size())) {
                ++line;
                p = {l.lines()[static_cast<size_t>(line)].x, l.lines()[static_cast<size_t>(line)].baseline};
            }
        }
        const TextLine& tl =
            l.lines()[static_cast<size_t>(std::clamp(line, 0, static_cast<int>(l.lines().size()) - 1))];
        baseline = tl.baseline;
        ascent = tl.ascent;
        descent = tl.descent;
        return p;
    };
    float baseline = 0, ascent = 0, descent = 0;
    // With caret_ at 3 and the composition cursor at 2, the caret is drawn at index 5. Without a
    // composition the clamp gives 0, so a leftover cursor value does no harm.
    int caretIndex = caret_ + std::clamp(compositionCursor_, 0, compLen);
    glm::vec2 p = penAt(caretIndex, baseline, ascent, descent);
    if (Image* c = caretImage_.get()) {
        auto* rt = c->rectTransform();
        rt->setSizeDelta({std::max(2.0f, fs * 0.08f), ascent + descent});
        // The pivot is the lower-left corner, so the bar starts at the descent and rises by ascent
        // plus descent.
        rt->setAnchoredPosition({p.x, baseline - descent});
        c->setColor(t->color());
        // Visible for the first 0.55 of each unit of blink_: 2.3 shows it, 2.7 hides it. Resetting
        // blink_ to 0 therefore shows the caret at once after an edit or move.
        c->setEnabled(std::fmod(blink_, 1.0f) < 0.55f);
    }
    if (Image* u = underline_.get()) {
        if (compLen == 0) {
            u->setEnabled(false);
        } else {
            float b0, a0, d0;
            glm::vec2 from = penAt(caret_, b0, a0, d0);
            // Measured in the displayed text, where the composition occupies the compLen
            // characters from caret_ on.
            glm::vec2 to = penAt(caret_ + compLen, b0, a0, d0);
            auto* rt = u->rectTransform();
            rt->setSizeDelta({std::max(to.x - from.x, 2.0f), std::max(2.0f, fs * 0.07f)});
            rt->setAnchoredPosition({from.x, baseline - descent * 0.6f});
            u->setColor(t->color());
            u->setEnabled(true);
        }
    }
}

} // namespace engine
