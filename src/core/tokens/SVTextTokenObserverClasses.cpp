// The class tree of the token observers: the token table (the texts of every token in English, German and
// French, and its display name), the order in which a text layer owns one observer of each class, and the
// lookup of a class by its name.
#include "SVTextTokenObserver.h"
#include "SVTextTokenObserverAudio.h"
#include "SVTextTokenObserverDate.h"
#include "SVTextTokenObserverDocument.h"
#include "SVTextTokenObserverImageMetadata.h"
#include "SVTextTokenObserverLocalized.h"
#include "SVTextTokenObserverSettings.h"
#include "SVTextTokenObserverVisualObjects.h"

#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QHash>
#include <typeindex>
#include <unordered_map>

namespace {

using ClassInfo = SVTextTokenObserver::ClassInfo;

// The lookup maps and the list of a layer's classes point at the info inside these entries, so an
// entry must stay at its address once the tree is built. The type is held as a type_index because
// a type_info cannot be copied.
struct Entry {
    std::type_index type;
    ClassInfo info;
};

// Builds one table line from the class itself, so name and maker follow a renamed class. It must
// not ask Observer::classInfo(), which looks into tree() while tree() is still being built; taking
// the address of make is harmless, as nothing is called. The German and French texts are read just
// when an English one is given, so a class has all three or none.
template <class Observer>
Entry row(const char *displayName, const char *en = nullptr, const char *de = nullptr, const char *fr = nullptr)
{
    SVTextTokenObserver::TokenStrings tokens;
    if (en)
        tokens = {{QStringLiteral("en"), QString::fromUtf8(en)},
                  {QStringLiteral("de"), QString::fromUtf8(de)},
                  {QStringLiteral("fr"), QString::fromUtf8(fr)}};
    return {typeid(Observer),
            {HVInstanceInfoMixin::bareTypeName(typeid(Observer)), tokens,
             displayName ? QString::fromUtf8(displayName) : QString(), &Observer::make}};
}

// The vectors own the class infos and the maps point into them. The vectors therefore have to be
// complete before the maps are filled, and must not grow afterwards.
struct Tree {
    // The classes a text layer owns, in its order.
    std::vector<Entry> leaves;
    // Classes that can be found by type and by name and have a maker, but are not among those a
    // layer gets one of each.
    std::vector<Entry> others;
    // The family bases: no token table of their own, no observers.
    std::vector<ClassInfo> families;
    // Holds the classes that have a row. The family bases are missing here, so a lookup by their
    // type ends at the base's info.
    std::unordered_map<std::type_index, const ClassInfo *> byType;
    // Wider than byType: it also knows the family bases and the root class.
    QHash<QString, const ClassInfo *> byName;
};

const Tree &tree()
{
    // Built on the first call, and the language makes other threads wait until it is done. The
    // tree is const from then on, so later lookups on the main and the rendering thread need no
    // lock.
    static const Tree built = [] {
        Tree tree;
        // The order of the rows is the order of the layer's observers, so a new row in the middle
        // shifts the ones after it. The first text of a row is the key of its display name, not
        // the name shown. The brackets belong to the token and keep a literal search apart:
        // "<URL>" does not occur in "<IMAGE-URL>".
        tree.leaves = {
            row<SVTextTokenObserverAuthor>("Author", "<AUTHOR>", "<AUTOR>", "<AUTEUR>"),
            row<SVTextTokenObserverOrganization>("Organization", "<ORGANIZATION>", "<ORGANISATION>", "<ORGANISATION>"),
            row<SVTextTokenObserverCopyright>("Copyright", "<COPYRIGHT>", "<COPYRIGHT>", "<COPYRIGHT>"),
            row<SVTextTokenObserverEmail>("Email", "<EMAIL>", "<EMAIL>", "<EMAIL>"),
            row<SVTextTokenObserverURL>("URL", "<URL>", "<URL>", "<URL>"),
            row<SVTextTokenObserverSlideshowTitle>("Slideshow Title", "<SLIDESHOW-TITLE>", "<DIASHOW-TITEL>",
                                                   "<DIAPORAMA-TITRE>"),
            row<SVTextTokenObserverSlideshowSubtitle>("Slideshow Subtitle", "<SLIDESHOW-SUBTITLE>",
                                                      "<DIASHOW-UNTERTITEL>", "<DIAPORAMA-SOUS-TITRE>"),
            row<SVTextTokenObserverSlideshowDescription>("Slideshow Description", "<SLIDESHOW-DESCRIPTION>",
                                                         "<DIASHOW-BESCHREIBUNG>", "<DIAPORAMA-DESCRIPTION>"),
            row<SVTextTokenObserverSlideshowSlideIndex>("Slide Number", "<SLIDE-NUMBER>", "<DIA-NUMMER>",
                                                        "<DIAPO-NUMERO>"),
            row<SVTextTokenObserverSlideshowSlideCount>("Slide Count", "<SLIDE-COUNT>", "<DIA-ANZAHL>",
                                                        "<DIAPO-COMPTAGE>"),
            row<SVTextTokenObserverSlideNotes>("Slide Notes", "<SLIDE-NOTES>", "<DIA-NOTIZEN>", "<DIAPO-NOTES>"),
            row<SVTextTokenObserverSlideshowChapterName>("Chapter Name", "<CHAPTER>", "<KAPITEL>", "<CHAPITRE>"),
            row<SVTextTokenObserverTodayDate>("Today", "<TODAY>", "<HEUTE>", "<AUJOURD'HUI>"),
            row<SVTextTokenObserverSlideshowCreationDate>("Slideshow Creation Date", "<SLIDESHOW-CREATION-DATE>",
                                                          "<DIASHOW-ERZEUGUNGS-DATUM>", "<DIAPORAMA-DATE-DE-CREATION>"),
            row<SVTextTokenObserverSlideshowCreationYear>("Slideshow Creation Year", "<SLIDESHOW-CREATION-YEAR>",
                                                          "<DIASHOW-ERZEUGUNGS-JAHR>", "<DIAPORAMA-ANNEE-DE-CREATION>"),
            row<SVTextTokenObserverImageFilename>("Image Filename", "<IMAGE-FILENAME>", "<BILD-DATEINAME>",
                                                  "<IMAGE-FICHIER>"),
            row<SVTextTokenObserverImageTitle>("Image Title", "<IMAGE-TITLE>", "<BILD-TITEL>", "<IMAGE-TITRE>"),
            row<SVTextTokenObserverImageCaption>("Image Caption", "<IMAGE-CAPTION>", "<BILD-UNTERTITEL>",
                                                 "<IMAGE-SOUS-TITRE>"),
            row<SVTextTokenObserverImageAuthor>("Image Author", "<IMAGE-AUTHOR>", "<BILD-AUTOR>", "<IMAGE-AUTEUR>"),
            row<SVTextTokenObserverImageCopyright>("Image Copyright", "<IMAGE-COPYRIGHT>", "<BILD-COPYRIGHT>",
                                                   "<IMAGE-COPYRIGHT>"),
            row<SVTextTokenObserverImageURL>("Image URL", "<IMAGE-URL>", "<BILD-URL>", "<IMAGE-URL>"),
            row<SVTextTokenObserverImageCaptureDate>("Capture Date", "<CAPTURE-DATE>", "<AUFNAHMEDATUM>",
                                                     "<DATE-DE-CAPTURE>"),
            row<SVTextTokenObserverImageCaptureTime>("Capture Time", "<CAPTURE-TIME>", "<AUFNAHMEZEIT>",
                                                     "<TEMPS-DE-CAPTURE>"),
            row<SVTextTokenObserverImageExposureTime>("Exposure Time", "<EXPOSURE-TIME>", "<BELICHTUNGSZEIT>",
                                                      "<EXPOSITION>"),
            row<SVTextTokenObserverImageAperture>("Aperture", "<APERTURE>", "<BLENDE>", "<OUVERTURE>"),
            row<SVTextTokenObserverImageFocalLength>("Focal Length", "<FOCAL-LENGTH>", "<BRENNWEITE>", "<FOCALE>"),
            row<SVTextTokenObserverImageISO>("ISO Speed", "<ISO-SPEED>", "<ISO-WERT>", "<ISO>"),
            row<SVTextTokenObserverImageAuthors>("Image Authors", "<IMAGE-AUTHORS>", "<BILD-AUTOREN>",
                                                 "<IMAGE-AUTEURS>"),
            row<SVTextTokenObserverImageURLs>("Image URLs", "<IMAGE-URLS>", "<BILD-URLS>", "<IMAGE-URLS>"),
            row<SVTextTokenObserverImageCredits>("Image Credits", "<IMAGE-CREDITS>", "<BILD-ANGABEN>",
                                                 "<IMAGE-CREDITS>"),
            row<SVTextTokenObserverAudioSongs>("Audio Songs", "<AUDIO-SONGS>", "<AUDIO-LIEDER>", "<AUDIO-CHANSONS>"),
            row<SVTextTokenObserverAudioAlbums>("Audio Albums", "<AUDIO-ALBUMS>", "<AUDIO-ALBUMS>", "<AUDIO-ALBUMS>"),
            row<SVTextTokenObserverAudioArtists>("Audio Artists", "<AUDIO-ARTISTS>", "<AUDIO-INTERPRETEN>",
                                                 "<AUDIO-ARTISTES>"),
            row<SVTextTokenObserverAudioURLs>("Audio URLs", "<AUDIO-URLS>", "<AUDIO-URLS>", "<AUDIO-URLS>"),
            row<SVTextTokenObserverAudioCredits>("Audio Credits", "<AUDIO-CREDITS>", "<AUDIO-ANGABEN>",
                                                 "<AUDIO-CREDITS>"),
        };
        // The localized-text observer finds its tokens by a pattern.
        tree.others = {row<SVTextTokenObserverLocalized>(nullptr)};
        // These names are typed by hand, as row() needs a class with a maker; renaming a family
        // means changing its text here too. Their maker is null, so whoever gets an info from
        // classNamed() has to check make before calling it.
        for (const char *family :
             {"SVTextTokenObserverDocument", "SVTextTokenObserverSettings", "SVTextTokenObserverAllAudioObjects",
              "SVTextTokenObserverAllVisualObjects", "SVTextTokenObserverImageMetadata"})
            tree.families.push_back({QString::fromUtf8(family), {}, QString(), nullptr});
        // Goes over the vectors by pointer and the entries by reference, because the maps store
        // the address of each info. A copy in either loop would leave them pointing at an object
        // that is gone.
        for (const std::vector<Entry> *entries : {&tree.leaves, &tree.others}) {
            for (const Entry &entry : *entries) {
                tree.byType.emplace(entry.type, &entry.info);
                tree.byName.insert(entry.info.className, &entry.info);
            }
        }
        // A separate loop after the last push_back, since a growing vector moves its elements and
        // would invalidate addresses taken earlier.
        for (const ClassInfo &info : tree.families)
            tree.byName.insert(info.className, &info);
        // The root's info lives outside the tree, so classInfo() must return an object that lasts
        // as long as the tree and must not reach it through tree(), which is still under
        // construction here.
        tree.byName.insert(SVTextTokenObserver::classInfo().className, &SVTextTokenObserver::classInfo());
        // Leaving the lambda may move the tree, which keeps the stored addresses valid, as a moved
        // vector hands over its elements in place. Copying it would not.
        return tree;
    }();
    return built;
}

} // namespace

