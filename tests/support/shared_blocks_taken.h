// Every shareable block handle of the desktop taken, for as long as the object lives: a record
// block cannot be had, while the process's own blocks still can.
#pragma once

#include "win16/kernel.h"

#include <vector>

namespace testsupport {

class SharedBlocksTaken {
  public:
    SharedBlocksTaken() {
        while (const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0))
            m_taken.push_back(mem);
    }
    ~SharedBlocksTaken() {
        for (const HGLOBAL mem : m_taken)
            GlobalFree(mem);
    }
    SharedBlocksTaken(const SharedBlocksTaken&) = delete;
    SharedBlocksTaken& operator=(const SharedBlocksTaken&) = delete;

  private:
    std::vector<HGLOBAL> m_taken;
};

} // namespace testsupport
