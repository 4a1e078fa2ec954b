/*
 * Lays out the map assistant's sheet, with the map or the custom image on the left and the tools,
 * warning and buttons on the right, and routes the keyboard for it. Controller properties drive
 * refresh(), which picks the visible map page, the checked segment, the tool page and the default
 * button. An application-wide event filter turns keys into OK, Cancel and the Space flag before
 * the focused widget gets them. ok() puts the sheet into its rendering state before it calls the
 * controller, and setRendering() lifts that state when the commit is refused or the render ends
 * without closing the sheet.
 */
#include "SVMacMapAssistantView.h"

#include "SVMacCustomMapView.h"
#include "SVMacEditMapView.h"
#include "SVMacMapAreaView.h"
#include "SVMacMapAssistantViewController.h"
#include "SVMacMapPointsPanel.h"
#include "SVMacMapSearchView.h"
#include "SVMacMapView.h"
#include "SVMacMapWarningView.h"
#include "SVMacMapZoomButton.h"

#include "controls/SVNumericTextField.h"

#include "platform/widgets/HVButtonGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Controller = SVMacMapAssistantViewController;

QString text(const char *key)
{
    return Controller::localizedString(QString::fromUtf8(key));
}

// The veil over a drawn map while it renders: black at half opacity, with a progress wheel half as large
// again as the standard one in its middle.
class RenderingOverlay : public QWidget {
public:
    // A range of 0 to 0 makes QProgressBar a busy indicator that shows no amount done. One and a
    // half times 160 by 12 gives a bar of 240 by 18.
    explicit RenderingOverlay(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SVMacMapAssistant.rendering"));
        auto *layout = new QVBoxLayout(this);
        auto *wheel = new QProgressBar(this);
        wheel->setObjectName(QStringLiteral("SVMacMapAssistant.rendering.wheel"));
        wheel->setRange(0, 0);
        wheel->setTextVisible(false);
        wheel->setFixedSize(int(1.5 * 160), int(1.5 * 12));
        layout->addWidget(wheel, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.5f));
    }
};

// The line between the map and the sidebar.
class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is read at each paint, so the line follows the palette when it changes
        // between light and dark.
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.25f);
        painter.fillRect(rect(), colour);
    }
};

} // namespace

const QString SVMacMapAssistantView::identifier = QStringLiteral("SVMacMapAssistantView");

// The controller must already be owned by a shared_ptr, or shared_from_this() throws. The view is
// returned without a parent, so the caller has to give it an owner.
QWidget *makeMapAssistantRootView(SVMacMapAssistantViewController &controller)
{
    return new SVMacMapAssistantView(std::static_pointer_cast<Controller>(controller.shared_from_this()));
}

// The controller must not be null here, as its properties are used without a check. The parts are
// built first, then observed, and refresh() comes last because it touches nearly all of them.
SVMacMapAssistantView::SVMacMapAssistantView(const std::shared_ptr<Controller> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(identifier);
    setMinimumSize(minAssistantWidth, minAssistantHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything visible lies in this inner widget, so setRendering() can disable and fade it in
    // one step while the sheet itself stays enabled and goes on filtering keys.
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeMapArea(), 1);
    row->addWidget(new Divider(m_content));
    row->addWidget(makeSidebar());

    const auto later = [this](const auto &...) { refresh(); };
    m_observers.push_back(controller->mapStyle().mapTypeProperty().didSet().sink(later));
    m_observers.push_back(controller->mapStyle().customMapURLProperty().didSet().sink(later));
    m_observers.push_back(controller->editModeProperty().didSet().sink(later));
    // Only the end of a render is handled here; the start is set by ok(), before the controller is
    // called.
    m_observers.push_back(controller->isRenderingProperty().didSet().sink([this](bool rendering) {
        // A render that ends with the sheet still open failed: the sheet is the user's again.
        if (!rendering)
            setRendering(false);
    }));
    // The sheet's keys reach it wherever the keyboard is inside it.
    qApp->installEventFilter(this);
    refresh();
}

SVMacMapAssistantView::~SVMacMapAssistantView() = default;

QSize SVMacMapAssistantView::minimumSizeHint() const
{
    return QSize(minAssistantWidth, minAssistantHeight);
}

// ---- Map ----

