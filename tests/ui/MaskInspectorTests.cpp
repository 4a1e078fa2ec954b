/*
 * Drives the mask section of the options panel over image layers and checks what reaches the
 * masks, the undo stack, the stage's mask editing and the error messages. MaskPanel builds the
 * show, selects its layers and hosts the inspector under an options context whose window actions
 * write into two lists. Tests put start values in without undo, act through a control or a member
 * of the inspector, and read the layers back. Because the undo stack starts empty, one undo after
 * which canUndo is false shows that an edit was a single step.
 */
#include "UiFixtures.h"

#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacEffectMaskButton.h"
#include "optionsviews/SVMacEffectMaskInspector.h"
#include "optionsviews/SVOptionsContext.h"

#include "controls/SVNumericTextField.h"

#include "controllers/SVImageObjectsController.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "pasteboard/SVModelPasteboard.h"
#include "slideshow/SVSettings.h"
#include "theme/SVMacActionPopup.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using authoringfixtures::Show;

// The mask section over the image layers of one slide, all selected and expanded, in a panel with the
// options context of a document window that records the stage's mask editing and the errors it shows.
struct MaskPanel : Show {
    QWidget panel;
    SVMacEffectMaskInspector *view = nullptr;
    bool expanded = true;
    // One entry for each call, in order, so a comparison with a list of a single true checks the
    // value and also that the stage was told once.
    std::vector<bool> editing;
    QStringList errors;

    // The stage size is set before the inspector exists, since the region tests calculate with
    // 1920 by 1080. The layers are selected before that too, so the inspector starts with them.
    explicit MaskPanel(int layers = 2)
    {
        build({layers});
        undo().makeChangesWithoutUndoRegistration([&] {
            document->settings()->setWidth(1920);
            document->settings()->setHeight(1080);
        });
        controller->select({}, layers_(), {}, false);
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->authoringController = controller;
        context->imageObjectsController = controller->imageObjectsController();
        context->slideObjectsController = controller->slideObjectsController();
        context->windowActions.setEditingMask = [this](bool on) { editing.push_back(on); };
        context->windowActions.presentError = [this](const QString &message, const QString &detail) {
            errors << message + QStringLiteral(": ") + detail;
        };
        // The inspector is given only a selection getter and a binding, so the options context
        // goes onto the panel that becomes its parent, before the inspector is made.
        SVOptionsContext::install(&panel, context);
        // This pasteboard is shared by the whole process; resetting it keeps what one test left
        // there from reaching the next.
        SVModelPasteboard::shared().setStorage({});
        view = new SVMacEffectMaskInspector(
            [this] { return std::shared_ptr<HVSelectionController>(controller->imageObjectsController()); },
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        // Adding the inspector to the layout makes the panel its parent, so the panel deletes it
        // and view is a plain pointer that must not be deleted here.
        layout->addWidget(view);
        panel.resize(320, 420);
        // isVisible is true only when the parents are shown too, so the row checks below need the
        // panel on screen.
        panel.show();
        testsupport::drainMainQueue();
        // Comes last, after the queue has run, so that nothing from building the show or the
        // inspector remains as a step.
        undo().removeAllActions();
    }
    // The open panel's runner is set for the whole process, and one test's runner refers to a
    // local variable. Clearing it here keeps it from being called after the test has ended.
    ~MaskPanel() { platform::HVOpenPanel::setRunner({}); }

    // Read afresh from the slide on each call, in slide order, so an index means the same layer in
    // set, ints, flags and mask.
    std::vector<std::shared_ptr<SVVisualObject>> layers_() const
    {
        std::vector<std::shared_ptr<SVVisualObject>> all;
        for (qsizetype i = 0; i < slide(0)->countOfVisualObjects(); ++i)
            all.push_back(slide(0)->objectInVisualObjectsAtIndex(i));
        return all;
    }
    std::shared_ptr<SVMaskEffectObject> mask(int layer) const { return layers_()[std::size_t(layer)]->effectMask(); }
    // Values set on each layer without undo, as a read document has them.
    void set(const QString &keyPath, const std::vector<QVariant> &values)
    {
        // Gives each layer the value at its own position, and repeats the last value when the list
        // is shorter: 300 alone goes to both layers, 500 and 700 go to one each. The list needs at
        // least one value, since size() - 1 wraps around when it is empty.
        undo().makeChangesWithoutUndoRegistration([&] {
            const auto all = layers_();
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i]->setValue(values[std::min(i, values.size() - 1)], keyPath);
        });
        // The inspector is told to read the layers again, so that the controls a test uses next
        // stand on these values.
        view->refresh();
    }
    std::vector<qint64> ints(const QString &keyPath) const
    {
        std::vector<qint64> all;
        for (const auto &layer : layers_())
            all.push_back(layer->value(keyPath).toLongLong());
        return all;
    }
    std::vector<bool> flags(const QString &keyPath) const
    {
        std::vector<bool> all;
        for (const auto &layer : layers_())
            all.push_back(layer->value(keyPath).toBool());
        return all;
    }
    template <class Widget> Widget *control(const char *name) const
    {
        return platform::childOfType<Widget>(*view, QString::fromLatin1(name));
    }
    // Finds a value row by its label. Callers use the result at once, so a label that is not there
    // is recorded as a failure, with its name, before null is returned.
    HVMultiValueDoubleInspectorView *row(const QString &label) const
    {
        for (HVMultiValueDoubleInspectorView *row : view->valueRows()) {
            if (row->label() == label)
                return row;
        }
        ADD_FAILURE() << "no row " << label.toStdString();
        return nullptr;
    }
    // Answers the open panel with the file, or cancels it without one.
    void answerPanel(const std::optional<QString> &path)
    {
        // The runner outlives this call, so it holds its own copy of the path. An empty optional
        // stands for a cancelled panel, which differs from a list without files.
        platform::HVOpenPanel::setRunner(
            [path](QWidget *, const platform::HVOpenPanel::Options &) -> std::optional<QList<QUrl>> {
                if (!path)
                    return std::nullopt;
                return QList<QUrl>{QUrl::fromLocalFile(*path)};
            });
    }
};

