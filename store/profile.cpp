// The settings profile .\korva2.ini: the library's sections, read and written directly.
#include "store_private.h"

#include "filenames.h"
#include "win16/kernel.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kEnvironmentSection[] = "ENVIROMENT"; // spelled so in every existing profile
constexpr char kScrollTypeSection[] = "SCROLLTYPE";
constexpr char kScrollTypeKeyFormat[] = "TYPE%02d";
constexpr char kScrollTypeDefault[] = "0 50";
constexpr int kScrollTypeValueSize = 30;

constexpr char kLateSection[] = "LATE";
constexpr char kNotifySection[] = "NOTIFY";
constexpr char kTraySection[] = "TRAY";
constexpr char kSnoozeSection[] = "SNOOZE";
constexpr int16_t kSnoozeMinutesDefault = 10;

// The number settings, each declared once with its section and default.
struct Setting {
    const char* section;
    const char* key;
    int16_t defaultValue;
};

enum SettingId {
    ICONIC,
    DEFNONE,
    THREE_D,
    RANCHA,
    LATE_MESSAGE,
    LATE_PROGRAM,
    NOTIFY_ON,
    NOTIFY_ONLY,
    TRAY_ON,
    SNOOZE_MINUTES,
};

constexpr Setting kSettings[] = {
    {kEnvironmentSection, "ICONIC", 0},
    {kEnvironmentSection, "DEFNONE", 1},
    {kEnvironmentSection, "3D", 0},
    {kEnvironmentSection, "RANCHA", 0},
    {kLateSection, "MESSAGE", 1440}, // minutes a missed message may still come late
    {kLateSection, "PROGRAM", 0},
    {kNotifySection, "ON", 0},
    {kNotifySection, "ONLY", 0}, // a notification instead of the board
    {kTraySection, "ON", 0},
    {kSnoozeSection, "MINUTES", kSnoozeMinutesDefault},
};

int16_t GetSetting(SettingId id) {
    const Setting& s = kSettings[id];
    return int16_t(GetPrivateProfileInt(s.section, s.key, s.defaultValue, kProfileFileName));
}

int16_t SetSetting(SettingId id, int16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    const Setting& s = kSettings[id];
    return WritePrivateProfileString(s.section, s.key, text, kProfileFileName);
}

// The texts of the about box's mail templates, each declared once with its default: the
// support mailbox's account code after "TO:" and the signature of the comments template.
struct TextSetting {
    const char* section;
    const char* key;
    const char* defaultText;
};

enum TextSettingId { FEEDBACK_TO, FEEDBACK_SIGNATURE, HOLIDAYS_FILE };

constexpr TextSetting kTextSettings[] = {
    {"FEEDBACK", "TO", "korvan-support"},
    {"FEEDBACK", "SIGNATURE", "Korvan support team"},
    {"HOLIDAYS", "FILE", "holidays.csv"},
};

int16_t GetTextSetting(TextSettingId id, char* buffer, int16_t size) {
    if (!buffer || size <= 0)
        return 0;
    const TextSetting& s = kTextSettings[id];
    return GetPrivateProfileString(s.section, s.key, s.defaultText, buffer, size, kProfileFileName);
}

int16_t SetTextSetting(TextSettingId id, const char* text) {
    if (!text)
        return 0;
    const TextSetting& s = kTextSettings[id];
    return WritePrivateProfileString(s.section, s.key, text, kProfileFileName);
}

void ScrollTypeKey(int16_t type, char (&key)[16]) {
    std::snprintf(key, sizeof key, kScrollTypeKeyFormat, type);
}

} // namespace

// GETPROFILEICONIC: 1 = the scheduler starts as an icon.
int16_t GETPROFILEICONIC(void) {
    return GetSetting(ICONIC);
}
// SETPROFILEICONIC: writes "ICONIC".
int16_t SETPROFILEICONIC(int16_t value) {
    return SetSetting(ICONIC, value);
}
// GETPROFILEDEFNONE: the environment dialog's "DEFNONE" setting.
int16_t GETPROFILEDEFNONE(void) {
    return GetSetting(DEFNONE);
}
// SETPROFILEDEFNONE: writes "DEFNONE".
int16_t SETPROFILEDEFNONE(int16_t value) {
    return SetSetting(DEFNONE, value);
}
// GETPROFILE3D: 1 = dialogs use three-dimensional controls.
int16_t GETPROFILE3D(void) {
    return GetSetting(THREE_D);
}
// SETPROFILE3D: writes "3D".
int16_t SETPROFILE3D(int16_t value) {
    return SetSetting(THREE_D, value);
}
// GETPROFILERANCHA: 1 = the bar shows the launcher.
int16_t GETPROFILERANCHA(void) {
    return GetSetting(RANCHA);
}
// SETPROFILERANCHA: writes "RANCHA".
int16_t SETPROFILERANCHA(int16_t value) {
    return SetSetting(RANCHA, value);
}

