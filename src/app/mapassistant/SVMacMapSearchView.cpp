/*
 * Shows the shared place search as a text field with a list of places hanging below it. The state
 * lives in the assistant's search controller: typing, arrow keys and hovering only change it
 * there, and its publishers then call refresh(), which rebuilds or recolours the rows and shows or
 * hides the list. A row chosen by click or Return goes through setLocation(), which resolves the
 * place in a later turn, moves the assistant's map and closes the list. The controller is held
 * weakly throughout, so each entry point first checks that it still exists.
 */
#include "SVMacMapSearchView.h"

#include "SVMacMapAssistantViewController.h"

#include "controls/SVModalSheetController.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/HVColorTheme.h"
#include "theme/SVColorTheme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double subtitleOpacity = 0.5;

// Copies the label's palette and replaces one role, so its other colours stay. A null label is
// accepted because a row for a place without a country has no subtitle.
void setTextColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// ---- Row ----

SVMacMapSearchItemView::SVMacMapSearchItemView(const Place &location, qsizetype index, bool isSelected,
                                               std::function<void(const Place &)> didSelect, QWidget *parent)
    : QWidget(parent), m_location(location), m_index(index), m_isSelected(isSelected), m_didSelect(std::move(didSelect))
{
    setObjectName(QStringLiteral("SVMacMapSearchItemView.%1").arg(index));
    setAttribute(Qt::WA_Hover);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 6, 6, 6);
    stack->setSpacing(4);
    // The name as plain text: a place's name is never read as markup.
    m_title = new QLabel(location.name, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    stack->addWidget(m_title);
    if (!location.country.isEmpty()) {
        m_subtitle = new QLabel(location.country, this);
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setWordWrap(true);
        stack->addWidget(m_subtitle);
    }
    applyColors();
}

void SVMacMapSearchItemView::setSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    applyColors();
    update();
}

QColor SVMacMapSearchItemView::backgroundColor() const
{
    return m_isSelected ? Color::svblue() : QColor(Qt::transparent);
}

QColor SVMacMapSearchItemView::textColor() const
{
    // Asks for the same colour scheme that the dropdown paints its background with; the two have
    // to change together or the text may no longer stand out.
    return m_isSelected ? QColor(Qt::white) : HVColorTheme::of(this).contentColor(HVColorScheme::dark, true, 1.0);
}

void SVMacMapSearchItemView::applyColors()
{
    const QColor text = textColor();
    setTextColor(m_title, text);
    setTextColor(m_subtitle, hvWithOpacity(text, subtitleOpacity));
}

void SVMacMapSearchItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An unselected row fills with transparent, which leaves the rounded background of the
    // dropdown visible behind it.
    painter.fillRect(rect(), backgroundColor());
}

void SVMacMapSearchItemView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The row does not highlight itself: its index goes to the search controller, and the
    // highlight comes back through refresh(), reload() and setSelected(). Pointer and arrow keys
    // thus move one and the same highlight.
    if (onHover)
        onHover(m_index);
}

void SVMacMapSearchItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // The row that took the press also gets the release, even when the pointer has left it by
    // then. The test of the rectangle lets the user drag off a row to give up the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_didSelect) {
        // Copied: choosing may rebuild the list and so delete this row.
        const Place chosen = m_location;
        const auto didSelect = m_didSelect;
        didSelect(chosen);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- List ----

