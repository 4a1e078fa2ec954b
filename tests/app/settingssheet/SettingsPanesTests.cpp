// The panes of the slideshow settings sheet and their host: each control against the stored value of the
// settings object it is given, the model's traits behind the fields, bad input showing the stored value
// again, the tabs and the sheet's keys.

#include "settingssheet/SVMacSettingsView.h"
#include "settingssheet/SVMacSettingsViewAdvanced.h"
#include "settingssheet/SVMacSettingsViewGeneral.h"
#include "settingssheet/SVMacSettingsViewInfo.h"

#include "chooser/SVMacStageSizeView.h"
#include "chooser/SVStageSize.h"
#include "toolbar/SVMacToolbarRectButton.h"

#include "AuthoringFixtures.h"
#include "support/TestSupport.h"

#include "controls/SVNumericTextField.h"
#include "controls/SVSheetButtons.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMultiValueColorPickerView.h"

#include "document/SVMediaFileRef.h"
#include "model/SVColor.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The pane under test and the test share this one object, so a test can read back directly what a
// control has written.
std::shared_ptr<SVSettings> freshSettings()
{
    return SVModelObject::make<SVSettings>(nullptr, nullptr);
}

// Types the text into the widget as the keyboard would, one character at a time.
void type(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        // The key code is 0 and only the text is filled in, since text fields insert an event's
        // text. sendEvent delivers before it returns, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
    }
}

// The event carries no text, so a letter key sent this way reaches the key handlers but inserts
// nothing into a field.
void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Only the event is sent and the real focus does not move, so this also ends the editing in a pane
// that was never shown.
void leave(QWidget *widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &out);
}

// Shows the widget as the active window, so that its fields take the keyboard.
void activate(QWidget &widget)
{
    widget.show();
    widget.activateWindow();
    // Lets the pending show and activation events run before a caller sets the focus.
    QApplication::processEvents();
}