std::shared_ptr<SVMediaFileRef> fileAt(const QString &path)
{
    // Only the original URL is filled in; nothing is opened, and the file need not exist.
    SVMediaFileRef::Values values;
    values.originalURL = QUrl::fromLocalFile(path);
    return std::make_shared<SVMediaFileRef>(values);
}

// These paths start at the layer, not at its mask, because set, ints and flags read and write
// through the layer. That is also how background removal, a separate effect, is reached with the
// same helpers.
const QString type = QStringLiteral("effectMask.maskType");
const QString width = QStringLiteral("effectMask.width");
const QString height = QStringLiteral("effectMask.height");
const QString enabled = QStringLiteral("effectMask.enabled");
const QString removal = QStringLiteral("effectBackgroundRemoval.enabled");

TEST(MaskInspector, EachRegionButtonMasksThatRegionOfTheStageOnEverySelectedLayerAsOneStep)
{
    // On the 1920 by 1080 stage, y upwards from the centre.
    struct Case {
        // The member and the button's position that must mask the same region, followed by the
        // expected size in pixels and the offset of the region's centre.
        void (SVMacEffectMaskInspector::*apply)();
        int button;
        qint64 width, height;
        double x, y;
    };
    // A half is 1920 / 2 = 960 wide, so the centre of the left one lies 960 / 2 = 480 left of the
    // stage's centre. A half in height is 540, with its centre 270 up or down. The quarters
    // combine the two.
    const Case cases[] = {
        {&SVMacEffectMaskInspector::maskToLeft, 0, 960, 1080, -480, 0},
        {&SVMacEffectMaskInspector::maskToRight, 1, 960, 1080, 480, 0},
        {&SVMacEffectMaskInspector::maskToTop, 2, 1920, 540, 0, 270},
        {&SVMacEffectMaskInspector::maskToBottom, 3, 1920, 540, 0, -270},
        {&SVMacEffectMaskInspector::maskToTopLeft, 4, 960, 540, -480, 270},
        {&SVMacEffectMaskInspector::maskToTopRight, 5, 960, 540, 480, 270},
        {&SVMacEffectMaskInspector::maskToBottomLeft, 6, 960, 540, -480, -270},
        {&SVMacEffectMaskInspector::maskToBottomRight, 7, 960, 540, 480, -270},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        MaskPanel panel;
        // Starts from another shape and a width of 300, so the button has something to change and
        // the undo below something to restore.
        panel.set(type, {QVariant(qint64(2))});
        panel.set(width, {QVariant(qint64(300))});
        const auto buttons = panel.view->findChildren<QAbstractButton *>(QStringLiteral("SVMacEffectMaskButton"));
        // Stops the test here if the number is off, because the buttons are then picked by
        // position.
        ASSERT_EQ(buttons.size(), 8);
        // The button pictures the region its member masks.
        buttons[c.button]->click();
        for (int layer = 0; layer < 2; ++layer) {
            const auto mask = panel.mask(layer);
            EXPECT_TRUE(mask->enabled());
            EXPECT_EQ(mask->maskType(), SVMaskType::rect);
            EXPECT_EQ(mask->width(), c.width);
            EXPECT_EQ(mask->height(), c.height);
            // The offset is expected in each transform the mask holds, with no zoom or rotation.
            for (const auto &transform : mask->transforms()) {
                EXPECT_NEAR(transform->values().x, c.x, 1e-6);
                EXPECT_NEAR(transform->values().y, c.y, 1e-6);
                EXPECT_DOUBLE_EQ(transform->values().zoom, 1.0);
                EXPECT_DOUBLE_EQ(transform->values().rotation, 0.0);
            }
        }
        EXPECT_EQ(panel.editing, std::vector<bool>{true});
        EXPECT_EQ(panel.undo().undoActionName(), QStringLiteral("Mask"));
        panel.undo().undo();
        EXPECT_EQ(panel.ints(width), (std::vector<qint64>{300, 300}));
        EXPECT_EQ(panel.ints(type), (std::vector<qint64>{2, 2}));
        EXPECT_FALSE(panel.undo().canUndo()) << "one step for every layer";

        // The member does what its button does.
        MaskPanel members;
        (members.view->*c.apply)();
        // The members panel has its own show, so these sizes come from the member alone and not
        // from the click above.
        EXPECT_EQ(members.ints(width), (std::vector<qint64>{c.width, c.width}));
        EXPECT_EQ(members.ints(height), (std::vector<qint64>{c.height, c.height}));
    }
}

