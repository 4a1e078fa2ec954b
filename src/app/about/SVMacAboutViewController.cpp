/*
 * Builds the About window when it is first asked for and keeps at most one. The window deletes
 * itself when closed, which empties the guarded pointer that holds it, so the next show() builds a
 * new one. The content is plain widgets in nested layouts, with one grid row for each entry of
 * SVLibraryVersions::libraries().
 */
#include "SVMacAboutViewController.h"

#include "SVLibraryVersions.h"
#include "chooser/SVMacBrandingView.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVBorderlessWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Handed out by reference so that show() can store into it. QPointer becomes null by itself when
// the window is destroyed, so nothing has to reset it.
QPointer<HVBorderlessWindow> &sharedWindow()
{
    static QPointer<HVBorderlessWindow> window;
    return window;
}

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacAboutViewController"));
}

// The branded panel's width, as in the start window.
constexpr int brandingWidth = 260;

// Made without a parent; the layout it is added to gives it one. The name is not unique: the grid
// uses the same one in every row of a column.
QLabel *label(const QString &content, const char *name)
{
    auto *label = new QLabel(content);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString SVMacAboutViewController::applicationVersionInfo()
{
    // The one version text, which the branded panel shows too.
    return SVMacBrandingView::versionString();
}

// The caller owns the returned widget, which has no parent yet. The column's labels get `content`
// as their parent only when the column joins the row's layout at the end.
QWidget *SVMacAboutViewController::makeContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SVMacAboutViewController"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *branding = new SVMacBrandingView;
    branding->setFixedWidth(brandingWidth);
    row->addWidget(branding);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(6);
    QLabel *name = label(QStringLiteral("Slidovia"), "SVMacAboutViewController.name");
    QFont large = name->font();
    // Scaled from the label's own font instead of set outright: 13 points become 26.
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    name->setFont(large);
    column->addWidget(name);
    column->addWidget(label(applicationVersionInfo(), "SVMacAboutViewController.version"));
    column->addSpacing(12);
    QLabel *heading = label(text("Built on these libraries:"), "SVMacAboutViewController.libraries");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);

    // One row a library: its name, its version and its licence, in columns.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    int line = 0;
    for (const SVLibraryVersions::Library &library : SVLibraryVersions::libraries()) {
        grid->addWidget(label(library.name, "SVMacAboutViewController.library"), line, 0);
        grid->addWidget(label(library.version, "SVMacAboutViewController.libraryVersion"), line, 1);
        grid->addWidget(label(library.licence, "SVMacAboutViewController.licence"), line, 2);
        ++line;
    }
    // The licence column takes the spare width, so names and versions stay as narrow as their
    // longest text.
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addStretch(1);
    row->addLayout(column, 1);
    return content;
}

HVBorderlessWindow *SVMacAboutViewController::window()
{
    return sharedWindow().data();
}

void SVMacAboutViewController::show()
{
    if (!sharedWindow()) {
        auto *window = new HVBorderlessWindow(makeContent());
        window->setObjectName(QStringLiteral("SVMacAboutWindow"));
        window->setWindowTitle(text("About Slidovia"));
        // Closing destroys the window instead of hiding it; window() and show() rely on this to
        // see that none is open.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Closing this window does not end the program, even if it is the last one open.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        // The window follows the program's theme for as long as it lives.
        auto *appearance = new platform::Cancellable(SVColorTheme::follow(window));
        // The subscription has to outlive this function, so it lives on the heap and is freed with
        // the window.
        QObject::connect(window, &QObject::destroyed, [appearance] { delete appearance; });
        QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                         &QWidget::close);
        sharedWindow() = window;
        // As large as its text needs.
        window->adjustSize();
        // Centred after sizing, since the middle depends on the final size.
        window->center();
    }
    sharedWindow()->makeKeyAndOrderFront();
}