// A click of the left button in the middle of the widget.
void click(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The button state is NoButton here because the left button is no longer held once it is
    // released, while the press reports it as held.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

double opacityOf(const QWidget *widget)
{
    // The cast gives null both for a widget without an effect and for one with another kind of
    // effect; either counts as fully opaque.
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Expected texts go through the panes' own lookup, so the tests compare keys and don't depend on
// the wording or the language.
QString text(const char *key)
{
    return SVMacSettingsPane::text(QString::fromLatin1(key));
}

// ---- General ----

TEST(SettingsGeneralPane, TheFormatDescriptionFollowsThePresetTheSizeMatches)
{
    // The exact size decides, not the proportions: 2160 by 3840 and 1080 by 1920 are both 9:16 but
    // have different descriptions. A null key stands for a size that matches no preset and shows
    // an empty description.
    const struct {
        qint64 width;
        qint64 height;
        const char *key;
    } cases[] = {
        {3840, 2160, "Format.description.16:9"},
        {3240, 2160, "Format.description.3:2"},
        {2880, 2160, "Format.description.4:3"},
        {2160, 3840, "Format.description.vertical"},
        {1080, 1080, "Format.description.instagram"},
        {1080, 1920, "Format.description.instagram"},
        {1234, 567, nullptr},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.width);
        const auto settings = freshSettings();
        settings->setWidth(example.width);
        settings->setHeight(example.height);
        SVMacSettingsViewGeneral pane(settings);
        const QString expected = example.key ? text(example.key) : QString();
        EXPECT_EQ(pane.formatDescription(), expected);
        EXPECT_EQ(pane.formatDescriptionLabel()->text(), expected);
    }
    for (int index = 0; index < int(SVStageSize::allPresets().size()); ++index) {
        const SVStageSizePreset &preset = SVStageSize::allPresets()[std::size_t(index)];
        // Keeps the keys in step with the preset list: a preset added without a description key
        // fails here, and the custom entry has to be the one without a key.
        EXPECT_EQ(SVMacSettingsViewGeneral::formatDescriptionKey(index).isEmpty(), preset.isCustom) << index;
    }
}

TEST(SettingsGeneralPane, TheCustomEntryKeepsTheSizeAndAPresetAfterItWritesItsOwn)
{
    const auto settings = freshSettings();
    settings->setWidth(3840);
    settings->setHeight(2160);
    SVMacSettingsViewGeneral pane(settings);
    // Choosing the custom entry is a state of the pane and writes nothing. 3840 by 2160 still
    // matches the 16:9 preset, so the size alone could not tell that custom was chosen.
    pane.stageSizeView()->choose(SVStageSize::customIndex());
    EXPECT_TRUE(pane.isCustom());
    EXPECT_EQ(pane.formatDescription(), text("Format.description.custom")) << "even at a preset's size";
    EXPECT_EQ(settings->width(), 3840);
    EXPECT_EQ(settings->height(), 2160);

    // Index 3 has to be the vertical preset, 2160 by 3840; reordering the presets breaks the
    // expectations below.
    pane.stageSizeView()->choose(3);
    EXPECT_FALSE(pane.isCustom());
    EXPECT_EQ(settings->width(), 2160);
    EXPECT_EQ(settings->height(), 3840);
    EXPECT_EQ(pane.formatDescription(), text("Format.description.vertical"));

    SVMacSettingsViewGeneral again(settings);
    EXPECT_FALSE(again.isCustom()) << "a new showing forgets the custom choice";
}

// The sides' range is the model's: at least one pixel, at most the largest texture side. Typed text that is
// no number, is out of that range or is left empty shows the stored side again once the field is left.
TEST(SettingsGeneralPane, CustomSidesOutsideTheTraitsShowTheStoredSideAgain)
{
    const platform::PropertyTraits *traits = SVSettings::staticPropertyTable().traits(u"width");
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(traits->minimum, 1.0);
    EXPECT_EQ(traits->maximum, double(SVSettings::maximumStageSide));
    EXPECT_EQ(traits->unit, QStringLiteral("px"));
    ASSERT_NE(SVSettings::staticPropertyTable().traits(u"height"), nullptr);
    EXPECT_EQ(SVSettings::staticPropertyTable().traits(u"height")->maximum, double(SVSettings::maximumStageSide));

    const auto settings = freshSettings();
    settings->setWidth(1000);
    settings->setHeight(800);
    SVMacSettingsViewGeneral pane(settings);
    pane.stageSizeView()->choose(SVStageSize::customIndex());
    QLineEdit *width = pane.stageSizeView()->widthField();
    // "0" is a number but lies below the minimum of 1, "abc" and "-" are no numbers, and the null
    // string types nothing, so the field is left empty. Each round starts from 1000 because
    // leaving the field has put it back.
    for (const QString &typed : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        width->selectAll();
        width->del();
        type(width, typed);
        leave(width);
        EXPECT_EQ(settings->width(), 1000);
        EXPECT_EQ(width->text(), QStringLiteral("1000"));
    }
    // Past the largest side: each digit that keeps the side in range is written as it is typed, the one
    // beyond is not.
    width->selectAll();
    width->del();
    // The side goes through 2, 20, 200 and 2000; 20000 is over the maximum and is not written, so
    // 2000 stays and the field returns to it when left.
    type(width, QStringLiteral("20000"));
    leave(width);
    EXPECT_EQ(settings->width(), 2000);
    EXPECT_EQ(width->text(), QStringLiteral("2000"));

    // The binding is called without a field in between, which shows that it checks the range
    // itself. One past the maximum is refused and not cut down to it, so 800 stays; the maximum
    // itself is accepted.
    SVMacSettingsViewGeneral::sideBinding(settings, QStringLiteral("height"))
        .setValue(SVSettings::maximumStageSide + 1);
    EXPECT_EQ(settings->height(), 800);
    SVMacSettingsViewGeneral::sideBinding(settings, QStringLiteral("height")).setValue(SVSettings::maximumStageSide);
    EXPECT_EQ(settings->height(), SVSettings::maximumStageSide);
}

TEST(SettingsGeneralPane, PickingAColourChangesOnlyTheComponentsOfTheSettingsOwnColour)
{
    const auto settings = freshSettings();
    // Kept to compare identity later: the pointer in the settings must be the same after a pick,
    // or whoever holds this colour object would miss the change.
    const std::shared_ptr<SVColor> own = settings->backgroundColor();
    ASSERT_NE(own, nullptr);
    int announcements = 0;
    const auto token = settings->objectWillChange().sink([&announcements] { ++announcements; });
    const auto binding = SVMacSettingsViewGeneral::colorBinding(settings);
    ASSERT_EQ(binding.value().size(), 1u);
    EXPECT_EQ(binding.value().front(), own);

    // An empty list carries no colour to copy from, so the binding has to return before it touches
    // the settings or announces a change.
    binding.setValue({});
    EXPECT_EQ(announcements, 0) << "an empty set writes nothing";
    // The picked colour is a separate object that only supplies its four components, alpha
    // included; it never becomes the settings' colour.
    binding.setValue({std::make_shared<SVColor>(0.25, 0.5, 0.75, 0.5)});
    EXPECT_EQ(settings->backgroundColor(), own) << "the settings keep their colour object";
    EXPECT_DOUBLE_EQ(own->r(), 0.25);
    EXPECT_DOUBLE_EQ(own->g(), 0.5);
    EXPECT_DOUBLE_EQ(own->b(), 0.75);
    EXPECT_DOUBLE_EQ(own->a(), 0.5);
    // At least one, because the number of announcements for the four components is not part of the
    // rule.
    EXPECT_GE(announcements, 1);
}

// ---- Advanced ----

struct AdvancedShow : authoringfixtures::Show {
    // A settings object of its own beside the fixture's document. The pane is given both, and what
    // its controls write is read from this one.
    std::shared_ptr<SVSettings> settings = freshSettings();
};

TEST(SettingsAdvancedPane, TheResizeMenuOffersTheModelsOptionsAndLoopsIsItsFlag)
{
    AdvancedShow show;
    SVMacSettingsViewAdvanced pane(show.document, show.settings);
    HVMultiValueIntInspectorView *resize = pane.resizeBehaviorPicker();
    EXPECT_EQ(resize->table(), &SVSettings::staticPropertyTable());
    EXPECT_EQ(resize->keyPath(), QStringLiteral("resizeBehavior"));
    // Collected as pairs so that one comparison covers the values, the titles and their order.
    std::vector<std::pair<int, QString>> items;
    for (const HVMenuItemSpec &item : resize->items())
        items.emplace_back(item.value, item.title);
    // The values 0, 1 and 2 equal the positions in this list, and the loop below relies on that
    // when it uses the raw value as an index.
    const std::vector<std::pair<int, QString>> expected{
        {0, text("ResizeBehavior.none")}, {1, text("ResizeBehavior.crop")}, {2, text("ResizeBehavior.letterbox")}};
    EXPECT_EQ(items, expected);
    // Each value differs from the one before it, so a menu that kept its old title would be
    // noticed.
    for (const qint64 raw : {qint64(2), qint64(0), qint64(1)}) {
        SVMacSettingsPane::valuesBinding<qint64>(show.settings, QStringLiteral("resizeBehavior")).setValue({raw});
        EXPECT_EQ(show.settings->resizeBehavior(), raw);
        // The write went to the settings and not through the menu, so the picker is refreshed
        // before its title is read.
        resize->refresh();
        EXPECT_EQ(resize->button()->text(), expected[std::size_t(raw)].second);
    }

    EXPECT_EQ(pane.loopsBox()->keyPath(), QStringLiteral("loops"));
    EXPECT_FALSE(pane.loopsBox()->checkBox()->isChecked());
    pane.loopsBox()->checkBox()->click();
    EXPECT_TRUE(show.settings->loops());
    EXPECT_EQ(pane.opacityRow()->keyPath(), QStringLiteral("foregroundOpacity"));
    EXPECT_EQ(pane.opacityRow()->maximum(), 1.0);
}

TEST(SettingsAdvancedPane, ChoosingAForegroundImportsItAndShowsAZeroOpacityAsFull)
{
    // An opacity of 0 would leave a newly chosen image invisible, so choosing one raises 0 to 1.
    // Any other value is the user's and stays, as 0.4 does.
    for (const double opacity : {0.0, 0.4}) {
        SCOPED_TRACE(opacity);
        AdvancedShow show;
        show.settings->setForegroundOpacity(opacity);
        SVMacSettingsViewAdvanced pane(show.document, show.settings);
        EXPECT_FALSE(pane.opacityRow()->isEnabled());
        // Without a foreground image the opacity has nothing to act on: the row is disabled and
        // its label dimmed to 0.33.
        EXPECT_DOUBLE_EQ(opacityOf(pane.opacityLabel()), 0.33);
        const QString path = authoringfixtures::photoFile(QStringLiteral("front.jpg"));
        // Stands in for the file dialog, which would otherwise wait for a user. It checks the
        // options the chooser passes and returns the photo as the one picked file.
        platform::HVOpenPanel::setRunner([path](QWidget *, const platform::HVOpenPanel::Options &options) {
            EXPECT_FALSE(options.allowsMultipleSelection);
            EXPECT_FALSE(options.canChooseDirectories);
            EXPECT_TRUE(options.allowedNameFilters.contains(QStringLiteral("*.jpg")));
            return std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(path)});
        });
        pane.foregroundChooser()->chooseButton()->click();
        // The runner is static and would outlive this test. It can go right after the click
        // because the click has called it and finished the import by the time it returns.
        platform::HVOpenPanel::setRunner({});
        ASSERT_NE(show.settings->foregroundFile(), nullptr);
        ASSERT_TRUE(show.settings->foregroundFile()->url().has_value());
        EXPECT_TRUE(QFile::exists(show.settings->foregroundFile()->url()->toLocalFile())) << "imported at once";
        EXPECT_DOUBLE_EQ(show.settings->foregroundOpacity(), opacity == 0.0 ? 1.0 : 0.4);
        pane.refresh();
        EXPECT_EQ(pane.foregroundChooser()->nameLabel()->text(), QStringLiteral("front.jpg"));
        EXPECT_TRUE(pane.foregroundChooser()->chooseButton()->isHidden());
        EXPECT_TRUE(pane.opacityRow()->isEnabled());

        // This is 1.0 in the first round and 0.4 in the second. Clearing the image must keep it,
        // so the first round does not fall back to 0.
        const double before = show.settings->foregroundOpacity();
        pane.foregroundChooser()->clearButton()->click();
        pane.refresh();
        EXPECT_EQ(show.settings->foregroundFile(), nullptr);
        EXPECT_DOUBLE_EQ(show.settings->foregroundOpacity(), before);
        EXPECT_FALSE(pane.opacityRow()->isEnabled());
        EXPECT_DOUBLE_EQ(opacityOf(pane.opacityLabel()), 0.33);
        EXPECT_FALSE(pane.foregroundChooser()->chooseButton()->isHidden());
    }
}