TEST(MaskInspector, ARegionButtonWithNothingSelectedLeavesNoStepAndKeepsTheLastStepsName)
{
    MaskPanel panel;
    // Leaves one named step on the stack. With nothing selected, the button must neither add a
    // step nor put its own name on this one, and either would show in the undo name.
    panel.step([&] { panel.mask(0)->setFeather(3.0); }, QStringLiteral("Earlier"));
    panel.controller->select({}, {}, {}, false);
    panel.view->refresh();
    panel.view->maskToTopLeft();
    EXPECT_EQ(panel.undo().undoActionName(), QStringLiteral("Earlier"));
}

TEST(MaskInspector, SizesFromTheRowsAreCutToWholePixels)
{
    struct Case {
        std::vector<double> written;
        std::vector<qint64> stored;
    };
    // Fractions are cut, not rounded: 120.8 gives 120, where rounding would give 121. 0.99 is cut
    // to 0 and then raised to 1. A single written value goes to both layers, while two values go
    // to one layer each.
    const Case cases[] = {
        {{120.9}, {120, 120}},
        // The model keeps a mask at least one pixel wide.
        {{0.99}, {1, 1}},
        {{4069.0}, {4069, 4069}},
        {{120.2, 120.8}, {120, 120}},
    };
    for (const Case &c : cases) {
        MaskPanel panel;
        panel.view->setWidthValues(c.written);
        panel.view->setHeightValues(c.written);
        EXPECT_EQ(panel.ints(width), c.stored) << c.written.front();
        EXPECT_EQ(panel.ints(height), c.stored) << c.written.front();
    }
    // Typed into the row, as a user does: the mask switches on with it, in the section's one step.
    MaskPanel panel;
    // The calls above go straight to the inspector's setters. Typing goes through the row's field,
    // and there the mask is expected to switch on in the same step.
    uitests::typeIn(panel.row(QStringLiteral("Width"))->field(), QStringLiteral("120.9"));
    EXPECT_EQ(panel.ints(width), (std::vector<qint64>{120, 120}));
    EXPECT_EQ(panel.flags(enabled), (std::vector<bool>{true, true}));
    EXPECT_EQ(panel.undo().undoActionName(), QStringLiteral("Mask"));
    EXPECT_EQ(panel.editing, std::vector<bool>{true});
    panel.undo().undo();
    EXPECT_EQ(panel.flags(enabled), (std::vector<bool>{false, false}));
    EXPECT_FALSE(panel.undo().canUndo());
}

