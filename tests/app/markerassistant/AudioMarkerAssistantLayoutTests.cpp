#include "AudioMarkerAssistantFixture.h"

#include "controls/SVTimeCodeView.h"
#include "markerassistant/SVMacAudiomarkerAssistantControlsView.h"
#include "markerassistant/SVMacAudiomarkerAssistantMarkersView.h"
#include "markerassistant/SVMacAudiomarkerAssistantView.h"
#include "markerassistant/SVMacEditableAudiomarkerView.h"

#include "platform/foundation/ChildObjects.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using RootView = SVMacAudiomarkerAssistantView;

// What the user reads or works in the sheet: buttons, fields, pickers, sliders, labels, the tap area and the
// waveform area.
bool isControl(const QWidget &widget)
{
    return qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QAbstractSlider *>(&widget) ||
           qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QLineEdit *>(&widget) ||
           qobject_cast<const QLabel *>(&widget) || qobject_cast<const QScrollArea *>(&widget) ||
           widget.objectName() == QStringLiteral("SVMacAudiomarkerAssistant.manual.tap");
}

// The part of `widget` that its ancestors up to `sheet` leave in sight, in the sheet's coordinates.
QRect shownPart(const QWidget &widget, const QWidget &sheet)
{
    QRect shown(widget.mapTo(&sheet, QPoint()), widget.size());
    for (const QWidget *ancestor = widget.parentWidget(); ancestor && ancestor != &sheet;
         ancestor = ancestor->parentWidget())
        shown &= QRect(ancestor->mapTo(&sheet, QPoint()), ancestor->size());
    return shown & sheet.rect();
}

std::string describe(const QWidget &widget, const QWidget &sheet)
{
    const QRect frame(widget.mapTo(&sheet, QPoint()), widget.size());
    return widget.metaObject()->className() + std::string(" ") + widget.objectName().toStdString() + " at (" +
           std::to_string(frame.x()) + ", " + std::to_string(frame.y()) + ") " + std::to_string(frame.width()) + " × " +
           std::to_string(frame.height());
}

TEST(AudioMarkerAssistantLayoutTest, EveryControlOfBothModesShowsWholeInsideTheSheet)
{
    AssistantShow show(6, 0, 5, {{1.0, true}, {2.5, false}}, 120.0, 12.0);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    QWidget *sheet = assistant->view();
    auto *root = platform::childOfType<RootView>(*sheet);
    ASSERT_TRUE(root);
    sheet->show();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }));
    testsupport::drainMainQueue();
    // The sheet keeps the height it opens at, whatever its content asks for.
    EXPECT_EQ(sheet->height(), 500);
    EXPECT_LE(root->sizeHint().height(), sheet->height());
    EXPECT_LE(root->minimumSizeHint().height(), sheet->height());

    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "automatic" : "manual");
        assistant->general().setAuthoringMode(mode);
        testsupport::drainMainQueue();
        std::vector<const QWidget *> controls;
        for (const QWidget *widget : sheet->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(sheet) || !isControl(*widget))
                continue;
            // What scrolls inside the waveform area is seen through it: the area itself is checked.
            if (root->scrollArea()->widget() && root->scrollArea()->widget()->isAncestorOf(widget))
                continue;
            if (root->scrollArea()->isAncestorOf(widget))
                continue;
            controls.push_back(widget);
            const QRect frame(widget->mapTo(sheet, QPoint()), widget->size());
            EXPECT_EQ(shownPart(*widget, *sheet), frame) << describe(*widget, *sheet);
        }
        EXPECT_GE(controls.size(), size_t(10));
        // No control lies over another one, unless one holds the other.
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const QWidget &a = *controls[i];
                const QWidget &b = *controls[j];
                if (a.isAncestorOf(&b) || b.isAncestorOf(&a))
                    continue;
                const QRect ra(a.mapTo(sheet, QPoint()), a.size());
                const QRect rb(b.mapTo(sheet, QPoint()), b.size());
                EXPECT_FALSE(ra.intersects(rb)) << describe(a, *sheet) << " overlaps " << describe(b, *sheet);
            }
        }
        // The time codes and the markers show whole above the waveform's scroll bar.
        const QWidget *viewport = root->scrollArea()->viewport();
        const QRect shown(viewport->mapTo(sheet, QPoint()), viewport->size());
        const auto *strip = root->markersView();
        const auto timeCodes = strip->timeCodeViews();
        const auto markers = strip->markerViews();
        EXPECT_FALSE(timeCodes.empty());
        EXPECT_EQ(markers.size(), size_t(2));
        std::vector<const QWidget *> layers(timeCodes.begin(), timeCodes.end());
        layers.insert(layers.end(), markers.begin(), markers.end());
        for (const QWidget *layer : layers) {
            const QRect frame(layer->mapTo(sheet, QPoint()), layer->size());
            EXPECT_EQ(frame.top(), shown.top()) << describe(*layer, *sheet);
            EXPECT_EQ(frame.bottom(), shown.bottom()) << describe(*layer, *sheet);
        }
        // The tap area and the buttons' row keep clear of each other, and the waveform area keeps its height.
        EXPECT_EQ(root->waveformArea()->height(), 200);
        EXPECT_LE(root->controlsView()->geometry().bottom(), root->okButton()->mapTo(root, QPoint()).y());
    }
    assistant->cancel();
    sheet->hide();
    testsupport::drainMainQueue();
}

} // namespace