// A file the program cannot show stores nothing: the chooser stays empty with its Choose button and names
// the file under it.
TEST(SettingsAdvancedPane, AnImageThatCannotBeImportedStoresNothingAndSaysSo)
{
    const QString folder = testsupport::temporaryFolder();
    const QString notAPicture = folder + QStringLiteral("/notes.jpg");
    mediafixtures::writeFile(notAPicture, QByteArray("no picture here"));
    const QString huge = folder + QStringLiteral("/huge.png");
    mediafixtures::writeFile(huge, mediafixtures::pngHeaderOnly(100000, 100000));
    const QString vanished = folder + QStringLiteral("/vanished.jpg");
    // Three ways to fail: a text file with a picture's extension, a PNG header that announces
    // 100000 by 100000 pixels without image data, and a path where no file was written.
    for (const QString &path : {notAPicture, huge, vanished}) {
        SCOPED_TRACE(path.toStdString());
        AdvancedShow show;
        SVMacSettingsViewAdvanced pane(show.document, show.settings);
        // Hands the file straight to the chooser, so no panel runner is needed.
        pane.backgroundChooser()->choose(QUrl::fromLocalFile(path));
        EXPECT_EQ(show.settings->backgroundFile(), nullptr);
        EXPECT_FALSE(pane.backgroundChooser()->chooseButton()->isHidden());
        EXPECT_FALSE(pane.backgroundChooser()->problemLabel()->isHidden());
        EXPECT_TRUE(pane.backgroundChooser()->problemLabel()->text().contains(QUrl::fromLocalFile(path).fileName()));
    }
}