TEST(MaskInspector, TheShapeShowsNoneAsARectangleAndTheRowsFollowTheShapes)
{
    struct Case {
        // One layer is built for each entry, so the length of this list is also the size of the
        // selection.
        std::vector<QVariant> types;
        std::vector<qint64> shown;
        bool fileRow;
    };
    // Shapes are listed once each, in the order the layers bring them, with 0 shown as 1: 0, 1, 2
    // becomes 1, 2. The file row replaces the value rows only when every layer has shape 3; with 3
    // and 1 together the value rows stay.
    const Case cases[] = {
        {{qint64(0), qint64(1), qint64(2)}, {1, 2}, false},
        {{qint64(0), qint64(1)}, {1}, false},
        {{qint64(3), qint64(1)}, {3, 1}, false},
        {{qint64(3)}, {3}, true},
    };
    for (const Case &c : cases) {
        MaskPanel panel(int(c.types.size()));
        panel.set(type, c.types);
        EXPECT_EQ(panel.view->typeValues(), c.shown);
        EXPECT_EQ(panel.control<QWidget>("SVMacEffectMaskInspector.file")->isVisible(), c.fileRow);
        EXPECT_EQ(panel.row(QStringLiteral("Width"))->isVisible(), !c.fileRow);
        EXPECT_EQ(panel.row(QStringLiteral("Opacity"))->isVisible(), !c.fileRow);
    }
}

TEST(MaskInspector, TheImageShapeIsOfferedUnlessEveryLayerRemovesItsBackground)
{
    struct Case {
        std::vector<QVariant> removing;
        bool offered;
    };
    // A list of one value goes to both layers. True alone means that both remove their background
    // and the image shape is withheld, while true and false together still offer it.
    for (const Case &c : {Case{{true}, false}, Case{{true, false}, true}, Case{{false}, true}}) {
        MaskPanel panel;
        panel.set(removal, c.removing);
        EXPECT_EQ(panel.view->isImageEnabled(), c.offered);
        const auto items = panel.view->maskTypeMenuItems();
        ASSERT_EQ(items.size(), 3U);
        EXPECT_EQ(items[2].value, 3);
        // isEnabled is an optional function on the item: an item without one counts as enabled, so
        // it must be tested before it is called.
        EXPECT_EQ(!items[2].isEnabled || items[2].isEnabled(), c.offered);
        EXPECT_TRUE(!items[0].isEnabled || items[0].isEnabled());
        // As a user meets it in the pop-up.
        EXPECT_EQ(
            uitests::chooseFromMenu(
                panel.control<HVMultiValueIntInspectorView>("SVMacEffectMaskInspector.type")->button(), items[2].title),
            c.offered);
    }
}

TEST(MaskInspector, AnEditOfImageMasksSwitchesBackgroundRemovalOffAndOtherwiseLeavesIt)
{
    struct Case {
        std::vector<QVariant> types;
        bool removalAfter;
    };
    // Removal goes off only when every selected mask has the image shape. With 3 and 2 together it
    // stays on for both layers, including the one that has the image shape.
    for (const Case &c : {Case{{qint64(3)}, false}, Case{{qint64(1)}, true}, Case{{qint64(3), qint64(2)}, true}}) {
        MaskPanel panel;
        panel.set(type, c.types);
        // The masks are on beforehand, so background removal is the flag that may change; the
        // masks themselves must stay on.
        panel.set(enabled, {QVariant(true)});
        panel.set(removal, {QVariant(true)});
        panel.view->autoEnable();
        EXPECT_EQ(panel.flags(removal), std::vector<bool>(2, c.removalAfter));
        EXPECT_EQ(panel.flags(enabled), std::vector<bool>(2, true));
        EXPECT_EQ(panel.editing, std::vector<bool>{true});
    }
}

