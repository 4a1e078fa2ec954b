#pragma once

#include "SVMacAudiomarkerAssistantViewController.h"

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTimer;
class QToolButton;
class SVAppearance;
class SVMacAudiomarkerAssistantControlsView;
class SVMacAudiomarkerAssistantFlashView;
class SVMacAudiomarkerAssistantMarkersView;
class SVMacAudiomarkerAssistantPlayheadView;
class SVMacAudiomarkerAssistantWaveformView;

// The marker assistant's sheet: the title naming the song, the waveform area (waveform, flash, marker
// strip and playhead scrolling as one), the controls and the row of help menu, Cancel and OK. Key presses
// that reach it become player and marker commands. While the song plays it flashes the waveform's scroll
// bar once a second, to show that the waveform scrolls under the playhead. Main thread only.
class SVMacAudiomarkerAssistantView : public QWidget {
public:
    using Controller = SVMacAudiomarkerAssistantViewController;

    // The string tables of the sheet's texts and of its help menu.
    static const QString stringTable;
    static const QString tutorialStringTable;
    // The names by which the tutorial finds the sheet, its waveform area and its OK button.
    static const QString identifier;
    static const QString waveformIdentifier;
    static const QString okIdentifier;

    // Character codes of the keys the sheet knows, and the modifier that counts as Option.
    static constexpr int spaceKey = 32;
    static constexpr int escapeKey = 27;
    static constexpr int inactiveMarkerKey = 110; // n
    static constexpr int activeMarkerKey = 109;   // m
    static constexpr int leftArrowKey = 63234;
    static constexpr int rightArrowKey = 63235;
    static constexpr Qt::KeyboardModifier optionModifier = Qt::AltModifier;
    // How far the arrow keys move playback, in seconds.
    static constexpr double arrowJump = 2.0;

    // The margin above the title and below the buttons, and the space between the title, the waveform area
    // and the controls.
    static constexpr int margin = 12;
    static constexpr int spacing = 12;

    struct KeyPress {
        int keyCode;
        Qt::KeyboardModifiers modifiers;
    };
    // The character code of a key event: the first character it types, or the function key code of the
    // arrows and 27 for Escape; 0 for what types nothing.
    static int keyCode(const QKeyEvent &event);

    // `window` is the document window the sheet hangs on: its width sets the width the sheet asks for.
    SVMacAudiomarkerAssistantView(QWidget *window, const QString &name, std::shared_ptr<Controller> controller,
                                  SVAppearance &appearance, QWidget *parent = nullptr);
    ~SVMacAudiomarkerAssistantView() override;

    // "Audio Marker Assistant" from the sheet's table, with the item's name put in.
    static QString title(const QString &name);

    // Stores the key code, then plays or pauses, adds a marker or jumps. Answers whether a command ran.
    bool handleKeyPress(const KeyPress &press);
    int lastKeyCode() const { return m_keyCode; }
    int scrollerFlashCount() const { return m_scrollerFlashCount; }
    // Whether Cancel wears its flagged look: the last key was Escape.
    bool isCancelFlagged() const;

    // The entries of the help menu, in order.
    HVMenuItemSpecs helpMenuItems() const;
    // The grey behind the waveform area in the theme now in force.
    QColor waveformBackgroundColor() const;

    QLabel *titleLabel() const { return m_title; }
    QWidget *waveformArea() const { return m_waveformArea; }
    QWidget *spinner() const { return m_spinner; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    SVMacAudiomarkerAssistantWaveformView *waveformView() const { return m_waveformView; }
    SVMacAudiomarkerAssistantFlashView *flashView() const { return m_flashView; }
    SVMacAudiomarkerAssistantMarkersView *markersView() const { return m_markersView; }
    SVMacAudiomarkerAssistantPlayheadView *playheadView() const { return m_playheadView; }
    SVMacAudiomarkerAssistantControlsView *controlsView() const { return m_controlsView; }
    QToolButton *helpButton() const { return m_helpButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *okButton() const { return m_okButton; }

    QSize sizeHint() const override;

    // Raises the flash count when the song plays; the scroll bar's timer calls it every second.
    void flashScrollerIfPlaying();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeWaveformArea();
    QWidget *makeButtonRow();
    void refresh();
    void fitOverlays();
    void flashScrollers();

    QPointer<QWidget> m_window;
    std::weak_ptr<Controller> m_controller;
    SVAppearance &m_appearance;
    int m_keyCode = 0;
    int m_scrollerFlashCount = 0;

    QLabel *m_title = nullptr;
    QWidget *m_waveformArea = nullptr;
    QStackedLayout *m_waveformStack = nullptr;
    QWidget *m_spinner = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    SVMacAudiomarkerAssistantWaveformView *m_waveformView = nullptr;
    SVMacAudiomarkerAssistantFlashView *m_flashView = nullptr;
    SVMacAudiomarkerAssistantMarkersView *m_markersView = nullptr;
    SVMacAudiomarkerAssistantPlayheadView *m_playheadView = nullptr;
    SVMacAudiomarkerAssistantControlsView *m_controlsView = nullptr;
    QToolButton *m_helpButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QTimer *m_flashTimer = nullptr;
    std::vector<platform::Cancellable> m_observers;
};