// Compares the exact type and does not climb to base classes: the songs class finds its own row,
// while its family base gets the root's info. A leaf left out of the table would thus silently
// have the root's info.
const SVTextTokenObserver::ClassInfo &SVTextTokenObserver::classInfoOf(const std::type_info &type)
{
    const auto found = tree().byType.find(std::type_index(type));
    return found != tree().byType.end() ? *found->second : classInfo();
}

const std::vector<const SVTextTokenObserver::ClassInfo *> &SVTextTokenObserver::textObjectClasses()
{
    // Collected once, and the pointers stay valid because the tree lasts as long as the program.
    // Positions match the rows: 0 is the author, 34 the audio credits.
    static const std::vector<const ClassInfo *> classes = [] {
        std::vector<const ClassInfo *> result;
        for (const Entry &entry : tree().leaves)
            result.push_back(&entry.info);
        return result;
    }();
    return classes;
}

const SVTextTokenObserver::ClassInfo *SVTextTokenObserver::classNamed(const QString &name)
{
    // "SlidoviaCore.SVTextTokenObserverAuthor" loses its first 13 characters and is looked up as
    // "SVTextTokenObserverAuthor". The comparison is case-sensitive, and a name with another
    // module in front is looked up whole and gives null.
    const QString prefix = QString(moduleName) + QLatin1Char('.');
    return tree().byName.value(name.startsWith(prefix) ? name.mid(prefix.size()) : name, nullptr);
}
