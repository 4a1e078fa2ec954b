#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class SVAudioObject;

// Where one audio item sat when the authoring controller set the show's audio aside for a structural edit
// of the slide list, so that the restore can put it back: with its slides when it is linked to them, at its
// slide position otherwise.
struct SVAudioObjectStash {
    std::shared_ptr<SVAudioObject> audioObject;
    // The slides before the item's own slide, from the first slide on.
    QStringList beforeUUIDs;
    // The slides the item plays over, its own first (its outgoing slide left out).
    QStringList aboveUUIDs;
    // Recorded for the log; the restore appends the item to its slide's audio list.
    qsizetype arrayIndex = 0;
    qint64 trackIndex = 0;
    qsizetype slideIndex = 0;
    qint64 lifetime = 0;
};
