#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ImageFile.h"

namespace game {

/// Makes pictures of the player's photos. Watches for files dropped on the window (and the
/// one given with --import): a file that is not a usable PNG or JPEG gets a card saying what is
/// wrong and nothing changes; a good one gets a card to choose the size (long side 32, 48, 64
/// or 96 tiles, the aspect kept) and the colours (12 to 24), with a preview of the board each
/// choice makes, and, when the photo has a flat backdrop, whether to leave it empty or paint
/// it; "Make it" saves the picture as the next "Mine<N>" (MyPictures) and opens its board.
/// Lives on a canvas of its own that survives scene changes, drawn over every scene. Nothing
/// opens while the start-up scene is still up (consent, switches, splash): a file that comes
/// then is kept, and the last one is offered once start-up has handed over to the main menu.
class ImportCard : public engine::Behaviour {
    GM_COMPONENT(ImportCard)
public:
    /// The overlay's name, the card's, and the names of its buttons ("size32", "colours16").
    static constexpr const char* kOverlayName = "picture import";
    static constexpr const char* kCardName = "import card";
    static constexpr const char* kMake = "make";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kMessage = "message";
    static constexpr const char* kPreview = "preview";
    static constexpr const char* kBackdrop = "backdrop";
    static constexpr int kOverlayOrder = 40;
    /// Seconds the "saved as" note stays.
    static constexpr float kNoteSeconds = 5.0f;

    /// Makes the overlay and its component (once; later calls do nothing).
    static void install();

    /// Opens the card for `path` (what a drop does).
    void open(const std::string& path);
    /// Picks the long side / the colour count on the open card.
    void chooseSize(int longSide);
    void chooseColours(int colours);
    /// Switches between leaving a flat backdrop empty (the default) and painting it.
    void toggleBackdrop();
    /// "Make it": makes, saves and opens the picture.
    void make();
    /// Closes the card.
    void close();

    /// The file kept for after start-up, or empty.
    const std::string& pendingFile() const { return pending_; }
    int chosenSize() const { return size_; }
    int chosenColours() const { return colours_; }
    bool keepsBackdrop() const { return keepBackdrop_; }
    /// Whether the open photo has a flat backdrop (and the card offers the choice).
    bool hasBackdrop() const { return backdropFound_; }

protected:
    void update() override;

private:
    void buildChoice();
    void buildMessage(const std::string& text);
    void refreshChoice();
    void refreshPreview();
    engine::GameObject* newCard();

    engine::Ref<engine::GameObject> card_;
    engine::Ref<engine::GameObject> note_;
    engine::ImageFile image_;
    std::string title_;
    std::string pending_;
    int size_ = 48;
    int colours_ = 16;
    bool keepBackdrop_ = false;
    bool backdropFound_ = false;
    float noteLeft_ = 0;
};

} // namespace game