QWidget *SVMacMapAssistantView::makeMapArea()
{
    const auto controller = m_controller.lock();
    m_mapStack = new QStackedWidget(m_content);
    m_mapStack->setObjectName(QStringLiteral("SVMacMapAssistant.map"));

    m_drawnMapArea = new QWidget(m_mapStack);
    auto *drawnLayout = new QStackedLayout(m_drawnMapArea);
    drawnLayout->setStackingMode(QStackedLayout::StackAll);
    m_drawnMap = new SVMacMapView(controller, m_drawnMapArea);
    m_renderingOverlay = new RenderingOverlay(m_drawnMapArea);
    // The order matters: the first widget added becomes the stacked layout's current one, which
    // StackAll keeps on top, and the map added next goes beneath it.
    drawnLayout->addWidget(m_renderingOverlay);
    drawnLayout->addWidget(m_drawnMap);
    m_renderingOverlay->hide();
    m_mapStack->addWidget(m_drawnMapArea);

    m_mapStack->addWidget(makeCustomImageArea());
    return m_mapStack;
}

// The page holds a scroll area in its layout and the zoom panel outside it. No layout places the
// panel, so placeZoomPanel() has to run after each change of size.
QWidget *SVMacMapAssistantView::makeCustomImageArea()
{
    const auto controller = m_controller.lock();
    m_customImageArea = new QWidget(m_mapStack);
    m_customImageArea->setObjectName(QStringLiteral("SVMacMapAssistant.customImage"));
    auto *layout = new QVBoxLayout(m_customImageArea);
    layout->setContentsMargins(0, 0, 0, 0);
    m_customScrollArea = new QScrollArea(m_customImageArea);
    m_customScrollArea->setObjectName(QStringLiteral("SVMacMapAssistant.customImage.scroll"));
    m_customScrollArea->setFrameShape(QFrame::NoFrame);
    // With both bars always shown, the viewport's size does not depend on the zoomed image, so the
    // frame the image is fitted into does not shift as bars come and go.
    m_customScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_customScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_customScrollArea->setAlignment(Qt::AlignCenter);
    // The image view sets its own size from the zoom scale; a resizable widget would be stretched
    // to the viewport instead.
    m_customScrollArea->setWidgetResizable(false);
    m_customScrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_customScrollArea->viewport()->setAutoFillBackground(false);
    m_customScrollArea->viewport()->installEventFilter(this);
    layout->addWidget(m_customScrollArea);

    const std::weak_ptr<Controller> weak = controller;
    const auto storeScrollPosition = [this, weak] {
        if (const auto assistant = weak.lock())
            assistant->mapStyle().setCustomMapScrollPos(QPointF(m_customScrollArea->horizontalScrollBar()->value(),
                                                                m_customScrollArea->verticalScrollBar()->value()));
    };
    connect(m_customScrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, storeScrollPosition);
    connect(m_customScrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, storeScrollPosition);

    m_zoomPanel = new SVMacMapZoomPanel(controller, m_customImageArea);
    m_zoomPanel->raise();
    m_customImageArea->installEventFilter(this);
    return m_customImageArea;
}

// refresh() calls this on each change, so an unchanged URL must keep the present view, with its
// image and any press in progress. The check for a view comes first because the first call may
// carry no URL, which equals the initial empty one, and still has to make a view.
void SVMacMapAssistantView::showCustomImage(const std::optional<QUrl> &url)
{
    if (m_customMapView && m_shownCustomURL == url)
        return;
    // A new image starts afresh: a new view, fitted into the scroll view when it first shows.
    m_shownCustomURL = url;
    // takeWidget() hands the old view over to this method. It is deleted later, from the event
    // loop, in case one of its own event handlers led here.
    if (QWidget *old = m_customScrollArea->takeWidget())
        old->deleteLater();
    m_customMapView = new SVMacCustomMapView(m_controller.lock(), url);
    m_customScrollArea->setWidget(m_customMapView);
    if (const auto controller = m_controller.lock()) {
        // The position is copied before either bar moves. Moving the horizontal bar already stores
        // a position made of its new value and the vertical bar's old one, so reading the style
        // again for y would lose the saved value.
        const QPointF position = controller->mapStyle().customMapScrollPos();
        m_customScrollArea->horizontalScrollBar()->setValue(int(position.x()));
        m_customScrollArea->verticalScrollBar()->setValue(int(position.y()));
    }
}

