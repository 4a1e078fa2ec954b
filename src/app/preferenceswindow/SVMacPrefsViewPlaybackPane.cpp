/*
 * Builds the playback pane and keeps its remote section in step with the web server. refresh()
 * shows the server's start problem and calls rebuildCodes(), which replaces the code views when
 * what they show has changed. Addresses pass through webLink() first, so that an unsuitable one
 * ends as nullopt and not as a code. The server is held by reference, also by the switch's
 * binding, and must outlive the pane.
 */
#include "SVMacPrefsViewPlaybackPane.h"

#include "assistants/SVMacPlaybackAssistantViewRemote.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"
#include "remote/SVRemoteWebServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// While this flag reads false, the app's code carries the badge.
const QString showAppStoreURLKey = QStringLiteral("showRemoteAppStoreURL");

// A link worth encoding: an http or https address with a host.
std::optional<QUrl> webLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return std::nullopt;
    return url;
}

} // namespace

// Encodes the address once, at construction; a new address needs a new view. Without an address,
// or if the encoding fails, m_code stays empty: there is no tooltip, and at most the badge is
// painted. The code gets the percent-encoded form of the address, the tooltip the readable one.
SVMacPrefsRemoteCodeView::SVMacPrefsRemoteCodeView(std::optional<QUrl> url, bool showBadge, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_showBadge(showBadge)
{
    setFixedSize(side, side);
    if (m_url) {
        // One pixel a module, then scaled to the square without smoothing, so that every module stays sharp.
        if (const auto image = SVMacPrefsViewPlayback::qrCode(m_url->toString(QUrl::FullyEncoded), 1))
            m_code = image->scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (m_code)
        setToolTip(m_url->toString());
}

void SVMacPrefsRemoteCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Set before the painter is moved and turned, so the clip is the upright square and cuts off
    // the ends of the slanted band.
    painter.setClipRect(rect());
    if (m_code)
        painter.drawImage(rect(), *m_code);
    if (!m_showBadge)
        return;
    // A band 200 points long across the centre, turned a quarter of pi counter-clockwise; the square clips it.
    painter.setRenderHint(QPainter::Antialiasing);
    // QRect's centre is a whole-numbered pixel; the added half moves the origin to the middle of
    // that pixel. From here on, coordinates count from the centre.
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    painter.rotate(-45);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    painter.setFont(font);
    const QString badge = QObject::tr("COMING SOON");
    // Measured after setFont(), so that it fits the bold, smaller font. The padding is computed in
    // whole numbers: 2 * 8 * 9 / 10 is 14, so a font 15 high gives a band 29 high, reaching from
    // -14.5 to 14.5.
    const int height = painter.fontMetrics().height() + 2 * 8 * 9 / 10;
    const QRectF band(-100, -height / 2.0, 200, height);
    painter.fillRect(band, QColor(Qt::red));
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, badge);
}

// Gives the stored address if it is usable; a missing, blank or malformed entry gives nullopt.
std::optional<QUrl> SVMacPrefsViewPlaybackPane::appStoreURL()
{
    const auto stored = platform::prefs().stringValue(QString::fromLatin1(SVRemoteWebServer::appStoreURLKey));
    if (!stored || stored->trimmed().isEmpty())
        return std::nullopt;
    // Strict mode makes a malformed address invalid where the default would try to repair it, and
    // webLink() then turns it down.
    return webLink(QUrl(stored->trimmed(), QUrl::StrictMode));
}

std::optional<QUrl> SVMacPrefsViewPlaybackPane::remoteURL(const SVRemoteWebServer &webServer)
{
    // An address is shown only while something answers there: off, or after a failed start, the server
    // has no port of its own (it would read as port 0).
    if (!webServer.isRunning())
        return std::nullopt;
    return webLink(webServer.phonePageURL());
}

