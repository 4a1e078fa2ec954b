#pragma once

#include "HVScriptCommand.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// Speaks a text with the tutorial voice, after the environment's pronunciation fixes for the current
// language, and shows the text as written as a subtitle. One text is spoken at a time: a command that comes
// while another text is spoken waits its turn. With `wait` it finishes when speaking has ended, else once it
// has started; with both `blockUI` and `wait` the blocked window's content takes no clicks meanwhile. A voice
// that cannot be heard takes each text's reading time and switches the subtitles on (once a run of the panel).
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

// Blocks the mouse in a window's content while the voice speaks: a press there only beeps, and the release and
// drags of that press go nowhere; other events (keys, wheel, plain movement) take their usual course. It filters
// the application's events rather than lying over the content as a view: a view there would be made a native
// window beside the stage's native windows, stacked over them, and hide their pictures.
class HVBlockingView : public QObject {
public:
    // Blocks `contentView` until it is deleted (a child of the content view, it goes with it).
    explicit HVBlockingView(QWidget *contentView);
    ~HVBlockingView() override;
    // What it blocks in its content view: all of it, or a main window's central widget (the menu bar stays
    // usable).
    QRect blockedArea() const;
    // Ends every blocking there is, whichever window it was made for.
    static void endAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether `receiver` takes mouse events in the blocked window: the window, one of its widgets, or a window
    // of the window system embedded in it.
    bool receivesFor(QObject *receiver) const;

    QPointer<QWidget> m_content;
    // A blocked press whose release and drags are swallowed too.
    bool m_swallowing = false;
};

namespace HVScriptCommands {

HVAnyScriptCommand speakText(std::function<QString()> text, bool blockUI, bool wait);
HVAnyScriptCommand playAudio(const QString &name, double volume = 1.0);

} // namespace HVScriptCommands
