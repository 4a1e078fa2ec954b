/*
 * Plays the source side of an X drag in one blocking call over its own display connection. It
 * finds the target window under the last point, announces the drag, sends each position and waits
 * for the reply, then either drops or leaves according to the last answer. Source owns the
 * selection that carries the file list, and it answers requests for that data only while waitFor
 * is running, so each wait for the target also serves it. What the target did and asked for
 * gathers in one XdndOutcome that is passed through those waits.
 */
#include "XdndSource.h"

#include "JourneyDriver.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace journey {

namespace {

// The highest version spoken here. The drag runs at the lower of this and the target's own, so a
// target announcing 3 is spoken to as 3.
constexpr long protocolVersion = 5;

// Atoms are numbers given out by the X server, so they are looked up through the connection that
// uses them. Passing False to XInternAtom creates a name the server does not know yet, so a lookup
// does not come back as None merely because no other program has used it.
struct Atoms {
    explicit Atoms(Display *display)
    {
        auto atom = [display](const char *name) { return XInternAtom(display, name, False); };
        aware = atom("XdndAware");
        enter = atom("XdndEnter");
        position = atom("XdndPosition");
        status = atom("XdndStatus");
        leave = atom("XdndLeave");
        drop = atom("XdndDrop");
        finished = atom("XdndFinished");
        selection = atom("XdndSelection");
        copy = atom("XdndActionCopy");
        uriList = atom("text/uri-list");
        targets = atom("TARGETS");
    }
    Atom aware, enter, position, status, leave, drop, finished, selection, copy, uriList, targets;
};

// The protocol version a window announces, 0 when it takes no drops.
long awareVersion(Display *display, const Atoms &atoms, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long version = 0;
    // Xlib hands back format 32 items as C longs, also where a long has 64 bits, hence the cast to
    // unsigned long. A property that is absent or of another type leaves the count at 0 and the
    // version at 0.
    if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        version = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    // Xlib may allocate a buffer even when the property is not the one wanted, so it is freed
    // outside the check.
    if (data)
        XFree(data);
    return version;
}

// The outermost window under the root point that takes drops, as a source looks for it.
Window targetAt(Display *display, const Atoms &atoms, QPoint point, long &version)
{
    const Window root = DefaultRootWindow(display);
    Window window = root;
    // Goes down one window per turn: XTranslateCoordinates names the child of the current window
    // that holds the point. The root itself is skipped, and reaching a window with no child there
    // means nothing under the point takes drops.
    while (true) {
        if (window != root && (version = awareVersion(display, atoms, window)) > 0)
            return window;
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(display, root, window, point.x(), point.y(), &x, &y, &child) || child == None)
            return None;
        window = child;
    }
}

void send(Display *display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the server delivers the message to the client that created the
    // target window. The flush sends it now instead of leaving it in Xlib's buffer.
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Holds the window that stands for the drag's source and the data offered. It borrows the display,
// so it must be destroyed before the connection is closed.
class Source {
public:
    Source(Display *display, const QStringList &paths) : m_display(display), m_atoms(display)
    {
        for (const QString &path : paths)
            m_data += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        // The window is never mapped; it serves as the sender's identity in the messages and as
        // the selection's owner, to which the server routes requests for the data.
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, m_atoms.selection, m_window, CurrentTime);
        XFlush(display);
    }
    ~Source() { XDestroyWindow(m_display, m_window); }

    const Atoms &atoms() const { return m_atoms; }
    Window window() const { return m_window; }

    // Serves the target's requests for the data until a client message of `type` comes or `limit` passes;
    // answers the message.
    std::optional<XClientMessageEvent> waitFor(Atom type, std::chrono::milliseconds limit, XdndOutcome &outcome)
    {
        QElapsedTimer timer;
        timer.start();
        // A target may ask for the data before it replies, so requests are answered inside the
        // wait; otherwise both sides would wait on each other. Events of other kinds, such as a
        // late status while waiting for the finish, are taken off the queue and dropped.
        while (timer.elapsed() < limit.count()) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest, outcome);
                else if (event.type == ClientMessage && event.xclient.message_type == type)
                    return event.xclient;
            }
            QThread::msleep(5);
        }
        return std::nullopt;
    }

