#pragma once

#include "platform/foundation/ThreadHandOver.h"

#if defined(SLIDOVIA_THREAD_SANITIZER)
#include <opencv2/core/utility.hpp>

namespace SVOpenCVLoops {
// OpenCV hands the work of its loops to TBB's threads and back through waits the thread sanitizer cannot
// follow, so every result would look raced: under the sanitizer its loops run on the calling thread. Every
// source that runs OpenCV's detections includes this header, so that the setting is made once in any
// program that links one of them.
inline const bool onTheCallingThread = (cv::setNumThreads(0), true);
} // namespace SVOpenCVLoops
#endif
