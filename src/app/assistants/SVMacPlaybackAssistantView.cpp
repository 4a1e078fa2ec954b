/*
 * Lays out the choice of a playback screen, a variant and some options, with buttons to play or
 * cancel. The controls write to three places: the controller, the shared preferences and the
 * shared remote server. State comes back through refresh(), which runs at the end of construction,
 * after changes of the controller or the server, and on key presses. An event filter on the view
 * and its child widgets hands key presses to handleKey() first. The controller is held weakly, so
 * the handlers do nothing once it is gone.
 */
#include "SVMacPlaybackAssistantView.h"

#include "SVMacPlaybackAssistantViewController.h"
#include "SVMacPlaybackAssistantViewRemote.h"
#include "preferences/SVPrefs.h"
#include "remote/SVRemoteWebServer.h"

#include "theme/SVColorTheme.h"

#include "platform/foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char *key, const char *value)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacPlaybackAssistantView"),
                               QStringLiteral("-custom"), QString(), QString::fromUtf8(value));
}

} // namespace

SVPlaybackScreenTile::SVPlaybackScreenTile(QScreen *screen, QWidget *parent) : QAbstractButton(parent), m_screen(screen)
{
    setCheckable(true);
    // The tiles take no keyboard focus; from the keyboard the screen is changed with Left and
    // Right in handleKey().
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(screen ? screen->name() : QString());
}

QString SVPlaybackScreenTile::sizeText() const
{
    // Without a screen an invalid size is passed on for formatting.
    return SVMacPlaybackAssistantViewController::screenSizeText(m_screen ? QSizeF(m_screen->geometry().size())
                                                                         : QSizeF());
}

SVPlaybackScreenTile::Outline SVPlaybackScreenTile::selectedOutline(bool dark, const QColor &primary)
{
    // On a dark window the selection is a thin line in the text colour, on a light one a blue line
    // twice as wide.
    return dark ? Outline{primary, 4.0} : Outline{Color::svblue(), 8.0};
}

void SVPlaybackScreenTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    // Darkness is judged from the window colour of the palette, with lightness running from 0 to
    // 255, so the tile follows the palette it is drawn with.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QRectF bounds = rect();
    QColor fill = primary;
    fill.setAlphaF(0.1f);
    painter.fillRect(bounds, fill);
    const auto outline = [&](const QColor &colour, double width) {
        QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    };
    if (isChecked()) {
        const Outline chosen = selectedOutline(dark, primary);
        outline(chosen.colour, chosen.width);
    }
    QColor faint = primary;
    faint.setAlphaF(0.33f);
    // Drawn on checked and unchecked tiles alike, after the selection, so on a checked tile it
    // lies over the outermost 2 units of that line.
    outline(faint, 2);
    // Set only after the fill and the outlines, so that it dims just the text of a tile that is
    // not checked.
    painter.setOpacity(isChecked() ? 1.0 : 0.5);
    painter.setPen(primary);
    QFont small = font();
    small.setPointSizeF(11);
    const QFontMetricsF nameMetrics(font()), sizeMetrics(small);
    const double total = nameMetrics.height() + sizeMetrics.height();
    // Name and size are centred as one block. With line heights of 16 and 14 in a tile 90 high,
    // top is 30, the name takes 30 to 46 and the size 46 to 60.
    const double top = (bounds.height() - total) / 2;
    painter.drawText(QRectF(0, top, bounds.width(), nameMetrics.height()), Qt::AlignCenter,
                     m_screen ? m_screen->name() : QString());
    painter.setFont(small);
    painter.drawText(QRectF(0, top + nameMetrics.height(), bounds.width(), sizeMetrics.height()), Qt::AlignCenter,
                     sizeText());
}