SVMacMapSearchDropdownMenu::SVMacMapSearchDropdownMenu(std::weak_ptr<SVMacMapAssistantViewController> controller,
                                                       std::function<void(const Place &)> didSelect, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_didSelect(std::move(didSelect))
{
    setObjectName(QStringLiteral("SVMacMapSearchDropdownMenu"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
}

std::vector<SVMacMapSearchItemView *> SVMacMapSearchDropdownMenu::rows() const
{
    // The layout's order is the order of the places, so rows()[i] belongs to locations()[i]. The
    // static_cast holds only because reload() puts nothing but SVMacMapSearchItemView into this
    // layout; another kind of widget must not be added to it.
    std::vector<SVMacMapSearchItemView *> rows;
    for (int i = 0; i < layout()->count(); ++i)
        if (auto *row = qobject_cast<QWidget *>(layout()->itemAt(i)->widget()))
            rows.push_back(static_cast<SVMacMapSearchItemView *>(row));
    return rows;
}

void SVMacMapSearchDropdownMenu::reload()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    SVMacMapSearchController &search = controller->searchController();
    const auto &locations = search.locations();
    const auto selected = search.selectedIndex();
    std::vector<SVMacMapSearchItemView *> existing = rows();
    // Comparing the sizes first keeps existing[i] in range, since the loop does not run when they
    // differ.
    bool same = existing.size() == locations.size();
    for (size_t i = 0; same && i < locations.size(); ++i)
        same = existing[i]->location().name == locations[i].name &&
               existing[i]->location().country == locations[i].country;
    if (same) {
        // Only the highlight moved: the rows stay, so that a row under the pointer is not rebuilt.
        for (SVMacMapSearchItemView *row : existing)
            row->setSelected(selected == row->index());
        return;
    }
    // Rows are taken out of the layout at once, so that rows() no longer returns them, but deleted
    // later, because a handler of one of them may still be running. Until then they are hidden, or
    // they would stay painted under the new rows.
    for (SVMacMapSearchItemView *row : existing) {
        layout()->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    const std::weak_ptr<SVMacMapAssistantViewController> weak = m_controller;
    for (size_t i = 0; i < locations.size(); ++i) {
        // An empty selected equals no index, so without a highlight each row starts unselected.
        // With a highlight beyond the list, such as 5 for three places, none is selected either.
        auto *row = new SVMacMapSearchItemView(locations[i], qsizetype(i), selected == qsizetype(i), m_didSelect, this);
        row->onHover = [weak](qsizetype index) {
            if (const auto assistant = weak.lock())
                assistant->searchController().setSelectedIndex(index);
        };
        layout()->addWidget(row);
    }
}

void SVMacMapSearchDropdownMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HVColorTheme theme = HVColorTheme::of(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, theme.backgroundColor(HVColorScheme::dark));
    // The rim, inside the edge.
    QPainterPath rim;
    // A pen 1 wide paints half its width on each side of the path. Moving the path in by 0.5 keeps
    // the whole line inside the widget, and the radius shrinks by the same 0.5 so that the rim
    // follows the corner evenly.
    rim.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setPen(QPen(hvWithOpacity(theme.contentColor(HVColorScheme::dark, true, 1.0), 0.25), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rim);
}

void SVMacMapSearchDropdownMenu::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Without a highlight, Return chooses nothing, Down starts again at the first row and Up does
    // nothing. Moving from one row to the next stays inside the list and does not come here.
    if (const auto controller = m_controller.lock())
        controller->searchController().setSelectedIndex(std::nullopt);
}

// ---- Field ----

class SVMacMapSearchView::Field : public QLineEdit {
public:
    Field(SVMacMapSearchView &owner, QWidget *parent) : QLineEdit(parent), m_owner(owner) {}

    // Null once the assistant is gone; the key handler then falls back to a plain text field.
    SVMacMapSearchController *search() const
    {
        const auto controller = m_owner.m_controller.lock();
        return controller ? &controller->searchController() : nullptr;
    }

protected:
    // A click into the field shows the list it had. The focus alone does not: it also comes to the field
    // by itself, as a panel is shown or the one that had it goes.
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (SVMacMapSearchController *s = search(); s && event->button() == Qt::LeftButton)
            s->showSearchResults();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        SVMacMapSearchController *s = search();
        if (!s) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        // Up and Down end here even with an empty list, so QLineEdit never sees them and the text
        // cursor stays where it is.
        case Qt::Key_Up:
            s->moveUp();
            return;
        case Qt::Key_Down:
            s->moveDown();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a highlighted row Return neither resolves nor closes anything.
            if (const auto place = s->selectedLocation())
                m_owner.setLocation(*place);
            return;
        // The first Escape closes the list and is used up; with the list hidden the key goes on to
        // QLineEdit.
        case Qt::Key_Escape:
            if (s->showsLocations()) {
                s->hideSearchResults();
                return;
            }
            break;
        default:
            break;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    SVMacMapSearchView &m_owner;
};

const QString SVMacMapSearchView::logPrefix =
    QStringLiteral("SVMacMapSearchView.setLocation(_:) Couldn't find location ");

std::function<void()> &SVMacMapSearchView::beeper()
{
    // Returned by reference, so the sound can be replaced for the whole program; with an empty
    // function setLocation() stays silent.
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

SVMacMapSearchView::SVMacMapSearchView(const std::shared_ptr<Controller> &controller, bool changeMapRect,
                                       QWidget *parent)
    : QWidget(parent), m_controller(controller), m_changeMapRect(changeMapRect)
{
    setObjectName(QStringLiteral("SVMacMapSearchView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field = new Field(*this, this);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setObjectName(QStringLiteral("SVMacMapSearchView.field"));
    m_field->setPlaceholderText(Controller::localizedString(QStringLiteral("Search Location")));
    m_field->setClearButtonEnabled(true);
    // The filter sees the field's enabled, focus and geometry changes, on which eventFilter()
    // restyles the border and moves the list.
    m_field->installEventFilter(this);
    SVModalSheetController::borderedTextField(*m_field, true, false, false);
    layout->addWidget(m_field);

    const std::weak_ptr<Controller> weak = controller;
    const QPointer<SVMacMapSearchView> self(this);
    m_dropdown = new SVMacMapSearchDropdownMenu(
        weak,
        [self](const Place &place) {
            if (self)
                self->setLocation(place);
        },
        this);
    // A child widget would otherwise appear together with this view, and refresh() returns before
    // hiding it when there is no controller.
    m_dropdown->hide();

    // Every change of the text, the field's clear button included; the text the search already holds (shown
    // here because another panel's field typed it) is no edit.
    connect(m_field, &QLineEdit::textChanged, this, [weak](const QString &text) {
        const auto assistant = weak.lock();
        if (assistant && assistant->searchController().searchText() != text)
            assistant->searchController().setSearchText(text);
    });
    if (controller) {
        // Typing "Par" in one field sets the shared text, whose observers copy it into the other
        // panels' fields. Their textChanged then finds "Par" already stored and stops, so the
        // update does not go round in circles.
        SVMacMapSearchController &search = controller->searchController();
        m_field->setText(search.searchText());
        // Takes a value of any type because the three publishers below send different ones. The
        // value is ignored: refresh() reads the whole state anew.
        const auto later = [this](const auto &...) { refresh(); };
        m_observers.push_back(search.searchTextProperty().didSet().sink([this](const QString &text) {
            // The panels share one search: a text typed in one shows in all.
            if (m_field->text() != text)
                m_field->setText(text);
        }));
        m_observers.push_back(search.locationsPublisher().sink(later));
        m_observers.push_back(search.selectedIndexProperty().didSet().sink(later));
        m_observers.push_back(search.showsLocationsProperty().didSet().sink(later));
    }
    refresh();
}

SVMacMapSearchView::~SVMacMapSearchView()
{
    // The observers hold a bare pointer to this view, so they are dropped before anything is taken
    // down.
    m_observers.clear();
    if (m_watchesPresses && qApp)
        qApp->removeEventFilter(this);
    // The list may hang from the window rather than from this view.
    delete m_dropdown.data();
}

void SVMacMapSearchView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller || !m_dropdown)
        return;
    SVMacMapSearchController &search = controller->searchController();
    // Only the field in view shows the list, and only while it can be used.
    const bool shows = search.showsLocations() && isVisible() && isEnabled();
    // Done even while the list stays hidden, and before placeDropdown(), which measures the rows
    // to find the list's height.
    m_dropdown->reload();
    // While the list shows, a press anywhere else closes it.
    if (shows != m_watchesPresses && qApp) {
        // Records whether the application's event filter is installed. It changes only together
        // with the filter, since eventFilter() and the destructor rely on it.
        m_watchesPresses = shows;
        if (shows)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    if (!shows) {
        m_dropdown->hide();
        return;
    }
    placeDropdown();
    m_dropdown->show();
    // Raised each time, because the list shares its parent with the window's other widgets and
    // could lie beneath one of them.
    m_dropdown->raise();
}

bool SVMacMapSearchView::isOnFieldOrList(const QPoint &globalPoint) const
{
    // Compared in global coordinates because the field and the list have different parents. A
    // hidden list is passed over, so its last position does not count as part of it.
    for (const QWidget *widget :
         {static_cast<const QWidget *>(m_field), static_cast<const QWidget *>(m_dropdown.data())}) {
        if (widget && widget->isVisible() &&
            QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(globalPoint))
            return true;
    }
    return false;
}

void SVMacMapSearchView::placeDropdown()
{
    // Over every control below the field: the list hangs from the window, not from the panel.
    QWidget *host = window();
    // The view can be built before it is put into its window, or move to another one, so the
    // parent is checked at each placement. Changing the parent hides a widget in Qt; refresh()
    // shows it afterwards.
    if (m_dropdown->parentWidget() != host) {
        m_dropdown->setParent(host);
        m_dropdown->hide();
    }
    const QPoint topLeft = m_field->mapTo(host, QPoint(0, dropdownOffset));
    // The width is set before the size is adjusted: subtitles wrap, so the height depends on it.
    m_dropdown->setFixedWidth(m_field->width());
    m_dropdown->adjustSize();
    m_dropdown->move(topLeft);
}

void SVMacMapSearchView::setLocation(const Place &place)
{
    // The answer comes in a later turn, when this view may be gone. The block therefore captures
    // the weak controller and a copy of the flag, not the view, and uses only static members
    // besides.
    const std::weak_ptr<Controller> weak = m_controller;
    const bool changeMapRect = m_changeMapRect;
    SVMacMapSearchController::getPlacemark(place, [weak,
                                                   changeMapRect](const SVMacMapSearchController::Placemark &result) {
        const auto controller = weak.lock();
        if (!controller)
            return;
        if (const auto *found = std::get_if<SVMapFoundPlace>(&result)) {
            controller->setLocation(*found, changeMapRect);
        } else {
            if (const auto &beep = beeper())
                beep();
            platform::logGeneral().error(
                logPrefix + SVMacMapSearchController::description(std::get<SVMacMapSearchController::Error>(result)));
        }
        // Runs for both outcomes, so a place that could not be resolved closes the list as well.
        controller->searchController().hideSearchResults();
    });
}

bool SVMacMapSearchView::takesKey(const QWidget *focus, int key)
{
    // Recognises the field of any search view, not just one. Field declares no Q_OBJECT, so
    // qobject_cast could not tell it from another QLineEdit.
    const auto *field = dynamic_cast<const Field *>(focus);
    if (!field)
        return false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
        const SVMacMapSearchController *search = field->search();
        // These keys belong to the field only while the list shows. With the list open Escape
        // gives true and closes it; pressed again it gives false, and the caller may use the key
        // for something else.
        return search && search->showsLocations();
    }
    default:
        return false;
    }
}

bool SVMacMapSearchView::eventFilter(QObject *watched, QEvent *event)
{
    // Serves two kinds of filter: on the application, for presses anywhere while the list shows,
    // and on the field and the widgets around it, for changes of state and geometry.
    if (event->type() == QEvent::MouseButtonPress && m_watchesPresses) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // A press on the list must not close it, because a row is chosen only at the release.
        if (!isOnFieldOrList(press->globalPosition().toPoint())) {
            if (const auto controller = m_controller.lock();
                controller && controller->searchController().showsLocations())
                controller->searchController().hideSearchResults();
        }
        // The press still reaches its target, so one click both closes the list and works the
        // control under it.
        return false;
    }
    if (watched == m_field && (event->type() == QEvent::EnabledChange || event->type() == QEvent::FocusIn ||
                               event->type() == QEvent::FocusOut))
        SVModalSheetController::borderedTextField(*m_field, m_field->isEnabled(), m_field->hasFocus(), false);
    // Disabling the view or a panel around it also disables the field, so this is where an open
    // list learns that it has to close.
    if (watched == m_field && event->type() == QEvent::EnabledChange)
        refresh();
    // The field moves in the window when it or a panel around it moves (the sidebar scrolls).
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && m_dropdown && m_dropdown->isVisible())
        placeDropdown();
    return QWidget::eventFilter(watched, event);
}

void SVMacMapSearchView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The parents are known for certain only once the view is shown, so the filters are installed
    // here, on this view and each widget up to the window. Installing one again at a later show
    // does not double it. The window itself is left out: the list is its child and moves with it.
    for (QWidget *around = this; around && !around->isWindow(); around = around->parentWidget())
        around->installEventFilter(this);
    refresh();
}

void SVMacMapSearchView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding the panel does not hide the list, which is a child of the window, so it is hidden by
    // hand.
    if (m_dropdown)
        m_dropdown->hide();
    // Another panel takes this one's place (or the sheet closes): the list closes with the field in view.
    if (const auto controller = m_controller.lock(); controller && controller->searchController().showsLocations())
        controller->searchController().hideSearchResults();
}
