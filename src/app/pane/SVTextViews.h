#pragma once

class QWidget;

namespace panes {

// Text views and fields (a number field and an editable list among them) take the keys and menus of the
// text they edit.
bool isTextView(const QWidget *widget);

} // namespace panes
