#pragma once
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Slider.h"

namespace game {

/// The pen tip ("pen tip"): holds a gem of the current colour number under the tip, casts a
/// ray straight down every frame, and sets the gem into an open tile of that number.
class raycastingtoboard : public engine::Behaviour {
    GM_COMPONENT(raycastingtoboard)
public:
    /// Where the held gem hangs under the tip, and its size there.
    static constexpr glm::vec3 kHeldLocalPosition{0.0f, -1.511698f, 0.0f};
    static constexpr glm::vec3 kHeldLocalScale{3.832701f, 1.233421f, 3.832701f};
    /// Where a placed gem sits in its tile.
    static constexpr glm::vec3 kPlacedLocalPosition{0.0f, -2.0f, 0.0f};
    /// The tip's rest height and the low point of its bob after a placement.
    static constexpr float kRestHeight = -1.491871f;
    static constexpr float kBobHeight = -1.861f;
    /// Length of the downward ray.
    static constexpr float kRayLength = 10.0f;
    /// What the board asks of the HUD on "Canvas", by name: place the next-level controls
    /// again (a level just opened), and refresh the charge counter and its hint ("true").
    static constexpr const char* kHudRefreshNext = "refreshNextButtons";
    static constexpr const char* kHudRefreshCharges = "initAd2Bubble";

    /// The "pen tip" object (this component's own).
    engine::Ref<engine::GameObject> pentip;
    /// The current colour number, 1 to N.
    int presentdiamond = 1;
    /// The gem template: gem mesh on child 0, sparkle on child 1 (scene data).
    engine::Ref<engine::GameObject> diamond;
    /// The held gem, the pen tip's first child.
    engine::Ref<engine::GameObject> pineddiamond;
    /// Open tiles per colour number; the board's list itself.
    std::shared_ptr<std::vector<int>> highestnumberonboard = std::make_shared<std::vector<int>>();
    /// The gem material of each colour number (scene data); its length is N.
    std::vector<engine::MaterialPtr> materialsfordiamonds;
    /// Placed gems in placement order.
    std::vector<engine::Ref<engine::GameObject>> pineddiamondList;
    /// presentdiamond - 1.
    int m1 = 0;
    /// N.
    int large = 0;
    /// The progress slider of the palette button last advanced.
    engine::Ref<engine::Slider> presenetnumberslider;
    /// Finished colour numbers.
    int count = 0;
    /// The palette container, "container".
    engine::Ref<engine::GameObject> container;
    /// The win panel, "win".
    engine::Ref<engine::GameObject> winpanel;

    /// Makes a new held gem of the current number under the tip.
    void insertdiamond();
    /// Shows the highlight of the palette button of number `presen` and hides the others.
    void selectDiamondPs(int presen);
    /// Makes colour number presen + 1 current (presen is zero-based).
    void suddenchange(int presen);
    /// Completion test, run when a number is finished: when every number is, starts the win
    /// sequence (sound, camera flight, sparkle wave now; pen and palette gone after 1 s; the
    /// win panel, an interstitial and the saved progress after 3 s).
    void checkifover();
    /// Hides the palette ("Scrollbar") and the pen (which stops the tip's ray test).
    void hidePen();
    /// Shows the win panel, asks for an interstitial, shows the share button and the video
    /// icon, and saves the progress through the free levels (saveLevelProgress).
    void winActive();
    /// The progress a finished board `scene` earns through the free levels: when it is free
    /// level v (the name holds "level"), v is below the last free level and is the stored "level", stores v + 1 and
    /// has the HUD on "Canvas" place its next-level buttons anew. Also run when a finished
    /// board is kept, so that a board left before its win card still opens the next level.
    /// True when it stored.
    static bool saveLevelProgress(const std::string& scene);
    /// Replays the sparkle of every placed gem, one every tenth of a second in placement
    /// order; with `isLoop` they loop.
    void playPs(bool isLoop);
    /// Auto-fill: drives the pen over the open tiles of the current number (the route is
    /// fixed now) and takes one charge at the end.
    void autoPen();
    /// The auto-fill run over `curLeftDiamondList`.
    engine::Task autoPenMove(std::vector<engine::Ref<engine::GameObject>> curLeftDiamondList);
    /// True from the start of an auto-fill run until its end steps (charge included) are done.
    bool autoFilling() const { return autoFilling_; }

    /// The object name of the group that holds the numbered tiles (under "colors").
    static constexpr const char* kTileGroup = "tiles";
    /// Auto-fill's pen speed (units a second) and its pause at each tile (seconds).
    static constexpr float kAutoSpeed = 10.0f;
    static constexpr float kAutoPause = 0.1f;
    /// Seconds from completion to hidePen and to winActive; seconds between two gems' sparkles.
    static constexpr float kHidePenDelay = 1.0f;
    static constexpr float kWinDelay = 3.0f;
    static constexpr float kSparkleStep = 0.1f;

    const engine::MethodTable& methods() const override;
    /// The per-frame step: casts the ray from the tip and sets the held gem when it meets an
    /// open tile of the current number. True when a gem was set.
    bool castAndPlace();
    /// The same ray cast from `origin` instead of the tip.
    bool castAndPlace(glm::vec3 origin);
    /// Casts the ray every `sweepStep` along the way from `from` to `to` (both ends included)
    /// and sets a gem wherever it meets an open tile of the current number: the pen under the
    /// pointer leaves no tile of its path out, however fast it moves. The number of gems set.
    int sweep(glm::vec3 from, glm::vec3 to);
    /// Distance between the rays of a swept path (scene data: under half a tile).
    float sweepStep = 0.1f;
    /// The pen tip's component in the loaded scenes ("pen tip"), or null.
    static raycastingtoboard* inScene();
    /// The collider the last ray hit, or null.
    engine::BoxCollider* lastHit() const { return down.get(); }

    /// The two steps of the tip's bob after a placement.
    engine::Task downn();
    engine::Task up();

protected:
    void start() override;
    void update() override;
    /// "presentdiamond=N" in scene dumps.
    std::string debugState() const override {
        return "presentdiamond=" + std::to_string(presentdiamond) + (autoFilling_ ? " autoFilling" : "");
    }

private:
    void place(engine::GameObject& tile);
    engine::Ref<engine::BoxCollider> down;
    bool autoFilling_ = false;
    glm::vec3 lastOrigin_{0.0f};
};

} // namespace game
