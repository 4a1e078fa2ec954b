/*
 * Builds the browser's two panes and keeps them in step with the controller's media type. Both
 * stacks get one page for each type, in the order of the button table, all made up front. A click
 * on a button only tells the controller; the controller's publisher then calls follow(), which
 * checks the button and turns both stacks to the type's page. A type chosen from the menu takes
 * the same path, so the view holds no selection of its own.
 */
#include "SVMacMultiMediaBrowserView.h"

#include "toolbar/SVMacToolbarIcon.h"

#include "platform/foundation/Localization.h"
#include "platform/mediabrowser/Library.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using MediaType = SVMacMediaBrowserWindowController::MediaType;

namespace {

// The order of the rows must match the raw values of MediaType: the stacks are filled in this
// order, and follow() uses the raw value as the page index. With videos and audio swapped here,
// the Videos button would show the audio page.
const struct {
    MediaType type;
    const char *icon;
    const char *title;
} typeButtons[] = {
    {MediaType::images, "toolbar-images", "Images"},
    {MediaType::videos, "toolbar-videos", "Videos"},
    {MediaType::audio, "toolbar-audio", "Audio"},
    {MediaType::snippets, "toolbar-snippets", "Snippets"},
};

QIcon toolbarIcon(const QString &name, const QColor &colour)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 32-pixel drawing area has a margin of 8 on each side, which fills the 48-pixel picture.
    // Painting has to end before the pixmap is copied into the icon.
    SVMacToolbarIcon::paint(painter, name, QRectF(8, 8, 32, 32), colour);
    painter.end();
    return QIcon(picture);
}

} // namespace

SVMacMultiMediaBrowserView::SVMacMultiMediaBrowserView(SVMacMediaBrowserWindowController &controller,
                                                       const ViewFactory &factory, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacMultiMediaBrowserView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setChildrenCollapsible(false);
    layout->addWidget(m_split);

    m_sidebar = new QWidget(m_split);
    m_sidebar->setObjectName(QStringLiteral("SVMacMultiMediaBrowserView.sidebar"));
    m_sidebar->setMinimumWidth(minimumSidebarWidth);
    auto *column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *switcher = new QWidget(m_sidebar);
    auto *row = new QHBoxLayout(switcher);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *group = new QButtonGroup(switcher);
    group->setExclusive(true);
    for (const auto &entry : typeButtons) {
        auto *button = new QToolButton(switcher);
        button->setObjectName(QStringLiteral("SVMacMultiMediaBrowserView.") + QLatin1String(entry.title));
        button->setText(
            platform::localized(QString::fromLatin1(entry.title), QStringLiteral("SVMacToolbarViewController")));
        button->setIcon(toolbarIcon(QString::fromLatin1(entry.icon), palette().color(QPalette::ButtonText)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(54, 50);
        group->addButton(button);
        const MediaType type = entry.type;
        connect(button, &QToolButton::clicked, this, [this, type] { m_controller.setMediaType(type); });
        m_buttons[size_t(type)] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addWidget(switcher);
    column->addWidget(faintLine(Qt::Horizontal, m_sidebar, 0.2));

    m_libraries = new QStackedWidget(m_sidebar);
    m_objects = new QStackedWidget(m_split);
    for (const auto &entry : typeButtons) {
        const std::shared_ptr<platform::mediabrowser::Library> library =
            SVMacMediaBrowserWindowController::library(entry.type);
        auto *scroll = new QScrollArea(m_libraries);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Made without a parent because the scroll area takes ownership of its widget.
        scroll->setWidget(new LibraryView(library, factory));
        m_libraries->addWidget(scroll);
        // The list and the object browser of a type work on the same library object; the
        // controller's state for that type goes to the object browser.
        m_objects->addWidget(new ObjectBrowserView(library, controller.uiState(entry.type), factory, m_objects));
    }
    column->addWidget(m_libraries, 1);
    // The order fixes the indexes used below: 0 is the sidebar, 1 the object browser.
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_objects);
    // The object browser is offered width first when the window grows.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // 260 and 640 add up to 900, the width the browser window is first given; at other widths the
    // splitter adjusts them to the space it has.
    m_split->setSizes({minimumSidebarWidth, 640});

    m_typeChanged = controller.mediaTypePublisher().sink([this](const MediaType &type) { follow(type); });
    // The subscription brings changes, so the stored type is applied once by hand to set the first
    // button and pages.
    follow(controller.mediaType());
}

ObjectBrowserView *SVMacMultiMediaBrowserView::objectBrowser() const
{
    // The cast holds because the constructor puts nothing but ObjectBrowserView pages into this
    // stack.
    return static_cast<ObjectBrowserView *>(m_objects->currentWidget());
}

void SVMacMultiMediaBrowserView::follow(MediaType type)
{
    // The exclusive group unchecks the previous button. setChecked() does not emit clicked, so
    // this does not call back into the controller.
    m_buttons[size_t(type)]->setChecked(true);
    m_libraries->setCurrentIndex(int(type));
    m_objects->setCurrentIndex(int(type));
}
