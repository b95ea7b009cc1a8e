// CJobItemList: a CGlobal whose values are the handles of JOBITEM blocks that it owns.
#pragma once

#include "common/CGlobal.h"
#include "jobbook/JOBITEM.h"

class CJobItemList : public CGlobal {
  public:
    explicit CJobItemList(const char* pszName);
    ~CJobItemList() override;

    // Free the item blocks, then drop their elements.
    int Remove(int index) override;
    HGLOBAL RemoveAll() override;

    // Each appends a new item block; FALSE (nothing added) when no block can be had.
    virtual BOOL AddStartItem(int16_t listKind, int16_t jobType, int16_t mark, int16_t runState,
                              const char* text, int16_t scrollType, HGLOBAL job);
    virtual BOOL AddFileItem(int16_t listKind, int16_t jobType, int16_t mark, int16_t timer,
                             int16_t autoStart, const char* text, int16_t scrollType, HGLOBAL job);
    // Copy a whole item into or out of the block at index; 1, or 0 when it cannot be locked.
    virtual int SetItem(int index, const JOBITEM* item);
    virtual int GetItem(int index, JOBITEM* item);

    // Index of the first item standing for job, -1 when none.
    int FindJob(HGLOBAL job);

  private:
    BOOL AddItemBlock(const JOBITEM& item);
};

namespace jobbook {

// Copies a record's text (message or program path) into an item's text field, cut whole.
void CopyItemText(char (&target)[kJobItemTextSize], const char* text);

} // namespace jobbook
