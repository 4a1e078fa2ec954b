/*
 * Draws the assistant sheet and turns keys and clicks into calls on the coordinator, which holds
 * the current step. Nothing here changes the step itself: a key, button or sidebar click asks the
 * coordinator, its change notice queues one refresh on the main queue, and that refresh swaps or
 * updates the page, the sidebar and the buttons. The root also remembers the last key, which the
 * buttons read by reference to choose the default one. During a slide the pages are moved by hand,
 * and a layout takes over when the new one has arrived.
 */
#include "SVMacSharingAssistantView.h"

#include "SVMacSharingAssistantPages.h"

#include "platform/foundation/DispatchQueue.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using Step = SVMacSharingCoordinator::Step;

// ---- Sidebar ----

namespace {

constexpr int sidebarInset = 20;
constexpr int rowSpacing = 12;
constexpr int rowHeight = 22;
// The step list is anchored to the bottom, this far above the sidebar's lower edge, and grows
// upwards.
constexpr int bottomGap = 72;

} // namespace

SVMacSharingAssistantSidebarView::SVMacSharingAssistantSidebarView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                   QWidget *parent)
    : QWidget(parent), m_coordinator(std::move(coordinator))
{
    setFixedWidth(SVMacSharingAssistantView::sidebarWidth);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, svBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
}

SVMacSharingAssistantSidebarView::Shown SVMacSharingAssistantSidebarView::shown() const
{
    return {m_coordinator->localizedName(), m_coordinator->stepList(), m_coordinator->currentStep()};
}

void SVMacSharingAssistantSidebarView::refresh()
{
    Shown now = shown();
    // An empty m_shown never equals a snapshot, so the first call always repaints. Whatever else
    // paintEvent() comes to draw from the coordinator must join Shown, or its changes will not
    // show.
    if (m_shown == now)
        return;
    m_shown = std::move(now);
    update();
}

double SVMacSharingAssistantSidebarView::opacity(int index) const
{
    return index > m_coordinator->currentIndex() ? 0.3 : 1.0;
}

// Painting and hit testing both use this, so a click lands on the row that is drawn there. With 5
// steps in a sidebar 520 high, the list is 5 * 22 + 4 * 12 = 158 high and starts at 520 - 72 - 158
// = 290; the row at index 2 starts at 290 + 2 * 34 = 358.
QRect SVMacSharingAssistantSidebarView::rowRect(int index) const
{
    const int count = m_coordinator->countOfSteps();
    // There is one gap fewer than there are rows; the max() keeps an empty list at 0 instead of
    // -12.
    const int listHeight = count * rowHeight + std::max(count - 1, 0) * rowSpacing;
    const int top = height() - bottomGap - listHeight;
    return QRect(sidebarInset, top + index * (rowHeight + rowSpacing), width() - 2 * sidebarInset, rowHeight);
}

void SVMacSharingAssistantSidebarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), svBlue);
    painter.setPen(Qt::white);
    // The destination's icon and name.
    const QRect iconRect(sidebarInset, sidebarInset, 32, 32);
    m_coordinator->icon().paint(&painter, iconRect);
    QFont header = font();
    header.setBold(true);
    header.setPixelSize(20);
    painter.setFont(header);
    // QRect::right() is the last pixel inside, here 20 + 32 - 1 = 51. The title therefore starts
    // at 59 and is 260 - 51 - 8 - 20 = 181 wide, which leaves the inset free on the right.
    const QRect titleRect(iconRect.right() + 8, iconRect.top(), width() - iconRect.right() - 8 - sidebarInset, 32);
    painter.drawText(
        titleRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(m_coordinator->localizedName(), Qt::ElideRight, titleRect.width()));
    // The steps.
    QFont list = font();
    list.setPixelSize(17);
    painter.setFont(list);
    const auto &steps = m_coordinator->stepList();
    for (int index = 0; index < int(steps.size()); ++index) {
        const QRect row = rowRect(index);
        // The opacity stays on the painter until it is set again, so it covers the marker and the
        // text of this row and has to be set for each one.
        painter.setOpacity(opacity(index));
        // The half pixels put the centre of the one-pixel outline on pixel centres, so
        // antialiasing does not smear its straightest parts over two pixels.
        const QRectF marker(row.left() + 0.5, row.center().y() - 5.5, 11, 11);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(steps[size_t(index)] == m_coordinator->currentStep() ? QBrush(Qt::white) : Qt::NoBrush);
        painter.drawEllipse(marker);
        const QRect text(row.left() + 20, row.top(), row.width() - 20, row.height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(SVMacSharingCoordinator::stepName(steps[size_t(index)]),
                                                          Qt::ElideRight, text.width()));
    }
}

