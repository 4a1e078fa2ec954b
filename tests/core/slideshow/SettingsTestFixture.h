#pragma once

#include "document/SVDocument.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

// A slide that counts the update requests it gets.
class CountingSlide : public SVSlideObject {
public:
    using SVSlideObject::SVSlideObject;
    void update(UpdateOptions updates = {}) override
    {
        ++updates_;
        lastUpdates = updates;
    }
    int updates_ = 0;
    UpdateOptions lastUpdates;
};

// A document with an undo manager (one step per registration), two counting slides and its settings.
// Every "SVSettings-" user default is cleared around each test (the test run keeps its own defaults file).
class SettingsTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearDefaults();
        undoManager = std::make_shared<platform::UndoManager>();
        undoManager->setGroupsByEvent(false);
        document = std::make_shared<SVDocument>();
        document->setUndoManager(undoManager);
        for (int i = 0; i < 2; ++i) {
            auto slide = std::make_shared<CountingSlide>(document, document);
            slides.push_back(slide);
            document->slideObjects().push_back(slide);
        }
        settings = SVModelObject::make<SVSettings>(document);
        document->setSettings(settings);
    }

    void TearDown() override { clearDefaults(); }

    static void clearDefaults()
    {
        for (int raw = 0; raw <= static_cast<int>(SVSettings::Key::customVerticalGuides); ++raw)
            platform::prefs().removeObject(SVSettings::defaultKey(toString(static_cast<SVSettings::Key>(raw))));
    }

    int previewUpdates() const
    {
        int total = 0;
        for (const auto &slide : slides)
            total += slide->updates_;
        return total;
    }

    std::shared_ptr<platform::UndoManager> undoManager;
    std::shared_ptr<SVDocument> document;
    std::vector<std::shared_ptr<CountingSlide>> slides;
    std::shared_ptr<SVSettings> settings;
};
