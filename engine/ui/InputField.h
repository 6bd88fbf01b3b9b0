#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A text box. A press gives it the keyboard focus (and starts the platform's text input);
/// typed text (SDL text input, IME compositions shown underlined at the caret until they are
/// committed) goes in at the caret; Backspace, Delete, Left and Right edit and move; Return
/// ends a single-line edit, a press elsewhere ends any. The placeholder shows while it is
/// empty. Text is drawn as typed (no markup).
class InputField : public Selectable {
    GM_COMPONENT(InputField)
public:
    enum class LineType { SingleLine, MultiLine };
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    InputField() = default;
    /// Copies start without focus.
    InputField(const InputField& other);

    /// The text typed so far (without an unfinished composition).
    const std::string& text() const { return value_; }
    /// Replaces the text (filtered and cut to the limit); notifies when it changed.
    void setText(const std::string& text);
    void setTextWithoutNotify(const std::string& text);
    /// Most characters (code points) it takes; 0: no limit.
    void setCharacterLimit(int limit) { limit_ = limit < 0 ? 0 : limit; }
    void setLineType(LineType t) { lineType_ = t; }
    LineType lineType() const { return lineType_; }
    void setContentType(ContentType t) { contentType_ = t; }

    /// The label that shows the text (its markup is switched off).
    void setTextComponent(Text* text);
    /// Shown while the text is empty.
    void setPlaceholder(Graphic* placeholder);

    /// Told the text after every edit.
    UiEvent<std::string> onValueChanged;
    /// Told the text when editing ends (focus lost, or Return on a single line).
    UiEvent<std::string> onEndEdit;

    /// True while it has the keyboard focus.
    bool isFocused() const { return focused_; }
    /// Caret position in code points.
    int caretPosition() const { return caret_; }
    /// The IME composition being typed (not yet part of the text).
    const std::string& composition() const { return composition_; }
    /// Takes or drops the keyboard focus.
    void activate();
    void deactivate();

    bool acceptsFocus() const override { return true; }
    void onFocus() override;
    void onBlur() override;
    void onPointerDown(const PointerEvent& e) override;

protected:
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    std::u32string filter(const std::u32string& in) const;
    void insert(const std::string& utf8);
    void edit(std::u32string next, int caret);
    void refresh();
    void placeCaret();
    void ensureCaret();

    std::string value_;
    std::string composition_;
    int compositionCursor_ = 0;
    int caret_ = 0;
    int limit_ = 0;
    LineType lineType_ = LineType::SingleLine;
    ContentType contentType_ = ContentType::Standard;
    Ref<Text> text_;
    Ref<Graphic> placeholder_;
    Ref<Image> caretImage_;
    Ref<Image> underline_;
    bool focused_ = false;
    float blink_ = 0;
};

} // namespace engine