TEST(SettingsAdvancedPane, AReferenceWithoutItsOriginalFileShowsNone)
{
    AdvancedShow show;
    // The buttons follow whether a reference is stored, the name does not: x.jpg from the URL is
    // not shown, but the reference can still be cleared.
    show.settings->setBackgroundFile(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{
        QUrl::fromLocalFile(QStringLiteral("/tmp/Files/x.jpg")), std::nullopt, std::nullopt, false}));
    SVMacSettingsViewAdvanced pane(show.document, show.settings);
    EXPECT_EQ(pane.backgroundChooser()->nameLabel()->text(), text("None"));
    EXPECT_FALSE(pane.backgroundChooser()->clearButton()->isHidden());
    EXPECT_TRUE(pane.backgroundChooser()->chooseButton()->isHidden());
}

// The opacity field takes the model's range; a text that is no finite number shows the stored value again.
TEST(SettingsAdvancedPane, TheOpacityFieldRefusesWhatIsNoFiniteNumberAndHoldsTheRange)
{
    AdvancedShow show;
    // The opacity row is enabled only while a foreground is set, and a disabled field would not
    // take the typed keys. The file itself does not have to exist.
    show.settings->setForegroundFile(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{
        QUrl::fromLocalFile(QStringLiteral("/tmp/Files/f.jpg")), std::nullopt, std::nullopt, false}));
    show.settings->setForegroundOpacity(0.4);
    SVMacSettingsViewAdvanced pane(show.document, show.settings);
    activate(pane);
    SVNumericTextField *field = pane.opacityRow()->field();
    // The text is taken from the field itself, so the test does not depend on how 0.4 is
    // formatted.
    const QString shown = field->text();
    // "nan" and "inf" are texts that a number parser such as Qt's accepts as doubles, so a check
    // for a failed conversion alone would let them through.
    for (const QString &typed : {QStringLiteral("abc"), QStringLiteral("nan"), QStringLiteral("inf")}) {
        SCOPED_TRACE(typed.toStdString());
        field->setFocus();
        field->selectAll();
        type(field, typed);
        pressKey(field, Qt::Key_Return);
        leave(field);
        pane.refresh();
        EXPECT_DOUBLE_EQ(show.settings->foregroundOpacity(), 0.4);
        EXPECT_EQ(field->text(), shown);
    }
    field->selectAll();
    // A finite number beyond the range is held to the maximum of 1.0, unlike the stage sides,
    // where such a number is refused and the stored value stays.
    type(field, QStringLiteral("250"));
    pressKey(field, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(show.settings->foregroundOpacity(), 1.0) << "held to the range";
}