TEST(MaskInspector, TheSwitchGivesMasksWithoutASizeTheWholeLayerAndTheStageFollowsIt)
{
    MaskPanel panel;
    // The first layer's mask never had a size (as an older document may hold it); the second's has one.
    const auto sizeless = [&] {
        // Width and height are written as part of the whole set of values, since a size that comes
        // from the rows ends up as at least 1. The feather of 5 is there so that its later reset
        // to 0 can be seen.
        panel.undo().makeChangesWithoutUndoRegistration([&] {
            auto values = panel.mask(0)->values();
            values.width = 0;
            values.height = 0;
            values.feather = 5;
            panel.mask(0)->setValues(values);
            panel.mask(1)->setWidth(200);
            panel.mask(1)->setHeight(100);
            panel.mask(1)->setFeather(7);
        });
        panel.view->refresh();
    };
    sizeless();
    panel.view->enableToggle()->checkBox()->click();
    EXPECT_EQ(panel.flags(enabled), (std::vector<bool>{true, true}));
    // Only a size above zero is asked for here, while the mask that already had one must keep
    // exactly 200 by 100.
    EXPECT_GT(panel.mask(0)->width(), 0);
    EXPECT_GT(panel.mask(0)->height(), 0);
    EXPECT_EQ(panel.mask(1)->width(), 200);
    EXPECT_EQ(panel.mask(1)->height(), 100);
    EXPECT_TRUE(panel.editing.empty()) << "the stage follows once the click has landed";
    // Runs the posted call to the stage; until then the list of editing calls has to be empty.
    testsupport::drainMainQueue();
    EXPECT_EQ(panel.editing, std::vector<bool>{true});
    EXPECT_EQ(panel.undo().undoActionName(), QStringLiteral("Mask"));
    panel.undo().undo();
    EXPECT_EQ(panel.flags(enabled), (std::vector<bool>{false, false}));
    EXPECT_EQ(panel.mask(0)->width(), 0);
    EXPECT_FALSE(panel.undo().canUndo()) << "the switch and the sizes are one step";

    // Switched off, a mask without a size still gets the whole layer, off, and the stage leaves mask
    // editing.
    panel.set(enabled, {QVariant(true)});
    // The sizes are put back after the masks are switched on, so the click below again meets one
    // mask without a size and one with 200 by 100.
    sizeless();
    panel.view->enableToggle()->checkBox()->click();
    testsupport::drainMainQueue();
    EXPECT_EQ(panel.flags(enabled), (std::vector<bool>{false, false}));
    EXPECT_GT(panel.mask(0)->width(), 0);
    EXPECT_GT(panel.mask(0)->height(), 0);
    EXPECT_DOUBLE_EQ(panel.mask(0)->feather(), 0.0) << "a rectangle over the whole layer";
    EXPECT_DOUBLE_EQ(panel.mask(1)->feather(), 7.0) << "a mask with a size keeps it all";
    EXPECT_EQ(panel.mask(1)->width(), 200);
    // The list still holds the true from the first half, so only its last entry tells what
    // switching off did.
    EXPECT_EQ(panel.editing.back(), false);
}

TEST(MaskInspector, ResetGivesTheDefaultsAndKeepsTheImageFile)
{
    MaskPanel panel;
    const auto reference = fileAt(QStringLiteral("/tmp/mask.png"));
    // Each value set here except the file differs from the default checked below, so a reset that
    // missed one of them would show.
    panel.undo().makeChangesWithoutUndoRegistration([&] {
        for (int layer = 0; layer < 2; ++layer) {
            panel.mask(layer)->setEnabled(true);
            panel.mask(layer)->setMaskType(2);
            panel.mask(layer)->setWidth(333);
            panel.mask(layer)->setFeather(12);
            panel.mask(layer)->setOpacity(0.5);
            panel.mask(layer)->setFileRef(reference);
        }
    });
    panel.view->refresh();
    ASSERT_TRUE(uitests::chooseFromMenu(panel.view->actionPopup(), QStringLiteral("Reset")));
    testsupport::drainMainQueue();
    for (int layer = 0; layer < 2; ++layer) {
        const auto mask = panel.mask(layer);
        EXPECT_FALSE(mask->enabled());
        EXPECT_EQ(mask->maskType(), SVMaskType::rect);
        // The default mask is a square of 1080, not the 1920 by 1080 of the stage.
        EXPECT_EQ(mask->width(), 1080);
        EXPECT_EQ(mask->height(), 1080);
        EXPECT_DOUBLE_EQ(mask->feather(), 0.0);
        EXPECT_DOUBLE_EQ(mask->opacity(), 1.0);
        // Compares pointers: the mask must keep the very same reference, not an equal one made
        // anew.
        EXPECT_EQ(mask->fileRef(), reference);
    }
    EXPECT_EQ(panel.undo().undoActionName(), QStringLiteral("Mask"));
}

