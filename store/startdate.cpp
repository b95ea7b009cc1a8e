// Start dates of yearly jobs: the longest each month can be.
#include "startdate.h"

namespace korva2 {

bool StartDatePossible(int month, int day) {
    // February has its 29th in leap years, and a yearly job waits for one.
    static const int longest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 && day >= 1 && day <= longest[month - 1];
}

} // namespace korva2
