#include "SharingFixtures.h"

#include "sharing/SVMacSharingAssistantPages.h"
#include "sharing/SVMacSharingAssistantView.h"
#include "sharing/SVMacSharingAssistantViewController.h"

#include "SVExportSettingsFields.h"
#include "slideshow/SVSettings.h"

#include "platform/widgets/HVSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <set>
#include <string>

// The export settings' field tables are the one place a field's bounds, options, visibility and input live:
// the options pages hold to them, field by field.
namespace {

using namespace sharingfixtures;
using Advanced = SVMacSharingAssistantOptionsAdvanced;
using Simplified = SVMacSharingAssistantOptionsSimplified;

// The pages whose fields come from a table, and the table each holds to.
struct PageKind {
    const char *destination;
    bool prores;
    bool custom;
};
constexpr PageKind pageKinds[] = {{"custom", false, true}, {"tv", false, false}, {"prores", true, false}};

// Where a page names a field's choices in its own words instead of the row's titles, and why.
bool namesChoicesItself(const QString &key)
{
    // The options pages' own texts name the fit's choices ("Crop", not the settings' "Cropped").
    return key == u"render.mode";
}

class SharingSettingsFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetExportDefaults();
        window.resize(1000, 700);
        window.show();
        show.build({0});
    }
    void TearDown() override
    {
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        testsupport::drainMainQueue();
        forgetExportDefaults();
    }

    Simplified *open(const PageKind &kind)
    {
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        testsupport::drainMainQueue();
        coordinator = SVMacSharingCoordinator::make(QString::fromLatin1(kind.destination), show.document);
        coordinator->presenter = &window;
        SVMacSharingAssistantViewController::showSheet(show.document, coordinator);
        testsupport::drainMainQueue();
        const auto sheets = SVModalSheetController::presentedSheets();
        if (sheets.empty())
            return nullptr;
        const auto sheet = std::static_pointer_cast<SVMacSharingAssistantViewController>(sheets.back());
        return dynamic_cast<Simplified *>(sheet->assistantView()->currentPage());
    }

    // Types into a field and ends the editing as Return does, but stays on the page: Return in the sheet
    // also means Continue once the settings can make a movie.
    void type(QLineEdit &field, const QString &text)
    {
        field.setFocus();
        field.setText(text);
        emit field.editingFinished();
        testsupport::drainMainQueue();
    }

    QWidget window;
    authoringfixtures::Show show;
    std::shared_ptr<SVMacSharingCoordinator> coordinator;
};

