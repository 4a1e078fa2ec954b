#pragma once

#include "HVScriptCommand.h"

#include <QString>
#include <QWidget>
#include <functional>

// Speaks a text with the tutorial voice, after the environment's pronunciation fixes for the current
// language, and shows the text as written as a subtitle. One text is spoken at a time: a command that comes
// while another text is spoken waits its turn. With `wait` it finishes when speaking has ended, else once it
// has started; with both `blockUI` and `wait` the blocked window's content takes no clicks meanwhile.
struct HVScriptCommand_speakText : HVScriptCommandImpl<HVScriptCommand_speakText, HVScriptCommandCancellable> {
    std::function<QString()> text;
    bool blockUI = false;
    bool wait = false;

    void execute() override;
    // Stops the voice at once and cleans up; the command does not finish.
    void cancel() override;

    static QString fixPronunciation(const QString &text);
    // Whether an utterance is being spoken.
    static bool isSpeaking();

private:
    void speak() const;
};

// Plays a sound of the program's resources by name (without extension) at a volume from 0 to 1, through the
// program's sound output; the script goes on at once. A name with no sound plays nothing.
struct HVScriptCommand_playAudio : HVScriptCommandImpl<HVScriptCommand_playAudio, HVScriptCommandCancellable> {
    QString name;
    double volume = 1.0;

    void execute() override;
    // A sound that has started plays to its end.
    void cancel() override {}

    // The volume a sound plays at: none while the tutorial panel is muted.
    static double effectiveVolume(double volume);
    // Starts the named sound; answers whether there was one.
    static bool play(const QString &name, double volume);
};

// Covers a window's content while the voice speaks: clicks into it only beep.
class HVBlockingView : public QWidget {
public:
    explicit HVBlockingView(QWidget *contentView);
    // What it covers in its content view: all of it, or a main window's central widget.
    QRect blockedArea() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

namespace HVScriptCommands {

HVAnyScriptCommand speakText(std::function<QString()> text, bool blockUI, bool wait);
HVAnyScriptCommand playAudio(const QString &name, double volume = 1.0);

} // namespace HVScriptCommands
