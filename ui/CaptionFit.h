#pragma once

class QWidget;

namespace zelbo {

// The design's caption widths were measured for one font; another one may
// need more. Every label, check box and radio button below root whose text
// does not fit its width grows to the right, keeping its left edge, up to
// the nearest control on its right or its container's edge; nothing else
// moves. Where even that room is too small, its font is made smaller, down
// to three quarters, rather than letting it overlap its neighbour.
void FitCaptions(QWidget* root);

} // namespace zelbo
