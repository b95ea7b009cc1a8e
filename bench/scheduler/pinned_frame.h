// The scheduler's frame with its scan exposed and its clock pinned to a minute no job waits for.
#pragma once

#include "scheduler/CMainFrame.h"

#include <ctime>

class CBenchFrame : public CMainFrame {
  public:
    void Scan() { OnTimer(kScanTimer); }

  protected:
    std::tm CurrentTime() override {
        std::tm now{};
        now.tm_year = 126, now.tm_mon = 11, now.tm_mday = 21, now.tm_hour = 12, now.tm_min = 29;
        now.tm_wday = 1;
        return now;
    }
};
