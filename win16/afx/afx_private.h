// What the framework's files share: the handle maps and the temporary objects.
#pragma once

#include "win16/menu.h" // owner-draw structures
#include "win16/types.h"
#include "win16/user.h"

#include <QLoggingCategory>

#include <functional>
#include <map>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcAfx)

class CWnd;

// Temporary wrappers made by FromHandle live until the application is next idle.
void AfxDeleteTempObjects();
// Registers a way to drop one kind of temporary wrapper.
void AfxAddTempCleaner(std::function<void()> cleaner);

// The temporary wrappers of one kind of handle: made on the first ask, all deleted when the
// application is next idle. A map that detaches them first keeps their destructors off the
// handles they only show.
template <class Key, class Object> class AfxTempMap {
  public:
    explicit AfxTempMap(bool detach) : detach_(detach) {}

    // The wrapper kept for key; the first ask keeps what make() returns.
    template <class Make> Object* Find(const Key& key, Make make) {
        if (!registered_) {
            registered_ = true;
            AfxAddTempCleaner([this] { Clear(); });
        }
        std::unique_ptr<Object>& slot = objects_[key];
        if (!slot)
            slot.reset(make());
        return slot.get();
    }
    // A new Object that shows key through its member handle and is marked temporary.
    Object* Wrap(Key key, Key Object::*handle, bool Object::*temporary) {
        return Find(key, [&] {
            auto* object = new Object;
            object->*handle = key;
            object->*temporary = true;
            return object;
        });
    }
    void Erase(const Key& key) { objects_.erase(key); }

  private:
    void Clear() {
        if (detach_)
            for (auto& entry : objects_)
                entry.second->Detach();
        objects_.clear();
    }

    std::map<Key, std::unique_ptr<Object>> objects_;
    bool detach_;
    bool registered_ = false;
};

// Tells a CreateEx in progress that its object was deleted with its window.
void AfxNoteObjectGone(CWnd* object);

// Hands the parent's owner-draw request for a control to the control object's virtuals;
// TRUE with *result TRUE when the message was one.
template <class Control>
BOOL AfxForwardOwnerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* result) {
    if (!lParam)
        return FALSE;
    if (message == WM_DRAWITEM)
        control.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    else if (message == WM_MEASUREITEM)
        control.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else
        return FALSE;
    if (result)
        *result = TRUE;
    return TRUE;
}

// The framework's own window classes, registered on first use with AfxWndProc.
LPCSTR AfxFrameClassName();
LPCSTR AfxWndClassName();
