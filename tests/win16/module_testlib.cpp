// A small library that the module tests open by its DLL name "KORVANTEST.DLL".
#include <cstdint>

extern "C" __attribute__((visibility("default"))) intptr_t KorvanTestAnswer() {
    return 42;
}