// QRect::right() and bottom() name the last pixel inside, hence the + 1. With a viewport 400 wide
// starting at 0 and a panel 100 wide, x is 399 + 1 - 8 - 100 = 292, which leaves 8 free at the
// right. The viewport's geometry is relative to the scroll area and is moved into the coordinates
// of the panel's parent first.
void SVMacMapAssistantView::placeZoomPanel()
{
    // The bottom-right corner of the image's visible part, with the standard margin.
    constexpr int margin = 8;
    const QRect viewport = m_customScrollArea->viewport()->geometry().translated(m_customScrollArea->pos());
    m_zoomPanel->adjustSize();
    m_zoomPanel->move(viewport.right() + 1 - margin - m_zoomPanel->width(),
                      viewport.bottom() + 1 - margin - m_zoomPanel->height());
    m_zoomPanel->raise();
}

// ---- Sidebar ----

QWidget *SVMacMapAssistantView::makeSidebar()
{
    m_sidebar = new QWidget(m_content);
    m_sidebar->setObjectName(QStringLiteral("SVMacMapAssistant.sidebar"));
    m_sidebar->setFixedWidth(int(sidebarWidth));
    auto *stack = new QVBoxLayout(m_sidebar);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(makeEditModeControls());

    auto *scroll = new QScrollArea(m_sidebar);
    scroll->setObjectName(QStringLiteral("SVMacMapAssistant.sidebar.tools"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(makeEditViews());
    // The tools take the spare height and scroll when it runs short, so the warning and the
    // buttons stay in view at the bottom.
    stack->addWidget(scroll, 1);

    const auto controller = m_controller.lock();
    // The warning shows and hides itself; its host hides it with a custom image, which it is not about.
    m_warningView = new QWidget(m_sidebar);
    m_warningView->setObjectName(QStringLiteral("SVMacMapAssistant.warningHost"));
    auto *warningRow = new QVBoxLayout(m_warningView);
    warningRow->setContentsMargins(20, 0, 20, 0);
    warningRow->addWidget(new SVMacMapWarningView(controller, m_warningView));
    stack->addWidget(m_warningView);

    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(20, 20, 20, 20);
    buttonRow->addWidget(makeDismissButtons());
    stack->addLayout(buttonRow);
    return m_sidebar;
}

// The raw value of an edit mode serves as the button's id here and as the page index in refresh(),
// so a new mode needs a segment here and a page at the same position in makeEditViews().
QWidget *SVMacMapAssistantView::makeEditModeControls()
{
    auto *host = new QWidget(m_sidebar);
    host->setObjectName(QStringLiteral("SVMacMapAssistant.editMode"));
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 12, 0, 10);
    row->setSpacing(0);
    row->addStretch(1);
    m_editModes = new QButtonGroup(host);
    m_editModes->setExclusive(true);
    const std::pair<const char *, Controller::EditMode> modes[] = {{"Map", Controller::EditMode::map},
                                                                   {"Locations", Controller::EditMode::locations},
                                                                   {"Route", Controller::EditMode::route}};
    for (const auto &[key, mode] : modes) {
        auto *segment = new QPushButton(text(key), host);
        segment->setObjectName(QStringLiteral("SVMacMapAssistant.editMode.") + QString::fromLatin1(key));
        segment->setCheckable(true);
        // Without a focus policy, a click on a segment leaves the keyboard focus where it is.
        segment->setFocusPolicy(Qt::NoFocus);
        m_editModes->addButton(segment, int(mode));
        row->addWidget(segment);
    }
    row->addStretch(1);
    const std::weak_ptr<Controller> weak = m_controller;
    // idClicked comes from clicks only, so the setChecked() in refresh() does not set the mode
    // again.
    connect(m_editModes, &QButtonGroup::idClicked, this, [weak](int id) {
        const auto assistant = weak.lock();
        const std::optional<Controller::EditMode> mode = Controller::editModeFromRaw(id);
        if (assistant && mode)
            assistant->setEditMode(*mode);
    });
    return host;
}

QWidget *SVMacMapAssistantView::makeEditViews()
{
    const auto controller = m_controller.lock();
    m_editViews = new QStackedWidget;
    m_editViews->setObjectName(QStringLiteral("SVMacMapAssistant.sidebar.editViews"));
    // In the order of the edit modes' raw values.
    auto *map = new SVMacEditMapView(controller);
    m_mapAreaView = map->mapAreaView();
    m_editViews->addWidget(map);
    m_editViews->addWidget(new SVMacEditLocationsView(controller));
    m_editViews->addWidget(new SVMacEditRouteView(controller));
    return m_editViews;
}

QWidget *SVMacMapAssistantView::makeDismissButtons()
{
    // The 20s are the button row's side margins and the 12 is the gap between the two buttons;
    // what remains is halved. For a sidebar 300 wide this would be (300 - 52) * 0.5 - 24 = 100.
    const double minimumWidth = (sidebarWidth - 20 - 12 - 20) * 0.5 - 24;
    auto *group = new HVButtonGroup(12, minimumWidth, m_sidebar);
    group->setObjectName(QStringLiteral("SVMacMapAssistant.buttons"));
    m_cancelButton = new QPushButton(text("Cancel"), group);
    m_cancelButton->setObjectName(QStringLiteral("SVMacMapAssistant.cancel"));
    m_okButton = new QPushButton(okTitle(), group);
    m_okButton->setObjectName(QStringLiteral("SVMacMapAssistant.ok"));
    for (QPushButton *button : {m_cancelButton, m_okButton}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(int(minimumWidth));
        group->addButton(button);
    }
    const std::weak_ptr<Controller> weak = m_controller;
    connect(m_cancelButton, &QPushButton::clicked, this, [weak] {
        if (const auto assistant = weak.lock())
            assistant->cancel();
    });
    connect(m_okButton, &QPushButton::clicked, this, [this] { ok(); });
    return group;
}

QString SVMacMapAssistantView::okTitle() const
{
    const auto controller = m_controller.lock();
    return text(controller && controller->isEditingMapObject() ? "Apply" : "OK");
}

// ---- State ----

void SVMacMapAssistantView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const bool custom = controller->mapStyle().isCustom();
    if (custom)
        showCustomImage(controller->mapStyle().customMapURL());
    // The custom page has been given its view above, before it is switched to.
    m_mapStack->setCurrentWidget(custom ? m_customImageArea : m_drawnMapArea);
    m_warningView->setVisible(!custom);
    // The veil belongs to the drawn map; over a custom image only the faded content shows that a
    // render is running.
    m_renderingOverlay->setVisible(m_isRendering && !custom);
    m_renderingOverlay->raise();
    if (QAbstractButton *segment = m_editModes->button(int(controller->editMode())))
        segment->setChecked(true);
    m_editViews->setCurrentIndex(int(controller->editMode()));
    m_okButton->setText(okTitle());
    // The emphasised button is the dialog's default one: OK, or Cancel once Escape was the last key. Set
    // afresh, so that the dialog the sheet now lies in learns it too.
    QPushButton *emphasised = isCancelEmphasised() ? m_cancelButton : m_okButton;
    QPushButton *plain = isCancelEmphasised() ? m_okButton : m_cancelButton;
    plain->setDefault(false);
    emphasised->setDefault(false);
    emphasised->setDefault(true);
    if (custom)
        placeZoomPanel();
}

