// The new contents of a file, handed to a sink piece by piece, so that a large
// file is written without first being built whole in memory. A source may be
// asked for its pieces more than once. Once a write has failed, the sink
// drops the pieces that still come.
#pragma once

#include <functional>

#include "platform/text/ByteSink.h"

namespace platform {

using ContentSource = std::function<void(const ByteSink& sink)>;

}  // namespace platform
