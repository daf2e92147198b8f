// One function for each class of instructions beyond the P6 family that no compiler flag of ours
// brings in on its own, written out in assembly, and one of instructions a P6 has, some of them
// behind prefixes: check-instructions.sh must name every instruction of the first kind and
// nothing of the second (tests/win32/Win32Tests.cmake). Never run.
asm(R"(
    .text
    .globl _Cet, _Bmi, _Adx, _Tsx, _Avx, _Avx512, _LongNops, _Later, _P6
_Cet:
    endbr32
    ret
_Bmi:
    andn %ecx, %ebx, %eax
    bextr %ecx, %ebx, %eax
    blsi %ebx, %eax
    blsmsk %ebx, %eax
    blsr %ebx, %eax
    bzhi %ecx, %ebx, %eax
    mulx %ecx, %ebx, %eax
    pdep %ecx, %ebx, %eax
    pext %ecx, %ebx, %eax
    rorx $3, %ebx, %eax
    sarx %ecx, %ebx, %eax
    shlx %ecx, %ebx, %eax
    shrx %ecx, %ebx, %eax
    ret
_Adx:
    adcx %ebx, %eax
    adox %ebx, %eax
    ret
_Tsx:
    xbegin 1f
    xtest
    xend
1:  xabort $1
    xacquire lock addl $1, (%eax)
    ret
_Avx:
    vzeroupper
    vaddpd %ymm1, %ymm2, %ymm3
    ret
_Avx512:
    kmovw %k1, %eax
    vaddpd %zmm1, %zmm2, %zmm3{%k1}
    ret
_LongNops:
    nopl (%eax)
    nopw 0x0(%eax,%eax,1)
    .byte 0x66, 0x66, 0x2e, 0x0f, 0x1f, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00
    ret
_Later:
    monitorx
    clzero
    wrpkru
    incsspd %eax
    setssbsy
    tzmsk %ebx, %eax
    movdiri %eax, (%ebx)
    serialize
    ptwrite %eax
    umwait %eax
    rdpru
    ret
_P6:
    nop
    xchg %ax, %ax
    cs nop
    pause
    cmovne %ebx, %eax
    fcomi %st(1), %st
    lock cmpxchg8b (%esi)
    rep movsb
    lock xadd %eax, (%esi)
    tzcnt %ebx, %eax
    verw %ax
    ret
)");

int main() {
    return 0;
}