// Repeated calls with the same state do nothing, which matters because ok() and the controller's
// isRendering subscription may both report the end. The effect belongs to the content widget, and
// setting nullptr deletes it.
void SVMacMapAssistantView::setRendering(bool rendering)
{
    if (m_isRendering == rendering)
        return;
    m_isRendering = rendering;
    m_content->setEnabled(!rendering);
    if (rendering) {
        auto *faint = new QGraphicsOpacityEffect(m_content);
        faint->setOpacity(disabledOpacity);
        m_content->setGraphicsEffect(faint);
    } else {
        m_content->setGraphicsEffect(nullptr);
    }
    refresh();
}

// The rendering state is set first, so a second press of OK or Return during the call is ignored.
// The controller may close the sheet and destroy this view inside ok(), so members are touched
// afterwards only if the guarded pointer is still set; the local shared_ptr keeps the controller
// itself alive for the checks.
void SVMacMapAssistantView::ok()
{
    const auto controller = m_controller.lock();
    if (!controller || m_isRendering)
        return;
    setRendering(true);
    const QPointer<SVMacMapAssistantView> alive(this);
    controller->ok();
    // A commit closes the sheet; a render still running keeps it faint; a refusal gives it back.
    if (alive && !controller->isRendering() && controller->isPresented())
        setRendering(false);
}

// ---- Keyboard ----