// Clicks in the 12-pixel gaps hit no row and do nothing. Whether a jump is allowed is not checked
// here but left to the coordinator.
void SVMacSharingAssistantSidebarView::mousePressEvent(QMouseEvent *event)
{
    const auto &steps = m_coordinator->stepList();
    for (int index = 0; index < int(steps.size()); ++index) {
        if (rowRect(index).contains(event->position().toPoint())) {
            m_coordinator->jump(steps[size_t(index)]);
            return;
        }
    }
}

// ---- Buttons ----

SVMacSharingAssistantButtons::SVMacSharingAssistantButtons(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                           const int &keyCode, QWidget *parent)
    : QWidget(parent), m_coordinator(std::move(coordinator)), m_keyCode(keyCode), m_cancel(new QPushButton(this)),
      m_back(new QPushButton(this)), m_forward(new QPushButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    for (QPushButton *button : {m_cancel, m_back, m_forward}) {
        button->setMinimumWidth(80);
        // The keys are the assistant's, not a focused button's.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    m_back->setObjectName(QStringLiteral("SVMacSharingAssistantButtons.back"));
    m_forward->setObjectName(QStringLiteral("SVMacSharingAssistantButtons.forward"));
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { m_coordinator->cancel(); });
    QObject::connect(m_back, &QPushButton::clicked, this, [this] { m_coordinator->goBack(); });
    QObject::connect(m_forward, &QPushButton::clicked, this, [this] { m_coordinator->goForward(); });
    refresh();
}

bool SVMacSharingAssistantButtons::isForwardHilited() const
{
    // m_keyCode refers to the root's own member, so the last key is seen here without being passed
    // on. After Escape the highlight leaves the forward button even if going forward is possible.
    return m_keyCode != SVMacSharingAssistantView::keyEscape && m_coordinator->canGoForward();
}

void SVMacSharingAssistantButtons::refresh()
{
    m_cancel->setText(m_coordinator->cancelButtonTitle());
    m_back->setText(m_coordinator->backButtonTitle());
    m_forward->setText(m_coordinator->forwardButtonTitle());
    m_cancel->setEnabled(m_coordinator->canCancel());
    m_back->setEnabled(m_coordinator->canGoBack());
    m_forward->setEnabled(m_coordinator->canGoForward());
    // At most one of the two is the default: Cancel after Escape, otherwise the forward button. If
    // the last key was another one and going forward is not possible, neither is.
    m_cancel->setDefault(m_keyCode == SVMacSharingAssistantView::keyEscape);
    m_forward->setDefault(isForwardHilited());
}

// ---- Root ----

