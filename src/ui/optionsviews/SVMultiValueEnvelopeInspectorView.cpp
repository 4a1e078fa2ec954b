/*
 * Puts a caption beside or above a curve control, and offers a binding that reaches the envelopes
 * of the current selection.
 */
#include "SVMultiValueEnvelopeInspectorView.h"

#include "platform/foundation/HVSelectionController.h"

#include <QBoxLayout>
#include <QLabel>

SVMultiValueEnvelopeInspectorView::SVMultiValueEnvelopeInspectorView(const QString &label,
                                                                     platform::Binding<Values> values,
                                                                     SVMultiValueEnvelopeOptions options, Layout layout,
                                                                     QWidget *parent)
    : QWidget(parent)
{
    const bool above = layout.placement == CaptionPlacement::above;
    // The cast gives both branches one pointer type, so the code below can treat row and column
    // alike.
    auto *box = above ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(layout.margins);
    if (layout.spacing >= 0)
        box->setSpacing(layout.spacing);
    m_caption = new QLabel(label, this);
    m_caption->setVisible(!label.isEmpty());
    if (above)
        box->addWidget(m_caption, 0, Qt::AlignLeft);
    else
        box->addWidget(m_caption);
    m_envelopeView = new SVMultiValueEnvelopeView(std::move(values), std::move(options), this);
    m_envelopeView->setFixedHeight(curveHeight);
    // Beside the caption the curve takes the spare width; in the column its height is fixed, so it
    // gets no stretch.
    box->addWidget(m_envelopeView, above ? 0 : 1);
}

platform::Binding<SVMultiValueEnvelopeInspectorView::Values>
SVMultiValueEnvelopeInspectorView::selectionValues(std::function<std::shared_ptr<HVSelectionController>()> selection,
                                                   const QString &keyPath)
{
    // Both functions call `selection` and build a new selectionBinding each time, so a read or a
    // write goes to the selection of that moment.
    return platform::Binding<Values>(
        [selection, keyPath] { return SVMultiValueEnvelopeView::selectionBinding(selection(), keyPath).value(); },
        [selection, keyPath](const Values &values) {
            SVMultiValueEnvelopeView::selectionBinding(selection(), keyPath).setValue(values);
        });
}
