// Built once for each class of instructions a P6 processor lacks, with the flag that brings the
// class in (tests/win32/Win32Tests.cmake): check-instructions.sh must refuse every build, naming
// the function and the instruction. Never run.
#include <cstdio>
#include <cstdlib>

extern "C" {

// A double product: SSE2's mulsd with -march=pentium4 -mfpmath=sse, AVX's vmulsd with -mavx.
double ScaledValue(int raw, double scale) {
    return raw * scale;
}

// BMI1's andn and BMI2's shlx.
unsigned Masked(unsigned x, unsigned y) {
    return x & ~y;
}
unsigned Shifted(unsigned x, unsigned n) {
    return x << n;
}

// Small functions, aligned to 32 bytes apart: the assembler pads between them, with long NOPs
// when it is tuned for a later processor.
int Next(int x) {
    return x + 1;
}
int Thrice(int x) {
    return x * 3;
}
}

int main(int argc, char** argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 0.5;
    std::printf("%f %u %u %d %d\n", ScaledValue(argc, scale), Masked(argc, 3), Shifted(1, argc),
                Next(argc), Thrice(argc));
    return 0;
}