int SVMacMapAssistantView::keyCode(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
        return returnKey;
    case Qt::Key_Enter:
        return enterKey;
    case Qt::Key_Escape:
        return escapeKey;
    case Qt::Key_Space:
        return spaceKey;
    default:
        break;
    }
    const QString typed = event.text();
    return typed.isEmpty() ? 0 : int(typed.at(0).unicode());
}

// The emphasis is compared before and after the code is stored, so the sheet is refreshed only
// when the default button changes and not at every letter typed.
void SVMacMapAssistantView::noteKey(int code)
{
    const bool wasEmphasised = isCancelEmphasised();
    m_keyCode = code;
    if (wasEmphasised != isCancelEmphasised())
        refresh();
}

// Returns whether the key is used up. Return and Escape count as used even while rendering, when
// they do nothing: the content is disabled then, but the application's filter still sees the keys,
// and they must not act elsewhere.
bool SVMacMapAssistantView::handleKeyDown(int code)
{
    noteKey(code);
    const auto controller = m_controller.lock();
    if (!controller)
        return false;
    switch (code) {
    case returnKey:
    case enterKey:
        if (!m_isRendering)
            ok();
        return true;
    case escapeKey:
        if (!m_isRendering)
            controller->cancel();
        return true;
    case spaceKey:
        controller->isSpaceKeyDown = true;
        return true;
    default:
        return false;
    }
}

void SVMacMapAssistantView::endTyping(SVNumericTextField &field, int code)
{
    // The key is noted here because this path bypasses handleKeyDown(); a Return after Escape thus
    // still moves the emphasis back to OK.
    noteKey(code);
    field.commit();
    field.clearFocus();
}

// A held key produces repeated release and press pairs marked as auto-repeat. Ignoring those
// releases keeps the Space flag set until the key is really let go.
bool SVMacMapAssistantView::handleKeyUp(int code, bool isAutoRepeat)
{
    if (code != spaceKey || isAutoRepeat)
        return false;
    if (const auto controller = m_controller.lock())
        controller->isSpaceKeyDown = false;
    return true;
}

// The filter sees the whole application, so keys of other windows are turned away here. A key
// event first arrives at a QWindow, which is no QWidget; the cast rejects that pass, and the key
// is handled once it reaches a widget.
bool SVMacMapAssistantView::ownsKeyEvent(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == window() && isVisible();
}

// Returning true ends the event's delivery. Keys are tested in a fixed order: another window's,
// the search field's, Return in a number field, and then the sheet's own.
bool SVMacMapAssistantView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!ownsKeyEvent(watched))
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        // The place search's field answers Return and Escape itself while its list is open.
        if (SVMacMapSearchView::takesKey(QApplication::focusWidget(), key->key()))
            break;
        const int code = keyCode(*key);
        // Return in a number field (the zoom range) ends the typing: the typed value is taken and the sheet
        // stays open. The field is ended here, not by the key, which it would pass on to the default button.
        if (auto *field = dynamic_cast<SVNumericTextField *>(watched);
            field && (code == returnKey || code == enterKey)) {
            if (event->type() == QEvent::KeyPress)
                endTyping(*field, code);
            return true;
        }
        // A text field takes its own spaces; the press still tells the map that Space is held.
        const bool typing = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
        // The handler stands on the left of && so that it runs even while typing: the Space flag
        // is cleared, yet the text field still gets the release. The press below is ordered the
        // same way.
        if (event->type() == QEvent::KeyRelease)
            return handleKeyUp(code, key->isAutoRepeat()) && !typing;
        // A repeated Space has nothing new to report, so it is dropped, except in a text field,
        // where it types further spaces.
        if (key->isAutoRepeat() && code == spaceKey)
            return !typing;
        return handleKeyDown(code) && !(typing && code == spaceKey);
    }
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == m_customScrollArea->viewport()) {
            // The custom image is fitted into this frame.
            if (const auto controller = m_controller.lock())
                controller->scrollViewFrame = QRectF(m_customScrollArea->viewport()->geometry());
            placeZoomPanel();
        } else if (watched == m_customImageArea) {
            placeZoomPanel();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SVMacMapAssistantView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeZoomPanel();
}

// Buttons of the panels are children too, so findChildren() reaches them as well as the two of the
// sheet. The refresh then sets the default button again with the sheet in its dialog.
void SVMacMapAssistantView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys are the sheet's (Return is OK wherever the focus is): no other button becomes the default
    // one by taking the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    refresh();
}
