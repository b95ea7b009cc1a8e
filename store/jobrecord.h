// The job record shared by the scheduler, the boards and the library, and its fixed tables.
#pragma once

#include "win16/types.h"

#include <cstddef>

// ---- Sizes and values ---------------------------------------------------------------------
#define JOBRECORD_SIZE 917      // a record in memory (and its global-memory block)
#define JOBFILE_HEADER_SIZE 37  // the job file's header
#define JOBFILE_RECORD_SIZE 915 // a record in the job file: without RecordNo
#define JOBFILE_VERSION 201
#define JOBFILE_NAME_SIZE 13 // header name field; byte 12 is always NUL
#define JOB_MAX_STARTS 10
#define JOB_RECORD_NEW (-1) // RecordNo of a record not stored yet

// Flags of the global-memory block that holds one record.
#define JOBRECORD_GMEM (GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE)

enum JobTypeValue : int16_t { JOB_MESSAGE = 0, JOB_PROGRAM = 1 };

enum StartKindValue : int16_t {
    START_NONE = 0,
    START_YEARLY = 1,  // "[月]": month, day, hour, minute
    START_MONTHLY = 2, // "[日]": day, hour, minute
    START_WEEKLY = 3,  // "[曜日]": weekday, hour, minute
    START_DAILY = 4,   // "[時間]": hour, minute
    START_HOURLY = 5,  // "[分]": minute
};

enum ScrollTypeValue : int16_t {
    SCROLL_RIGHT_TO_LEFT = 0,
    SCROLL_LEFT_TO_RIGHT = 1,
    SCROLL_TOP_TO_BOTTOM = 2,
    SCROLL_BOTTOM_TO_TOP = 3,
    SCROLL_BLIND_DOWN = 4,
    SCROLL_BLIND_UP = 5,
    SCROLL_BLINK_RIGHT_TO_LEFT = 6,
    SCROLL_BLINK_LEFT_TO_RIGHT = 7,
    SCROLL_ZOOM = 8,
    SCROLL_TYPE_COUNT = 9,
};

enum FinenessValue : int16_t { FINENESS_FINE = 0, FINENESS_NORMAL = 1, FINENESS_COARSE = 2 };

enum PositionValue : int8_t {
    POSITION_TOP_RIGHT = 0,
    POSITION_TOP_LEFT = 1,
    POSITION_BOTTOM_RIGHT = 2,
    POSITION_BOTTOM_LEFT = 3,
};

// ---- The record ----------------------------------------------------------------------------
#pragma pack(push, 1)
struct JOBRECORD {
    int16_t RecordNo; // index in the job file; JOB_RECORD_NEW = not stored yet
    int16_t JobType;
    int16_t SaveFlag;
    int16_t AutoStart;
    int16_t RepeatCount;
    char Note[201];
    int16_t TimeSignal;
    uint8_t Reserved1[46];
    char MessageText[256];
    int16_t Speed;
    int16_t Fineness;
    int8_t Position; // one byte: a 16-bit write would clobber ScrollType
    int16_t ScrollType;
    int16_t FontHeight;
    int16_t FontWeight;
    uint8_t FontItalic;
    char FontFace[32];
    uint32_t TextColor;
    uint32_t BackColor;
    int16_t WindowWidth;
    int16_t WindowHeight;
    uint8_t Reserved2[26];
    int16_t TimerFlag;
    int16_t StartKind[JOB_MAX_STARTS];
    int16_t StartMonth[JOB_MAX_STARTS];
    int16_t StartDay[JOB_MAX_STARTS];
    int16_t StartHour[JOB_MAX_STARTS];
    int16_t StartMinute[JOB_MAX_STARTS];
    int16_t StartWeekday[JOB_MAX_STARTS];
    uint8_t Reserved3[20];
    char ProgramName[128];
    uint8_t Reserved4[50];
};

// The job file's header, as its bytes lie in the file (integers little-endian).
struct JOBFILEHEADER {
    char FileName[JOBFILE_NAME_SIZE];
    int16_t Version;
    int16_t RecordCount;
    uint8_t Reserved[20];
};
#pragma pack(pop)

