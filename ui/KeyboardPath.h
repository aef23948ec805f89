#pragma once

class QButtonGroup;
class QWidget;

namespace zelbo {

// Only the selected button of an exclusive group is a Tab stop, in both
// directions. Qt's own rule makes the last focused button the stop, so that
// Shift+Tab could land on an unselected item and Space then select it.
void KeepSelectedButtonTheTabStop(QButtonGroup& group);

// Arrow keys move the focus only between the items of a radio group; Qt's
// push buttons and check boxes would pass it among their siblings (作成 ↓
// 閉じる, and Space then closes the window with the table).
void KeepArrowKeysInRadioGroups(QWidget& window);

} // namespace zelbo
