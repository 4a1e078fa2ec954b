/*
 * Supplies the grid's cells with their menu, detail line, double-click and Quick Look. The base
 * cell builds a three-item menu and shows the file size; derived cells call it first and then add
 * to it, or fall back to it when their own detail is not available. Sounds go to the shared audio
 * preview or its window, while other objects go through callbacks that the program installs and
 * that may be empty. Menu actions that concern other parts of the program are posted as
 * notifications carrying the object's identifier.
 */
#include "SVMacMediaBrowserCells.h"

#include "AudioPreviewController.h"
#include "AudioQuickLookWindow.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/FileViewer.h"

#include <QLocale>
#include <QMenu>

using platform::mediabrowser::Object;

namespace {

QString componentText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("Localizable"), QString());
}

// Rounds to the nearest second and has no hours field: 59.6 becomes 60 and reads "1:00", and
// 3725.2 reads "62:05". The seconds are padded to two digits.
QString durationText(double seconds)
{
    const qint64 whole = qint64(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Returned by reference so that the program can assign it. It is empty until then, and quickLook()
// tests for that.
std::function<void(const std::shared_ptr<Object> &)> &ObjectCell::quickLookHandler()
{
    static std::function<void(const std::shared_ptr<Object> &)> handler;
    return handler;
}

// The flag makes the item checkable as well as checked, so false gives a plain item. The menu owns
// the action as its parent.
void ObjectCell::addMenuItem(QMenu &menu, int index, const QString &title, bool checked, std::function<void()> action)
{
    auto *item = new QAction(title, &menu);
    item->setCheckable(checked);
    item->setChecked(checked);
    QObject::connect(item, &QAction::triggered, &menu, [action = std::move(action)] {
        if (action)
            action();
    });
    const QList<QAction *> items = menu.actions();
    // A null position makes insertAction() append, which covers a negative index as well as one
    // past the end.
    menu.insertAction(index >= 0 && index < items.size() ? items.at(index) : nullptr, item);
}

void ObjectCell::buildContextMenu(QMenu &menu, const std::shared_ptr<Object> &object) const
{
    if (!object)
        return;
    // The menu holds the object weakly, so an open menu does not keep it alive, and choosing Quick
    // Look after it has gone does nothing. The cell itself is captured as a plain pointer and must
    // outlive the menu.
    const std::weak_ptr<Object> weak = object;
    addMenuItem(menu, 0, componentText("Quick Look"), false, [this, weak] {
        if (const auto shown = weak.lock())
            quickLook(shown);
    });
    const std::optional<QUrl> file = object->localFileURL();
    addMenuItem(menu, 1, componentText("Show in Folder"), false, [file] {
        if (file)
            platform::FileViewer::reveal(*file);
    });
    // The item was just inserted at index 1, so it is found there even if the menu already held
    // other items. It stays visible but disabled for an object without a local file.
    menu.actions().at(1)->setEnabled(file.has_value());
    addMenuItem(menu, 2, componentText("Get Info"), false, [identifier = object->identifier()] {
        platform::NotificationCenter::defaultCenter().post(platform::mediabrowser::getInfoNotification, nullptr,
                                                           {{QStringLiteral("identifier"), identifier}});
    });
}

// Answers an empty text both while the metadata are not loaded and when they hold no size.
QString ObjectCell::detailText(const Object &object) const
{
    if (!object.metadata())
        return {};
    const QVariant size = object.metadata()->value(platform::metadata::fileSizeKey);
    return size.isValid() ? QLocale().formattedDataSize(size.toLongLong(), 1) : QString();
}

void ObjectCell::quickLook(const std::shared_ptr<Object> &object) const
{
    if (object && quickLookHandler())
        quickLookHandler()(object);
}

// A missing length reads as 0, so such a sound shows its file size instead.
QString AudioObjectCell::detailText(const Object &object) const
{
    if (object.metadata()) {
        const double seconds = object.metadata()->value(platform::metadata::durationKey).toDouble();
        if (seconds > 0)
            return durationText(seconds);
    }
    return ObjectCell::detailText(object);
}

const QString SVMacImageObjectCell::revealUseNotification = QStringLiteral("com.halvorn.HVMediabrowser.reveal-use");

void SVMacImageObjectCell::addRevealItem(QMenu &menu, const Object &object)
{
    if (object.useCount() <= 0)
        return;
    // Index 3 follows the three items of the base menu, so callers build that menu first.
    addMenuItem(menu, 3,
                platform::localized(QStringLiteral("Reveal in Slideshow"), QStringLiteral("SVMacGesture+ContextMenu")),
                false, [identifier = object.identifier()] {
                    // The identifier travels as the notification's user info: the centre's object is an
                    // identity, never a value.
                    platform::NotificationCenter::defaultCenter().post(revealUseNotification, nullptr,
                                                                       {{QStringLiteral("identifier"), identifier}});
                });
}

void SVMacImageObjectCell::buildContextMenu(QMenu &menu, const std::shared_ptr<Object> &object) const
{
    ImageObjectCell::buildContextMenu(menu, object);
    if (object)
        addRevealItem(menu, *object);
}

// Borrows the image cell's static helper, as the two cells share only ObjectCell as a base.
void SVMacAudioObjectCell::buildContextMenu(QMenu &menu, const std::shared_ptr<Object> &object) const
{
    AudioObjectCell::buildContextMenu(menu, object);
    if (object)
        SVMacImageObjectCell::addRevealItem(menu, *object);
}

QString slidePhrase(qint64 count)
{
    return count == 1 ? QStringLiteral("1 slide") : QStringLiteral("%1 slides").arg(count);
}

QString SVMacMusicSnippetCell::detailText(const Object &object) const
{
    if (object.metadata()) {
        const QVariant count = object.metadata()->value(QStringLiteral("slideCount"));
        // Only a real integer counts. A missing value or one stored as text falls through to the
        // sound's length, and then to the file size.
        if (count.typeId() == QMetaType::LongLong || count.typeId() == QMetaType::Int)
            return slidePhrase(count.toLongLong());
    }
    return AudioObjectCell::detailText(object);
}

SVMacVisualSnippetCell::SnippetPreview &SVMacVisualSnippetCell::snippetPreview()
{
    static SnippetPreview preview;
    return preview;
}

void SVMacVisualSnippetCell::quickLook(const std::shared_ptr<Object> &object) const
{
    if (!object)
        return;
    const std::optional<QUrl> url = object->previewItemURL();
    if (!url)
        return;
    // Each callback is tested before its call, as calling an empty std::function throws. Without
    // isVisible the panel counts as hidden, and show is tried.
    const SnippetPreview &preview = snippetPreview();
    if (preview.isVisible && preview.isVisible()) {
        if (preview.hide)
            preview.hide();
    } else if (preview.show) {
        preview.show(*url);
    }
}

// The result is not used: a sound that cannot play is logged by the controller, and the grid shows
// nothing.
void AudioObjectCell::open(const std::shared_ptr<platform::mediabrowser::Object> &object) const
{
    AudioPreviewController::shared().play(object);
}

void AudioObjectCell::quickLook(const std::shared_ptr<platform::mediabrowser::Object> &object) const
{
    AudioQuickLookWindow::toggle(object);
}