// The files a user may choose as a mask image, made small in a folder of their own.
struct ImageFiles {
    // The folder and its files are deleted together with this object, so it has to live as long as
    // a panel may still read from it.
    QTemporaryDir folder;

    QString path(const QString &name) const { return folder.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        // The file is closed when it goes out of scope, which happens before the caller gets the
        // path, so the bytes are written by the time anyone reads them.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    static QByteArray encoded(const QSize &size, const char *format)
    {
        QImage image(size, QImage::Format_RGB32);
        // Varied pixels keep the picture from compressing to almost nothing. The truncated cases
        // cut the encoded bytes short, and the cut has to remove picture data.
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    // A PNG whose header claims the size, with nothing after it.
    static QByteArray pngHeader(quint32 width, quint32 height)
    {
        // The CRC-32 that PNG uses, calculated bit by bit. Each byte is taken as unsigned first,
        // because char may be signed and a negative value would set the upper bits.
        const auto crc = [](const QByteArray &data) {
            quint32 c = 0xFFFFFFFFU;
            for (const char byte : data) {
                c ^= quint8(byte);
                for (int k = 0; k < 8; ++k)
                    c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            return c ^ 0xFFFFFFFFU;
        };
        // PNG stores its numbers with the highest byte first, whatever the order of the machine.
        const auto big = [](quint32 value) {
            const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
            return QByteArray(bytes, 4);
        };
        // The length 5 is given because the text contains zero bytes, and without it the array
        // would end at the first one. The chunk starts with its type, since the checksum covers
        // type and data together.
        QByteArray chunk = QByteArrayLiteral("IHDR") + big(width) + big(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
        // The length field counts the data alone: 4 bytes of width, 4 of height and 5 more make
        // 13, without the type. The checksum is correct, so the file is not turned down for a
        // damaged header before its size is looked at.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + big(13) + chunk + big(crc(chunk));
    }
};

TEST(MaskInspector, AChosenImageGivesEveryMaskItsFileAndSizeAndOnlyThenSwitchesBackgroundRemovalOff)
{
    ImageFiles files;
    // Encoded once and used twice, whole and cut to two thirds.
    const QByteArray jpeg = ImageFiles::encoded(QSize(64, 48), "JPG");
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<QSize> size; // none: refused with a message, nothing changed
    };
    // The endings are those of pictures throughout, so a refusal has to come from the content. The
    // enormous header claims 100000 by 100000, which is ten thousand million pixels, and must be
    // turned down without making room for them. The zero header claims a picture without any.
    const Case cases[] = {
        {"picture.png", ImageFiles::encoded(QSize(40, 30), "PNG"), QSize(40, 30)},
        {"picture.jpg", jpeg, QSize(64, 48)},
        {"notes.png", QByteArrayLiteral("These are my notes, not a picture.\n"), std::nullopt},
        {"empty.png", QByteArray(), std::nullopt},
        {"truncated.jpg", jpeg.left(jpeg.size() * 2 / 3), std::nullopt},
        {"truncated.png", ImageFiles::encoded(QSize(40, 30), "PNG").left(120), std::nullopt},
        {"enormous.png", ImageFiles::pngHeader(100000, 100000), std::nullopt},
        {"zero.png", ImageFiles::pngHeader(0, 0), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.write(QString::fromLatin1(c.name), c.bytes);
        MaskPanel panel;
        panel.set(type, {QVariant(qint64(3))});
        // Two different widths, so that undo must give each layer its own back; one value restored
        // to both would fail.
        panel.set(width, {QVariant(qint64(500)), QVariant(qint64(700))});
        panel.set(QStringLiteral("effectMask.feather"), {QVariant(9.0)});
        panel.set(removal, {QVariant(true)});
        EXPECT_EQ(panel.control<QLabel>("SVMacEffectMaskInspector.filename")->toolTip(), QStringLiteral("Multiple"));

        // Has to be in place before the click, because the button asks the open panel at once.
        panel.answerPanel(path);
        panel.control<QPushButton>("SVMacEffectMaskInspector.choose")->click();
        if (c.size) {
            EXPECT_TRUE(panel.errors.isEmpty()) << panel.errors.join(u'\n').toStdString();
            ASSERT_TRUE(panel.mask(0)->fileRef());
            // Both masks must hold the same reference object, not one each for the same path.
            EXPECT_EQ(panel.mask(0)->fileRef(), panel.mask(1)->fileRef());
            EXPECT_EQ(panel.ints(width), std::vector<qint64>(2, c.size->width()));
            EXPECT_EQ(panel.ints(height), std::vector<qint64>(2, c.size->height()));
            EXPECT_DOUBLE_EQ(panel.mask(1)->feather(), 0.0);
            EXPECT_EQ(panel.flags(removal), std::vector<bool>(2, false));
            // The parentheses matter: this is two elements of value 3, while braces would make a
            // list of 2 and 3.
            EXPECT_EQ(panel.ints(type), std::vector<qint64>(2, 3)) << "the shape stays";
            EXPECT_EQ(panel.undo().undoActionName(), QStringLiteral("Mask Image File"));
            panel.undo().undo();
            // Undo has to take back the file, the sizes and background removal together, leaving
            // nothing more to undo.
            EXPECT_FALSE(panel.mask(0)->fileRef());
            EXPECT_EQ(panel.ints(width), (std::vector<qint64>{500, 700}));
            EXPECT_EQ(panel.flags(removal), std::vector<bool>(2, true));
            EXPECT_FALSE(panel.undo().canUndo());
        } else {
            // Exactly one message is expected for the choice, not one for each layer, and it must
            // contain the file's name.
            ASSERT_EQ(panel.errors.size(), 1);
            EXPECT_TRUE(panel.errors.front().contains(QString::fromLatin1(c.name)))
                << panel.errors.front().toStdString();
            EXPECT_FALSE(panel.mask(0)->fileRef());
            EXPECT_EQ(panel.ints(width), (std::vector<qint64>{500, 700}));
            EXPECT_DOUBLE_EQ(panel.mask(1)->feather(), 9.0);
            EXPECT_EQ(panel.flags(removal), std::vector<bool>(2, true));
            // The start values were set without undo, so an empty stack here means that the
            // refused file left no step at all.
            EXPECT_FALSE(panel.undo().canUndo());
        }
    }
}

TEST(MaskInspector, TheOpenPanelOffersTheImportsPicturesAndCancellingChangesNothing)
{
    MaskPanel panel;
    panel.set(type, {QVariant(qint64(3))});
    panel.set(removal, {QVariant(true)});
    platform::HVOpenPanel::Options asked;
    platform::HVOpenPanel::setRunner(
        [&asked](QWidget *, const platform::HVOpenPanel::Options &options) -> std::optional<QList<QUrl>> {
            // Keeps the options for the checks below and then answers as a cancelled panel, so one
            // call covers both what is offered and what cancelling does.
            asked = options;
            return std::nullopt;
        });
    panel.view->chooseImage();
    EXPECT_TRUE(asked.allowedNameFilters.contains(QStringLiteral("*.png")));
    EXPECT_TRUE(asked.allowedNameFilters.contains(QStringLiteral("*.jpg")));
    EXPECT_FALSE(asked.allowedNameFilters.contains(QStringLiteral("*.mov")));
    EXPECT_FALSE(asked.canChooseDirectories);
    EXPECT_FALSE(asked.allowsMultipleSelection);
    // Removal is still on although the image chooser was opened: it goes off with an accepted
    // file, not with the request for one.
    EXPECT_EQ(panel.flags(removal), std::vector<bool>(2, true));
    EXPECT_FALSE(panel.undo().canUndo());
    EXPECT_TRUE(panel.errors.isEmpty());
}

TEST(MaskInspector, TheFileRowNamesTheOneMasksImageOrNone)
{
    MaskPanel one(1);
    one.set(type, {QVariant(qint64(3))});
    EXPECT_EQ(one.view->maskImageFilename(), QStringLiteral("None"));
    one.undo().makeChangesWithoutUndoRegistration(
        [&] { one.mask(0)->setFileRef(fileAt(QStringLiteral("/x/face.png"))); });
    // No refresh is called after the file is set, so the name has to follow the mask by itself.
    // Only the last part of the path is shown.
    EXPECT_EQ(one.view->maskImageFilename(), QStringLiteral("face.png"));
    one.controller->select({}, {}, {}, false);
    EXPECT_EQ(one.view->maskImageFilename(), QStringLiteral("None"));
}

} // namespace