namespace {

// The column the step pages slide in: the page on show is laid out to fill it; a sliding page is placed by
// hand until it has arrived.
class PageArea : public QWidget {
public:
    explicit PageArea(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
    {
        // These margins must match pageRect(), or a page would jump when it passes from the slide
        // to the layout. In a column 650 wide both give a page 650 - 48 = 602 wide at x = 24.
        m_layout->setContentsMargins(SVMacSharingAssistantView::padding, 0, SVMacSharingAssistantView::padding, 0);
    }
    QRect pageRect() const
    {
        return QRect(SVMacSharingAssistantView::padding, 0, width() - 2 * SVMacSharingAssistantView::padding, height());
    }
    // Hands the page's geometry to the layout. A page must not be in the layout while it slides,
    // since the layout would move it back to its place.
    void settle(QWidget *page) { m_layout->addWidget(page); }
    void release(QWidget *page) { m_layout->removeWidget(page); }

private:
    QVBoxLayout *m_layout;
};

} // namespace

SVMacSharingAssistantView::SVMacSharingAssistantView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                     QWidget *parent)
    : QWidget(parent), m_coordinator(std::move(coordinator))
{
    setFixedSize(sidebarWidth + contentWidth, sheetHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SVMacSharingAssistantSidebarView(m_coordinator, this);
    row->addWidget(m_sidebar);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, padding, 0, padding);
    // The page area reaches the column's outer edges, so that the sliding pages are clipped there and never
    // run over the sidebar or the buttons.
    m_pageArea = new PageArea(this);
    m_pageArea->setFixedWidth(contentWidth);
    column->addWidget(m_pageArea, 1);
    // The buttons keep a reference to m_keyCode, so this must be the member itself and not a copy.
    m_buttons = new SVMacSharingAssistantButtons(m_coordinator, m_keyCode, this);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(padding, 0, padding, 0);
    buttonRow->addWidget(m_buttons);
    column->addLayout(buttonRow);
    row->addLayout(column);
    setFocusPolicy(Qt::StrongFocus);

    // A block already queued can run after the view is gone. It holds this weak pointer and checks
    // it before touching a member.
    std::weak_ptr<bool> alive = m_alive;
    m_observation = m_coordinator->objectWillChange().sink([this, alive] {
        // Announced before the change: the view follows once it is made.
        if (m_refreshQueued)
            return;
        // Many announcements before the queue gets to run lead to a single refresh. The flag is
        // cleared before refresh(), so a change announced during it queues another one.
        m_refreshQueued = true;
        platform::DispatchQueue::main().async([this, alive] {
            if (alive.lock()) {
                m_refreshQueued = false;
                refresh();
            }
        });
    });
    showCurrentStep();
}

SVMacSharingAssistantView::~SVMacSharingAssistantView()
{
    // From here on, blocks still waiting on the main queue find the weak pointer empty and leave
    // the view alone.
    m_alive.reset();
}

void SVMacSharingAssistantView::refresh()
{
    // A new page is made just for a new step. Within a step the page is updated in place, which
    // keeps its focus and what has been typed.
    if (!m_shownStep || *m_shownStep != m_coordinator->currentStep())
        showCurrentStep();
    else if (m_page)
        m_page->refresh();
    m_sidebar->refresh();
    m_buttons->refresh();
}