// ---- Info ----

TEST(SettingsInfoPane, EachFieldStoresItsTextAsTypedWhenItsEditingEnds)
{
    const auto settings = freshSettings();
    SVMacSettingsViewInfo pane(settings);
    activate(pane);
    // Each row pairs a field's key with the getter of the property behind it. The address without
    // an @ and the malformed URL are stored like any other text: the pane doesn't validate them.
    const struct {
        const char *key;
        QString (SVSettings::*read)() const;
        QString typed;
    } rows[] = {
        {"title", &SVSettings::title, QStringLiteral("Summer")},
        {"subtitle", &SVSettings::subtitle, QStringLiteral("By the sea")},
        {"author", &SVSettings::author, QStringLiteral("Ann")},
        {"organization", &SVSettings::organization, QStringLiteral("Club")},
        {"copyright", &SVSettings::copyright, QStringLiteral("© 2026")},
        {"email", &SVSettings::email, QStringLiteral("not an address")},
        {"url", &SVSettings::url, QStringLiteral("htp:/broken")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        QLineEdit *field = pane.field(QString::fromLatin1(row.key));
        ASSERT_NE(field, nullptr);
        const QString before = ((*settings).*row.read)();
        field->setFocus();
        field->selectAll();
        field->del();
        type(field, row.typed);
        EXPECT_EQ(((*settings).*row.read)(), before) << "written when the editing ends";
        // Takes the real focus away, which ends the editing and writes the text. This needs the
        // window activated above, since a field without focus has none to lose.
        field->clearFocus();
        EXPECT_EQ(((*settings).*row.read)(), row.typed);
    }
    // Cleared, a field stores the empty text.
    QLineEdit *title = pane.field(QStringLiteral("title"));
    title->setFocus();
    title->selectAll();
    title->del();
    title->clearFocus();
    EXPECT_EQ(settings->title(), QString());
    // The notes have a multi-line view of their own, so they are not among the line fields and an
    // unknown key gives null.
    EXPECT_EQ(pane.field(QStringLiteral("notes")), nullptr);

    // The same text again announces nothing.
    settings->setAuthor(QStringLiteral("Ann"));
    int announcements = 0;
    const auto token = settings->objectWillChange().sink([&announcements] { ++announcements; });
    QLineEdit *author = pane.field(QStringLiteral("author"));
    // Focus goes in and out without typing, so the editing ends with the stored text unchanged.
    author->setFocus();
    author->clearFocus();
    EXPECT_EQ(announcements, 0);
}

// ---- The host ----

struct Host {
    // The show and the counters are declared before the view because its initialiser uses them.
    // Members are destroyed in reverse order, so the view and its callbacks go first.
    AdvancedShow show;
    int oks = 0;
    int cancels = 0;
    // The cancel callback comes before the OK one. Both only count and capture this, so a Host has
    // to stay where it was built.
    SVMacSettingsView view{show.document, show.settings, [this] { ++cancels; }, [this] { ++oks; }};

    explicit Host(Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        // Has to come before the first showing, when the view asks for the modifiers and settles
        // its tabs.
        view.setModifierQuery([held] { return held; });
        activate(view);
    }
    std::vector<QString> tabTitles() const
    {
        std::vector<QString> titles;
        for (const auto &[tab, button] : view.tabButtons())
            titles.push_back(button->title().value_or(QString()));
        return titles;
    }
};

TEST(SettingsHost, AltHeldAsTheContentFirstShowsOffersTheSnippetTabLast)
{
    Host plain;
    EXPECT_EQ(plain.tabTitles(),
              (std::vector<QString>{text("General"), text("Info"), text("Guides"), text("Advanced")}));
    EXPECT_EQ(plain.view.tab(), SVMacSettingsView::Tab::general);
    EXPECT_EQ(plain.view.width(), SVMacSettingsView::contentWidth);
    // The query now reports Alt, but the tabs were settled at the first showing; hiding and
    // showing again does not ask anew.
    plain.view.setModifierQuery([] { return Qt::AltModifier; });
    plain.view.hide();
    plain.view.show();
    EXPECT_FALSE(plain.view.showsSnippet()) << "Alt pressed later changes nothing";

    Host withAlt(Qt::AltModifier);
    EXPECT_EQ(withAlt.tabTitles().size(), 5u);
    EXPECT_EQ(withAlt.tabTitles().back(), text("Snippet"));
    EXPECT_EQ(withAlt.view.tab(), SVMacSettingsView::Tab::general);
}

TEST(SettingsHost, EachTabShowsItsPaneAndTheSelectedTabKeepsItsOwn)
{
    // Alt is held so that the snippet tab exists and can be clicked like the others.
    Host host(Qt::AltModifier);
    // General comes last because it is selected at the start; in this order each click changes the
    // tab.
    const struct {
        SVMacSettingsView::Tab tab;
        const char *pane;
    } tabs[] = {
        {SVMacSettingsView::Tab::info, "SVMacSettingsViewInfo"},
        {SVMacSettingsView::Tab::guides, "SVMacSettingsViewGuides"},
        {SVMacSettingsView::Tab::advanced, "SVMacSettingsViewAdvanced"},
        {SVMacSettingsView::Tab::snippet, "SVMacSettingsViewSnippet"},
        {SVMacSettingsView::Tab::general, "SVMacSettingsViewGeneral"},
    };
    for (const auto &entry : tabs) {
        SCOPED_TRACE(entry.pane);
        for (const auto &[tab, button] : host.view.tabButtons()) {
            if (tab == entry.tab)
                click(button);
        }
        // Work that a click has queued, on the main queue or as Qt events, runs before the new
        // pane is read.
        testsupport::drainMainQueue();
        QApplication::processEvents();
        EXPECT_EQ(host.view.tab(), entry.tab);
        ASSERT_NE(host.view.pane(), nullptr);
        EXPECT_EQ(host.view.pane()->objectName(), QString::fromLatin1(entry.pane));
    }
    // The pointer is compared, not just the class name: a rebuilt pane would have the same name
    // but would lose state such as the custom choice of the stage size.
    QWidget *general = host.view.pane();
    host.view.setTab(SVMacSettingsView::Tab::general);
    EXPECT_EQ(host.view.pane(), general) << "choosing the selected tab keeps its pane";
}

// Return and Enter act as OK and Escape as Cancel from any control; in the notes Return starts a new line.
// Other keys only move the default look: OK's, unless Escape was the last key.
TEST(SettingsHost, TheSheetsKeysAndTheNotesReturn)
{
    Host host;
    QLineEdit *width = host.view.pane()->findChild<QLineEdit *>(QStringLiteral("SVMacStageSizeView.width"));
    ASSERT_NE(width, nullptr);
    pressKey(width, Qt::Key_Return);
    // The Enter key of the number pad has a key code of its own in Qt, so it needs its own case;
    // together the two presses give two OKs.
    pressKey(width, Qt::Key_Enter);
    EXPECT_EQ(host.oks, 2);
    // Moves the default look to OK without counting as one. The key carries no text, so the width
    // stays as it is.
    pressKey(width, Qt::Key_A);
    EXPECT_EQ(host.oks, 2);
    EXPECT_TRUE(host.view.buttons()->okButton()->isDefault());
    pressKey(width, Qt::Key_Escape);
    // The callback only counts, so the sheet stays open and the test can go on with the same host.
    EXPECT_EQ(host.cancels, 1);
    EXPECT_TRUE(host.view.buttons()->cancelButton()->isDefault());
    EXPECT_FALSE(host.view.buttons()->okButton()->isDefault());

    host.view.setTab(SVMacSettingsView::Tab::info);
    auto *info = dynamic_cast<SVMacSettingsViewInfo *>(host.view.pane());
    ASSERT_NE(info, nullptr);
    QPlainTextEdit *notes = info->notesView();
    notes->setFocus();
    // The notes are compared below while the view still has the focus: unlike the line fields,
    // they are stored as they are typed.
    type(notes, QStringLiteral("one"));
    pressKey(notes, Qt::Key_Return);
    type(notes, QStringLiteral("two"));
    EXPECT_EQ(host.oks, 2) << "Return in the notes is no OK";
    EXPECT_EQ(host.show.settings->notes(), QStringLiteral("one\ntwo"));
    // This field was created by the tab change, after the sheet was shown, so the key handling has
    // to cover panes that are added later.
    pressKey(info->field(QStringLiteral("title")), Qt::Key_Return);
    EXPECT_EQ(host.oks, 3) << "the new pane's fields hear the sheet's keys";
}

} // namespace
