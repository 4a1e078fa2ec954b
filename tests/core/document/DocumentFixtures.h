#pragma once

#include "controllers/SVControllerProtocol.h"
#include "document/SVMacDocument.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVAttributedString.h"

#include "document/SVDocumentConstants.h"

#include "core/text/TextTestSupport.h"
#include "support/TestSupport.h"

#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/SharedQueues.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

namespace documentfixtures {

// Writes each hook it hears into a list; "close(closing)" when it was closing by then.
class RecordingController : public platform::Object, public SVControllerProtocol {
public:
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override { m_document = document; }
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }
    void documentDidOpen(const std::exception_ptr &error) override { calls << (error ? "open(error)" : "open"); }
    void documentWillSave() override { calls << "willSave"; }
    void documentDidSave(const std::exception_ptr &error) override { calls << (error ? "didSave(error)" : "didSave"); }
    void documentWillClose() override { calls << (m_isClosing ? "close(closing)" : "close"); }

    QStringList calls;

private:
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};

// A document that may be saved, as the program's documents are.
inline std::shared_ptr<SVMacDocument> savingDocument()
{
    auto document = SVMacDocument::create();
    document->setAllowSaving(true);
    return document;
}

// Three slides (a dissolve into the second, a chapter and a layer on the third), settings off their
// defaults and optional data of every kind, one entry of which nobody reads.
inline void fillSlideshow(const std::shared_ptr<SVMacDocument> &document)
{
    const auto &settings = document->settings();
    settings->setWidth(1920);
    settings->setHeight(1080);
    settings->setLoops(true);
    settings->setTitle(QStringLiteral("Autumn in the hills"));
    settings->setAuthor(QStringLiteral("R. Moss"));
    // Given, so that it is stored: an expiry left to its default is worked out from the clock as each copy is
    // made, and a copy read a second later would differ.
    settings->setExpirationDate(800000000.0);

    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (const double duration : {3.0, 4.5, 6.0}) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDuration(duration);
        slides.push_back(slide);
    }
    slides[0]->setAnimated(false);
    slides[1]->transitionObject()->setTypeValue(2);
    slides[1]->transitionObject()->setDuration(1.5);
    slides[1]->setContinueType(SVSlideObject::ContinueType::userEvent);
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setName(QStringLiteral("Second day"));
    slides[2]->setChapterObject(chapter);
    slides[2]->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
    document->setSlideObjects(slides);

    platform::PlistDictionary nested;
    nested.insert(QStringLiteral("slideIndex"), 1);
    nested.insert(QStringLiteral("keyframeIndex"), 0);
    platform::PlistDictionary optional;
    optional.insert(QStringLiteral("posterFrameIndex"), 1);
    optional.insert(QStringLiteral("posterFrameTime"), 4.0);
    optional.insert(QStringLiteral("SViPadStageContainerViewController"), nested);
    optional.insert(QStringLiteral("someoneElsesKey"),
                    platform::PlistArray{platform::PlistValue(true), platform::PlistValue(QByteArray("\x01\x02", 2)),
                                         platform::PlistValue(QDateTime(QDate(2020, 5, 17), QTime(8, 30), Qt::UTC)),
                                         platform::PlistValue(QStringLiteral("text"))});
    document->setOptionalData(optional);
    document->attachModelAfterReading();
}

// White bold text in a font every test machine has.
inline SVAttributedString title(const QString &text)
{
    return SVAttributedString(text, texttest::attributes(48.0, Qt::white, true));
}

// Saves through the document class and waits for the completion, which `check` may look at first.
inline SVMacDocument::SaveResult saveAndWait(SVMacDocument &document, const QUrl &url,
                                             SVMacDocument::SaveOperation operation,
                                             const std::function<void()> &check = {})
{
    SVMacDocument::SaveResult result;
    bool done = false;
    document.save(url, SVDocumentFileUTI, operation, [&](const SVMacDocument::SaveResult &r) {
        result = r;
        done = true;
        if (check)
            check();
    });
    EXPECT_TRUE(testsupport::spinUntil([&] { return done; }));
    return result;
}

// Renders and file work the model queued finish before a test looks: the main queue, the shared queues and
// the document's file-I/O group.
inline void settle(const SVDocument *document = nullptr)
{
    for (int round = 0; round < 3; ++round) {
        testsupport::drainMainQueue();
        platform::SharedQueues::serial().sync([] {});
        platform::SharedQueues::concurrent().sync([] {});
    }
    if (document)
        testsupport::spinUntil([document] { return document->fileIOGroup().isEmpty(); });
    testsupport::drainMainQueue();
}

// The stored form of a model object, for comparing whole objects.
template <class T> platform::PlistValue storedForm(const T &object)
{
    return platform::StructuredEncoder::encodeToValue(object);
}

} // namespace documentfixtures