void SVMacSharingAssistantView::showCurrentStep()
{
    const Step step = m_coordinator->currentStep();
    m_shownStep = step;
    QPointer<SVMacSharingAssistantPage> old = m_page;
    SVMacSharingAssistantPage *page = SVMacSharingAssistantPage::make(m_coordinator, step);
    page->setParent(m_pageArea);
    page->setObjectName(QStringLiteral("SVMacSharingAssistantView.currentView"));
    auto *area = static_cast<PageArea *>(m_pageArea);
    // Taken out of the layout first, so that the layout neither holds the old page in place nor
    // shares the column between two pages.
    if (old)
        area->release(old);
    const QRect place = area->pageRect();
    const auto transition = m_coordinator->viewTransition();
    // No slide for the first page, for an identity transition or while the view is hidden; the new
    // page then goes straight into the layout.
    const bool animate = old && transition != SVMacSharingCoordinator::Transition::identity && isVisible();
    // Both pages move by the same distance in the same direction. With a height of 430, going
    // forward brings the new page from 430 to 0 and takes the old one from 0 to -430; going back
    // reverses the signs.
    const int shift = transition == SVMacSharingCoordinator::Transition::fromBottom ? place.height() : -place.height();
    if (animate)
        page->setGeometry(place.translated(0, shift));
    else
        area->settle(page);
    // setParent() leaves a widget hidden, so the page has to be shown explicitly.
    page->show();
    m_page = page;
    if (animate) {
        // The animation is a child of the page it moves, so deleting the page also ends the
        // animation.
        auto *incoming = new QPropertyAnimation(page, "pos", page);
        incoming->setDuration(250);
        incoming->setStartValue(place.topLeft() + QPoint(0, shift));
        incoming->setEndValue(place.topLeft());
        incoming->setEasingCurve(QEasingCurve::InOutQuad);
        QPointer<SVMacSharingAssistantPage> arriving(page);
        QObject::connect(incoming, &QPropertyAnimation::finished, page, [area, arriving] {
            if (arriving)
                area->settle(arriving);
        });
        incoming->start(QAbstractAnimation::DeleteWhenStopped);
        // Starts from the old page's present position, so a page still sliding in leaves from
        // where it is. It must live until its slide ends, and is deleted then.
        auto *outgoing = new QPropertyAnimation(old.data(), "pos", old.data());
        outgoing->setDuration(250);
        outgoing->setStartValue(old->pos());
        outgoing->setEndValue(old->pos() - QPoint(0, shift));
        outgoing->setEasingCurve(QEasingCurve::InOutQuad);
        QObject::connect(outgoing, &QPropertyAnimation::finished, old.data(), &QObject::deleteLater);
        outgoing->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (old) {
        // deleteLater() waits for the event loop; hiding at once keeps the two pages from being
        // seen on top of each other.
        old->hide();
        old->deleteLater();
    }
    // The page's own fields get the keys from here on; the assistant's keys come back through the root.
    if (QWidget *focus = focusWidget(); !focus || !page->isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    // Called last, when the page is visible and the focus is settled, so focus that a page takes
    // for itself here is not overridden.
    page->didAppear();
}

bool SVMacSharingAssistantView::handleHotkey(int keyCode)
{
    // Stored for every key, known or not, and before any action, because the buttons choose their
    // default from it.
    m_keyCode = keyCode;
    bool known = true;
    switch (keyCode) {
    case keyEnter:
    case keyReturn:
    case keyDown:
    case keyRight:
        // A known key counts as handled even when the coordinator does not allow the step, so it
        // is not passed on to a parent.
        if (m_coordinator->canGoForward())
            m_coordinator->goForward();
        break;
    case keyEscape:
        if (m_coordinator->canCancel())
            m_coordinator->cancel();
        break;
    case keyUp:
    case keyLeft:
        if (m_coordinator->canGoBack())
            m_coordinator->goBack();
        break;
    default:
        known = false;
        break;
    }
    // Needed even if no action ran: the key alone can move the default, and then the coordinator
    // has announced nothing.
    m_buttons->refresh();
    return known;
}

void SVMacSharingAssistantView::keyPressEvent(QKeyEvent *event)
{
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Enter:
        code = keyEnter;
        break;
    case Qt::Key_Return:
        code = keyReturn;
        break;
    case Qt::Key_Escape:
        code = keyEscape;
        break;
    case Qt::Key_Up:
        code = keyUp;
        break;
    case Qt::Key_Down:
        code = keyDown;
        break;
    case Qt::Key_Left:
        code = keyLeft;
        break;
    case Qt::Key_Right:
        code = keyRight;
        break;
    default:
        // Other keys pass as the first character they type, so "a" becomes 97; a key without text,
        // such as Shift, becomes 0.
        code = event->text().isEmpty() ? 0 : int(event->text().at(0).unicode());
        break;
    }
    // A focused field, list or pop-up keeps the arrows; Return, Enter and Escape still belong to the assistant.
    QWidget *focus = QApplication::focusWidget();
    const bool fieldHasFocus = focus && focus != this && isAncestorOf(focus) &&
                               (qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus) ||
                                qobject_cast<QComboBox *>(focus) || qobject_cast<QAbstractItemView *>(focus) ||
                                qobject_cast<QTextEdit *>(focus));
    const bool arrow = code == keyUp || code == keyDown || code == keyLeft || code == keyRight;
    // Leaves before handleHotkey(), so an arrow meant for a field neither changes the step nor
    // becomes the remembered key.
    if (fieldHasFocus && arrow) {
        event->ignore();
        return;
    }
    if (handleHotkey(code))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}
