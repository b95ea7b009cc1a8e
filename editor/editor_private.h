// What the option editor's frame and pages share: control ids, the record, text fields, errors.
#pragma once

#include "jobrecord.h"
#include "optioneditor.h"
#include "recordlock.h"

#include "win16/dialogs.h"

#include <cstddef>
#include <string>

namespace editor {

// The frame's controls (template 105), present whichever page is shown.
enum FrameId : int16_t {
    ID_FRAME_OK = 1,
    ID_FRAME_CANCEL = 2,
    ID_PAGE_LIST = 1004,
    ID_SAVE_FLAG = 111,
    ID_AUTO_START = 112,
    ID_PAGE_AREA = 1005, // also the page templates' marker of the area, never created
};

// Window properties of the frame: its whole state.
inline constexpr const char kPropRecord[] = "OptionGlobal";
inline constexpr const char kPropPage[] = "PrevMode";
inline constexpr const char kPropCtl3d[] = "Ctl3dInst";

// The pages, in list order.
enum PageIndex : int16_t {
    PAGE_MESSAGE = 0,
    PAGE_PROGRAM = 1,
    PAGE_TIMER = 2,
    PAGE_NOTE = 3,
    PAGE_EXTENSION = 4,
};
constexpr int kPageCount = 5;

// One page of the editor: its picture, label, template and procedure.
struct PageInfo {
    int16_t picture;         // bitmap resource, also the list item's data
    const char* pictureName; // named in the load error
    const char* label;       // UTF-8, shown in CP932
    int16_t templateId;
    DLGPROC proc;
};
extern const PageInfo kPages[kPageCount];

// The page list (pagelist.cpp): pictures loaded for the run, measured and drawn by the frame.
void LoadPagePictures(HWND frame);
void MeasurePageList(HWND frame, MEASUREITEMSTRUCT* measure);
void DrawPageList(const DRAWITEMSTRUCT* draw);

// The page area (pagebuild.cpp): the shown page's controls removed, a page built from its
// template into the frame, behind the area's group box in template order.
void ClearPage(HWND frame);
void BuildPage(HWND frame, int16_t templateId, bool subclass3d);

// The library's module handle: its pictures, templates and strings are found through it.
HINSTANCE LibraryInstance();

// The record being edited, locked for one operation and unlocked when this goes out of scope.
class RecordLock : public korva2::RecordLock {
  public:
    explicit RecordLock(HWND frame);
};

// Copies text into a fixed field of size bytes, cut on a character boundary, NUL-ended.
void PutField(char* field, std::size_t size, std::string_view text);
template <std::size_t N> void PutField(char (&field)[N], std::string_view text) {
    PutField(field, N, text);
}
// The whole text of a control of the frame, however long.
std::string ControlText(HWND frame, int16_t id);

// A message box captioned "エラー" with an OK button; beep first when asked.
void ShowError(HWND owner, const char* text, bool beep = false);

} // namespace editor
