/*
 * Builds the one process-wide table of authoring preferences, binding each reference member to the
 * row that add() returns for it.
 */
#include "SVAuthoringPreferences.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowTextController.h"

namespace {

using Type = platform::PropertyValueType;
using Text = SVSlideshowTextController;

} // namespace

const SVAuthoringPreferences &SVAuthoringPreferences::shared()
{
    // Never deleted, so references to its rows stay valid even while other statics are destroyed
    // at exit.
    static const SVAuthoringPreferences *table = new SVAuthoringPreferences(); // lives as long as the process
    return *table;
}

// The colour row has no default value, so its readers must cope with an absent colour. Colour and
// autosaving are the two rows not passed through registered().
SVAuthoringPreferences::SVAuthoringPreferences()
    : PreferenceTable(QStringLiteral("authoring")),
      textFontFamily(add(Text::prefsKey(Text::fontFamilyKey), QStringLiteral("Gill Sans"), Type::text).registered()),
      textFontFace(add(Text::prefsKey(Text::fontFaceKey), QStringLiteral("Regular"), Type::text).registered()),
      textFontSize(add(Text::prefsKey(Text::fontSizeKey), 120.0, Type::real).registered()),
      textFontColor(add(Text::prefsKey(Text::fontColorKey), {}, Type::color)),
      textAlignment(add(Text::prefsKey(Text::alignmentKey), qint64(0), Type::integer).registered()),
      autoSavingEnabled(add(SVAuthoringDocument::autoSavingEnabledKey, false, Type::boolean))
{
}
