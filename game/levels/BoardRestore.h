#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/Material.h"

namespace game {

/// A board's stored painting, put back while the board is built: the record is read and every
/// step checked first (nothing changes yet), then the gems are made in their tiles a batch at a
/// time, so that a background load spreads them over its frames as it does the tiles, and a
/// direct open makes them with the board. The board's BoardProgress takes the result at its
/// start and settles what depends on the board's own start there (counts, palette, current
/// number, the repair of a damaged record).
class BoardRestore {
public:
    enum class Outcome {
        Fresh, ///< no record: the board starts fresh
        Unreadable, ///< the record cannot be read (problem() says why)
        OtherPicture, ///< the record was made for another picture (problem() says which part)
        Restore, ///< kept() is put back (some steps may have been dropped())
    };

    /// What a gem is made from: the template, one material per number, and the pen tip that
    /// holds a gem before it is set.
    struct GemSource {
        const engine::GameObject* diamond = nullptr;
        std::vector<engine::MaterialPtr> materials;
        engine::Transform* tip = nullptr;
    };

    /// Begins reading the record of `board` (on a thread of the store's, see
    /// ProgressStore::startLoad). `tileNumbers` holds the number of each numbered tile in the
    /// order the record counts them; `fingerprint` describes the picture.
    BoardRestore(const std::string& board, std::string fingerprint, std::vector<int> tileNumbers);

    /// True once the record has been read (check() then does not wait).
    bool readDone() const;
    /// Takes the record read and checks every step against the board; nothing changes yet.
    /// The calls below give what it found. Once only; later calls do nothing.
    void check();

    Outcome outcome() const { return outcome_; }
    /// Why the record cannot be read, or where the picture it was made for differs.
    const std::string& problem() const { return problem_; }
    /// The steps that fit the board, in stored order, with the current number (put in range)
    /// and the stored finished flag.
    const engine::ProgressStore::Record& kept() const { return kept_; }
    /// Stored steps that did not fit or could not be read, and the first reason why.
    int dropped() const { return dropped_; }
    const std::string& damage() const { return damage_; }
    /// Gems of each number among the kept steps (index: number - 1).
    const std::vector<int>& placedPerNumber() const { return perNumber_; }

    /// Gems still to be made.
    int gemsLeft() const { return static_cast<int>(kept_.steps.size()) - made_; }
    /// Makes up to `count` more gems, each in its tile (of `tiles`, the numbered tiles' group)
    /// and set there as a placement sets it, quietly; the tile no longer takes a gem. True
    /// once every kept gem is made.
    bool makeGems(int count, engine::Transform& tiles, const GemSource& source);
    /// The gems made, in stored order (handed over once).
    std::vector<engine::Ref<engine::GameObject>> takeGems() { return std::move(gems_); }

private:
    std::string board_;
    std::string fingerprint_;
    std::vector<int> tileNumbers_;
    std::shared_ptr<engine::ProgressStore::Reading> reading_;
    bool checked_ = false;
    Outcome outcome_ = Outcome::Fresh;
    std::string problem_;
    engine::ProgressStore::Record kept_;
    int dropped_ = 0;
    std::string damage_;
    std::vector<int> perNumber_;
    int made_ = 0;
    std::vector<engine::Ref<engine::GameObject>> gems_;
    /// A set gem's pose in its tile: every tile is turned and scaled alike, so the first gem's,
    /// made the way the tip makes and sets one, serves for the rest.
    bool posed_ = false;
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

} // namespace game
