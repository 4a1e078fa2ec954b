/*
 * Shows file references as labelled lines and exports the referenced file to a place the user
 * picks. fileRefRow() picks the layout by the reference's run-time class, and the layouts share
 * one helper that sets their parts side by side. Existence is checked when a row is made, so a row
 * shows the state of that moment. An export goes from the save panel to copyReplacing(), and
 * failures come back as message text, with an empty string when there is nothing to report.
 */
#include "SVFileRefEditViews.h"

#include "SVEditorSupport.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVFileRef.h"
#include "document/SVMediaFileRef.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVSavePanel.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>

namespace svfilerefs {

namespace {

// Empty without a URL and also for one that is not a local file, since toLocalFile() is then
// empty. A URL for /in/clip.mov gives "clip.mov".
QString lastComponent(const std::optional<QUrl> &url)
{
    return url ? QFileInfo(url->toLocalFile()).fileName() : QString();
}

QWidget *markLabel(const SVFileRef &value)
{
    auto *mark = new QLabel(existenceMark(value));
    mark->setObjectName(QStringLiteral("existence"));
    QFont font = mark->font();
    font.setBold(true);
    mark->setFont(font);
    mark->setStyleSheet(value.exists() ? QStringLiteral("color: #2ecc40") : QStringLiteral("color: #ff4136"));
    return mark;
}

// A null item stands for a gap of 20 pixels. The stretch at the end takes the spare width, which
// keeps the items together at the leading side.
QWidget *line(const std::vector<QWidget *> &items, const QString &label)
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items) {
        if (item)
            layout->addWidget(item);
        else
            layout->addSpacing(20);
    }
    layout->addStretch(1);
    return new HVLabelView(label, content, Qt::AlignLeading);
}

} // namespace

QString existenceMark(const SVFileRef &value)
{
    const QString mark = value.exists() ? QStringLiteral("\u2713") : QStringLiteral("\u2715");
    return platform::localized(mark, QStringLiteral("Localizable"), QString());
}

QWidget *mediaFileRefRow(const SVMediaFileRef &value, const QString &label)
{
    // The original's name comes first; the source's is used when that is empty, be it for want of
    // a URL or of a local file name. With neither, the faded text stays empty.
    QString made = lastComponent(value.originalURL());
    if (made.isEmpty())
        made = lastComponent(value.sourceURL());
    return line({sveditor::plainText(value.subPath().value_or(QStringLiteral("nil"))), markLabel(value), nullptr,
                 sveditor::plainText(made, 0.33)},
                label);
}

QWidget *cacheFileRefRow(const SVCacheFileRef &value, const QString &label)
{
    // Only the file name follows the prefix: folders in between are dropped, and a reference
    // without a URL shows just "Cache/".
    return line({sveditor::plainText(QStringLiteral("Cache/") + lastComponent(value.url())), markLabel(value)}, label);
}

QWidget *absoluteFileRefRow(const SVAbsoluteFileRef &value, const QString &label)
{
    return line({sveditor::plainText(value.path().value_or(QString()))}, label);
}

QWidget *fileRefRow(const SVFileRef &value, const QString &label)
{
    // The specific classes are tried before the plain path line at the end, which serves any other
    // reference and shows no existence mark.
    if (const auto *media = dynamic_cast<const SVMediaFileRef *>(&value))
        return mediaFileRefRow(*media, label);
    if (const auto *cache = dynamic_cast<const SVCacheFileRef *>(&value))
        return cacheFileRefRow(*cache, label);
    if (const auto *absolute = dynamic_cast<const SVAbsoluteFileRef *>(&value))
        return absoluteFileRefRow(*absolute, label);
    return line({sveditor::plainText(value.path().value_or(QString()))}, label);
}

// Returns an empty string on success, otherwise a message naming the file that failed. The source
// is opened first, so an unreadable source never touches the target.
QString copyReplacing(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("The file \u201c%1\u201d could not be read: %2").arg(source, input.errorString());
    // QSaveFile writes a temporary file in the target's folder and renames it over the target on commit.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return QStringLiteral("\u201c%1\u201d could not be written: %2").arg(target, output.errorString());
    while (!input.atEnd()) {
        // Reads at most 1 MiB at a time, so memory use does not grow with the file: 2.5 MiB
        // normally take three rounds.
        const QByteArray chunk = input.read(1 << 20);
        // An empty chunk alone is no failure; the device's error state tells a failed read from
        // the end of the data.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            output.cancelWriting();
            return QStringLiteral("The file \u201c%1\u201d could not be read: %2").arg(source, input.errorString());
        }
        if (output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            return QStringLiteral("\u201c%1\u201d could not be written: %2").arg(target, output.errorString());
        }
    }
    // Until this succeeds the target keeps its former content. Each earlier return leaves without
    // a commit, so a partial copy never takes the target's place.
    if (!output.commit())
        return QStringLiteral("\u201c%1\u201d could not be written: %2").arg(target, output.errorString());
    return {};
}

QString exportFile(const SVFileRef &value, const QString &title, const QString &buttonLabel, QWidget *parent)
{
    const std::optional<QUrl> url = value.url();
    // A reference without a local file ends here with an empty result and no panel, which the
    // caller cannot tell from a finished export.
    if (!url || !url->isLocalFile())
        return {};
    const QString source = url->toLocalFile();
    QString failure;
    platform::HVSavePanel::Options options;
    options.title = title;
    options.buttonLabel = buttonLabel;
    options.defaultFilename = QFileInfo(source).fileName();
    // The callback writes to a local by reference, so it has to run before presentModal() returns.
    platform::HVSavePanel::presentModal(parent, options, [&](const std::optional<QUrl> &chosen) {
        // Without a chosen local file nothing is copied and the result stays empty.
        if (chosen && chosen->isLocalFile())
            failure = copyReplacing(source, chosen->toLocalFile());
    });
    return failure;
}

} // namespace svfilerefs
