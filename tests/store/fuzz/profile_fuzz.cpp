// Fuzz target for the profile reader: any korva2.ini gives values, never a crash or overrun.
#include "fuzz_support.h"
#include "jobrecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteFile("korva2.ini", data, size);
    GETPROFILEICONIC();
    GETPROFILEDEFNONE();
    GETPROFILE3D();
    GETPROFILERANCHA();
    for (int16_t type : {-1, 0, 1, 4, 8, 9, 99, -32768}) {
        int16_t fineness = -1, speed = -1;
        const int16_t length = GETPROFILESCROLLTYPE(type, &fineness, &speed);
        FUZZ_CHECK(length >= 0 && length < 30);
        FUZZ_CHECK(fineness >= 0 && speed >= 0);
    }
    // A write into whatever the file holds, read back through the library.
    if (SETPROFILESCROLLTYPE(3, 1, 120)) {
        int16_t fineness = -1, speed = -1;
        GETPROFILESCROLLTYPE(3, &fineness, &speed);
        FUZZ_CHECK(fineness == 1 && speed == 120);
    }
    return 0;
}
