#pragma once

#include "platform/foundation/Cancellable.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;

class QLabel;
class QToolButton;
class QComboBox;
class QPushButton;
class QScreen;
class SVMacPlaybackAssistantViewController;

// One screen of the playback assistant's screen picker: its name and size, outlined when chosen.
class SVPlaybackScreenTile : public QAbstractButton {
public:
    SVPlaybackScreenTile(QScreen *screen, QWidget *parent = nullptr);
    QScreen *screen() const { return m_screen; }
    QString sizeText() const;
    // The chosen tile's outline: the text colour 4 wide on a dark sheet, the program's blue 8 wide on a light one.
    struct Outline {
        QColor colour;
        double width;
    };
    static Outline selectedOutline(bool dark, const QColor &primary);
    QSize sizeHint() const override { return {180, 110}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScreen *m_screen;
};

// The content of the playback assistant: title, screen picker, variant and options, Cancel and Play.
// Return and Enter play, Escape cancels, the left and right arrows choose the neighbouring screen.
class SVMacPlaybackAssistantView : public QWidget {
public:
    explicit SVMacPlaybackAssistantView(std::shared_ptr<SVMacPlaybackAssistantViewController> controller,
                                        QWidget *parent = nullptr);

    // The key of the last key press the view received; with Escape the Cancel button is the default one.
    int keyCode() const { return m_keyCode; }
    // Handles a key press as the sheet does; true when it acted.
    bool handleKey(int key);

    const std::vector<SVPlaybackScreenTile *> &tiles() const { return m_tiles; }
    QComboBox *variantPicker() const { return m_variant; }
    QCheckBox *playFromBeginning() const { return m_fromBeginning; }
    QCheckBox *remote() const { return m_remote; }
    QToolButton *remoteInfoButton() const { return m_remoteInfoButton; }
    // Shown while the remote control is switched on but could not listen.
    QLabel *remoteProblem() const { return m_remoteProblem; }
    // The popover with the QR codes of the companion app and of the remote page; none while closed.
    QFrame *remoteInfo() const { return m_remoteInfo.data(); }
    void showRemoteInfo();
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *playButton() const { return m_play; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    std::weak_ptr<SVMacPlaybackAssistantViewController> m_controller;
    int m_keyCode = 0;
    std::vector<SVPlaybackScreenTile *> m_tiles;
    QWidget *m_variantRow = nullptr;
    QComboBox *m_variant = nullptr;
    QCheckBox *m_fromBeginning = nullptr;
    QCheckBox *m_remote = nullptr;
    QToolButton *m_remoteInfoButton = nullptr;
    QLabel *m_remoteProblem = nullptr;
    QPointer<QFrame> m_remoteInfo;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_play = nullptr;
    platform::Cancellable m_changes;
    platform::Cancellable m_serverChanges;
};
