#pragma once

class QWidget;

namespace panes {

// Text views and fields take the keys and menus of the text they edit.
bool isTextView(const QWidget *widget);

} // namespace panes
