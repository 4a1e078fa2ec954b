#pragma once

// While one lives, the credits notifications this thread's layers and audio items would post
// ("SVVisualObject.updateCredits", "SVAudioObject.updateCredits") are held back, and each that was asked for is
// posted once when the outermost batch ends: every post reaches the observers of every text in the show, so
// attaching many slides with one post per layer or item would cost the square of the show's size.
class SVCreditsUpdateBatch {
public:
    enum class Kind { layers, audio };

    SVCreditsUpdateBatch();
    ~SVCreditsUpdateBatch();
    SVCreditsUpdateBatch(const SVCreditsUpdateBatch &) = delete;
    SVCreditsUpdateBatch &operator=(const SVCreditsUpdateBatch &) = delete;

    // Whether a batch of this thread takes the post of `kind` over; the caller then posts nothing itself.
    static bool holdBack(Kind kind);
};
