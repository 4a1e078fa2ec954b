#pragma once

#include "platform/foundation/Subject.h"

#include <array>
#include <cstddef>

// The options panel's own state, in memory only and one per document window: whether the whole panel is
// disabled and which of its seven sections is expanded. All flags start false. Every assignment announces
// itself (also of the same value): first objectWillChange, then, once the flag holds the new value, the
// flag's own publisher with it. Main thread only.
class SVMacOptionsContainerViewControllerState {
public:
    enum class Flag {
        isDisabled,
        isSlideExpanded,
        isTransitionExpanded,
        isImageExpanded,
        isVideoExpanded,
        isMapExpanded,
        isTextExpanded,
        isAudioExpanded
    };
    static constexpr std::size_t flagCount = 8;

    bool value(Flag flag) const { return m_values[index(flag)]; }
    void setValue(Flag flag, bool on);
    platform::Publisher<bool> &publisher(Flag flag) { return m_publishers[index(flag)]; }
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    bool isDisabled() const { return value(Flag::isDisabled); }
    void setIsDisabled(bool on) { setValue(Flag::isDisabled, on); }
    bool isSlideExpanded() const { return value(Flag::isSlideExpanded); }
    void setIsSlideExpanded(bool on) { setValue(Flag::isSlideExpanded, on); }
    bool isTransitionExpanded() const { return value(Flag::isTransitionExpanded); }
    void setIsTransitionExpanded(bool on) { setValue(Flag::isTransitionExpanded, on); }
    bool isImageExpanded() const { return value(Flag::isImageExpanded); }
    void setIsImageExpanded(bool on) { setValue(Flag::isImageExpanded, on); }
    bool isVideoExpanded() const { return value(Flag::isVideoExpanded); }
    void setIsVideoExpanded(bool on) { setValue(Flag::isVideoExpanded, on); }
    bool isMapExpanded() const { return value(Flag::isMapExpanded); }
    void setIsMapExpanded(bool on) { setValue(Flag::isMapExpanded, on); }
    bool isTextExpanded() const { return value(Flag::isTextExpanded); }
    void setIsTextExpanded(bool on) { setValue(Flag::isTextExpanded, on); }
    bool isAudioExpanded() const { return value(Flag::isAudioExpanded); }
    void setIsAudioExpanded(bool on) { setValue(Flag::isAudioExpanded, on); }

private:
    static std::size_t index(Flag flag) { return static_cast<std::size_t>(flag); }

    std::array<bool, flagCount> m_values{};
    std::array<platform::Subject<bool>, flagCount> m_publishers;
    platform::Subject<> m_objectWillChange;
};
