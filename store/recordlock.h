// A job record in its global-memory block, locked for the span of one operation.
#pragma once

#include "jobrecord.h"
#include "win16/kernel.h"

namespace korva2 {

// A block smaller than a record (a stray handle from a peer or a command line) is never read.
inline bool IsRecordBlock(HGLOBAL handle) {
    return handle != 0 && GlobalSize(handle) >= JOBRECORD_SIZE;
}

class RecordLock {
  public:
    // Locked first, then measured: the size of a block just locked comes from its mapping.
    explicit RecordLock(HGLOBAL handle)
        : m_handle(handle), m_record(handle ? static_cast<JOBRECORD*>(GlobalLock(handle)) : nullptr) {
        if (m_record && GlobalSize(handle) < JOBRECORD_SIZE) {
            GlobalUnlock(handle);
            m_record = nullptr;
        }
    }
    ~RecordLock() {
        if (m_record)
            GlobalUnlock(m_handle);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    explicit operator bool() const { return m_record != nullptr; }
    JOBRECORD* operator->() const { return m_record; }
    JOBRECORD& operator*() const { return *m_record; }

  private:
    HGLOBAL m_handle;
    JOBRECORD* m_record;
};

} // namespace korva2
