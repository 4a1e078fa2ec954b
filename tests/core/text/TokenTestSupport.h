/*
 * Gives token tests a live document to edit and draw, and builds JPEG files with chosen metadata.
 * The fixture takes over shared state (debounce clock, languages, default locale) before it makes
 * the document and resets it after each test. Debounced work runs when a test moves the clock, and
 * the results then reach the layers through the main queue. The builder collects entries through
 * chained calls, and its last step lays them out as metadata segments behind the start of an
 * encoded image.
 */
#pragma once

#include "TextTestSupport.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "support/TestSupport.h"
#include "tokens/SVTextTokenObserver.h"

#include "platform/foundation/DebounceScheduler.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/MediaFixtures.h"

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

namespace tokentest {

// An open document with slides inserted through its slideshow controller, an English user interface, and
// the shared debounce scheduler on a clock the test steps by hand.
class TokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the document is made, so that whatever it schedules is already on the
        // manual clock.
        platform::DebounceScheduler::shared().setManualClock(true);
        platform::Localization::shared().setLanguages({QStringLiteral("en")});
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder = testsupport::temporaryFolder();
        undoManager = std::make_shared<platform::UndoManager>();
        // No undo groups are opened by the event loop, and the insertions below run with
        // registration off.
        undoManager->setGroupsByEvent(false);
        document = std::make_shared<SVDocument>();
        document->setUndoManager(undoManager);
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder));
        controller = std::make_shared<SVSlideshowController>(document);
        document->addController(controller);
    }

    // The order matters: the layers close first so that their observers stop watching, then
    // running work ends, and the clock is moved on while it is still manual. Work left waiting
    // would otherwise reach the next test.
    void TearDown() override
    {
        for (const auto &layer : layers)
            layer->documentWillClose();
        layers.clear();
        settle();
        platform::DebounceScheduler::shared().advance(std::chrono::seconds(10));
        platform::DebounceScheduler::shared().setManualClock(false);
        platform::Localization::shared().setLanguages({});
        QLocale::setDefault(QLocale::system());
    }

    // Lets renders, saves and their publication on the main queue finish; the layer's own short timers
    // (coalesced renders) get a moment to fire first.
    void settle()
    {
        // The condition is never true, so this waits the full 30 ms.
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(30));
        // Work that ends on one queue may post to another, so a single pass could miss what it
        // started.
        for (int round = 0; round < 3; ++round) {
            testsupport::drainMainQueue();
            // An empty block run with sync on a serial queue returns only after the blocks queued
            // before it.
            platform::SharedQueues::serial().sync([] {});
            platform::SharedQueues::concurrent().sync([] {});
            testsupport::spinUntil([this] { return document->fileIOGroup().isEmpty(); });
        }
    }

    void appendSlides(int count)
    {
        undoManager->disableUndoRegistration();
        for (int index = 0; index < count; ++index)
            controller->insertObject(SVModelObject::make<SVSlideObject>(nullptr, nullptr),
                                     controller->countOfSlideObjects());
        undoManager->enableUndoRegistration();
    }

    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }

    // A text layer on top of the slide's layers (or at `position`), already attached to the document.
    std::shared_ptr<SVTextObject> addText(qsizetype slideIndex, const SVAttributedString &text,
                                          std::optional<qsizetype> position = std::nullopt)
    {
        auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        // The text is set before the insertion, so observers that install on joining find the
        // tokens at once, without the debounce.
        layer->setTextValues({text, std::nullopt});
        insertLayer(slideIndex, layer, position);
        // Lets TearDown close the layer, even if a test has taken it off its slide. Layers passed
        // straight to insertLayer are not listed here.
        layers.push_back(layer);
        return layer;
    }
    std::shared_ptr<SVTextObject> addText(qsizetype slideIndex, const QString &text,
                                          std::optional<qsizetype> position = std::nullopt)
    {
        return addText(slideIndex, texttest::title(text), position);
    }

    void insertLayer(qsizetype slideIndex, const std::shared_ptr<SVVisualObject> &layer,
                     std::optional<qsizetype> position = std::nullopt)
    {
        undoManager->disableUndoRegistration();
        const std::shared_ptr<SVSlideObject> target = slide(slideIndex);
        // Without a position the index equals the number of layers, which is one past the last.
        target->insertObjectInVisualObjects(layer, position.value_or(target->countOfVisualObjects()));
        undoManager->enableUndoRegistration();
    }

    // The characters that are drawn.
    static QString drawn(const SVTextObject &layer)
    {
        // A missing text reads as an empty string, so an expected empty result does not tell the
        // two apart.
        return layer.textForRendering().value_or(SVAttributedString()).string();
    }

    // Moves the scheduler's clock and lets the main queue run what that started.
    static void step(std::chrono::milliseconds interval)
    {
        platform::DebounceScheduler::shared().advance(interval);
        testsupport::drainMainQueue();
    }

    // Returns the first observer in the layer's order that is of the given type or derived from
    // it, or null. A family type thus gives the first of its members.
    template <class Observer> static std::shared_ptr<Observer> observer(const SVTextObject &layer)
    {
        for (const auto &candidate : layer.textTokenObservers()) {
            if (auto found = std::dynamic_pointer_cast<Observer>(candidate))
                return found;
        }
        return nullptr;
    }

    QString folder;
    std::shared_ptr<platform::UndoManager> undoManager;
    std::shared_ptr<SVDocument> document;
    std::shared_ptr<SVSlideshowController> controller;
    std::vector<std::shared_ptr<SVTextObject>> layers;
};

