/*
 * Builds a popover text of three labels for media that loads slowly: a title, an explanation and
 * advice that depends on the kind of media. The advice is found in two steps: the object's dynamic
 * type gives a localization key, and the last part of that key picks the English wording. The
 * labels are filled once, in the constructor.
 */
#include "SVMacLoadDurationWarningPopoverView.h"

#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/Localization.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Every text of the view goes through here, so all of them come from the same table and bring
// their English wording along.
QString alertText(const QString &key, const QString &english)
{
    return platform::localized(key, QStringLiteral("SVMacAuthoringAlert"), QStringLiteral("-custom"), QString(),
                               english);
}

} // namespace

SVMacLoadDurationWarningPopoverView::SVMacLoadDurationWarningPopoverView(
    const std::shared_ptr<SVMediaObject> &mediaObject, QWidget *parent)
    : QWidget(parent), m_mediaObject(mediaObject)
{
    setObjectName(QStringLiteral("SVMacLoadDurationWarningPopoverView"));
    // The layout is installed on the widget and the labels are its children, so Qt deletes them
    // all together with the view.
    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    auto *titleLabel = new QLabel(title(), this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setAlignment(Qt::AlignHCenter);
    auto *messageLabel = new QLabel(message(), this);
    messageLabel->setWordWrap(true);
    QFont small = messageLabel->font();
    small.setPointSize(11);
    messageLabel->setFont(small);
    // Without a media object the advice label stays empty; title and message do not depend on the
    // object.
    auto *recoveryLabel = new QLabel(mediaObject ? recovery(*mediaObject) : QString(), this);
    recoveryLabel->setObjectName(QStringLiteral("recovery"));
    recoveryLabel->setWordWrap(true);
    // The message label already has its own copy of the font, so making this one bold changes only
    // the advice label.
    small.setBold(true);
    recoveryLabel->setFont(small);
    stack->addWidget(titleLabel);
    stack->addWidget(messageLabel);
    stack->addWidget(recoveryLabel);
    setMaximumWidth(270);
}

QString SVMacLoadDurationWarningPopoverView::title()
{
    return alertText(QStringLiteral("SVMacLoadDurationWarningPopoverView.title"), QStringLiteral("Slow Loading Media"));
}

QString SVMacLoadDurationWarningPopoverView::message()
{
    return alertText(QStringLiteral("SVMacLoadDurationWarningPopoverView.message"),
                     QStringLiteral("This item takes long to load, which can make playback stutter."));
}

QString SVMacLoadDurationWarningPopoverView::recoveryKey(const SVMediaObject &object)
{
    // Text and map layers are image layers too, so they are asked about first.
    const char *kind = "image";
    // The pointer form of dynamic_cast yields null on a mismatch, so the tests simply fall
    // through, and an object that matches none keeps "image". A new kind derived from one of these
    // types has to be tested before it.
    if (dynamic_cast<const SVAudioObject *>(&object))
        kind = "audio";
    else if (dynamic_cast<const SVVideoObject *>(&object))
        kind = "video";
    else if (dynamic_cast<const SVTextObject *>(&object))
        kind = "text";
    else if (dynamic_cast<const SVMapObject *>(&object))
        kind = "map";
    return QStringLiteral("SVMacLoadDurationWarningPopoverView.recovery.") + QLatin1String(kind);
}

QString SVMacLoadDurationWarningPopoverView::recovery(const SVMediaObject &object)
{
    // The keys here must match the kind names that recoveryKey() appends; a kind without an entry
    // would get an empty English text.
    static const QHash<QString, QString> english = {
        {QStringLiteral("audio"), QStringLiteral("Convert the audio file to a common format such as AAC or MP3.")},
        {QStringLiteral("video"),
         QStringLiteral("Convert the video to a smaller size or a common codec such as H.264.")},
        {QStringLiteral("text"), QStringLiteral("Use fewer or simpler effects on this text.")},
        {QStringLiteral("map"), QStringLiteral("Show a smaller region of the map, or fewer map details.")},
        {QStringLiteral("image"), QStringLiteral("Use a smaller image file.")},
    };
    const QString key = recoveryKey(object);
    // Section -1 is the part after the last dot:
    // "SVMacLoadDurationWarningPopoverView.recovery.video" gives "video", which selects the advice
    // about a smaller size or a common codec.
    return alertText(key, english.value(key.section(u'.', -1)));
}
