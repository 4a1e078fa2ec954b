// Values the program keeps in its settings file as JSON or property lists, read as the program reads them
// when it starts or a panel opens: the random transitions' list of types (JSON), the colour favourites (an
// XML property list of colours), the transitions' default colours and page-curl backside colour and the
// default text colour (keyed archives). The input is stored as each of them in turn. What is read is a
// list of real transition types, at most the favourites' bound of finite colours, and a colour for every
// default, the stored one or the fallback.
#include "FuzzSupport.h"

#include "optionsviews/HVColorFavorites.h"
#include "optionsviews/HVRandomTransitionController.h"

#include "model/SVColor.h"
#include "model/SVModelPreferences.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVAttributedStringArchive.h"

#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "settings values: %s\n", what);
    std::abort();
}

bool isFinite(const std::shared_ptr<SVColor> &color)
{
    if (!color)
        return false;
    const SVColor::Values v = color->values();
    return std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) && std::isfinite(v.a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    platform::UserDefaults &prefs = platform::prefs();

    prefs.setValue(HVRandomTransitionController::prefsKey, bytes);
    HVRandomTransitionController::shared().loadPrefs();
    for (const SVTransitionType type : HVRandomTransitionController::shared().candidates())
        if (type.rawValue() < 0 || type.rawValue() >= SVTransitionType::count)
            fail("a random transition of no real type");

    prefs.setValue(QString::fromLatin1(HVColorFavorites::colorsKey), bytes);
    const auto favorites = HVColorFavorites(&prefs).colors();
    if (qsizetype(favorites.size()) > HVColorFavorites::maximumStoredCount)
        fail("more favourite colours than are kept");
    for (const auto &color : favorites)
        if (!isFinite(color))
            fail("a favourite colour that is not finite");

    const SVTransitionType type(SVTransitionType::dissolve);
    prefs.setValue(SVModelPreferences::shared().transition(SVTransitionObject::Key::color),
                   QVariantMap{{type.name(), bytes}});
    if (!SVTransitionObject::defaultColor(type))
        fail("no default colour of a transition");
    prefs.setValue(SVModelPreferences::shared().transition(SVTransitionObject::Key::pageCurlBacksideColor), bytes);
    if (!SVTransitionObject::defaultPageCurlBacksideColor())
        fail("no default backside colour");

    // The default text colour, as the text controller reads it.
    if (const std::optional<QColor> color = SVAttributedStringArchive::colorFromArchivedData(bytes);
        color && !color->isValid())
        fail("an invalid text colour");
    return 0;
}
