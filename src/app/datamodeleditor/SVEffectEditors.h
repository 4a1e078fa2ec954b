#pragma once

#include "SVObjectEditView.h"

// The editors of the effects.
namespace sveditors {

// The editor of an effect of any kind: the rows of its own kind's editor.
const SVClassEditor &effect();
// The editor of one effect kind, by the effect's class; the generic editor for a kind without one.
const SVClassEditor &effectEditorOf(const SVModelObject &effect);

} // namespace sveditors
