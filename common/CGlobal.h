// CGlobal: a growable array of 16-bit values kept in one movable global-memory block.
#pragma once

#include "win16/types.h"

#include <memory>
#include <vector>

// Stores values only; it never frees or interprets what a value stands for. A broken index or
// exhausted memory is reported in a system-modal box and ends the program at once.
class CGlobal {
  public:
    explicit CGlobal(const char* pszName);
    virtual ~CGlobal();
    CGlobal(const CGlobal&) = delete;
    CGlobal& operator=(const CGlobal&) = delete;

    virtual int Add(WORD value);
    virtual int Modify(int index, WORD value);
    virtual int Remove(int index);
    // 0 (after a report) when there is no element at index.
    virtual WORD GetAt(int index);
    virtual int GetSize();
    // Frees the block; returns what GlobalFree returned (0 when freed or when there was none).
    virtual HGLOBAL RemoveAll();

    const char* GetName() const { return m_pszName.get(); }
    // Index of the first element equal to value, -1 when none.
    int Find(WORD value);
    // Every element in order, read under one lock.
    std::vector<WORD> Values();

  protected:
    HGLOBAL m_GlobalHandle = 0;
    int16_t m_nCount = 0;
    std::unique_ptr<char[]> m_pszName;

  private:
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nCount; }
};
