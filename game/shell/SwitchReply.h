#pragma once
#include <string>
#include <string_view>

namespace game {

/// The remote switch reply taken into the preference store: the body of the endpoint's
/// answer is one JSON object whose members "noadversion", "ad", "show_cpu" and "cpu_url" are
/// read by their text form (a string as it is, the literal true as "True", a number as
/// written); other members are ignored.
///
/// Order and failures: "noadversion", then "ad" are read; a non-blank "ad" sets "AD"
/// ("true" turns ads on unless "noadversion" equals the app's version text, any other text
/// turns them off); then "SHOW_CPU" and "CPU_URL" are set from "show_cpu" and "cpu_url" and
/// the store is saved. A member that is missing or JSON null ends the steps there: what was
/// set before stays set (unsaved), nothing after it is set. A body that is not JSON changes
/// nothing; an empty body or the JSON null is no reply at all.
class SwitchReply {
public:
    struct Outcome {
        /// The body held a JSON value other than null.
        bool hadValue = false;
        /// Every step ran and the store was saved.
        bool saved = false;
        /// Why the steps ended early (logged as a warning); empty when they did not.
        std::string failure;
    };

    /// Applies `body` to the store for an app whose version text is `appVersion`.
    static Outcome apply(std::string_view body, std::string_view appVersion);
};

} // namespace game
