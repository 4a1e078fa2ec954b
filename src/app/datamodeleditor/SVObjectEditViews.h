#pragma once

// The data-model editor's rows and editors in one include: the view of a class editor's rows, the row
// makers, the editors of the model classes and of the effects, and the media file actions of the rows.
#include "SVClassEditors.h"
#include "SVEditorRows.h"
#include "SVEffectEditors.h"
#include "SVMediaFileActions.h"
#include "SVObjectEditView.h"
