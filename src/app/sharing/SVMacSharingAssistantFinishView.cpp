/*
 * Shows how an export ended: on success the saved path, the movie's size and, for an upload, its
 * address; otherwise one error text. error() is the source for the failure side and combines the
 * coordinator's recorded error with a look at the disk. fileNotFound() and errorMessage() both ask
 * it, and messageFor() turns its result into words after plainText() has stripped foreign markup.
 * refresh() fills and shows or hides the widgets, which the constructor creates once. The two
 * buttons read the coordinator when clicked, not what the labels show.
 */
#include "SVMacSharingAssistantFinishView.h"

#include "SVMacSharingAssistantRows.h"
#include "SVMacSharingCoordinatorYouTube.h"

#include "SVSharingFormatters.h"

#include "SVAuthoringDocument.h"
#include "SVExportError.h"

#include "platform/widgets/FileViewer.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <chrono>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- Finish ----

SVMacSharingAssistantFinishView::SVMacSharingAssistantFinishView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                 QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    m_header = addHeader(QString());
    auto *row = new QHBoxLayout;
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_message, 1);
    m_reveal = new QPushButton(sharingText("Finish.button-reveal", "Show in Folder"), this);
    m_reveal->setMinimumWidth(120);
    m_reveal->setFocusPolicy(Qt::NoFocus);
    m_reveal->setAutoDefault(false);
    row->addWidget(m_reveal);
    m_layout->addLayout(row);
    m_path = makePathLabel(this);
    m_layout->addWidget(m_path);
    m_infoBox = addMessageBox(BoxStyle::information);
    m_errorBox = addMessageBox(BoxStyle::error);
    m_uploadHeader = new QLabel(sharingText("Finish.title-upload", "Uploaded"), this);
    applyAssistantHeaderStyle(*m_uploadHeader);
    m_layout->addWidget(m_uploadHeader);
    auto *urlRow = new QHBoxLayout;
    m_uploadURL = new QLabel(this);
    m_uploadURL->setTextFormat(Qt::PlainText);
    // The address borrows the path label's font, so m_path has to be made before this row.
    m_uploadURL->setFont(m_path->font());
    urlRow->addWidget(m_uploadURL, 1);
    m_copyURL = new QPushButton(sharingText("Finish.button-copyURL", "Copy Address"), this);
    m_copyURL->setMinimumWidth(120);
    m_copyURL->setFocusPolicy(Qt::NoFocus);
    m_copyURL->setAutoDefault(false);
    urlRow->addWidget(m_copyURL);
    m_layout->addLayout(urlRow);
    m_layout->addStretch(1);
    QObject::connect(m_reveal, &QPushButton::clicked, this, [this] { reveal(); });
    QObject::connect(m_copyURL, &QPushButton::clicked, this, [this] { copyURL(); });
    // refresh() touches every label, box and button above, so it comes last.
    refresh();
}

std::optional<SVExportErrorInfo> SVMacSharingAssistantFinishView::error() const
{
    // A recorded error goes first, as it tells more than a missing file, which may be just its
    // consequence.
    if (const auto &error = m_coordinator->error())
        return error;
    const auto &url = m_coordinator->settings().file.dstFileURL;
    // An export without a recorded error still counts as failed when its destination is not on
    // disk. This is looked up on each call, so the answer changes if the file is removed while the
    // page is open. Without a destination there is nothing to look for and no error results.
    if (url && !QFileInfo::exists(url->toLocalFile()))
        return SVExportErrorInfo{QString::fromLatin1(SVExportError::domain), int(SVExportError::Code::fileNotFound),
                                 SVExportError::caseName(SVExportError::Code::fileNotFound)};
    return std::nullopt;
}

bool SVMacSharingAssistantFinishView::fileNotFound() const
{
    const auto failure = error();
    // The domain is compared as well because a code is a plain number that another domain may use
    // for something else. A recorded error of this kind matches just like the one made up in
    // error().
    return failure && failure->domain == QLatin1String(SVExportError::domain) &&
           failure->code == int(SVExportError::Code::fileNotFound);
}

QString SVMacSharingAssistantFinishView::plainText(const QString &text)
{
    // Tags go before the entities are decoded. In the other order, escaped angle brackets that
    // belong to the text would turn into a tag and be removed with what they enclose.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x08\\x0B-\\x1F\\x7F]"));
    QString plain = text;
    plain.remove(tags);
    // The ampersand is decoded last, so that text escaped twice is decoded once: an escaped
    // ampersand followed by "lt;" ends as the entity and not as a less-than sign.
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // Tab and line feed are kept; the other control characters below the space, carriage return
    // included, and the delete character are dropped.
    plain.remove(controls);
    // A very long text is cut, so that the page keeps its buttons in view.
    constexpr qsizetype limit = 600;
    // The length is tested after the clean-up, so removed tags do not count. A text of 600 stays
    // whole, and one of 700 becomes its first 600 and an ellipsis.
    if (plain.size() > limit)
        plain = plain.left(limit) + QChar(0x2026);
    return plain.trimmed();
}

