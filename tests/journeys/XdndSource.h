#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace journey {

// What a drag from another program saw of the window it dragged to.
struct XdndOutcome {
    bool foundTarget = false;   // a window under the end point takes part in drag and drop
    bool accepted = false;      // the target's last answer to a position allowed the drop
    bool finished = false;      // the target said it was done with the drop
    bool dropSucceeded = false; // and that the drop was performed
    QStringList requestedTypes; // the data types the target asked for, in order
    QString describe() const;
};

// A file manager of its own on the desktop's X server: offers local files as text/uri-list and drags them
// through the X drag-and-drop protocol from the first point over the others to the last, where it drops
// them (a drop the target refuses at the last position is left instead). The data is given whenever the
// target asks, as a real source gives it. `beforeDrop`, when given, runs while the drag rests at the last
// point with the target's acceptance, before the drop (to look at what the target shows meanwhile).
XdndOutcome dragFilesOverX(const QString &displayName, const QStringList &paths, const std::vector<QPoint> &path,
                           const std::function<void()> &beforeDrop = {});

} // namespace journey
