#pragma once

namespace palette {

// Text colours 1-15 from near black up to the target colours, over 21 levels.
void FadeIn();
// Text colours 1-15 from the target colours down to black, over 20 levels.
void FadeOut();

}  // namespace palette