// GETPROFILESCROLLTYPE: default fineness and speed of a scroll type; returns the text length.
int16_t GETPROFILESCROLLTYPE(int16_t type, int16_t* fineness, int16_t* speed) {
    char key[16];
    ScrollTypeKey(type, key);
    char value[kScrollTypeValueSize] = "";
    const int16_t length = GetPrivateProfileString(kScrollTypeSection, key, kScrollTypeDefault,
                                                   value, sizeof value, kProfileFileName);
    value[sizeof value - 1] = '\0';
    // A token is never longer than the text it comes from.
    char token[kScrollTypeValueSize];
    char* cursor = value;
    STRINGSPLIT(&cursor, token, " ");
    const int16_t first = korva2::ParseDecimal(token);
    STRINGSPLIT(&cursor, token, " ");
    const int16_t second = korva2::ParseDecimal(token);
    if (fineness)
        *fineness = first;
    if (speed)
        *speed = second;
    return length;
}

// SETPROFILESCROLLTYPE: writes "TYPEnn" as "fineness speed".
int16_t SETPROFILESCROLLTYPE(int16_t type, int16_t fineness, int16_t speed) {
    char key[16];
    ScrollTypeKey(type, key);
    char value[16];
    std::snprintf(value, sizeof value, "%d %d", fineness, speed);
    return WritePrivateProfileString(kScrollTypeSection, key, value, kProfileFileName);
}

// The feedback templates' support address; returns its length.
int16_t korva2::GetFeedbackTo(char* buffer, int16_t size) {
    return GetTextSetting(FEEDBACK_TO, buffer, size);
}

// A late window in minutes; a negative value (or one past 32767, which wraps) allows none.
int16_t korva2::GetLateMessageMinutes() {
    return std::max<int16_t>(GetSetting(LATE_MESSAGE), 0);
}

int16_t korva2::GetLateProgramMinutes() {
    return std::max<int16_t>(GetSetting(LATE_PROGRAM), 0);
}

// The comments template's signature; returns its length.
int16_t korva2::GetFeedbackSignature(char* buffer, int16_t size) {
    return GetTextSetting(FEEDBACK_SIGNATURE, buffer, size);
}

int16_t korva2::SetLateMessageMinutes(int16_t minutes) {
    return SetSetting(LATE_MESSAGE, minutes);
}

int16_t korva2::SetLateProgramMinutes(int16_t minutes) {
    return SetSetting(LATE_PROGRAM, minutes);
}

int16_t korva2::GetNotifyOn() {
    return GetSetting(NOTIFY_ON);
}

int16_t korva2::SetNotifyOn(int16_t value) {
    return SetSetting(NOTIFY_ON, value);
}

int16_t korva2::GetNotifyOnly() {
    return GetSetting(NOTIFY_ONLY);
}

int16_t korva2::SetNotifyOnly(int16_t value) {
    return SetSetting(NOTIFY_ONLY, value);
}

int16_t korva2::GetTrayOn() {
    return GetSetting(TRAY_ON);
}

int16_t korva2::SetTrayOn(int16_t value) {
    return SetSetting(TRAY_ON, value);
}

// A hand-edited length of none or past a day would show the job again at once or never.
int16_t korva2::GetSnoozeMinutes() {
    const int16_t minutes = GetSetting(SNOOZE_MINUTES);
    if (minutes < kSnoozeMinutesMin || minutes > kSnoozeMinutesMax)
        return kSnoozeMinutesDefault;
    return minutes;
}

int16_t korva2::SetSnoozeMinutes(int16_t minutes) {
    return SetSetting(SNOOZE_MINUTES, minutes);
}

// The holiday calendar's file name; returns its length.
int16_t korva2::GetHolidaysFile(char* buffer, int16_t size) {
    return GetTextSetting(HOLIDAYS_FILE, buffer, size);
}

int16_t korva2::SetHolidaysFile(const char* name) {
    return SetTextSetting(HOLIDAYS_FILE, name);
}
