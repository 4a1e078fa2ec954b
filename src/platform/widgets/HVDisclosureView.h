#pragma once

#include "platform/foundation/Binding.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// A header shown at all times over a body shown only while the bound flag is true, `spacing` points apart.
// The flag lives elsewhere: sync() shows or hides the body for its value now, and the owner calls it
// whenever the flag may have changed.
class HVDisclosureView : public QWidget {
public:
    HVDisclosureView(platform::Binding<bool> isExpanded, int spacing, QWidget *header, QWidget *body,
                     QWidget *parent = nullptr);

    QWidget *header() const { return m_header; }
    QWidget *body() const { return m_body; }
    bool isExpanded() const { return m_isExpanded.value(); }
    void sync();

private:
    platform::Binding<bool> m_isExpanded;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_body;
};
