#pragma once

#include "SVObjectEditView.h"

#include <QString>
#include <memory>

class HVDisclosureGroup;
class SVAudioObject;
class SVSlideObject;
class SVVisualObject;

// The editors of the model classes and the groups that hold them.
namespace sveditors {

const SVClassEditor &slide();
const SVClassEditor &transition();
const SVClassEditor &chapter();
const SVClassEditor &audioObject();
const SVClassEditor &audioMarker();
const SVClassEditor &settings();
const SVClassEditor &visualObject();
// The caption of a keyframe transform of the layer: "start" for the first, "finish" for the last, " " else.
QString transformCaption(const SVVisualObject &layer, const SVModelObject &transform);

// Titles of the groups: "slideObjects[<index>]" (0 without one), the layer's class, the audio item's track.
QString slideTitle(const SVSlideObject &slide);
QString layerTitle(const SVVisualObject &layer);
QString audioTitle(const SVAudioObject &audio);

// A collapsible group titled `title` whose body is the object's editor, open while `flag` of the object is.
HVDisclosureGroup *objectGroup(const QString &title, const std::shared_ptr<SVModelObject> &object,
                               const SVClassEditor &editor, const std::shared_ptr<SVEditorState> &state,
                               const QString &flag = QStringLiteral("isExpanded"));
// The group of an audio item in its slide's editor, titled by its track and following its tag.
QWidget *audioGroup(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVEditorState> &state);

} // namespace sveditors
