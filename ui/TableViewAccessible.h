#pragma once

namespace zelbo {

// Registers the accessible interface of TTableView (text, lines, caret and
// selection for screen readers). Safe to call more than once.
void InstallTableViewAccessibility();

} // namespace zelbo
