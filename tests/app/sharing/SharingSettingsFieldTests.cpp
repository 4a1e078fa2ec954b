#include "SharingFixtures.h"

#include "sharing/SVMacSharingAssistantPages.h"
#include "sharing/SVMacSharingAssistantView.h"
#include "sharing/SVMacSharingAssistantViewController.h"

#include "SVExportSettingsFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// The export settings' field table is the one place a field's bounds, options and visibility live: the
// custom movie's page holds to it, field by field.
namespace {

using namespace sharingfixtures;
using Advanced = SVMacSharingAssistantOptionsAdvanced;

class SharingSettingsFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetExportDefaults();
        window.resize(1000, 700);
        window.show();
        show.build({0});
        coordinator = SVMacSharingCoordinator::make(QStringLiteral("custom"), show.document);
        coordinator->presenter = &window;
        SVMacSharingAssistantViewController::showSheet(show.document, coordinator);
        testsupport::drainMainQueue();
        const auto sheets = SVModalSheetController::presentedSheets();
        ASSERT_FALSE(sheets.empty());
        const auto sheet = std::static_pointer_cast<SVMacSharingAssistantViewController>(sheets.back());
        page = dynamic_cast<Advanced *>(sheet->assistantView()->currentPage());
        ASSERT_TRUE(page);
    }
    void TearDown() override
    {
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        testsupport::drainMainQueue();
        forgetExportDefaults();
    }

    // Types a number into a field and leaves it with Return.
    void type(QLineEdit &field, qint64 value)
    {
        field.setFocus();
        field.setText(QString::number(value));
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&field, &event);
        testsupport::drainMainQueue();
    }

    QWidget window;
    authoringfixtures::Show show;
    std::shared_ptr<SVMacSharingCoordinator> coordinator;
    Advanced *page = nullptr;
};

// Every field of the table has its editor, a whole number takes its row's bounds and refuses one past
// them, and a menu offers its row's options in its order.
TEST_F(SharingSettingsFields, EachEditorTakesItsBoundsAndOptionsFromItsRow)
{
    for (const SVExportSettingsField &field : SVExportSettingsField::all()) {
        SCOPED_TRACE(field.key.toStdString());
        QWidget *editor = page->fieldEditor(field.key);
        ASSERT_TRUE(editor);
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            ASSERT_EQ(size_t(box->count()), field.traits.options.size());
            for (int index = 0; index < box->count(); ++index) {
                EXPECT_EQ(box->itemData(index).toLongLong(), field.traits.options[size_t(index)].first);
                EXPECT_EQ(box->itemText(index), field.traits.options[size_t(index)].second);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            ASSERT_TRUE(field.traits.minimum && field.traits.maximum);
            // The row must show for the number to be typed.
            coordinator->modifySettings([](SVExportSettings &s) {
                s.video.codec = SVExportSettings::Video::Codec::H264;
                s.video.automaticBitrate = false;
                s.video.automaticKeyframeInterval = false;
                s.audio.codec = SVExportSettings::Audio::Codec::MP3;
            });
            testsupport::drainMainQueue();
            const auto low = qint64(*field.traits.minimum);
            const auto high = qint64(*field.traits.maximum);
            for (const qint64 value : {low, high}) {
                type(*edit, value);
                EXPECT_EQ(field.get(coordinator->settings()), value);
                EXPECT_TRUE(page->refusal().isEmpty());
            }
            for (const qint64 outside : {low - 1, high + 1}) {
                type(*edit, outside);
                EXPECT_EQ(field.get(coordinator->settings()), high) << outside;
                EXPECT_TRUE(page->refusal().contains(QString::number(low)) &&
                            page->refusal().contains(QString::number(high)))
                    << page->refusal().toStdString();
            }
        } else {
            EXPECT_TRUE(qobject_cast<QCheckBox *>(editor));
        }
    }
}

// A field's row shows exactly where its row in the table says, for settings of every codec.
TEST_F(SharingSettingsFields, EachRowShowsWhereItsFieldSays)
{
    using S = SVExportSettings;
    for (const auto video : S::allVideoCodecs) {
        for (const auto audio : {S::Audio::Codec::linearPCM, S::Audio::Codec::AAC, S::Audio::Codec::MP3}) {
            SCOPED_TRACE(int(video) * 10 + int(audio));
            coordinator->modifySettings([&](S &s) {
                s.video.codec = video;
                s.video.fileFormat = S::Video::FileFormat::mov;
                s.audio.codec = audio;
            });
            testsupport::drainMainQueue();
            for (const SVExportSettingsField &field : SVExportSettingsField::all()) {
                QWidget *editor = page->fieldEditor(field.key);
                ASSERT_TRUE(editor);
                EXPECT_EQ(editor->isVisibleTo(page), field.isShown(coordinator->settings())) << field.key.toStdString();
            }
        }
    }
}

} // namespace