// Every field of a page's table has its editor on the page, and the page has no field editor outside its
// table: a menu offers its row's options in its order, a whole number takes its row's bounds and refuses one
// past them, a real number takes its row's range.
TEST_F(SharingSettingsFields, EachEditorTakesItsBoundsAndOptionsFromItsRow)
{
    for (const PageKind &kind : pageKinds) {
        SCOPED_TRACE(kind.destination);
        Simplified *page = open(kind);
        ASSERT_TRUE(page);
        const auto &table = kind.custom ? SVExportSettingsField::all() : SVExportSettingsField::simplified(kind.prores);
        EXPECT_EQ(&page->fieldTable(), &table);
        auto *advanced = dynamic_cast<Advanced *>(page);
        EXPECT_EQ(advanced != nullptr, kind.custom);
        for (const SVExportSettingsField &field : table) {
            SCOPED_TRACE(field.key.toStdString());
            QWidget *editor = page->fieldEditor(field.key);
            ASSERT_TRUE(editor);
            // The row must show and take input for a value to be typed.
            coordinator->modifySettings([](SVExportSettings &s) {
                s.video.codec = SVExportSettings::Video::Codec::H264;
                s.video.automaticBitrate = false;
                s.video.automaticKeyframeInterval = false;
                s.audio.codec = SVExportSettings::Audio::Codec::MP3;
            });
            testsupport::drainMainQueue();
            if (auto *box = qobject_cast<QComboBox *>(editor)) {
                ASSERT_EQ(size_t(box->count()), field.traits.options.size());
                for (int index = 0; index < box->count(); ++index) {
                    EXPECT_EQ(box->itemData(index).toLongLong(), field.traits.options[size_t(index)].first);
                    if (!namesChoicesItself(field.key)) {
                        EXPECT_EQ(box->itemText(index), field.traits.options[size_t(index)].second);
                    }
                }
            } else if (auto *slider = dynamic_cast<HVSlider *>(editor)) {
                ASSERT_TRUE(field.traits.minimum && field.traits.maximum);
                EXPECT_EQ(slider->minimumValue(), *field.traits.minimum);
                EXPECT_EQ(slider->maximumValue(), *field.traits.maximum);
            } else if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && advanced) {
                ASSERT_TRUE(field.traits.minimum && field.traits.maximum);
                const double low = *field.traits.minimum;
                const double high = *field.traits.maximum;
                if (field.traits.valueType == platform::PropertyValueType::real) {
                    // A pixel has a width: the lower bound itself is refused.
                    for (const double value : {high, (low + high) / 2}) {
                        type(*edit, QString::number(value));
                        EXPECT_DOUBLE_EQ(field.get(coordinator->settings()), value);
                        EXPECT_TRUE(advanced->refusal().isEmpty());
                    }
                    for (const double outside : {low, low - 1, high * 2}) {
                        type(*edit, QString::number(outside));
                        EXPECT_DOUBLE_EQ(field.get(coordinator->settings()), (low + high) / 2) << outside;
                        EXPECT_FALSE(advanced->refusal().isEmpty()) << outside;
                    }
                    continue;
                }
                for (const double value : {low, high}) {
                    type(*edit, QString::number(qint64(value)));
                    EXPECT_EQ(field.get(coordinator->settings()), value);
                    EXPECT_TRUE(advanced->refusal().isEmpty());
                }
                for (const double outside : {low - 1, high + 1}) {
                    type(*edit, QString::number(qint64(outside)));
                    EXPECT_EQ(field.get(coordinator->settings()), high) << outside;
                    EXPECT_TRUE(advanced->refusal().contains(QString::number(qint64(low))) &&
                                advanced->refusal().contains(QString::number(qint64(high))))
                        << advanced->refusal().toStdString();
                }
            } else {
                EXPECT_TRUE(qobject_cast<QCheckBox *>(editor));
            }
        }
        // Every pop-up, box, field and slider of the page's settings is one of its table's editors; only the
        // range and the playback variant, which are no export settings, stand outside it.
        std::set<QWidget *> bound;
        for (const SVExportSettingsField &field : table)
            bound.insert(page->fieldEditor(field.key));
        bound.insert(page->rangeBox());
        bound.insert(page->variantBox());
        for (QWidget *editor : page->findChildren<QWidget *>()) {
            if (qobject_cast<QComboBox *>(editor) || qobject_cast<QCheckBox *>(editor) ||
                dynamic_cast<HVSlider *>(editor) ||
                (qobject_cast<QLineEdit *>(editor) && !qobject_cast<QComboBox *>(editor->parentWidget()))) {
                EXPECT_TRUE(bound.count(editor))
                    << editor->metaObject()->className() << " " << editor->objectName().toStdString();
            }
        }
    }
}

// A field's row shows exactly where its row in the table says, and takes input exactly where it says, for
// settings of every codec and for stages of two shapes.
TEST_F(SharingSettingsFields, EachRowShowsWhereItsFieldSays)
{
    using S = SVExportSettings;
    for (const PageKind &kind : pageKinds) {
        for (const QSize stageSize : {QSize(1920, 1080), QSize(1440, 1080)}) {
            SCOPED_TRACE(std::string(kind.destination) + " " + std::to_string(stageSize.width()));
            show.document->settings()->setWidth(stageSize.width());
            show.document->settings()->setHeight(stageSize.height());
            Simplified *page = open(kind);
            ASSERT_TRUE(page);
            const SVExportSettingsField::Stage stage{stageSize.width(), stageSize.height()};
            for (const auto video : S::allVideoCodecs) {
                for (const auto audio : {S::Audio::Codec::linearPCM, S::Audio::Codec::AAC, S::Audio::Codec::MP3}) {
                    for (const auto format : {S::Video::FileFormat::mov, S::Video::FileFormat::mp4}) {
                        SCOPED_TRACE(int(video) * 100 + int(audio) * 10 + int(format));
                        coordinator->modifySettings([&](S &s) {
                            s.video.codec = video;
                            s.video.fileFormat = format;
                            s.audio.codec = audio;
                            s.video.automaticBitrate = format == S::Video::FileFormat::mp4;
                        });
                        testsupport::drainMainQueue();
                        for (const SVExportSettingsField &field : page->fieldTable()) {
                            QWidget *editor = page->fieldEditor(field.key);
                            ASSERT_TRUE(editor);
                            EXPECT_EQ(editor->isVisibleTo(page), field.isShown(coordinator->settings(), stage))
                                << field.key.toStdString();
                            EXPECT_EQ(editor->isEnabled(), field.isEnabled(coordinator->settings()))
                                << field.key.toStdString();
                        }
                    }
                }
            }
        }
    }
}

} // namespace