// A JPEG whose EXIF holds the given entries, written by hand so that any value (a zero denominator, a
// huge aperture) can be stored.
class ExifBuilder {
public:
    struct Rational {
        quint32 numerator;
        quint32 denominator;
    };

    // The closing zero byte is part of the value and of its count: `Ada` is stored as four bytes
    // with count 4.
    ExifBuilder &imageText(quint16 tag, const QByteArray &text) { return add(m_image, tag, 2, text + '\0'); }
    ExifBuilder &photoText(quint16 tag, const QByteArray &text) { return add(m_photo, tag, 2, text + '\0'); }
    ExifBuilder &photoRational(quint16 tag, Rational value)
    {
        QByteArray bytes;
        appendBig(bytes, value.numerator);
        appendBig(bytes, value.denominator);
        // The count is passed because one fraction takes eight bytes, and add would otherwise
        // count bytes.
        return add(m_photo, tag, 5, bytes, 1);
    }
    ExifBuilder &photoShorts(quint16 tag, const std::vector<quint16> &values)
    {
        QByteArray bytes;
        for (const quint16 value : values)
            appendBig(bytes, value);
        // Counts numbers, not bytes. Two of them fill the four bytes of an entry, and a third
        // moves them all behind the table.
        return add(m_photo, tag, 3, bytes, quint32(values.size()));
    }
    // IPTC datasets of record 2 in a Photoshop resource block.
    ExifBuilder &iptc(quint8 dataset, const QByteArray &text)
    {
        m_iptc.append(char(0x1c)).append(char(2)).append(char(dataset));
        // The length takes 16 bits, and values from 0x8000 on have another meaning in IPTC, so
        // texts must stay shorter.
        appendBig(m_iptc, quint16(text.size()));
        m_iptc.append(text);
        return *this;
    }

    QByteArray jpeg(const QSize &size = QSize(16, 16)) const
    {
        const QByteArray encoded = mediafixtures::jpegWithOrientation(size.width(), size.height(), 0);
        // Offsets in the TIFF data count from its own first byte, behind these six bytes.
        QByteArray segments = segment(0xe1, QByteArrayLiteral("Exif") + QByteArray(2, '\0') + tiff());
        if (!m_iptc.isEmpty()) {
            QByteArray resource = QByteArrayLiteral("Photoshop 3.0") + '\0' + QByteArrayLiteral("8BIM");
            appendBig(resource, quint16(0x0404));
            resource.append(QByteArray(2, '\0'));
            // The length leaves out the padding byte that an odd size gets below.
            appendBig(resource, quint32(m_iptc.size()));
            resource.append(m_iptc);
            if (m_iptc.size() % 2)
                resource.append('\0');
            segments += segment(0xed, resource);
        }
        // The first two bytes are the JPEG start marker, which must stay in front of all segments.
        return encoded.left(2) + segments + encoded.mid(2);
    }

private:
    struct Entry {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray data;
    };