private:
    void answer(const XSelectionRequestEvent &request, XdndOutcome &outcome)
    {
        char *name = XGetAtomName(m_display, request.target);
        // The type is recorded before it is known whether it can be given, so refused requests
        // show up too.
        outcome.requestedTypes << QString::fromLatin1(name ? name : "?");
        if (name)
            XFree(name);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = m_display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.property;
        // The property has to be written before the notify goes out, because the notify tells the
        // requestor to read it. For a type not offered, the property None in the reply means
        // refusal.
        if (request.target == m_atoms.uriList) {
            XChangeProperty(m_display, request.requestor, request.property, m_atoms.uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(m_data.constData()), int(m_data.size()));
        } else if (request.target == m_atoms.targets) {
            // Format 32 data must be passed as an array of longs, which Atom's size matches.
            const Atom offered[] = {m_atoms.targets, m_atoms.uriList};
            XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(offered), 2);
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    Display *m_display;
    Atoms m_atoms;
    Window m_window = None;
    QByteArray m_data;
};

} // namespace

QString XdndOutcome::describe() const
{
    return QStringLiteral("target %1, accepted %2, finished %3, dropped %4, asked for [%5]")
        .arg(foundTarget)
        .arg(accepted)
        .arg(finished)
        .arg(dropSucceeded)
        .arg(requestedTypes.join(QStringLiteral(", ")));
}

XdndOutcome dragFilesOverX(const QString &displayName, const QStringList &paths, const std::vector<QPoint> &path,
                           const std::function<void()> &beforeDrop)
{
    XdndOutcome outcome;
    Display *display = XOpenDisplay(displayName.toLatin1().constData());
    if (!display || path.empty())
        return outcome;
    {
        Source source(display, paths);
        const Atoms &atoms = source.atoms();
        long version = 0;
        const Window target = targetAt(display, atoms, path.back(), version);
        outcome.foundTarget = target != None;
        if (target != None) {
            const long used = std::min(version, protocolVersion);
            // The version sits in the top byte of the second value, so version 5 gives 0x05000000.
            // The low bit stays clear because the one type offered fits in the message itself.
            send(display, target, atoms.enter, long(source.window()), used << 24, long(atoms.uriList), 0, 0);
            for (const QPoint &point : path) {
                // Root coordinates share one value, x in the upper 16 bits and y in the lower:
                // (300, 200) is sent as 19661000.
                send(display, target, atoms.position, long(source.window()), 0, (point.x() << 16) | point.y(),
                     CurrentTime, long(atoms.copy));
                // The next position waits for this answer. No answer within ten seconds counts as
                // a refusal at this point.
                const auto status = source.waitFor(atoms.status, 10s, outcome);
                outcome.accepted = status && (status->data.l[1] & 1);
                pause(60ms);
            }
            if (outcome.accepted && beforeDrop)
                beforeDrop();
            if (outcome.accepted) {
                send(display, target, atoms.drop, long(source.window()), 0, CurrentTime, 0, 0);
                const auto finished = source.waitFor(atoms.finished, 20s, outcome);
                outcome.finished = finished.has_value();
                // Only version 5 carries a success bit in the finish message; for older targets
                // its arrival alone counts as success.
                outcome.dropSucceeded = finished && (used < 5 || (finished->data.l[1] & 1));
            } else {
                send(display, target, atoms.leave, long(source.window()), 0, 0, 0, 0);
            }
        }
    }
    // Source's block has ended by now, so its window was destroyed while the connection was still
    // open.
    XCloseDisplay(display);
    return outcome;
}

} // namespace journey
