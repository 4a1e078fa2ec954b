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
    // The slides before the item's own slide, from the first slide on: the first ones of the identities
    // of the whole chain of slides, which every record of one stash shares (a long show's items would each
    // copy a thousand).
    struct SlidesBefore {
        std::shared_ptr<const QStringList> chain;
        qsizetype count = 0;

        QStringList list() const { return chain ? chain->mid(0, count) : QStringList(); }
    };
    SlidesBefore beforeUUIDs;
    // The slides the item plays over, its own first (its outgoing slide left out).
    QStringList aboveUUIDs;
    // Recorded for the log; the restore appends the item to its slide's audio list.
    qsizetype arrayIndex = 0;
    qint64 trackIndex = 0;
    qsizetype slideIndex = 0;
    qint64 lifetime = 0;
};
