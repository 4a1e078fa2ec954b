#pragma once

#include "SVMultiValueEnvelopeView.h"

#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class HVSelectionController;
class QLabel;

// The labelled options row of a keyframe curve: a caption and the curve control over the envelopes of the
// selected objects, which the opacity, animation, effect and route inspectors put in their stacks. The row
// adds no logic: every setting and callback goes to the curve control unchanged, and the envelopes stay the
// model objects' own. An empty caption takes no room. The curve is 16 points high, as wide as it is given.
class SVMultiValueEnvelopeInspectorView : public QWidget {
public:
    using Values = SVMultiValueEnvelopeView::Values;
    // Where the caption stands, and the room around and between the two; the inspectors differ in this
    // (a curve beside its caption in the effect sections, under it in the speed rows).
    enum class CaptionPlacement { beside, above };
    struct Layout {
        CaptionPlacement placement = CaptionPlacement::beside;
        // -1: the style's spacing.
        int spacing = -1;
        QMargins margins;
    };
    static constexpr int curveHeight = 16;

    // `options` as the curve control takes them; allowNegativeValues stays false unless a caller's curve
    // runs below zero (a speed that plays backwards).
    SVMultiValueEnvelopeInspectorView(const QString &label, platform::Binding<Values> values,
                                      SVMultiValueEnvelopeOptions options, Layout layout, QWidget *parent = nullptr);
    SVMultiValueEnvelopeInspectorView(const QString &label, platform::Binding<Values> values,
                                      SVMultiValueEnvelopeOptions options, QWidget *parent = nullptr)
        : SVMultiValueEnvelopeInspectorView(label, std::move(values), std::move(options), Layout{}, parent)
    {
    }

    // The envelopes at `keyPath` of whatever selection `selection` answers when the curve reads or writes.
    static platform::Binding<Values> selectionValues(std::function<std::shared_ptr<HVSelectionController>()> selection,
                                                     const QString &keyPath);

    QLabel *caption() const { return m_caption; }
    SVMultiValueEnvelopeView *envelopeView() const { return m_envelopeView; }

private:
    QLabel *m_caption = nullptr;
    SVMultiValueEnvelopeView *m_envelopeView = nullptr;
};
