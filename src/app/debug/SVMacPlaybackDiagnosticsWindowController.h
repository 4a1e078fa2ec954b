#pragma once

#include "platform/foundation/Cancellable.h"

#include "SVMacPlaybackDiagnosticsView.h"

#include <QPointer>
#include <QWidget>

// The floating Playback Diagnostics window (Window > Playback Diagnostics): shown without taking the
// keyboard, centred on each show. While it is open the engine's diagnostics are collected; closing it ends
// the collection, and the next show builds a fresh window.
class SVMacPlaybackDiagnosticsWindowController {
public:
    static SVMacPlaybackDiagnosticsWindowController &shared();

    // Builds the window when there is none, centres it on its screen, brings it to the front without
    // activating it and switches collection on.
    static void show();

    // The window, built on first access.
    QWidget *window();
    // The window when there is one; none after it closed.
    QWidget *existingWindow() const { return m_window; }
    SVMacPlaybackDiagnosticsView *view() const { return m_view; }

    // What closing does: releases window and view and switches collection off.
    void windowWillClose();
    // Gives the window the program's appearance.
    void updateAppearance();

private:
    SVMacPlaybackDiagnosticsWindowController() = default;
    void loadWindow();

    QPointer<QWidget> m_window;
    QPointer<SVMacPlaybackDiagnosticsView> m_view;
    platform::Cancellable m_appearance;
};
