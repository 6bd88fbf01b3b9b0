/*
 * Turns a stored record of placed gems back into gems on a board, in two stages. Building the
 * object starts the read; check() takes the record, compares it with the picture and filters its
 * steps into kept_, and makeGems() then walks kept_ with made_ as its cursor. makeGems() calls
 * check() itself, so a caller may go straight to it. When nothing is to be restored, kept_ stays
 * empty and makeGems() returns true at once.
 */
#include "game/levels/BoardRestore.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"

namespace game {

using engine::ProgressStore;

BoardRestore::BoardRestore(const std::string& board, std::string fingerprint, std::vector<int> tileNumbers)
    : board_(board),
      fingerprint_(std::move(fingerprint)),
      tileNumbers_(std::move(tileNumbers)),
      reading_(BoardProgress::store().startLoad(board)) {}

// check() drops the handle once it has taken the record, so this stays true afterwards.
bool BoardRestore::readDone() const { return !reading_ || ProgressStore::loadReady(*reading_); }

void BoardRestore::check() {
    if (checked_) return;
    checked_ = true;
    std::string problem;
    std::optional<ProgressStore::Record> record = BoardProgress::store().finishLoad(*reading_, &problem);
    reading_.reset();
    const std::vector<int> tileNumbers = std::move(tileNumbers_);
    if (!problem.empty()) {
        outcome_ = Outcome::Unreadable;
        problem_ = problem;
        return;
    }
    if (!record) return;
    if (std::string differs = BoardProgress::difference(record->fingerprint, fingerprint_); !differs.empty()) {
        outcome_ = Outcome::OtherPicture;
        problem_ = differs;
        return;
    }
    outcome_ = Outcome::Restore;
    int numbers = 0;
    for (int number : tileNumbers) numbers = std::max(numbers, number);
    // For tile numbers {1, 2, 2, 0}, numbers is 2 and tilesOf becomes {1, 2}; a tile with a number
    // below 1 is not counted.
    std::vector<int> tilesOf(static_cast<size_t>(numbers), 0);
    for (int number : tileNumbers)
        if (number >= 1) ++tilesOf[static_cast<size_t>(number - 1)];

    // Every step is checked before anything changes; one that does not fit the board (a tile
    // stored twice, say) is left out, and every other one is put back.
    kept_ = ProgressStore::Record{record->fingerprint, record->current, record->finished, {}, 0};
    kept_.steps.reserve(record->steps.size());
    // Steps the store could not read count as dropped from the start, and their message fills
    // damage_ first. With 2 of them and one tile filled twice, dropped_ ends at 3 while damage_
    // speaks of the 2.
    dropped_ = record->unreadable;
    if (record->unreadable > 0) damage_ = std::to_string(record->unreadable) + " stored steps cannot be read";
    const int tiles = static_cast<int>(tileNumbers.size());
    std::vector<char> used(tileNumbers.size(), 0);
    perNumber_.assign(static_cast<size_t>(numbers), 0);
    for (size_t i = 0; i < record->steps.size(); ++i) {
        const ProgressStore::Step& s = record->steps[i];
        std::string bad;
        if (s.tile < 0 || s.tile >= tiles) {
            bad = "no tile " + std::to_string(s.tile);
        } else {
            // Reached only with s.tile in range, so it can index tileNumbers and used. A step that
            // passes the next test has s.number equal to number and at least 1, which keeps the
            // number - 1 indexes valid.
            const int number = tileNumbers[static_cast<size_t>(s.tile)];
            if (number != s.number || number < 1)
                bad = "tile " + std::to_string(s.tile) + " is not of number " + std::to_string(s.number);
            else if (used[static_cast<size_t>(s.tile)]) bad = "tile " + std::to_string(s.tile) + " is filled twice";
            else if (perNumber_[static_cast<size_t>(number - 1)] >= tilesOf[static_cast<size_t>(number - 1)])
                bad = "more gems of number " + std::to_string(number) + " than its tiles";
        }
        if (!bad.empty()) {
            if (damage_.empty()) damage_ = "step " + std::to_string(i) + ": " + bad;
            ++dropped_;
            continue;
        }
        used[static_cast<size_t>(s.tile)] = 1;
        ++perNumber_[static_cast<size_t>(s.number - 1)];
        kept_.steps.push_back(s);
    }
    int current = record->current;
    // With 5 numbers and a stored current of 9, the last kept step's current is taken instead; if
    // that is out of range too, or no step was kept, the result is 1.
    if (current < 1 || current > numbers) current = kept_.steps.empty() ? 1 : kept_.steps.back().current;
    if (current < 1 || current > numbers) current = 1;
    kept_.current = current;
    gems_.reserve(kept_.steps.size());
}

bool BoardRestore::makeGems(int count, engine::Transform& tiles, const GemSource& source) {
    check();
    // made_ carries over between calls, so 10 kept steps taken 4 at a time end at 4, 8 and 10; a
    // negative count makes none.
    const int end = std::min(static_cast<int>(kept_.steps.size()), made_ + std::max(count, 0));
    // The steps still count as made, so a caller that repeats the call until it returns true comes
    // to an end.
    if (!source.diamond || !source.tip) made_ = end; // nothing to make them from
    for (; made_ < end; ++made_) {
        const ProgressStore::Step& s = kept_.steps[static_cast<size_t>(made_)];
        engine::Transform* tile = tiles.child(s.tile);
        if (!tile) continue;
        engine::GameObject* gem = nullptr;
        if (!posed_) {
            // Made as the tip makes its held gem, and set as a placement sets it.
            gem = engine::instantiate(*source.diamond, source.tip->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            gem->transform().setParent(source.tip, true);
            gem->transform().setLocalPosition(raycastingtoboard::kHeldLocalPosition);
            gem->transform().setLocalScale(raycastingtoboard::kHeldLocalScale);
            gem->transform().setParent(tile, true);
            // Read after the move to the tile, so both values are relative to a tile and can be
            // given to the later gems, which are made directly in theirs.
            localRotation_ = gem->transform().localRotation();
            localScale_ = gem->transform().localScale();
            posed_ = true;
        } else {
            gem = engine::instantiate(*source.diamond, tile);
            gem->transform().setLocalRotation(localRotation_);
            gem->transform().setLocalScale(localScale_);
        }
        gem->transform().setLocalPosition(raycastingtoboard::kPlacedLocalPosition);
        // Number 1 uses materials[0]; a number past the end of the list leaves the gem with the
        // template's material.
        const size_t material = static_cast<size_t>(s.number - 1);
        if (engine::Transform* look = gem->transform().child(0))
            if (auto* r = look->gameObject()->getComponent<engine::MeshRenderer>();
                r && material < source.materials.size())
                r->setMaterial(source.materials[material]);
        tile->gameObject()->setTag("Untagged");
        gems_.emplace_back(gem);
    }
    return made_ >= static_cast<int>(kept_.steps.size());
}

} // namespace game
