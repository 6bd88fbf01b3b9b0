#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// A picture or a drawn shape filling its rectangle. Without a sprite it draws a rectangle of
/// its colour, optionally with rounded corners, a top-to-bottom shading, an outline and a soft
/// drop shadow (the game's panels and buttons). With a sprite it draws the picture tinted by
/// its colour. A sprite that failed to load leaves the image empty.
class Image : public Graphic {
    GM_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Image() = default;
    explicit Image(glm::vec4 color) { setColor(color); }

    const SpritePtr& sprite() const { return sprite_; }
    /// Shows a picture (null: back to the drawn shape).
    void setSprite(SpritePtr sprite);
    /// Loads the picture at `path` under the assets folder ("Image/animal_sound_cat"); when it
    /// is missing the image is left empty (one warning) and false is returned.
    bool loadSprite(std::string_view path);
    /// True after a failed loadSprite, until another sprite is set.
    bool spriteMissing() const { return spriteMissing_; }

    Type type() const { return type_; }
    void setType(Type t);
    /// Share of the image drawn by the Filled type, 0 to 1 (from the left, or from the bottom).
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    /// Sprites keep their proportions, centred in the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on);

    /// Corner radius in canvas units (half the shorter side or more: a pill or a circle).
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r);
    /// Lightens the top and darkens the bottom by this share (0 to 1) for a soft, rounded look.
    void setShading(float amount);
    /// Colour multipliers at the top and the bottom edge (a vertical gradient).
    void setGradient(glm::vec4 top, glm::vec4 bottom);
    /// An outline of `width` canvas units around the shape.
    void setOutline(glm::vec4 color, float width);
    /// A soft shadow of `blur` canvas units, moved by `offset`.
    void setShadow(glm::vec4 color, glm::vec2 offset, float blur);

    /// The sprite's size in pixels (zero without one).
    glm::vec2 nativeSize() const;
    /// Takes another image's picture and look (sprite, colour, shape, shading, outline,
    /// shadow, fill), as when a tab button shows the "selected" background.
    void setLook(const Image& other);

protected:
    void populateMesh(UiMesh& mesh, const UiRect& rect, float rasterScale) override;

private:
    void populateSprite(UiMesh& mesh, const UiRect& rect) const;
    void populateShape(UiMesh& mesh, const UiRect& rect, float rasterScale) const;

    SpritePtr sprite_;
    bool spriteMissing_ = false;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    float cornerRadius_ = 0;
    glm::vec4 gradientTop_{1.0f};
    glm::vec4 gradientBottom_{1.0f};
    glm::vec4 outlineColor_{0.0f};
    float outlineWidth_ = 0;
    glm::vec4 shadowColor_{0.0f};
    glm::vec2 shadowOffset_{0.0f};
    float shadowBlur_ = 0;
};

} // namespace engine
