// Qt's keys as the virtual-key codes that WM_KEYDOWN and WM_KEYUP carry.
#include "user_private.h"

#include <Qt>

namespace win16::user {

// Letters, digits and function keys are worked out by range, the rest by the switch; a key with no
// match gives 0.
UINT VirtualKey(int key) {
    // Qt numbers these keys by their uppercase ASCII codes, which are the virtual-key codes too.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    // Both sides number these keys in sequence: Key_F3 lies 2 past Key_F1 and gives VK_F1 + 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return UINT(VK_F1 + key - Qt::Key_F1);
    switch (key) {
    // Qt tells the keypad's Enter from the main one; both become one code.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    }
    return 0;
}

} // namespace win16::user
