/*
 * Shows a small window for one sound while the shared preview controller plays it. toggle() either
 * closes the visible window or starts the sound and only then builds the window, so a refused
 * sound leaves no window behind. From then on the window follows the controller's change signal
 * and closes once the controller holds a different object or none. Closing works in the other
 * direction too: closeEvent() stops the preview if it still holds this window's object.
 */
#include "AudioQuickLookWindow.h"

#include "AudioPlayerView.h"
#include "AudioPreviewController.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/widgets/HVFloatingWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

using platform::mediabrowser::Object;

namespace {

// The window deletes itself on close, and the QPointer then turns null by itself, so no code has
// to clear it.
QPointer<AudioQuickLookWindow> &sharedWindow()
{
    static QPointer<AudioQuickLookWindow> window;
    return window;
}

// The artist and the album, as far as the sound's metadata tell them.
QString detailText(const Object &object)
{
    // Metadata may not be loaded yet; the constructor then fills the line in later.
    if (!object.metadata())
        return {};
    QStringList parts;
    const QStringList authors = object.metadata()->value(platform::metadata::authorsKey).toStringList();
    if (!authors.isEmpty())
        parts << authors.join(QStringLiteral(", "));
    const QString album = object.metadata()->value(platform::metadata::albumKey).toString();
    if (!album.isEmpty())
        parts << album;
    // Empty parts were left out above, so no dash stands alone. Authors A and B with album C give
    // "A, B — C"; without an album it is "A, B".
    return parts.join(QStringLiteral(" — "));
}

constexpr int glyphSize = 64;

// The sound's sign where a picture's preview shows the picture: a note on the highlight colour.
class NoteGlyph : public QWidget {
public:
    NoteGlyph() { setFixedSize(glyphSize, glyphSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(rect(), 10, 10);
        QFont note = font();
        // Integer arithmetic: 64 * 2 / 3 gives a note 42 pixels high.
        note.setPixelSize(glyphSize * 2 / 3);
        painter.setFont(note);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("♪"));
    }
};

} // namespace

AudioQuickLookWindow *AudioQuickLookWindow::shared()
{
    return sharedWindow().data();
}

bool AudioQuickLookWindow::toggle(const std::shared_ptr<Object> &object)
{
    // A visible window is closed whatever object is passed, even a different one or null, and the
    // call counts as handled.
    if (AudioQuickLookWindow *open = shared(); open && open->isVisible()) {
        open->close();
        return true;
    }
    if (!object)
        return false;
    // The window over which Quick Look came; the new window takes the keys from it.
    const QWidget *origin = QApplication::activeWindow();
    AudioPreviewController &preview = AudioPreviewController::shared();
    // Must come before the window is built. The window closes at the first change that finds
    // another object in the controller, so its own object has to be there already.
    if (!preview.play(object))
        return false;
    auto *window = new AudioQuickLookWindow(object);
    sharedWindow() = window;
    // Gives the window its final size before the centring below measures it. A 420 by 120 frame
    // over a 1000 by 800 window at 0, 0 lands at 290, 340.
    window->adjustSize();
    const QRect over =
        origin ? origin->frameGeometry()
               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    QRect frame = window->frameGeometry();
    frame.moveCenter(over.center());
    window->move(frame.topLeft());
    HVFloatingWindow::floatAboveFrontWindow(*window);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// The object must not be null, as it is read at once; toggle() has checked it.
AudioQuickLookWindow::AudioQuickLookWindow(std::shared_ptr<Object> object)
    : QWidget(nullptr, Qt::Tool), m_object(std::move(object))
{
    setObjectName(QStringLiteral("AudioQuickLookWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this window does not count as closing the program's last window, so it cannot end
    // the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(m_object->previewItemTitle());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(new NoteGlyph, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(m_object->previewItemTitle());
    m_title->setObjectName(QStringLiteral("AudioQuickLookWindow.title"));
    QFont large = m_title->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    m_title->setFont(large);
    texts->addStretch(1);
    texts->addWidget(m_title);
    m_detail = new QLabel(detailText(*m_object));
    m_detail->setObjectName(QStringLiteral("AudioQuickLookWindow.detail"));
    texts->addWidget(m_detail);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    m_player = new AudioPlayerView(AudioPreviewController::shared(), this);
    m_player->setShownForContainer(true);
    layout->addWidget(m_player);
    setMinimumWidth(420);

    if (!m_object->metadata()) {
        // The metadata may arrive after the window has closed and been deleted; the QPointer is
        // null then and the text is dropped.
        const QPointer<AudioQuickLookWindow> self = this;
        m_object->loadMetadataAsync([self] {
            if (self)
                self->m_detail->setText(detailText(*self->m_object));
        });
    }
    const QPointer<AudioQuickLookWindow> self = this;
    // Another sound played, or the preview stopped: this window has nothing more to show.
    m_changes = AudioPreviewController::shared().didChange().sink([self] {
        // The signal also comes for pauses and position changes, so the objects are compared and
        // the window stays open while its own sound is held.
        if (self && AudioPreviewController::shared().object() != self->m_object)
            self->close();
    });
    HVFloatingWindow::followFrontWindow(*this);
    // Before any control of the window takes the key: Space would press the play button that has the focus.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Escape)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

void AudioQuickLookWindow::closeEvent(QCloseEvent *event)
{
    // Unsubscribes first, because stop() below sends a change that would otherwise call close()
    // again from inside this handler.
    m_changes = {};
    AudioPreviewController &preview = AudioPreviewController::shared();
    // When another sound takes over, play() stops the old one first, so the controller holds no
    // object here and the stop is skipped. The new sound then starts undisturbed.
    if (preview.object() == m_object)
        preview.stop();
    QWidget::closeEvent(event);
}
