/*
 * Renders today's date and the creation date and year of a slideshow package as text in the user's
 * locale. The long format has its weekday cut out once, in a shared helper, and the medium format
 * is derived from that result. Creation date and year both go through creationDate, so they agree
 * on the source. Today's date also compares the age of the text's working file with the clock
 * during a check and, if needed, asks on the main thread for a new bitmap.
 */
#include "SVTextTokenObserverDate.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVTextObject.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The locale's long date format without its weekday.
QString longDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    // Takes the punctuation and spaces around the weekday with it: "dddd, d MMMM yyyy" becomes " d
    // MMMM yyyy", then "d MMMM yyyy" once trimmed. The single space left behind keeps neighbours
    // apart when the weekday stands in the middle. Exactly four d's are needed, so a day number
    // written "d" or "dd" stays.
    static const QRegularExpression weekday(QStringLiteral("[,.]?\\s*d{4}[,.]?\\s*"));
    format.replace(weekday, QStringLiteral(" "));
    return format.trimmed();
}

} // namespace

QString SVTextTokenDateFormat::longDate(const QDate &date)
{
    return QLocale().toString(date, longDateFormat()).trimmed();
}

QString SVTextTokenDateFormat::mediumDate(const QDate &date)
{
    QString format = longDateFormat();
    // A locale whose long format has no "MMMM" keeps that format unchanged.
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return QLocale().toString(date, format).trimmed();
}

QString SVTextTokenDateFormat::shortTime(const QTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

// ---- Today ----

qint64 SVTextTokenObserverTodayDate::wholeDays(const QDateTime &from, const QDateTime &to)
{
    // Integer division cuts toward zero, so 23 hours backwards also give 0, not -1.
    return from.secsTo(to) / (24 * 60 * 60);
}

void SVTextTokenObserverTodayDate::checkForTokens()
{
    SVTextTokenObserver::checkForTokens();
    if (!isTokenDetected())
        return;
    const std::shared_ptr<SVTextObject> text = textObject();
    if (!text || !text->workingFileRef())
        return;
    const std::optional<QUrl> url = text->workingFileRef()->url();
    if (!url)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime stored = url->isLocalFile() ? QFileInfo(url->toLocalFile()).lastModified() : QDateTime();
    // A remote or missing file counts as modified now, which makes 0 days and ends the check
    // without a request.
    const QDateTime modified = stored.isValid() ? stored : now;
    if (wholeDays(modified, now) == 0)
        return;
    // Renders check on their own thread too; the layer is changed on the main thread only.
    std::weak_ptr<SVTextTokenObserverTodayDate> weak = weakSelf<SVTextTokenObserverTodayDate>();
    platform::DispatchQueue::main().asyncIfNeeded([weak, modified] {
        const auto self = weak.lock();
        const std::shared_ptr<SVTextObject> layer = self ? self->textObject() : nullptr;
        // Compared and recorded inside the main-queue block, so the field needs no lock. Once the
        // image is written anew its date differs, and a later request can pass again.
        if (!layer || self->m_requestedForModification == modified)
            return;
        self->m_requestedForModification = modified;
        layer->setNeedsUpdateBitmapImage(std::chrono::milliseconds(0));
        layer->setThumbnailFileRef(nullptr);
    });
}

QString SVTextTokenObserverTodayDate::renderedStringForTokenString() const
{
    return SVTextTokenDateFormat::longDate(QDate::currentDate());
}

// ---- Creation date and year ----

QDateTime SVTextTokenObserverSlideshowCreationDate::creationDate() const
{
    if (const std::shared_ptr<SVDocument> owner = document()) {
        if (const std::optional<QUrl> package = owner->packageURL(); package && package->isLocalFile()) {
            const QFileInfo info(package->toLocalFile());
            // Some file systems record no birth time; the current moment stands in for it then, as
            // it does for an unsaved show.
            if (info.exists() && info.birthTime().isValid())
                return info.birthTime();
        }
    }
    return QDateTime::currentDateTime();
}

QString SVTextTokenObserverSlideshowCreationDate::renderedStringForTokenString() const
{
    return SVTextTokenDateFormat::longDate(creationDate().date());
}

QString SVTextTokenObserverSlideshowCreationYear::renderedStringForTokenString() const
{
    // Plain digits without the locale's grouping: "2024", not "2,024".
    return QString::number(creationDate().date().year());
}
