#pragma once

#include "platform/foundation/PropertyTraits.h"

#include <optional>

class QWidget;
class SVPropertyEditor;

// Makes the editor of a property from its traits, so that a panel names the key path and the model says
// how its value is edited.
class SVPropertyEditorFactory {
public:
    enum class Kind {
        number,     // a real or whole number, in the unit of its traits
        percent,    // a fraction shown as a percentage
        angle,      // a number of degrees
        time,       // a number of seconds
        checkBox,   // a flag
        optionMenu, // a whole number chosen from the options of its traits
        colorWell,  // a colour
        point,      // a point of two coordinates
    };

    // The kind of editor for the traits; none for a property that is hidden or that no editor edits
    // (text, lists, child objects).
    static std::optional<Kind> kindFor(const platform::PropertyTraits &traits);
    // A new editor for the traits as a child of `parent`; null where kindFor() gives none.
    static SVPropertyEditor *makeEditor(const platform::PropertyTraits &traits, QWidget *parent);
};
