/*
 * Lays out the onboarding window's sidebar, page area and button row and keeps them in step with
 * the window controller, which holds the current page and decides which steps are possible.
 * Buttons and keys both call the controller; the view reads its state again in refresh(), which
 * swaps or slides the page, rebuilds the sidebar and sets the buttons. Key presses arrive through
 * an event filter on the application, go through keyCodeFor() and handleHotkeys(), and leave the
 * last code behind, from which updateButtons() picks the highlighted button.
 */
#include "SVMacOnboardingAssistantView.h"

#include "SVMacOnboardingPages.h"
#include "SVMacOnboardingSidebarView.h"
#include "SVMacOnboardingWindowController.h"

#include "theme/SVColorTheme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The two widths add up to the window's fixed 910; the page itself gets 650 - 2 * 24 = 602.
constexpr int sidebarWidth = 260;
constexpr int panesWidth = 650;
constexpr int windowHeight = 520;
constexpr auto slideDuration = std::chrono::milliseconds(300);

QPushButton *rowButton(const QString &title, const char *name)
{
    auto *button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog, an auto-default button takes the default look when it gains focus; the
    // highlight has to follow the last key instead.
    button->setAutoDefault(false);
    button->setMinimumWidth(SVMacOnboardingAssistantView::buttonMinWidth);
    return button;
}

void setHighlighted(QPushButton *button, bool highlighted)
{
    button->setDefault(highlighted);
}

