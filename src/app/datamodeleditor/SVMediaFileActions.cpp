#include "SVMediaFileActions.h"

#include "SVUndoManager.h"

#include "SVEditorSupport.h"
#include "SVFileRefEditViews.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"

#include "platform/media/AudioMetadataReader.h"
#include "platform/media/ImageMetadataReader.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QMessageBox>

namespace {

// The one kind of media file the owner takes: movies for a video layer, sounds for an audio item, pictures for
// every other layer and for the settings' background and foreground.
const QString &mediaTypeOf(const SVModelObject &owner)
{
    if (dynamic_cast<const SVVideoObject *>(&owner))
        return SVTypeIdentifier::movie;
    if (dynamic_cast<const SVAudioObject *>(&owner))
        return SVTypeIdentifier::audio;
    return SVTypeIdentifier::image;
}

// "a movie" or "movies", and so on.
QString kindName(const QString &type, bool plural)
{
    if (type == SVTypeIdentifier::movie)
        return plural ? QStringLiteral("movies") : QStringLiteral("a movie");
    if (type == SVTypeIdentifier::audio)
        return plural ? QStringLiteral("sounds") : QStringLiteral("a sound");
    return plural ? QStringLiteral("pictures") : QStringLiteral("a picture");
}

// Why the file cannot be the owner's media: a file of another kind than the owner's, or of no media kind at
// all. Empty when it is of the owner's kind, and for a location that is no local file, which the import
// itself refuses.
QString wrongKind(const SVModelObject &owner, const QUrl &file)
{
    if (!file.isLocalFile())
        return {};
    const QString &wanted = mediaTypeOf(owner);
    const std::optional<QString> type = SVTypeIdentifier::forFile(file.toLocalFile());
    if (type && SVTypeIdentifier::conforms(*type, wanted))
        return {};
    QString is = QStringLiteral("the file is of no media kind");
    for (const QString *kind : {&SVTypeIdentifier::image, &SVTypeIdentifier::movie, &SVTypeIdentifier::audio}) {
        if (type && SVTypeIdentifier::conforms(*type, *kind))
            is = QStringLiteral("the file is %1").arg(kindName(*kind, false));
    }
    const QString owned = dynamic_cast<const SVVisualObject *>(&owner)  ? QStringLiteral("this layer")
                          : dynamic_cast<const SVAudioObject *>(&owner) ? QStringLiteral("an audio item")
                                                                        : QStringLiteral("the settings");
    return QStringLiteral("%1, and %2 takes only %3").arg(is, owned, kindName(wanted, true));
}

// The file the user picks for the owner, offering the owner's kind of media only.
std::optional<QUrl> chooseFile(const SVModelObject &owner, QWidget *window, const QString &title,
                               const QString &buttonLabel)
{
    std::optional<QUrl> chosen;
    platform::HVOpenPanel::Options options;
    options.title = title;
    options.buttonLabel = buttonLabel;
    options.allowedNameFilters = SVTypeIdentifier::namePatterns(mediaTypeOf(owner));
    platform::HVOpenPanel::presentModal(window, options, [&](const QList<QUrl> &urls) {
        if (!urls.isEmpty())
            chosen = urls.front();
    });
    return chosen;
}

// The chosen file imported into the owner's document as its new media; none when the file is of another kind
// than the owner takes or the import fails, which changes nothing and which the undo log tells of.
std::shared_ptr<SVMediaFileRef> importChosen(const SVModelObject &owner, SVDocument &document, const QUrl &chosen)
{
    const auto refused = [&](const QString &reason) {
        if (auto *undo = dynamic_cast<SVUndoManager *>(document.undoManager()))
            undo->logStep(QStringLiteral("Replace Media File refused %1: %2")
                              .arg(chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString(), reason),
                          SVUndoManager::Kind::error);
    };
    if (const QString reason = wrongKind(owner, chosen); !reason.isEmpty()) {
        refused(reason);
        return nullptr;
    }
    std::shared_ptr<SVMediaFileRef> imported;
    try {
        imported = document.importMediaFile(chosen);
    } catch (const std::exception &error) {
        refused(QString::fromUtf8(error.what()));
        return nullptr;
    }
    if (!imported)
        refused(QStringLiteral("the file could not be imported"));
    return imported;
}

// A new media file for the owner, chosen in the "Replace Media File" panel and imported into its document; none
// when the panel is cancelled, the owner has no document or the file is refused.
struct ReplacementFile {
    QUrl chosen;
    std::shared_ptr<SVMediaFileRef> imported;
};
std::optional<ReplacementFile> chooseReplacement(const SVModelObject &owner, QWidget *window)
{
    const std::optional<QUrl> chosen =
        chooseFile(owner, window, QStringLiteral("Replace Media File"), QStringLiteral("Replace"));
    const std::shared_ptr<SVDocument> document = owner.document();
    if (!chosen || !document)
        return std::nullopt;
    std::shared_ptr<SVMediaFileRef> imported = importChosen(owner, *document, *chosen);
    if (!imported)
        return std::nullopt;
    return ReplacementFile{*chosen, std::move(imported)};
}

// An audio item's title, artists and album from the file's tags, and where the file came from: each only
// where the file says it, the rest left as it was.
void applyAudioFacts(SVModelObject &audio, const QString &path)
{
    const platform::media::AudioFileMetadata facts = platform::media::AudioMetadataReader::metadata(path);
    if (const QString title = facts.tags.value(QStringLiteral("title")); !title.isEmpty())
        sveditor::write(audio, QStringLiteral("name"), title);
    if (const QString artist = facts.tags.value(QStringLiteral("artist")); !artist.isEmpty())
        sveditor::write(audio, QStringLiteral("artists"), QStringList{artist});
    if (const QString album = facts.tags.value(QStringLiteral("album")); !album.isEmpty())
        sveditor::write(audio, QStringLiteral("album"), album);
    if (const QStringList origins = platform::media::ImageMetadataReader::whereFroms(path); !origins.isEmpty())
        sveditor::write(audio, QStringLiteral("urls"), origins);
}

} // namespace

