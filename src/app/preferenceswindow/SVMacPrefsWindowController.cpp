/*
 * Opens, reuses and tears down the single preferences window. The menu handler leads to show(),
 * which calls loadWindow() only when no window is open, centres a new one and then brings it to
 * the front. While the window is open, two subscriptions follow the appearance; closing it runs
 * windowWillClose(), which drops them and both pointers. An environment or modifier query set from
 * outside therefore takes effect at the next build, not in an open window.
 */
#include "SVMacPrefsWindowController.h"

#include "platform/widgets/HVClosingWindow.h"

#include "SVMacPrefsView.h"

#include "SVAppearance.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/Localization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

SVMacPrefsWindowController &SVMacPrefsWindowController::shared()
{
    static SVMacPrefsWindowController controller;
    return controller;
}

HVMenuItemHandlers SVMacPrefsWindowController::menuItemHandlers()
{
    HVMenuItemHandler handler;
    handler.identifier = QStringLiteral("slidovia.preferences-*");
    handler.action = [](QAction &) { show(); };
    return {handler};
}

void SVMacPrefsWindowController::show()
{
    SVMacPrefsWindowController &controller = shared();
    // An open window skips this block, so it keeps the position the user gave it.
    if (!controller.m_window) {
        controller.loadWindow();
        QWidget *window = controller.m_window;
        // The size must be settled before centring, which computes the top left corner from it.
        window->adjustSize();
        QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), window->size());
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    controller.m_window->show();
    controller.m_window->raise();
    controller.m_window->activateWindow();
    // "debug" tells whether Alt was held as the window was asked for.
    if (controller.m_usageReporter) {
        // An injected query wins; otherwise the keyboard is asked for its state at this moment.
        const Qt::KeyboardModifiers modifiers =
            controller.m_modifiers ? controller.m_modifiers() : QGuiApplication::queryKeyboardModifiers();
        controller.m_usageReporter(QStringLiteral("show.preferences"),
                                   {{QStringLiteral("debug"), modifiers.testFlag(Qt::AltModifier)}});
    }
}

void SVMacPrefsWindowController::loadWindow()
{
    auto *window = new HVClosingWindow([this] { windowWillClose(); });
    window->setObjectName(QStringLiteral("SVMacPrefsWindow"));
    window->setWindowTitle(platform::localized(QStringLiteral("Settings"), SVMacPrefsPane::stringTable));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content fixes its own size, and the window takes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_view = new SVMacPrefsView(m_environment.value_or(SVMacPrefsEnvironment::shared()), window);
    if (m_modifiers)
        m_view->setModifierQuery(m_modifiers);
    layout->addWidget(m_view);
    // Must be set before updateAppearance(), which returns at once while there is no window.
    m_window = window;
    updateAppearance();
    m_appearance = SVColorTheme::follow(window);
    SVAppearance &appearance = m_environment ? m_environment->appearance : SVAppearance::shared();
    m_theme = appearance.objectWillChange().sink([this] { updateAppearance(); });
}

void SVMacPrefsWindowController::windowWillClose()
{
    // The subscriptions end first, so no appearance change is followed for a window that is going
    // away.
    m_theme = {};
    m_appearance = {};
    // The window deletes itself once closed; the next show builds a new one on the General tab.
    m_view = nullptr;
    m_window = nullptr;
}

void SVMacPrefsWindowController::updateAppearance()
{
    if (!m_window)
        return;
    SVColorTheme::apply(m_window);
    if (m_view)
        m_view->updateAppearance();
}