// Where the keyboard writes text, the arrow keys move the caret rather than the pages.
bool takesArrowKeys(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

SVMacOnboardingAssistantView::SVMacOnboardingAssistantView(SVMacOnboardingWindowController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacOnboardingAssistantView"));
    HVColorTheme::install(this, SVColorTheme::slidovia());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sidebar = new SVMacOnboardingSidebarView(controller);
    m_sidebar->setFixedWidth(sidebarWidth);
    layout->addWidget(m_sidebar);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("SVMacOnboardingAssistantView.column"));
    column->setFixedWidth(panesWidth);
    auto *columnLayout = new QVBoxLayout(column);
    // The content area reaches to the column's sides, so that sliding pages are cut off a margin beyond
    // the page's own edges; its top and bottom cut them exactly.
    columnLayout->setContentsMargins(0, padding, 0, padding);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("SVMacOnboardingAssistantView.content"));
    columnLayout->addWidget(m_content, 1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(padding, 0, padding, 0);
    m_buttonRow->setSpacing(12);
    m_customSpacer = new QWidget;
    m_customSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_buttonRow->addWidget(m_customSpacer, 1);
    m_cancel = rowButton(onboarding::text("Cancel"), "SVMacOnboardingAssistantButtons.cancel");
    m_back = rowButton(onboarding::text("Back"), "SVMacOnboardingAssistantButtons.back");
    m_forward = rowButton(QString(), "SVMacOnboardingAssistantButtons.forward");
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_controller.cancel(); });
    connect(m_back, &QPushButton::clicked, this, [this] { m_controller.goBack(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { m_controller.goForward(); });
    for (QPushButton *button : {m_cancel, m_back, m_forward})
        m_buttonRow->addWidget(button);
    columnLayout->addLayout(m_buttonRow);
    layout->addWidget(column);
    setFixedSize(sidebarWidth + panesWidth, windowHeight);
    // On the application, the filter sees keys whichever widget has the focus, and the content
    // area's resizes too. refresh() comes last because it uses the sidebar, content area and
    // buttons made above.
    qApp->installEventFilter(this);
    refresh();
}

SVMacOnboardingAssistantView::~SVMacOnboardingAssistantView()
{
    qApp->removeEventFilter(this);
}

void SVMacOnboardingAssistantView::refresh()
{
    showCurrentPage();
    m_sidebar->refresh();
    updateButtons();
}

void SVMacOnboardingAssistantView::showCurrentPage()
{
    const auto page = m_controller.currentPageController();
    const int index = m_controller.currentPageIndex();
    // The index counts as well as the page. When there is no page, an unchanged state returns
    // early only if no page widget is left; otherwise the run goes on and removes it.
    if (page == m_shownPage.lock() && index == m_shownIndex && (page || !m_pageView))
        return;
    m_shownPage = page;
    m_shownIndex = index;
    QWidget *old = m_pageView;
    // In the constructor the content area has no laid-out size yet; eventFilter() sets the page's
    // geometry again when the area is resized.
    const QRect place = m_content->rect().adjusted(padding, 0, -padding, 0);
    QWidget *next = page ? page->view() : nullptr;
    if (next) {
        next->setParent(m_content);
        next->setGeometry(place);
    }
    m_pageView = next;
    const auto transition = m_controller.viewTransition();
    // A slide needs two pages, a direction and a visible window; without these the change happens
    // at once, as for the first page.
    if (!old || !next || transition == SVMacOnboardingWindowController::Transition::identity || !isVisible()) {
        if (old)
            old->deleteLater();
        if (next)
            next->show();
        return;
    }
    // Forward: the new page comes up from below and the old one leaves through the top; back the other way.
    const int height = m_content->height();
    // With a content area 400 high, forward starts the new page at y = 400 and ends the old one at
    // -400; back swaps the signs.
    const int direction = transition == SVMacOnboardingWindowController::Transition::forward ? 1 : -1;
    next->move(place.x(), direction * height);
    next->show();
    auto *group = new QParallelAnimationGroup(this);
    // Neither animation has a start value, so each starts from its widget's current position: the
    // new page has to be moved out of sight before this.
    auto *incoming = new QPropertyAnimation(next, "pos", group);
    incoming->setDuration(static_cast<int>(slideDuration.count()));
    incoming->setEndValue(place.topLeft());
    auto *outgoing = new QPropertyAnimation(old, "pos", group);
    outgoing->setDuration(static_cast<int>(slideDuration.count()));
    outgoing->setEndValue(QPoint(place.x(), -direction * height));
    // m_pageView already points to the new page, so the old one is deleted from here, once it has
    // slid out.
    const QPointer<QWidget> leaving = old;
    connect(group, &QAbstractAnimation::finished, old, [leaving] {
        if (leaving)
            leaving->deleteLater();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SVMacOnboardingAssistantView::updateButtons()
{
    // The page's custom control, or empty space.
    if (m_customButton)
        m_customButton->deleteLater();
    // Asked for anew at each update, key presses included. The previous control is deleted later,
    // not at once, so this can run from its own signal.
    m_customButton = m_controller.customButton();
    if (m_customButton) {
        m_buttonRow->insertWidget(0, m_customButton);
        m_customButton->setEnabled(m_controller.isCustomButtonEnabled());
    }
    m_cancel->setVisible(m_controller.hasCancelButton());
    m_cancel->setEnabled(m_controller.canCancel());
    m_back->setVisible(m_controller.hasGoBackButton());
    m_back->setEnabled(m_controller.canGoBack());
    m_forward->setVisible(m_controller.hasGoForwardButton());
    m_forward->setEnabled(m_controller.canGoForward());
    m_forward->setText(m_controller.goForwardButtonTitle());
    setHighlighted(m_cancel, m_keyCode == escape);
    setHighlighted(m_forward, m_keyCode != escape && m_controller.canGoForward());
}

int SVMacOnboardingAssistantView::keyCodeFor(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Enter:
        return enter;
    case Qt::Key_Return:
        return returnKey;
    case Qt::Key_Escape:
        return escape;
    case Qt::Key_Up:
        return upArrow;
    case Qt::Key_Down:
        return downArrow;
    case Qt::Key_Left:
        return leftArrow;
    case Qt::Key_Right:
        return rightArrow;
    default:
        // Other keys give the first UTF-16 unit of their text, so "a" is 97; Shift alone has no
        // text and gives 0.
        return event.text().isEmpty() ? 0 : static_cast<int>(event.text().front().unicode());
    }
}

void SVMacOnboardingAssistantView::handleHotkeys(int keyCode)
{
    m_keyCode = keyCode;
    switch (keyCode) {
    case enter:
    case returnKey:
    case downArrow:
    case rightArrow:
        // Keys bypass the buttons, so a disabled button does not stop them; each step is checked
        // here first.
        if (m_controller.canGoForward())
            m_controller.goForward();
        break;
    case escape:
        if (m_controller.canCancel())
            m_controller.cancel();
        break;
    case upArrow:
    case leftArrow:
        if (m_controller.canGoBack())
            m_controller.goBack();
        break;
    default:
        break;
    }
    updateButtons();
}

bool SVMacOnboardingAssistantView::isHighlighted(const QPushButton *button)
{
    return button->isDefault();
}

bool SVMacOnboardingAssistantView::eventFilter(QObject *watched, QEvent *event)
{
    // The page fills the content area, less the margins at its sides.
    if (watched == m_content && event->type() == QEvent::Resize && m_pageView)
        m_pageView->setGeometry(m_content->rect().adjusted(padding, 0, -padding, 0));
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Qt hands a key press to the window's QWindow object before the focused widget. The cast
    // passes over that first delivery, so one Return does not take two steps.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != window() || !isVisible())
        return QWidget::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const int code = keyCodeFor(key);
    const bool arrow = code >= upArrow && code <= rightArrow;
    // Arrows in a text field leave the stored key unchanged; Return, Enter and Escape still act
    // from there.
    if (arrow && takesArrowKeys(widget))
        return QWidget::eventFilter(watched, event);
    handleHotkeys(code);
    // The assistant's own keys are not passed on (a focused button would take Return a second time).
    return code == enter || code == returnKey || code == escape || arrow;
}