QString SVMacSharingAssistantFinishView::messageFor(const SVExportErrorInfo &error)
{
    if (error.domain == SVMacSharingCoordinatorYouTube::errorDomain) {
        const QString text = plainText(error.description);
        // The description may be empty, or become empty once tags and control characters are gone;
        // a general sentence then keeps the error box from being blank.
        return text.isEmpty() ? sharingText("Finish.error-upload", "The movie could not be uploaded.") : text;
    }
    if (error.domain == QLatin1String(SVExportError::domain)) {
        // There is no default case, so a compiler that checks switches over enumerations can point
        // out a new code that has no text here. Codes that break out get their own description
        // below, or the general sentence if it is empty.
        switch (static_cast<SVExportError::Code>(error.code)) {
        case SVExportError::Code::diskFull:
            return sharingText("Finish.error-disk-full",
                               "The volume of the destination is full. Free some space or choose another "
                               "destination, then try again.");
        case SVExportError::Code::outOfMemory:
            return sharingText("Finish.error-out-of-memory",
                               "There was not enough memory to render the movie. Quit other programs or choose "
                               "a smaller frame size, then try again.");
        case SVExportError::Code::renderFailed:
            return sharingText("Finish.error-render", "The movie could not be rendered: ") +
                   plainText(error.description);
        case SVExportError::Code::moveFailed:
            return sharingText("Finish.error-move",
                               "The movie was rendered but could not be put at its destination. An earlier file "
                               "there is unchanged.");
        case SVExportError::Code::userCanceled:
            return sharingText("Finish.error-canceled", "The export was cancelled.");
        case SVExportError::Code::loadFailed:
        case SVExportError::Code::prepareFailed:
        case SVExportError::Code::fileNotFound:
            break;
        }
    }
    const QString detail = plainText(error.description);
    return detail.isEmpty() ? sharingText("Finish.error-generic", "The movie could not be made.") : detail;
}

QString SVMacSharingAssistantFinishView::errorMessage() const
{
    const auto failure = error();
    return failure ? messageFor(*failure) : QString();
}

QString SVMacSharingAssistantFinishView::sizeInfo() const
{
    const auto &url = m_coordinator->settings().file.dstFileURL;
    if (!url)
        return {};
    // Only a regular file has a size to tell. A folder, as the player's destination is, or a file
    // that has gone gives an empty text.
    const QFileInfo info(url->toLocalFile());
    if (!info.isFile())
        return {};
    return sharingText("Finish.size-info", "The movie takes %1.").arg(sharingformat::byteCount(info.size()));
}

void SVMacSharingAssistantFinishView::reveal()
{
    const auto &url = m_coordinator->settings().file.dstFileURL;
    if (!url)
        return;
    QString item = url->toLocalFile();
    // For the player the destination is the folder around the result, so the item's name is added:
    // /home/shows and a default name of Trip reveal /home/shows/Trip. A video's URL already names
    // the item.
    if (m_coordinator->style() == Style::player)
        item = QDir(item).filePath(m_coordinator->defaultExportFilename());
    platform::FileViewer::reveal(QUrl::fromLocalFile(item));
}

void SVMacSharingAssistantFinishView::copyURL()
{
    // The address exists only in the upload coordinator. With any other kind the cast gives null
    // and the clipboard is left as it is.
    const auto upload = std::dynamic_pointer_cast<SVMacSharingCoordinatorYouTube>(m_coordinator);
    if (!upload)
        return;
    QGuiApplication::clipboard()->setText(upload->remoteURL() ? upload->remoteURL()->toString() : QString());
}

void SVMacSharingAssistantFinishView::refresh()
{
    // The outcome is read once and used throughout, so the widgets of success and failure cannot
    // both show, even if the file vanishes during the refresh.
    const bool success = isSuccess();
    const bool video = m_coordinator->style() == Style::video;
    const QString path = m_coordinator->settings().file.dstFileURL
                             ? m_coordinator->settings().file.dstFileURL->toLocalFile()
                             : QString();
    m_header->setText(success ? sharingText("share.step.finish", "Finished")
                              : sharingText("Finish.error", "Something went wrong"));
    m_message->setVisible(success);
    m_reveal->setVisible(success);
    m_path->setVisible(success);
    m_message->setText(video ? sharingText("Finish.message.video", "The movie was saved as:")
                             : sharingText("Finish.message.player", "The player was saved in:"));
    m_path->setText(path);
    m_infoBox->setVisible(success && video);
    setBoxText(*m_infoBox, sizeInfo());
    const auto upload = std::dynamic_pointer_cast<SVMacSharingCoordinatorYouTube>(m_coordinator);
    // Two conditions have to hold: a movie that was only saved has no address to show, and a
    // failed upload shows the error box instead.
    m_uploadHeader->setVisible(success && upload);
    m_uploadURL->setVisible(success && upload);
    m_copyURL->setVisible(success && upload);
    m_uploadURL->setText(upload && upload->remoteURL() ? upload->remoteURL()->toString() : QString());
    m_errorBox->setVisible(!success);
    // The missing file has its own sentence because it names the path, which messageFor() does not
    // know. On success the box is merely hidden and its old text stays until the next failure
    // replaces it.
    if (!success) {
        setBoxText(*m_errorBox, fileNotFound() ? sharingText("Finish.error-file-not-found-1", "There is no file at ") +
                                                     path + sharingText("Finish.error-file-not-found-2", ".")
                                               : errorMessage());
    }
}
