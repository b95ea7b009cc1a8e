// The library's own pictures are found through its module handle, as the option editor asks.
#include "optioneditor.h"

#include "win16/gdi.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

TEST(LibraryPictures, LoadThroughTheLibrarysModuleHandle) {
    auto* volatile editor = &_SHOWOPTIONDIALOG; // the editor's library is loaded and in use
    ASSERT_NE(editor, nullptr);
    const HINSTANCE library = GetModuleHandle("KORVA2");
    ASSERT_NE(library, 0);
    for (int id : {109, 110, 111, 112, 113}) {
        const HBITMAP picture = LoadBitmap(library, LPCSTR(uintptr_t(id)));
        EXPECT_NE(picture, 0) << id;
        if (picture)
            DeleteObject(picture);
    }
}