// The sections are built first, then the subscriptions are made, and refresh() runs last because
// it fills m_remoteProblem and m_codes.
SVMacPrefsViewPlaybackPane::SVMacPrefsViewPlaybackPane(SVPrefs &prefs, SVRemoteWebServer &webServer, QWidget *parent)
    : SVMacPrefsPane(parent), m_webServer(webServer)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    // Pairs the raw values with their titles: 0 is SpaceKey.playStop, 1 is SpaceKey.playPause.
    m_spaceKey = picker(QStringLiteral("spaceKeyBehavior"), rawBinding(prefs.spaceKeyBehavior),
                        optionItems(rows.spaceKeyBehavior, {{0, QStringLiteral("SpaceKey.playStop")},
                                                            {1, QStringLiteral("SpaceKey.playPause")}}));
    addSection(text(QStringLiteral("SpaceKey.label"), QStringLiteral("Space key:")),
               stack({leftAligned(m_spaceKey),
                      descriptionLabel(text(QStringLiteral("SpaceKey.description"),
                                            QStringLiteral("What the space key does while a slideshow plays.")))},
                     this));
    addSection(text(QStringLiteral("playFromBegginging.label"), QStringLiteral("Playback:")),
               stack({leftAligned(toggle(QStringLiteral("playFromBegginging.checkbox"),
                                         QStringLiteral("Play from the beginning"),
                                         {[&prefs] { return prefs.playFromBeginning(); },
                                          [&prefs](const bool &on) { prefs.setPlayFromBeginning(on); }})),
                      descriptionLabel(text(QStringLiteral("playFromBegginging.description"),
                                            QStringLiteral("Full-screen playback starts at the first slide rather "
                                                           "than at the playhead.")))},
                     this));

    // The switch shows whether the server listens, not merely whether it was asked to: a start that failed
    // (the port taken by another program) leaves it off, with the reason beneath it. Turning it on again
    // tries again.
    m_remoteSwitch = toggle(QStringLiteral("Remote.checkbox"), QStringLiteral("Allow remote control"),
                            {[&webServer] { return webServer.enabled() && webServer.isRunning(); },
                             [&webServer](const bool &on) { webServer.setEnabled(on); }});
    m_remoteProblem = new QLabel(this);
    m_remoteProblem->setObjectName(QStringLiteral("Remote.problem"));
    m_remoteProblem->setWordWrap(true);
    m_remoteProblem->setStyleSheet(QStringLiteral("color: #d03030;"));
    m_codes = new QWidget(this);
    auto *codesLayout = new QHBoxLayout(m_codes);
    codesLayout->setContentsMargins(0, 2, 0, 0);
    codesLayout->setSpacing(16);
    addSection(text(QStringLiteral("Remote.label"), QStringLiteral("Remote:")),
               stack({leftAligned(m_remoteSwitch), m_remoteProblem, m_codes}, this));

    follow(prefs.objectWillChange());
    // The server starts, stops and fails independently of the preferences, so its changes have to
    // be followed as well for the switch, the reason and the codes to stay current.
    follow(webServer.objectWillChange());
    refresh();
}

// Runs at each refresh but does the work only if the addresses, the badge or the listening state
// differ from the last build; otherwise any change of a preference would recreate the views.
void SVMacPrefsViewPlaybackPane::rebuildCodes()
{
    const auto store = appStoreURL();
    const bool listening = m_webServer.isRunning();
    const auto remote = remoteURL(m_webServer);
    const bool badge = !platform::prefs().boolValue(showAppStoreURLKey);
    // Joins everything the section depends on into one text to compare. With no addresses, the
    // badge on and the server off, it is two line breaks followed by "10". The last digit matters
    // when the server listens but has no usable address: the remote part is empty as it is when
    // off, yet the caption differs.
    const QString shown = (store ? store->toString() : QString()) + u'\n' + (remote ? remote->toString() : QString()) +
                          u'\n' + (badge ? u'1' : u'0') + (listening ? u'1' : u'0');
    if (shown == m_shownCodes && m_appStoreCode)
        return;
    m_shownCodes = shown;
    QLayout *layout = m_codes->layout();
    // Empties the layout for the new columns. Taking an item out hands over its ownership, and
    // deleting a layout does not delete the widgets it arranged, so each caption and code view is
    // deleted by hand; otherwise the old ones would stay visible in m_codes. Until they are set
    // again below, m_appStoreCode and m_remoteCode may point to deleted views.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *column = item->layout()) {
            while (QLayoutItem *child = column->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        // A column or a spacer has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    // Makes a caption with a code beneath it, or the caption alone if code is null.
    const auto column = [this](const QString &captionKey, const QString &english, QWidget *code) {
        auto *box = new QVBoxLayout;
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Two different functions: the inner text() looks up the string, the outer one makes a
        // label of it.
        QLabel *caption = SVMacPrefsViewPlayback::text(text(captionKey, english), m_codes);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setMinimumWidth(200);
        box->addWidget(caption);
        if (code)
            box->addWidget(code);
        return box;
    };
    // The app's square stays even without a code, holding the badge alone; the page's code is left out
    // when there is nothing to encode.
    m_appStoreCode = new SVMacPrefsRemoteCodeView(store, badge, m_codes);
    m_remoteCode = remote ? new SVMacPrefsRemoteCodeView(remote, false, m_codes) : nullptr;
    // A view that could not encode its address would be a blank square. It is deleted before it
    // enters a layout, and its column then keeps the caption alone.
    if (m_remoteCode && !m_remoteCode->code()) {
        delete m_remoteCode;
        m_remoteCode = nullptr;
    }
    auto *codesLayout = static_cast<QHBoxLayout *>(layout);
    codesLayout->addLayout(column(QStringLiteral("Remote.description.iOS"),
                                  QStringLiteral("Scan to get the remote-control app:"), m_appStoreCode));
    // While nothing listens there is no page to open: the column says so instead of offering one.
    if (listening)
        codesLayout->addLayout(column(QStringLiteral("Remote.description.other"),
                                      QStringLiteral("Or open this page on a phone or tablet:"), m_remoteCode));
    else
        codesLayout->addLayout(column(QStringLiteral("Remote.description.unavailable"),
                                      QStringLiteral("The remote page is not available while the remote control "
                                                     "is off."),
                                      nullptr));
    // Takes the surplus width, so that the columns stay at the leading edge.
    codesLayout->addStretch(1);
}

// An empty problem hides its label, so the reason for a failed start disappears once the server no
// longer reports one.
void SVMacPrefsViewPlaybackPane::refresh()
{
    SVMacPrefsPane::refresh();
    const QString problem = m_webServer.startProblem();
    m_remoteProblem->setText(problem);
    m_remoteProblem->setVisible(!problem.isEmpty());
    rebuildCodes();
}
