#include "UiFixtures.h"
#include "authoring/AuthoringFixtures.h"

#include "options/HVMultiValueDoubleInspectorView.h"
#include "options/HVMultiValueInspectors.h"
#include "options/HVMultiValueTextField.h"
#include "options/SVMacLockButton.h"
#include "options/SVMacOptionsGroupView.h"
#include "options/SVMacOptionsSectionView.h"
#include "options/SVMacTextOptionsView.h"
#include "options/SVMacTextSpacingView.h"
#include "options/SVOptionsContext.h"

#include "controllers/SVTextObjectsController.h"
#include "controls/SVJogWheelStrip.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "text/SVAttributedString.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Layer = std::shared_ptr<SVTextObject>;

// What a text layer is made of: its family, kerning and leading.
struct TextSpec {
    QString family;
    double kern = 0;
    double leading = 0;
};

QString installedFamily(int index)
{
    const QStringList families = QFontDatabase::families();
    return families.isEmpty() ? QStringLiteral("Sans") : families[std::min<qsizetype>(index, families.size() - 1)];
}

// A show of one slide with a text layer per spec, the first `selected` of them selected, and the text
// section over them as the options panel hosts it, expanded.
struct TextSection : authoringfixtures::Show {
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    std::vector<Layer> layers;

    TextSection(const std::vector<TextSpec> &specs, int selected)
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        for (std::size_t i = 0; i < specs.size(); ++i) {
            SVTextAttributes attributes;
            attributes.font = SVTextFont{specs[i].family.isEmpty() ? installedFamily(0) : specs[i].family, 36};
            attributes.foregroundColor = QColor(Qt::white);
            attributes.kern = specs[i].kern;
            SVTextAttributes::ParagraphStyle style;
            style.lineSpacing = specs[i].leading;
            attributes.paragraphStyle = style;
            auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            layer->setTextValues({SVAttributedString(QStringLiteral("Hello"), attributes), std::nullopt});
            slide->insertObjectInVisualObjects(layer, static_cast<qsizetype>(i));
            layers.push_back(layer);
        }
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        select(selected);
        undo().removeAllActions();

        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->authoringController = controller;
        context->textObjectsController = controller->textObjectsController();
        SVOptionsContext::install(&panel, context);
        section = new SVMacOptionsSectionView(
            SVMacOptionsSectionView::Kind::text,
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(section);
        panel.resize(320, 900);
        panel.show();
        testsupport::drainMainQueue();
    }
    void select(int count, int first = 0)
    {
        platform::ObjectList chosen;
        for (int i = first; i < first + count; ++i)
            chosen.push_back(layers[static_cast<std::size_t>(i)]);
        controller->textObjectsController()->setSelectedObjects(chosen, false);
        testsupport::drainMainQueue();
    }
    SVMacTextOptionsView &view() const { return *section->textOptions(); }
    void openSpacing()
    {
        if (!view().spacingGroup()->isExpanded())
            uitests::click(view().spacingGroup()->disclosureButton());
        testsupport::drainMainQueue();
    }
    // Writes at the key path of the given layers, without undo.
    template <class T> void set(const QString &keyPath, const T &value, std::initializer_list<int> which)
    {
        undo().makeChangesWithoutUndoRegistration([&] {
            for (const int i : which)
                layers[static_cast<std::size_t>(i)]->setValue(platform::VariantConverter<T>::toVariant(value), keyPath);
        });
        testsupport::drainMainQueue();
    }
    std::set<double> kerning(int i) const
    {
        const auto text = layers[static_cast<std::size_t>(i)]->text();
        std::set<double> values;
        if (text)
            text->enumerate(std::nullopt, [&](const SVTextAttributes &a, SVAttributedString::Range) {
                values.insert(a.kern.value_or(0.0));
            });
        return values;
    }
};

TEST(TextOptionsSection, TheKerningWheelTurnsAnEighthOfTheKerningAndTheLeadingWheelTheLeadingItself)
{
    TextSection s({{{}, 16, 4}, {{}, 16, 4}}, 2);
    s.openSpacing();
    ASSERT_NE(s.view().kerningView(), nullptr);
    EXPECT_EQ(s.view().kerningView()->wheel()->value(), 2.0);
    EXPECT_EQ(s.view().kerningView()->field()->text(), QStringLiteral("16.0 pt"));
    EXPECT_EQ(s.view().leadingView()->wheel()->value(), 4.0);
    s.view().kerningBinding().setValue(3.0);
    testsupport::drainMainQueue();
    EXPECT_EQ(s.kerning(0), std::set<double>{24.0});
    EXPECT_EQ(s.kerning(1), std::set<double>{24.0});
    EXPECT_EQ(s.view().kerningView()->field()->text(), QStringLiteral("24.0 pt"));
    s.view().leadingBinding().setValue(6.0);
    EXPECT_EQ(s.controller->leadingValues(), std::set<double>{6.0});
    EXPECT_EQ(s.view().kerningView()->wheel()->speed(), 0.03);
    EXPECT_EQ(s.view().leadingView()->wheel()->speed(), 0.3);
}

} // namespace
