// The three-dimensional control library opened by its DLL name: exports and the look switch.
#include "win16/kernel.h"

#include <gtest/gtest.h>

namespace {

using InstanceProc = BOOL (*)(HINSTANCE);
using EnabledProc = BOOL (*)();

class Ctl3dTest : public testing::Test {
  protected:
    void SetUp() override {
        library_ = LoadLibrary("CTL3D.DLL");
        // Results below 32 are error codes, not handles. A failure here skips the test body, but
        // TearDown still runs.
        ASSERT_GE(library_, 32) << "LoadLibrary(\"CTL3D.DLL\") failed";
        reg_ = Proc<InstanceProc>("Ctl3dRegister");
        auto_ = Proc<InstanceProc>("Ctl3dAutoSubclass");
        unreg_ = Proc<InstanceProc>("Ctl3dUnregister");
        enabled_ = Proc<EnabledProc>("Ctl3dEnabled");
        ASSERT_TRUE(reg_ && auto_ && unreg_ && enabled_);
    }
    void TearDown() override {
        // Keeps an error code, or the initial 0, from being freed as a library.
        if (library_ >= 32)
            FreeLibrary(library_);
    }
    // The cast goes by way of a plain function pointer, and T must match the export's real
    // signature, since nothing checks it.
    template <typename T> T Proc(const char* name) {
        return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(library_, name)));
    }

    // The library only keys its registrations by the instance.
    HINSTANCE instance_ = 0x0123;
    HINSTANCE library_ = 0;
    InstanceProc reg_ = nullptr, auto_ = nullptr, unreg_ = nullptr;
    EnabledProc enabled_ = nullptr;
};

} // namespace

TEST_F(Ctl3dTest, ExportsTheFourNamesTheProgramsLookUp) {
    for (const char* name :
         {"Ctl3dRegister", "Ctl3dAutoSubclass", "Ctl3dUnregister", "Ctl3dSubclassCtl"})
        EXPECT_NE(GetProcAddress(library_, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(library_, "Ctl3dNoSuchFunction"), nullptr);
}

// The look needs both calls, registration first and then automatic subclassing, and one
// unregistration ends it. The order of the steps is the test, and it finishes unregistered so that
// no state is left in the library for another test.
TEST_F(Ctl3dTest, TheLookFollowsRegistration) {
    EXPECT_FALSE(enabled_()) << "flat until a program asks";
    EXPECT_FALSE(auto_(instance_)) << "subclassing needs a registration first";
    EXPECT_FALSE(enabled_());
    reg_(instance_);
    EXPECT_FALSE(enabled_()) << "registering alone changes no dialog";
    auto_(instance_);
    EXPECT_TRUE(enabled_());
    reg_(instance_); // a repeated registration is the same one
    // One call is enough after two registrations, so they are not counted; the second call below
    // finds nothing to remove and returns FALSE.
    unreg_(instance_);
    EXPECT_FALSE(enabled_());
    EXPECT_FALSE(unreg_(instance_));
    // Switching on again at run time, as the bar's 3D item does.
    reg_(instance_);
    auto_(instance_);
    EXPECT_TRUE(enabled_());
    unreg_(instance_);
    EXPECT_FALSE(enabled_());
}

TEST_F(Ctl3dTest, SubclassingAControlNeedsARealWindow) {
    const auto subclass = Proc<BOOL (*)(HWND)>("Ctl3dSubclassCtl");
    ASSERT_NE(subclass, nullptr);
    // Neither the null handle nor an arbitrary number that belongs to no window may be accepted.
    EXPECT_FALSE(subclass(0));
    EXPECT_FALSE(subclass(0x7FFF));
}
