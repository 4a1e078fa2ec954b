/*
 * Builds the widgets that show how to reach the remote control from a phone: QR codes, captions, a
 * badge and the two-column popover content that combines them. A link becomes a label through
 * QRCodeImage, which asks qrCode for the picture and falls back to a dash. The popover's left
 * column holds the store link, the right one either the running server's addresses or the reason
 * there are none. The server is read while the popover content is constructed, so an existing one
 * does not follow later changes of its state.
 */
#include "SVMacPlaybackAssistantViewRemote.h"

#include "remote/SVRemoteWebServer.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <qrencode.h>

std::optional<QImage> SVMacPrefsViewPlayback::qrCode(const QString &text, int scale)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || scale < 1)
        return std::nullopt;
    // The length is passed along, so the UTF-8 bytes are encoded as they are. Version 0 lets the
    // library pick the smallest symbol that fits at error correction level M; it returns null when
    // none does.
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return std::nullopt;
    const int quiet = 4;
    // The quiet zone counts on both sides: a code 21 modules wide has 29 with it, which at scale 3
    // makes an image of 87 × 87 pixels.
    const int modules = code->width + 2 * quiet;
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    painter.end();
    // The symbol belongs to the caller. No path returns between the encoding and this line, so it
    // is freed once.
    QRcode_free(code);
    return image;
}

QLabel *SVMacPrefsViewPlayback::QRCodeImage(const QUrl &url, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    const QString link = url.toString(QUrl::FullyEncoded);
    // An invalid link is never encoded. It ends up with the dash, as does a link too long for a QR
    // code.
    if (const auto image = url.isValid() ? qrCode(link, 3) : std::nullopt)
        label->setPixmap(QPixmap::fromImage(*image));
    else
        label->setText(QStringLiteral("\u2014"));
    label->setToolTip(link);
    return label;
}

QLabel *SVMacPrefsViewPlayback::text(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label->font();
    // Scales the label's own font, so captions follow the application's font size: 13 points
    // become 11.05.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

SVComingSoonBadge::SVComingSoonBadge(bool show, QWidget *parent)
    : QLabel(platform::localized(QStringLiteral("Coming soon"), QStringLiteral("SVMacPrefsWindowController")), parent)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.72); color: white; border-radius: 4px; padding: 2px;"));
    // An explicit hide lasts when the parent is shown later, so a badge made with false stays out
    // of sight.
    setVisible(show);
}

// The widgets made here get this widget or one of its children as parent, so Qt deletes them with
// it; the members are plain pointers for access and own nothing.
SVMacPlaybackAssistantRemoteInfo::SVMacPlaybackAssistantRemoteInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacPlaybackAssistantView.remoteInfo"));
    setMinimumWidth(400);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    const SVRemoteWebServer &server = SVRemoteWebServer::shared();

    auto *left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(SVMacPrefsViewPlayback::text(
        platform::localized(QStringLiteral("Remote.description.iOS"), QStringLiteral("SVMacPrefsWindowController"),
                            QString(), QStringLiteral("Description"),
                            QStringLiteral("Steer the show with the companion app:")),
        this));
    // The store code and the badge share one 80 × 80 place, the badge on top.
    auto *codeAndBadge = new QWidget(this);
    codeAndBadge->setFixedSize(80, 80);
    auto *stack = new QGridLayout(codeAndBadge);
    stack->setContentsMargins(0, 0, 0, 0);
    m_appStoreCode = SVMacPrefsViewPlayback::QRCodeImage(server.appStoreURL(), codeAndBadge);
    // Fits the code to the 80 × 80 place whatever its pixel size, which varies with the length of
    // the link.
    m_appStoreCode->setScaledContents(true);
    stack->addWidget(m_appStoreCode, 0, 0);
    // Created after the code's label under the same parent, so it is stacked above it in the
    // shared grid cell. It shows unless the preference is set to true.
    m_badge =
        new SVComingSoonBadge(!platform::prefs().boolValue(QStringLiteral("showRemoteAppStoreURL")), codeAndBadge);
    stack->addWidget(m_badge, 0, 0, Qt::AlignCenter);
    left->addWidget(codeAndBadge, 0, Qt::AlignHCenter);
    left->addStretch();
    row->addLayout(left);

    auto *right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(SVMacPrefsViewPlayback::text(
        platform::localized(QStringLiteral("Remote.description.other"), QStringLiteral("SVMacPrefsWindowController"),
                            QString(), QStringLiteral("Description"),
                            QStringLiteral("Or open this page in the browser of a phone or tablet on this network:")),
        this));
    // An address is shown only while it answers; otherwise what keeps the remote control off.
    if (server.isRunning()) {
        // A phone cannot look up this computer's bare name: the code and the texts carry its .local name where
        // a responder answers for it, and its network addresses; the code the address listed first.
        QList<QUrl> urls = server.offeredURLs();
        // With no offered addresses the server's own one stands in, so a running server has at
        // least one line to copy.
        if (urls.isEmpty())
            urls << server.remoteURL();
        auto *codeAndAddresses = new QHBoxLayout;
        codeAndAddresses->setSpacing(12);
        // The code comes from its own call, not from the list below, so the two must agree on
        // which address is first.
        m_remoteCode = SVMacPrefsViewPlayback::QRCodeImage(server.phonePageURL(), this);
        codeAndAddresses->addWidget(m_remoteCode, 0, Qt::AlignTop);
        auto *addresses = new QVBoxLayout;
        addresses->setSpacing(4);
        for (const QUrl &url : std::as_const(urls)) {
            const QString link = url.toString(QUrl::FullyEncoded);
            auto *line = new QHBoxLayout;
            auto *address = new QLabel(link, this);
            address->setObjectName(QStringLiteral("SVMacPlaybackAssistantRemoteInfo.address"));
            address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            line->addWidget(address, 1);
            auto *copy = new QToolButton(this);
            copy->setText(platform::localized(QStringLiteral("Remote.copyAddress"),
                                              QStringLiteral("SVMacPrefsWindowController"), QString(),
                                              QStringLiteral("Button"), QStringLiteral("Copy")));
            // The link is captured by value because the loop variable ends with each pass. Passing
            // this as context ends the connection when the popover content is destroyed.
            connect(copy, &QToolButton::clicked, this, [link] { QGuiApplication::clipboard()->setText(link); });
            line->addWidget(copy);
            addresses->addLayout(line);
            // Both lists grow in the same pass, so the button at an index copies the address at
            // that index.
            m_addresses << address;
            m_copyButtons << copy;
        }
        addresses->addStretch();
        codeAndAddresses->addLayout(addresses, 1);
        right->addLayout(codeAndAddresses);
    } else {
        // An empty problem means the control is merely off, and the general text is used. In this
        // branch the page's code stays null and the address and button lists stay empty.
        const QString problem = server.startProblem();
        m_remoteProblem = SVMacPrefsViewPlayback::text(
            problem.isEmpty()
                ? platform::localized(QStringLiteral("Remote.off"), QStringLiteral("SVMacPrefsWindowController"),
                                      QString(), QStringLiteral("Description"),
                                      QStringLiteral("The remote control is off."))
                : problem,
            this);
        m_remoteProblem->setObjectName(QStringLiteral("SVMacPlaybackAssistantRemoteInfo.problem"));
        right->addWidget(m_remoteProblem);
    }
    // Takes up the spare height, so the shorter column stays at the top instead of spreading out.
    right->addStretch();
    row->addLayout(right);
}