static_assert(sizeof(JOBRECORD) == JOBRECORD_SIZE);
static_assert(sizeof(JOBFILEHEADER) == JOBFILE_HEADER_SIZE);
static_assert(offsetof(JOBRECORD, RecordNo) == 0);
static_assert(offsetof(JOBRECORD, JobType) == 2);
static_assert(offsetof(JOBRECORD, SaveFlag) == 4);
static_assert(offsetof(JOBRECORD, AutoStart) == 6);
static_assert(offsetof(JOBRECORD, RepeatCount) == 8);
static_assert(offsetof(JOBRECORD, Note) == 10);
static_assert(offsetof(JOBRECORD, TimeSignal) == 211);
static_assert(offsetof(JOBRECORD, Reserved1) == 213);
static_assert(offsetof(JOBRECORD, MessageText) == 259);
static_assert(offsetof(JOBRECORD, Speed) == 515);
static_assert(offsetof(JOBRECORD, Fineness) == 517);
static_assert(offsetof(JOBRECORD, Position) == 519);
static_assert(offsetof(JOBRECORD, ScrollType) == 520);
static_assert(offsetof(JOBRECORD, FontHeight) == 522);
static_assert(offsetof(JOBRECORD, FontWeight) == 524);
static_assert(offsetof(JOBRECORD, FontItalic) == 526);
static_assert(offsetof(JOBRECORD, FontFace) == 527);
static_assert(offsetof(JOBRECORD, TextColor) == 559);
static_assert(offsetof(JOBRECORD, BackColor) == 563);
static_assert(offsetof(JOBRECORD, WindowWidth) == 567);
static_assert(offsetof(JOBRECORD, WindowHeight) == 569);
static_assert(offsetof(JOBRECORD, Reserved2) == 571);
static_assert(offsetof(JOBRECORD, TimerFlag) == 597);
static_assert(offsetof(JOBRECORD, StartKind) == 599);
static_assert(offsetof(JOBRECORD, StartMonth) == 619);
static_assert(offsetof(JOBRECORD, StartDay) == 639);
static_assert(offsetof(JOBRECORD, StartHour) == 659);
static_assert(offsetof(JOBRECORD, StartMinute) == 679);
static_assert(offsetof(JOBRECORD, StartWeekday) == 699);
static_assert(offsetof(JOBRECORD, Reserved3) == 719);
static_assert(offsetof(JOBRECORD, ProgramName) == 739);
static_assert(offsetof(JOBRECORD, Reserved4) == 867);
static_assert(offsetof(JOBFILEHEADER, Version) == 13);
static_assert(offsetof(JOBFILEHEADER, RecordCount) == 15);
static_assert(offsetof(JOBFILEHEADER, Reserved) == 17);

// ---- Name tables (CP932; entry i names value i) ----------------------------------------------
inline constexpr char kScrollTypeNames[SCROLL_TYPE_COUNT][30] = {
    "\x89\x45\x82\xA9\x82\xE7\x8D\xB6", // 右から左
    "\x8D\xB6\x82\xA9\x82\xE7\x89\x45", // 左から右
    "\x8F\xE3\x82\xA9\x82\xE7\x89\xBA", // 上から下
    "\x89\xBA\x82\xA9\x82\xE7\x8F\xE3", // 下から上
    "\x83\x75\x83\x89\x83\x43\x83\x93\x83\x68\x28\x8F\xE3\x82"
    "\xA9\x82\xE7\x89\xBA\x29", // ブラインド(上から下)
    "\x83\x75\x83\x89\x83\x43\x83\x93\x83\x68\x28\x89\xBA\x82"
    "\xA9\x82\xE7\x8F\xE3\x29", // ブラインド(下から上)
    "\x89\x45\x82\xA9\x82\xE7\x8D\xB6\x28\xCC\xDE\xD8\xDD\xB8"
    "\x29", // 右から左(ﾌﾞﾘﾝｸ)
    "\x8D\xB6\x82\xA9\x82\xE7\x89\x45\x28\xCC\xDE\xD8\xDD\xB8"
    "\x29", // 左から右(ﾌﾞﾘﾝｸ)
    "\x92\x86\x90\x53\x82\xA9\x82\xE7\x83\x59\x81\x5B\x83"
    "\x80", // 中心からズーム
};

inline constexpr char kFinenessNames[3][10] = {
    "\x8D\xD7\x82\xA9\x82\xA2", // 細かい
    "\x95\x81\x92\xCA",         // 普通
    "\x8D\x72\x82\xA2",         // 荒い
};

inline constexpr char kPositionNames[4][10] = {
    "\x89\x45\x8F\xE3", // 右上
    "\x8D\xB6\x8F\xE3", // 左上
    "\x89\x45\x89\xBA", // 右下
    "\x8D\xB6\x89\xBA", // 左下
};

inline constexpr char kWeekdayNames[7][5] = {
    "\x93\xFA\x97\x6A", // 日曜
    "\x8C\x8E\x97\x6A", // 月曜
    "\x89\xCE\x97\x6A", // 火曜
    "\x90\x85\x97\x6A", // 水曜
    "\x96\xD8\x97\x6A", // 木曜
    "\x8B\xE0\x97\x6A", // 金曜
    "\x93\x79\x97\x6A", // 土曜
};

// Labels of the start kinds in the start list; entry 0 (an empty slot) has none.
inline constexpr char kStartKindLabels[6][8] = {
    "",
    "\x5B\x8C\x8E\x5D",         // [月]
    "\x5B\x93\xFA\x5D",         // [日]
    "\x5B\x97\x6A\x93\xFA\x5D", // [曜日]
    "\x5B\x8E\x9E\x8A\xD4\x5D", // [時間]
    "\x5B\x95\xAA\x5D",         // [分]
};

// The nine colours the editor offers for text and background, in order.
inline constexpr COLORREF kColorTable[9] = {
    0x00FFFFFF, // white
    0x000000FF, // red
    0x0000FF00, // green
    0x00FF0000, // blue
    0x00C0C0C0, // silver grey
    0x0000FFFF, // yellow
    0x00FF00FF, // magenta
    0x00FFFF00, // cyan
    0x00000000, // black
};

namespace korva2 {

// Fills record with the values of a new job (before the default job is applied over it).
WINAPI_EXPORT void FillNewRecord(JOBRECORD* record);

} // namespace korva2

#include "korva2.h"
