// Tests of win16/user/keys.cpp: Qt's keys as virtual-key codes.
#include "../../win16/user/user_private.h"

#include <gtest/gtest.h>

namespace {

// One table drives the whole test: VirtualKey must turn each Qt key into the code beside it, with
// 0 standing for no code.
TEST(VirtualKey, QtKeysGiveTheirCodesAndOthersNone) {
    struct Case {
        int key;
        UINT vk;
    };
    // The mapping is not one to one, since Return and Enter share VK_RETURN. F12 is expected
    // eleven codes after VK_F1, while F13 must give 0 instead of running on to the next code.
    const Case cases[] = {
        {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},
        {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},
        {Qt::Key_F1, VK_F1},
        {Qt::Key_F12, VK_F1 + 11},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_Home, VK_HOME},
        {Qt::Key_End, VK_END},
        {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
        // Keys without a code of their own here.
        {Qt::Key_F13, 0},
        {Qt::Key_Shift, 0},
        {Qt::Key_Exclam, 0},
        {Qt::Key_Adiaeresis, 0},
    };
    // A mismatch does not stop the loop, so the key printed in hex tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(win16::user::VirtualKey(c.key), c.vk) << std::hex << c.key;
}

} // namespace
