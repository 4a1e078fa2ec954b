#pragma once

#include "playback/SVSleepInhibition.h"
#include "preferences/SVPrefs.h"
#include "sharing/SVMacSharingCoordinator.h"

#include "AuthoringFixtures.h"
#include "support/TestSupport.h"

#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaFixtures.h"

#include <QDir>
#include <future>
#include <gtest/gtest.h>

namespace sharingfixtures {

using Step = SVMacSharingCoordinator::Step;

// A coordinator of a destination whose jobs are only counted, so that the step machine can be driven
// without rendering.
template <class Base> class CountingCoordinator : public Base {
public:
    static std::shared_ptr<CountingCoordinator> make(const std::shared_ptr<SVAuthoringDocument> &document)
    {
        std::shared_ptr<CountingCoordinator> coordinator(new CountingCoordinator);
        coordinator->setUp(document);
        return coordinator;
    }
    void exportMovie() override { ++exports; }
    void upload() override { ++uploads; }
    void createPlayer() override { ++players; }
    int exports = 0;
    int uploads = 0;
    int players = 0;
};

// An audio item whose file is read only once the test opens its gate, as a slow disk or a large song would
// keep it; a closed gate must be opened before the test ends.
class GatedAudioObject : public SVAudioObject {
public:
    using SVAudioObject::SVAudioObject;
    void loadAsyncValuesFrom(const QUrl &url) override
    {
        if (gate.valid())
            gate.wait();
        SVAudioObject::loadAsyncValuesFrom(url);
    }
    std::shared_future<void> gate;
};

// A sound of `frames` AAC frames, its audio encrypted as copy-protected songs are when `encrypted`.
inline QString aacSound(const QString &name, bool encrypted, int frames = 40)
{
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    mediafixtures::writeAacTone(path, frames, 2, encrypted);
    return path;
}

// Forgets the stored export defaults, so that each test starts from the fixed ones.
inline void forgetExportDefaults()
{
    for (const QString &key : SVPrefs::exportDefaultKeys())
        platform::prefs().removeObject(key);
}

// A show of `seconds`-long slides of real photos (and a tone under them when `withSound`), saved nowhere.
inline authoringfixtures::Show photoShow(int slides, double seconds = 1.0, bool withSound = false)
{
    authoringfixtures::Show show;
    std::vector<std::shared_ptr<SVSlideObject>> list;
    for (int index = 0; index < slides; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(seconds);
        slide->insertObjectInVisualObjects(
            authoringfixtures::photo(*show.document, QStringLiteral("photo-%1.jpg").arg(index)), 0);
        list.push_back(slide);
    }
    if (withSound) {
        const QString tone = testsupport::temporaryFolder() + QStringLiteral("/tone.wav");
        mediafixtures::writeTone(tone, seconds * slides);
        list.front()->insertObjectInAudioObjects(authoringfixtures::mediaFrom<SVAudioObject>(*show.document, tone), 0);
    }
    show.document->setSlideObjects(list);
    show.document->attachModelAfterReading();
    show.undo().removeAllActions();
    return show;
}

} // namespace sharingfixtures
