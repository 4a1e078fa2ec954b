/*
 * Stacks a header over a body and shows the body according to a flag it only reads. The
 * constructor syncs once; after that nothing happens until the owner calls sync().
 */
#include "HVDisclosureView.h"

#include <QVBoxLayout>

HVDisclosureView::HVDisclosureView(platform::Binding<bool> isExpanded, int spacing, QWidget *header, QWidget *body,
                                   QWidget *parent)
    : QWidget(parent), m_isExpanded(std::move(isExpanded)), m_header(header), m_body(body)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A hidden body takes no spacing with it.
    layout->setSpacing(spacing);
    // Either part may be null. Both are held in guarded pointers, so sync() also copes with a part
    // that was deleted elsewhere.
    if (header)
        layout->addWidget(header);
    if (body)
        layout->addWidget(body);
    sync();
}

void HVDisclosureView::sync()
{
    const bool expanded = m_isExpanded.value();
    if (m_body)
        m_body->setVisible(expanded);
    if (m_header)
        m_header->update();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->update();
}