SVMacPlaybackAssistantView::SVMacPlaybackAssistantView(std::shared_ptr<SVMacPlaybackAssistantViewController> controller,
                                                       QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacPlaybackAssistantView"));
    setFixedSize(800, 450);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(20);
    root->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(text("Choose Playback Screen", "Choose Playback Screen"), this);
    title->setAlignment(Qt::AlignCenter);
    root->addWidget(title);

    auto *picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("SVMacPlaybackAssistantView.screenPicker"));
    auto *tiles = new QHBoxLayout(picker);
    tiles->setAlignment(Qt::AlignCenter);
    // The tiles are made once, for the screens present now; refresh() changes only which of them
    // is checked.
    for (QScreen *screen : SVMacPlaybackAssistantViewController::orderedScreens()) {
        auto *tile = new SVPlaybackScreenTile(screen, picker);
        connect(tile, &QAbstractButton::clicked, this, [this, screen] {
            if (const auto controller = m_controller.lock())
                controller->setScreen(screen);
        });
        tiles->addWidget(tile);
        m_tiles.push_back(tile);
    }
    root->addWidget(picker);

    auto *options = new QWidget(this);
    // At least its column's width, wider where the label and the switch need more: they are never cut.
    options->setMinimumWidth(250 + 20);
    options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *form = new QFormLayout(options);
    form->setContentsMargins(10, 10, 10, 10);
    form->setLabelAlignment(Qt::AlignRight);
    m_variant = new QComboBox(options);
    // The controller is used directly here and again for the subscription below, so it must not be
    // null at construction.
    m_variant->addItems(controller->playbackVariantMenuItems());
    // activated comes only from a choice by the user. The setCurrentIndex() in refresh() does not
    // emit it, so no signal blocker is needed there.
    connect(m_variant, &QComboBox::activated, this, [this](int index) {
        if (const auto controller = m_controller.lock())
            controller->setPlaybackVariant(index);
    });
    form->addRow(text("Options.playbackVariant-label", "Variant:"), m_variant);
    auto *checks = new QWidget(options);
    auto *column = new QVBoxLayout(checks);
    column->setContentsMargins(0, 0, 0, 0);
    m_fromBeginning = new QCheckBox(
        platform::localized(QStringLiteral("playFromBegginging.checkbox"), QStringLiteral("SVMacPrefsWindowController"),
                            QStringLiteral("-custom"), QString(), QStringLiteral("Play from the beginning")),
        checks);
    m_fromBeginning->setObjectName(QStringLiteral("SVMacPlaybackAssistantView.fromBeginning"));
    // The stored value is set before the connection is made, so showing it does not write it back.
    // refresh() leaves this box alone.
    m_fromBeginning->setChecked(SVPrefs::shared().playFromBeginning());
    connect(m_fromBeginning, &QCheckBox::toggled, this,
            [](bool checked) { SVPrefs::shared().setPlayFromBeginning(checked); });
    column->addWidget(m_fromBeginning);
    // The remote control goes straight on and off with this switch, even while the sheet stays open.
    auto *remoteRow = new QHBoxLayout;
    remoteRow->setContentsMargins(0, 0, 0, 0);
    m_remote = new QCheckBox(platform::localized(QStringLiteral("Use Mobile Phone Remote"),
                                                 QStringLiteral("SVMacPlaybackAssistantView"), QString(),
                                                 QStringLiteral("Checkbox"), QStringLiteral("Use Mobile Phone Remote")),
                             checks);
    m_remote->setObjectName(QStringLiteral("SVMacPlaybackAssistantView.remote"));
    m_remote->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_remote, &QCheckBox::toggled, this, [](bool checked) {
        SVRemoteWebServer &server = SVRemoteWebServer::shared();
        // Ticked again after a start that failed, it tries again.
        if (server.enabled() != checked || (checked && !server.isRunning()))
            server.setEnabled(checked);
    });
    remoteRow->addWidget(m_remote);
    m_remoteInfoButton = new QToolButton(checks);
    m_remoteInfoButton->setObjectName(QStringLiteral("SVMacPlaybackAssistantView.remoteInfo"));
    m_remoteInfoButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_remoteInfoButton->setAutoRaise(true);
    connect(m_remoteInfoButton, &QToolButton::clicked, this, [this] { showRemoteInfo(); });
    remoteRow->addWidget(m_remoteInfoButton);
    remoteRow->addStretch();
    column->addLayout(remoteRow);
    // A remote control switched on that could not listen says so, instead of seeming on.
    m_remoteProblem = new QLabel(checks);
    m_remoteProblem->setObjectName(QStringLiteral("SVMacPlaybackAssistantView.remoteProblem"));
    m_remoteProblem->setWordWrap(true);
    // The reason wraps within the column instead of widening it.
    QSizePolicy wrapping = m_remoteProblem->sizePolicy();
    // Ignored makes the layout disregard the width the text would like to have.
    wrapping.setHorizontalPolicy(QSizePolicy::Ignored);
    m_remoteProblem->setSizePolicy(wrapping);
    column->addWidget(m_remoteProblem);
    form->addRow(text("Options:", "Options:"), checks);
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(options);
    centred->addStretch();
    root->addLayout(centred);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(text("Cancel", "Cancel"), this);
    m_play = new QPushButton(text("Play", "Play"), this);
    m_play->setObjectName(QStringLiteral("SVMacPlaybackAssistantView.play"));
    for (QPushButton *button : {m_cancel, m_play}) {
        button->setMinimumWidth(80);
        // Auto-default would let a button become the dialog's default on gaining focus. The
        // default is meant to follow the last key, as refresh() sets it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (const auto controller = m_controller.lock())
            controller->cancel();
    });
    connect(m_play, &QPushButton::clicked, this, [this] {
        if (const auto controller = m_controller.lock())
            controller->ok();
    });
    root->addLayout(buttons);

    // Every key press within the sheet comes here before the focused control sees it.
    installEventFilter(this);
    // This has to come after all controls are built: findChildren() goes down through all levels
    // but finds only widgets that exist now. A control added further down would get its keys
    // without handleKey() seeing them first.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // The handler captures this, so the subscription must not outlive the view.
    m_changes = controller->didChange().sink([this] { refresh(); });
    // The server announces before it starts or stops: read it once the change is done.
    m_serverChanges = SVRemoteWebServer::shared().objectWillChange().sink([this] {
        // Queued with this as its context, the call is dropped if the view is destroyed before it
        // is due.
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    // The first call brings the tiles, the variant row, the remote box and the default button in
    // line with the current state.
    refresh();
}

// Copies state into the widgets and writes nothing back, so it can run as often as needed.
void SVMacPlaybackAssistantView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    for (SVPlaybackScreenTile *tile : m_tiles)
        tile->setChecked(tile->screen() == controller->screen());
    m_variant->setCurrentIndex(controller->playbackVariant());
    const bool variants = controller->hasMultiplePlaybackVariants();
    // The form is not kept in a member, so it is reached through the parent of the combo box.
    // Hiding the row takes the label away together with the box.
    if (auto *form =
            m_variant->parentWidget() ? qobject_cast<QFormLayout *>(m_variant->parentWidget()->layout()) : nullptr)
        form->setRowVisible(m_variant, variants);
    const SVRemoteWebServer &server = SVRemoteWebServer::shared();
    {
        // On only while it listens: one that could not start shows as off, with the reason below it.
        const QSignalBlocker blocker(m_remote);
        m_remote->setChecked(server.enabled() && server.isRunning());
    }
    const QString problem = server.startProblem();
    m_remoteProblem->setText(problem);
    m_remoteProblem->setVisible(!problem.isEmpty());
    // After Escape, Cancel is the default button; after any other key it is Play again.
    m_cancel->setDefault(m_keyCode == Qt::Key_Escape);
    m_play->setDefault(m_keyCode != Qt::Key_Escape);
}

