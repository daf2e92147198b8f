// Built with -msse2 -mfpmath=sse on purpose: check-instructions.sh must refuse it, naming the
// function and its SSE2 instruction. Never run.
#include <cstdio>
#include <cstdlib>

double ScaledValue(int raw, double scale) {
    return raw * scale;
}

int main(int argc, char** argv) {
    std::printf("%f\n", ScaledValue(argc, argc > 1 ? std::atof(argv[1]) : 0.5));
    return 0;
}
