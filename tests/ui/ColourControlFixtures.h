#pragma once

#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"

#include "model/SVColor.h"
#include "platform/foundation/Binding.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace uitests {

// A panel for one colour control, "Colour" as the undo name (and the favourites, when given). The edited
// colours live in `edited`; each write registers an undo step, as the selection's setters do, and the
// control's onBegan and onEnded open and close the step, and undoing it brings the colours back.
struct ColourControlPanel : OptionsPanel {
    using Values = std::vector<std::shared_ptr<SVColor>>;

    Values edited;
    int began = 0;
    int ended = 0;

    explicit ColourControlPanel(HVColorFavorites *favorites = nullptr)
        : OptionsPanel(QStringLiteral("Colour"), favorites)
    {
    }

    platform::Binding<Values> binding()
    {
        return platform::Binding<Values>([this] { return edited; },
                                         [this](const Values &values) {
                                             Values before = std::exchange(edited, values);
                                             undo->registerUndo(this, QStringLiteral("edit"),
                                                                [this, before] { edited = before; });
                                         });
    }
    std::function<void()> onBegan()
    {
        return [this] {
            ++began;
            undo->beginUndoGrouping();
        };
    }
    std::function<void()> onEnded()
    {
        return [this] {
            ++ended;
            undo->endUndoGrouping();
        };
    }
};

} // namespace uitests