void SVMacPlaybackAssistantView::showRemoteInfo()
{
    if (m_remoteInfo)
        m_remoteInfo->close();
    // Built afresh each time, so that it shows the addresses of now.
    m_remoteInfo = new QFrame(this, Qt::Popup);
    // Closing the popup also deletes it, so one that is dismissed does not pile up under the view.
    m_remoteInfo->setAttribute(Qt::WA_DeleteOnClose);
    m_remoteInfo->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_remoteInfo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SVMacPlaybackAssistantRemoteInfo(m_remoteInfo));
    // The size has to be settled before the position is worked out, because move() below uses the
    // popup's width.
    m_remoteInfo->adjustSize();
    const QPoint below =
        m_remoteInfoButton->mapToGlobal(QPoint(m_remoteInfoButton->width() / 2, m_remoteInfoButton->height()));
    // A popup is a window of its own and is placed in global coordinates. Its top edge meets the
    // button's bottom edge, centred: with the button's middle at x 500 and a popup 200 wide, the
    // left edge is at 400.
    m_remoteInfo->move(below - QPoint(m_remoteInfo->width() / 2, 0));
    m_remoteInfo->show();
}

// Returns true when the key has been used up, which keeps it from the focused control.
bool SVMacPlaybackAssistantView::handleKey(int key)
{
    m_keyCode = key;
    // Runs before the key is acted on, so the default button is up to date before ok() or cancel()
    // is called, and also for keys that have no action here.
    refresh();
    const auto controller = m_controller.lock();
    if (!controller)
        return false;
    switch (key) {
    // Return and Enter play whichever control has the focus, even the Cancel button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        controller->ok();
        return true;
    case Qt::Key_Escape:
        controller->cancel();
        return true;
    // The arrows step through the screens even while the variant box has the focus, which
    // therefore does not see them.
    case Qt::Key_Left:
        controller->cycleScreen(-1);
        return true;
    case Qt::Key_Right:
        controller->cycleScreen(1);
        return true;
    default:
        // Other keys, such as Tab and Space, go on to the focused control and work there as usual.
        return false;
    }
}

bool SVMacPlaybackAssistantView::eventFilter(QObject *watched, QEvent *event)
{
    // A key that handleKey() leaves and the control ignores travels on to the parent widget, whose
    // filter brings it here again. That does no harm as long as the default case only records the
    // key and refreshes; an action added there could run more than once for one press.
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event)->key());
    return QWidget::eventFilter(watched, event);
}
