#pragma once

#include "platform/foundation/Cancellable.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class HVTimeCodeFormatter;
class SVAudioPlayer;
class SVMacSnippetPreviewPanel;

// The panel's window: a tool window whose keys, resizing and closing go to the panel.
class SVMacSnippetPreviewWindow : public QWidget {
public:
    explicit SVMacSnippetPreviewWindow(std::weak_ptr<SVMacSnippetPreviewPanel> panel);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::weak_ptr<SVMacSnippetPreviewPanel> m_panel;
    bool m_resizing = false;
};

// The strip along the bottom of the panel that turns drags into scrubs: the pointer's x as a fraction of
// its width (not limited to 0 … 1), while dragging and once more on release, with a hairline under the
// pointer while the drag lasts. The toolbar lies over it; presses the toolbar's buttons leave reach it.
class SVMacSnippetScrubberView : public QWidget {
public:
    using ScrubAction = std::function<void(double fraction, bool commit)>;
    explicit SVMacSnippetScrubberView(QWidget *parent = nullptr);

    ScrubAction scrubAction;
    const std::optional<double> &linePosition() const { return m_linePosition; }
    double fraction(double x) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_linePosition;
};

// A transport button of the toolbar: a white glyph, faint while disabled.
class SVMacSnippetPreviewToolbarButton : public QAbstractButton {
public:
    // The glyphs by their image names: "toolbar-goto-start", "toolbar-goto-prev", "toolbar-play",
    // "toolbar-pause", "toolbar-goto-succ", "toolbar-goto-end".
    SVMacSnippetPreviewToolbarButton(QString image, std::function<void()> action, QWidget *parent = nullptr);

    const QString &image() const { return m_image; }
    void setImage(const QString &image);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
};

// The toolbar of the panel: the time code, the duration and slide count, the progress bar along its bottom
// edge and the five transport buttons, drawn anew at every change of the panel. The transport commands go
// straight to the panel's engine; refused ones are ignored.
class SVMacSnippetPreviewToolbarView : public QWidget {
public:
    explicit SVMacSnippetPreviewToolbarView(std::weak_ptr<SVMacSnippetPreviewPanel> panel, QWidget *parent = nullptr);

    // ---- The transport, each nothing (or false) without an engine ----
    static void jumpToFirst(SVMacSnippetPreviewPanel &panel);
    static bool canJumpToFirst(const SVMacSnippetPreviewPanel &panel);
    static void jumpToPrev(SVMacSnippetPreviewPanel &panel);
    static bool canJumpToPrev(const SVMacSnippetPreviewPanel &panel);
    static void playPause(SVMacSnippetPreviewPanel &panel);
    // A looping snippet's next goes from the last slide to the first.
    static void jumpToSucc(SVMacSnippetPreviewPanel &panel);
    static bool canJumpToSucc(const SVMacSnippetPreviewPanel &panel);
    static void jumpToLast(SVMacSnippetPreviewPanel &panel);
    static bool canJumpToLast(const SVMacSnippetPreviewPanel &panel);
    // "toolbar-pause" while the published state is playing, otherwise "toolbar-play".
    static QString playPauseIcon(const SVMacSnippetPreviewPanel &panel);
    // time ÷ duration; 0 for a duration of 0.
    static double progress(const SVMacSnippetPreviewPanel &panel);
    // Red while an audio marker flashes, otherwise the program's blue.
    static QColor accentColor(const SVMacSnippetPreviewPanel &panel);
    // Hours, minutes and seconds without a fraction; "0:00:00" where the formatter gives nothing.
    static QString timecode(double seconds, const HVTimeCodeFormatter &formatter);
    // "1 slide", "3 slides".
    static QString slideCountText(qint64 count);

    SVMacSnippetPreviewToolbarButton *button(const QString &name) const;
    // Reads the panel anew: the buttons' enabling, the play image, and a repaint.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::weak_ptr<SVMacSnippetPreviewPanel> m_panel;
    std::vector<SVMacSnippetPreviewToolbarButton *> m_buttons;
    SVMacSnippetPreviewToolbarButton *m_playPause = nullptr;
    platform::Cancellable m_changes;
};

// Plays one short sound of the program's resources at a time: a new sound replaces the one before.
class SVMacSoundPlayer {
public:
    // The full file name of the resource ("SVSnapSound.aif"); a sound that cannot be found or opened is
    // not played, silently.
    static void playAudio(const QString &name, double volume = 1.0);
    // The player of the sound playing now; none once it finished.
    static const std::shared_ptr<SVAudioPlayer> &tempPlayer();
};