    // High byte first, as the `MM` header announces. The argument's type picks the 16 or 32 bit
    // overload, so callers cast to set the width written.
    static void appendBig(QByteArray &bytes, quint16 value)
    {
        bytes.append(char(value >> 8)).append(char(value & 0xff));
    }
    static void appendBig(QByteArray &bytes, quint32 value)
    {
        appendBig(bytes, quint16(value >> 16));
        appendBig(bytes, quint16(value & 0xffff));
    }
    static QByteArray segment(quint8 marker, const QByteArray &payload)
    {
        QByteArray result;
        result.append(char(0xff)).append(char(marker));
        // The stored length includes its own two bytes, so a payload of 10 gives 12 and one above
        // 65533 does not fit.
        appendBig(result, quint16(payload.size() + 2));
        return result + payload;
    }
    ExifBuilder &add(std::vector<Entry> &ifd, quint16 tag, quint16 type, const QByteArray &data, quint32 count = 0)
    {
        // A count of 0 stands for one value per byte, as the texts need.
        ifd.push_back({tag, type, count ? count : quint32(data.size()), data});
        return *this;
    }

    // One IFD at `offset`; values longer than four bytes follow it. Entries must be in ascending tag order.
    static QByteArray ifdBytes(std::vector<Entry> entries, quint32 offset, std::optional<quint32> exifPointer)
    {
        // Holds no data: the offset is written from exifPointer in the loop below.
        if (exifPointer)
            entries.push_back({0x8769, 4, 1, QByteArray()});
        // Sorts a copy, so calls may come in any order and the builder's own lists stay unchanged.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
        QByteArray table;
        QByteArray values;
        // Entry count, 12 bytes per entry, then the next-IFD offset. Two entries at offset 8 give
        // 8 + 2 + 24 + 4 = 38.
        const quint32 valuesStart = offset + 2 + quint32(entries.size()) * 12 + 4;
        appendBig(table, quint16(entries.size()));
        for (const Entry &entry : entries) {
            appendBig(table, entry.tag);
            appendBig(table, entry.type);
            appendBig(table, entry.count);
            if (entry.tag == 0x8769) {
                appendBig(table, *exifPointer);
            } else if (entry.data.size() <= 4) {
                // Short values stand at the left of the field: the number 100 becomes 00 64 00 00.
                table.append(entry.data).append(QByteArray(4 - entry.data.size(), '\0'));
            } else {
                // Taken before the value is appended, so it points at the value's first byte.
                // Padding odd lengths keeps later offsets even.
                appendBig(table, quint32(valuesStart + values.size()));
                values.append(entry.data);
                if (values.size() % 2)
                    values.append('\0');
            }
        }
        // A zero offset ends the chain of IFDs.
        appendBig(table, quint32(0));
        return table + values;
    }

    QByteArray tiff() const
    {
        QByteArray header = QByteArrayLiteral("MM");
        appendBig(header, quint16(42));
        appendBig(header, quint32(8));
        // The photo IFD goes after IFD0, whose size is known before its pointer is written.
        const QByteArray probe = ifdBytes(m_image, 8, m_photo.empty() ? std::nullopt : std::optional<quint32>(0));
        // Without photo entries the probe holds no pointer and is already the final IFD0.
        if (m_photo.empty())
            return header + probe;
        // The pointer's value does not change the size, so the probe made with 0 is as long as the
        // real one. With no image entries it takes 2 + 12 + 4 = 18 bytes, and the photo IFD starts
        // at 26.
        const quint32 photoOffset = 8 + quint32(probe.size());
        return header + ifdBytes(m_image, 8, photoOffset) + ifdBytes(m_photo, photoOffset, std::nullopt);
    }

    std::vector<Entry> m_image;
    std::vector<Entry> m_photo;
    QByteArray m_iptc;
};

} // namespace tokentest
