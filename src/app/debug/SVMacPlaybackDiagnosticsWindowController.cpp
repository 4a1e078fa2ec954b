/*
 * Keeps one floating panel on demand and ties the engine's diagnostics collection to it. show()
 * gets the panel through window(), which builds it if there is none, then switches collection on;
 * the panel's close callback drops the pointers and switches it off again. The controller itself
 * lives as a function-local static, so only the panel and its view come and go.
 */
#include "SVMacPlaybackDiagnosticsWindowController.h"

#include "SVMacPlaybackDiagnosticsView.h"

#include "engine/SVPlaybackDiagnosticsController.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVClosingWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

SVMacPlaybackDiagnosticsWindowController &SVMacPlaybackDiagnosticsWindowController::shared()
{
    static SVMacPlaybackDiagnosticsWindowController controller;
    return controller;
}

void SVMacPlaybackDiagnosticsWindowController::show()
{
    SVMacPlaybackDiagnosticsWindowController &controller = shared();
    QWidget *window = controller.window();
    // Falls back to the primary screen, and leaves the position alone when there is no screen at
    // all.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // A 360 by 240 window in an available area of 1440 by 900 at the origin lands at (540,
        // 330).
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    SVPlaybackDiagnosticsController::shared().setEnabled(true);
}

QWidget *SVMacPlaybackDiagnosticsWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void SVMacPlaybackDiagnosticsWindowController::loadWindow()
{
    auto *panel = new HVClosingWindow([this] { windowWillClose(); });
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    // A utility panel floats above the document windows, as the playback it watches goes on below it.
    panel->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    panel->setWindowTitle(
        platform::localized(QStringLiteral("Playback Diagnostics"), QStringLiteral("SVMacPlaybackDiagnosticsView")));
    auto *layout = new QVBoxLayout(panel);
    m_view = new SVMacPlaybackDiagnosticsView(SVPlaybackDiagnosticsController::shared(), panel);
    layout->addWidget(m_view);
    panel->setMinimumSize(360, 120);
    panel->setMaximumSize(512, 512);
    panel->resize(360, 240);
    // Has to be set before updateAppearance(), which does nothing while there is no window.
    m_window = panel;
    updateAppearance();
    m_appearance = SVColorTheme::follow(panel);
}

void SVMacPlaybackDiagnosticsWindowController::windowWillClose()
{
    // Drops the handle that follow() returned for this panel before the panel is forgotten.
    m_appearance = {};
    // The panel deletes itself once closed; the next show builds a new one.
    m_view = nullptr;
    m_window = nullptr;
    SVPlaybackDiagnosticsController::shared().setEnabled(false);
}

void SVMacPlaybackDiagnosticsWindowController::updateAppearance()
{
    if (m_window)
        SVColorTheme::apply(m_window);
}
