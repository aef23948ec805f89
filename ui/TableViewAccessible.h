#pragma once

namespace zelbo {

class TTableView;

// Registers the accessible interface of TTableView (text, lines, caret and
// selection for screen readers). Safe to call more than once.
void InstallTableViewAccessibility();

// Tells screen readers that view shows a new text with the caret at its
// start, or that its caret or selection moved.
void NotifyTextReplaced(TTableView& view);
void NotifySelectionMoved(TTableView& view, bool caretMoved);

} // namespace zelbo
