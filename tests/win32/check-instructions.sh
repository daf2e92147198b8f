#!/usr/bin/env bash
# check-instructions.sh IMAGE...: every image (a .exe or .dll) runs on a P6-family processor
# (Pentium Pro, II and III, Athlon), which has no SSE2 and, the Pentium Pro and II, no SSE or MMX
# at all. Its code is disassembled and each instruction is judged by its mnemonic, read after any
# prefixes (data16, addr16, rep, repz, repnz, lock, the segment overrides, bnd, notrack). It is a
# list of what later processors brought, not of what a P6 has, so what it does not name passes;
# it names every class a compiler or a runtime library may bring in, and the rarer system ones
# besides. It fails on these, printed as "IMAGE: FUNCTION: INSTRUCTION":
# - any use of an MMX, SSE or AVX register (%mm, %xmm, %ymm, %zmm) or of an AVX-512 mask
#   register (%k0 to %k7), and every VEX or EVEX instruction (a mnemonic beginning with v, but
#   verr and verw, which the 286 has): AVX, AVX2, AVX-512, FMA, vzeroupper;
# - the SSE control register, fences, prefetches, non-temporal stores, cache-line flushes;
# - long NOPs (0F 1F: nopw and nopl in any form, also behind prefixes, as the assembler pads with
#   them for later processors): some P6-compatible processors lack them; the one-byte nop and
#   xchg %ax,%ax are the padding every processor runs;
# - endbr32 (CET), BMI1 and BMI2 (andn, bextr, blsi, blsmsk, blsr, bzhi, mulx, pdep, pext, rorx,
#   sarx, shlx, shrx), ADX (adcx, adox), TSX (xbegin, xend, xabort, xtest, and the xacquire and
#   xrelease prefixes), fisttp (SSE3), and the later scalar additions (popcnt, lzcnt, movbe, crc32,
#   rdrand, rdseed, rdtscp, rdpid, the fs/gs base instructions, xgetbv, the xsave family,
#   fxsave/fxrstor, which the Pentium Pro lacks, monitor/mwait, cmpxchg16b);
# - the rest of the later additions: AMD's monitorx/mwaitx, clzero, TBM (blcfill, tzmsk, ...)
#   and LWP; protection keys (rdpkru, wrpkru); CET's shadow stack (incssp, rdssp, setssbsy,
#   ...); movdiri, movdir64b, serialize, ptwrite, wbnoinvd, cldemote, the wait instructions
#   (umonitor, umwait, tpause), TSX's suspend (xsusldtrk, xresldtrk), rdpru, invpcid, enqcmd,
#   SGX (encls, enclu, enclv), pconfig.
#
# tzcnt passes: its encoding is bsf with a rep prefix, which processors without it ignore, and
# GCC emits that form for a count of trailing zeros of a non-zero number, where both give the
# same (the runtime's gdtoa and __ctzdi2 have it). lzcnt is not so: it is bsr's opposite. pause
# passes too: it is nop with a rep prefix, which every processor runs as a nop.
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
            # The mnemonic is the first word that is not a prefix; a TSX hint prefix is refused
            # as the class it belongs to.
            n = split(insn, word, /[ \t]+/)
            mnemonic = ""
            for (i = 1; i <= n; i++) {
                if (word[i] ~ /^(xacquire|xrelease)$/) { mnemonic = word[i]; break }
                if (word[i] ~ /^(data16|data32|addr16|addr32|rep|repz|repe|repnz|repne|lock|cs|ds|es|fs|gs|ss|bnd|notrack|\{vex\}|\{vex3\}|\{evex\})$/) continue
                mnemonic = word[i]
                break
            }
            if (mnemonic == "") next            # a prefix on a line of its own
            operands = i < n                     # nop with an operand is the long one
            if (insn ~ /%([xyz]?mm[0-9]|k[0-7])([^0-9]|$)/ ||
                (mnemonic ~ /^v/ && mnemonic !~ /^ver[rw]$/) ||
                mnemonic ~ /^(ldmxcsr|stmxcsr|[lms]fence|clflush.*|clwb|prefetch.*|movnt.*|nop[wlq]|fisttp.*|popcnt|lzcnt|movbe|crc32.*|rdrand|rdseed|rdtscp|rdpid|(rd|wr)[fg]sbase|xgetbv|xsetbv|xsave.*|xrstor.*|fxsave.*|fxrstor.*|emms|femms|monitor|mwait|cmpxchg16b|endbr(32|64)|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|adcx|adox|xbegin|xend|xabort|xtest|xacquire|xrelease|k[a-z]+[bwdq]|monitorx|mwaitx|clzero|rdpkru|wrpkru|incssp[dq]|rdssp[dq]|setssbsy|clrssbsy|saveprevssp|rstorssp|wrss[dq]|wruss[dq]|blcfill|blci|blcic|blcmsk|blcs|blsfill|blsic|t1mskc|tzmsk|llwpcb|slwpcb|lwpins|lwpval|movdiri|movdir64b|serialize|ptwrite|wbnoinvd|cldemote|umonitor|umwait|tpause|xsusldtrk|xresldtrk|rdpru|invpcid|enqcmds?|encl[suv]|pconfig)$/ ||
                (mnemonic == "nop" && operands))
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
