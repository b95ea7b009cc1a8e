// Basic types of the win16 API: 16-bit handles and integers, pointer-sized message parameters.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
#define WIN16_EXTERN_C extern "C"
// Opens a brace that only WIN16_END_DECLS closes, so the two must be used as a pair.
#define WIN16_BEGIN_DECLS extern "C" {
#define WIN16_END_DECLS }
#else
#define WIN16_EXTERN_C
#define WIN16_BEGIN_DECLS
#define WIN16_END_DECLS
#endif

// Marks the exported functions of libwin16.so and libkorva2.so.
#define WINAPI_EXPORT __attribute__((visibility("default")))
#define WINAPI
#define CALLBACK

typedef uint16_t UINT;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef int16_t SHORT;
typedef int32_t LONG;
// Wide enough to carry a pointer inside a message, which a 32-bit LONG cannot do on a 64-bit
// platform.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t WPARAM;
typedef uint16_t ATOM;
typedef uint32_t COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

// All handles are 16-bit values; 0 is never a valid handle.
typedef uint16_t HANDLE;
// The handle names are aliases of one integer type, so the compiler accepts an HDC where an HWND
// is expected.
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HWND;
typedef HANDLE HMENU;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBITMAP;
typedef HANDLE HFONT;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HRGN;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HDROP;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL 0
#endif

#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xFFFF))
// Returns bits 16 to 31 only; in a pointer-sized value the bits above them are dropped.
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))
// The step through DWORD stops sign extension: a high word of 0x8000 gives 0x80000000, not
// 0xFFFFFFFF80000000, in a 64-bit LPARAM.
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
// Red sits in the low byte: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

typedef struct tagPOINT {
    int16_t x;
    int16_t y;
} POINT;

typedef struct tagSIZE {
    int16_t cx;
    int16_t cy;
} SIZE;

typedef struct tagRECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
} RECT;

typedef RECT* LPRECT;
typedef POINT* LPPOINT;