namespace sveditors {

// Saves a copy of the referenced file where the user chooses; a copy that fails says why in a message.
void exportShowingFailure(const SVFileRef &ref, const QString &title, QWidget *window)
{
    const QString failure = svfilerefs::exportFile(ref, title, QStringLiteral("Export"), window);
    if (failure.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, title, failure, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The plus of the settings' background and foreground rows: a picture imported into the package becomes the
// property's file.
std::function<void(const std::shared_ptr<SVModelObject> &, QWidget *)> replaceSettingsFile(const QString &key)
{
    return [key](const std::shared_ptr<SVModelObject> &owner, QWidget *window) {
        if (const std::optional<ReplacementFile> file = chooseReplacement(*owner, window))
            sveditor::write(*owner, key, sveditor::objectValue(file->imported));
    };
}

void replaceMediaFile(const std::shared_ptr<SVModelObject> &owner, QWidget *window)
{
    const std::optional<ReplacementFile> file = chooseReplacement(*owner, window);
    if (!file)
        return;
    const QUrl &chosen = file->chosen;
    const std::shared_ptr<SVMediaFileRef> &imported = file->imported;
    sveditor::asOneStep(*owner, QStringLiteral("Replace Media File"), [&] {
        sveditor::write(*owner, QStringLiteral("workingFileRef"), sveditor::objectValue(imported));
        if (const auto original = SVAbsoluteFileRef::make(chosen))
            sveditor::write(*owner, QStringLiteral("originalFileRef"), sveditor::objectValue(original));
        sveditor::write(*owner, QStringLiteral("mediaFileIdentifier"), chosen.toLocalFile());
        // The metadata of the file's own kind: an image's are not a movie's.
        if (auto *layer = dynamic_cast<SVVisualObject *>(owner.get()))
            layer->setMetadata(SVDraggedFile::mediaMetadata(chosen));
        if (dynamic_cast<SVAudioObject *>(owner.get()))
            applyAudioFacts(*owner, chosen.toLocalFile());
    });
}

void selectOriginalFileRef(const std::shared_ptr<SVModelObject> &owner, QWidget *window)
{
    const std::optional<QUrl> chosen =
        chooseFile(*owner, window, QStringLiteral("Select Media File"), QStringLiteral("Select"));
    if (!chosen)
        return;
    // A location that gives no reference leaves the one there is.
    const auto original = SVAbsoluteFileRef::make(*chosen);
    if (!original)
        return;
    original->setDocument(owner->document());
    sveditor::write(*owner, QStringLiteral("originalFileRef"), sveditor::objectValue(original));
}

} // namespace sveditors
