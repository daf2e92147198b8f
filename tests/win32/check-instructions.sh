#!/usr/bin/env bash
# check-instructions.sh IMAGE...: every image (a .exe or .dll) runs on a P6-family processor
# (Pentium Pro, II and III, Athlon), which has no SSE2 and, the Pentium Pro and II, no SSE or MMX
# at all. Its code is disassembled and fails on any instruction beyond the P6 family: any use of
# an MMX, SSE or AVX register, the SSE control register, fences, prefetches, long NOPs (0F 1F,
# which some P6-compatible processors lack), fisttp, the later scalar additions (popcnt, lzcnt,
# movbe, crc32, rdrand, rdseed, rdtscp, xgetbv, the xsave family) and fxsave/fxrstor (which the
# Pentium Pro lacks). Each finding is printed as "IMAGE: FUNCTION: INSTRUCTION".
#
# tzcnt passes: its encoding is bsf with a rep prefix, which processors without it ignore, and
# GCC emits that form for a count of trailing zeros of a non-zero number, where both give the
# same (the runtime's gdtoa and __ctzdi2 have it). lzcnt is not so: it is bsr's opposite.
#
# Allowed, because they run only after cpuid has said the processor has what they use:
#   __x86_rdrand, __x86_rdseed, __x86_rdseed_rdrand
#       libstdc++'s std::random_device, which picks them only when cpuid reports RDRAND or RDSEED.
#   feclearexcept, fegetenv, fegetexceptflag, feholdexcept, feraiseexcept, fesetenv,
#   fesetexceptflag, fesetround, fetestexcept, feupdateenv
#       mingw-w64's <fenv.h>, which touches the SSE control register only when
#       __mingw_has_sse() (cpuid) says there is one; the x87 control word it sets in any case.
# Not code at all: the exception tables (.gcc_except_table), which the linker puts into .text;
# they are read by the unwinder, never executed, and disassemble as whatever their bytes spell.
set -euo pipefail
allowed='^(_ZNSt12_GLOBAL__N_112__x86_rdrandEPv|_ZNSt12_GLOBAL__N_112__x86_rdseedEPv|_ZNSt12_GLOBAL__N_119__x86_rdseed_rdrandEPv|_fe(clearexcept|getenv|getexceptflag|holdexcept|raiseexcept|setenv|setexceptflag|setround|testexcept|updateenv))$'
status=0
for image in "$@"; do
    name=$(basename "$image")
    findings=$(i686-w64-mingw32-objdump -d --no-show-raw-insn "$image" | awk -v allowed="$allowed" '
        /^[0-9a-f]+ <.*>:$/ {
            fn = substr($2, 2, length($2) - 3)   # <name>: -> name
            sub(/^\.text\$/, "", fn)             # static functions are labelled by their section
            data = (fn == ".gcc_except_table")
            next
        }
        data || fn ~ allowed { next }
        /^ *[0-9a-f]+:\t/ {
            split($0, part, "\t")
            insn = part[2]
            gsub(/<[^>]*>/, "", insn)            # a branch target names a symbol, not a register
            gsub(/[ \t]+$/, "", insn)
            mnemonic = insn; sub(/[ \t].*/, "", mnemonic)
            if (insn ~ /%[xyz]?mm[0-9]/ ||
                mnemonic ~ /^(ldmxcsr|stmxcsr|[lms]fence|clflush.*|prefetch.*|movnt.*|nop[wlq]?|fisttp.*|popcnt|lzcnt|movbe|crc32.*|rdrand|rdseed|rdtscp|xgetbv|xsave.*|xrstor.*|fxsave.*|fxrstor.*|emms|femms|monitor|mwait|cmpxchg16b)$/ &&
                !(mnemonic == "nop" && insn == "nop"))
                print fn ": " insn
        }' | sort | uniq)
    if [ -n "$findings" ]; then
        echo "$name has instructions beyond the P6 family:"
        printf '%s\n' "$findings" | sed "s/^/  $name: /"
        status=1
    else
        echo "$name: no instruction beyond the P6 family (but in the functions that ask cpuid first)"
    fi
done
exit "$status"
