#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QColor>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class SVDocument;
class SVMacDocumentRootViewController;
class SVMacDocumentWindowController;

// The document window itself: hands key presses to its controller and asks before it closes.
class SVMacDocumentWindow : public QMainWindow {
public:
    explicit SVMacDocumentWindow(SVMacDocumentWindowController *controller);

    // Asked when the user closes the window: true lets it close. Unset: it closes.
    std::function<bool()> shouldClose;
    // After the window has closed.
    std::function<void()> didClose;
    // Before a file dropped on the window is accepted, and with the dropped addresses.
    std::function<bool(const QMimeData &data)> canAcceptDrop;
    std::function<void(const QMimeData &data, const QPointF &position)> performDrop;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    SVMacDocumentWindowController *m_controller;
};

// The controller of a document window: hands the document to the root view controller, restores or
// zooms the window's frame, keeps the window's colours in step with the theme and answers the arrow keys
// in authoring.
class SVMacDocumentWindowController : public HVInstanceInfoMixin {
public:
    // The user default that makes the next document window open zoomed; read once and removed.
    static constexpr const char *shouldZoomWindowKey = "SVMacDocumentWindowShouldZoom";

    SVMacDocumentWindowController();
    virtual ~SVMacDocumentWindowController();

    SVMacDocumentWindow *window() const { return m_window.data(); }
    const std::shared_ptr<SVMacDocumentRootViewController> &contentViewController() const { return m_root; }

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document);

    // Made when the window loads: from here the window follows the theme.
    void windowDidLoad();
    virtual void restoreWindowFrame();
    virtual void updateAppearance();
    // Holds the playback engine's lock (when playback runs) and blocks the main thread for the delay.
    virtual void blockMainThread(double delay = 1.0);
    // Where a sheet of the window appears: where the platform proposes.
    static QRectF sheetPosition(const QWidget *window, const QRectF &rect);

    // The key press of the window; answers the arrow keys and Control-Shift-P in authoring. Never
    // passed on.
    void keyDown(QKeyEvent *event);

    // The autosave name of the window frame and the key its frame is kept under.
    QString windowFrameAutosaveName() const { return m_autosaveName; }
    static QString frameKey(const QString &autosaveName) { return QStringLiteral("NSWindow Frame ") + autosaveName; }
    // Stores the frame under the autosave name (done on every move and resize and at closing).
    void saveWindowFrame();
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor dividerColor() const { return m_dividerColor; }
    void setDividerView(QWidget *view) { m_dividerView = view; }

private:
    QPointer<SVMacDocumentWindow> m_window;
    std::shared_ptr<SVMacDocumentRootViewController> m_root;
    std::weak_ptr<SVDocument> m_document;
    QPointer<QWidget> m_dividerView;
    std::vector<platform::Cancellable> m_observers;
    QString m_autosaveName;
    QColor m_backgroundColor;
    QColor m_dividerColor;
};
