// An unsigned 128-bit integer for exact roundings (the logged values, the scaled interval): the
// compiler's own where it has one, and a small one of ours on 32-bit targets (the Windows build),
// with just the operations those use. Products and sums are taken to fit; nothing here checks.
#pragma once

#include <cstdint>

namespace quenlo {

#if defined(__SIZEOF_INT128__)

using UInt128 = unsigned __int128;

#else

class UInt128 {
  public:
    constexpr UInt128(uint64_t low = 0) : high_(0), low_(low) {}  // NOLINT: as the built-in type
    constexpr explicit operator uint64_t() const { return low_; }

    friend constexpr UInt128 operator*(UInt128 a, uint64_t b) {
        // a.low x b in four 32-bit partial products, then a.high x b in the upper half.
        const uint64_t a0 = a.low_ & 0xFFFFFFFFu, a1 = a.low_ >> 32;
        const uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
        const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
        UInt128 r;
        r.low_ = (middle << 32) | (p00 & 0xFFFFFFFFu);
        r.high_ = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) + a.high_ * b;
        return r;
    }
    UInt128& operator*=(uint64_t b) { return *this = *this * b; }

    friend constexpr UInt128 operator+(UInt128 a, UInt128 b) {
        UInt128 r;
        r.low_ = a.low_ + b.low_;
        r.high_ = a.high_ + b.high_ + (r.low_ < a.low_ ? 1 : 0);
        return r;
    }
    friend constexpr UInt128 operator-(UInt128 a, UInt128 b) {
        UInt128 r;
        r.low_ = a.low_ - b.low_;
        r.high_ = a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0);
        return r;
    }
    friend constexpr UInt128 operator&(UInt128 a, UInt128 b) {
        UInt128 r;
        r.low_ = a.low_ & b.low_;
        r.high_ = a.high_ & b.high_;
        return r;
    }
    friend constexpr UInt128 operator<<(UInt128 a, int n) {
        if (n == 0) return a;
        UInt128 r;
        if (n >= 64) {
            r.high_ = a.low_ << (n - 64);
        } else {
            r.high_ = (a.high_ << n) | (a.low_ >> (64 - n));
            r.low_ = a.low_ << n;
        }
        return r;
    }
    friend constexpr UInt128 operator>>(UInt128 a, int n) {
        if (n == 0) return a;
        UInt128 r;
        if (n >= 64) {
            r.low_ = a.high_ >> (n - 64);
        } else {
            r.low_ = (a.low_ >> n) | (a.high_ << (64 - n));
            r.high_ = a.high_ >> n;
        }
        return r;
    }
    friend constexpr bool operator==(UInt128 a, UInt128 b) {
        return a.high_ == b.high_ && a.low_ == b.low_;
    }
    friend constexpr bool operator<(UInt128 a, UInt128 b) {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>(UInt128 a, UInt128 b) { return b < a; }
    friend constexpr bool operator<=(UInt128 a, UInt128 b) { return !(b < a); }
    friend constexpr bool operator>=(UInt128 a, UInt128 b) { return !(a < b); }

    // Long division by a 64-bit divisor, a bit at a time: only the formatter's slow paths use it.
    friend constexpr UInt128 operator/(UInt128 a, uint64_t d) {
        uint64_t remainder = 0;
        return DivMod(a, d, remainder);
    }
    friend constexpr uint64_t operator%(UInt128 a, uint64_t d) {
        uint64_t remainder = 0;
        DivMod(a, d, remainder);
        return remainder;
    }

  private:
    static constexpr UInt128 DivMod(UInt128 a, uint64_t d, uint64_t& remainder) {
        UInt128 q;
        UInt128 r;
        for (int bit = 127; bit >= 0; --bit) {
            r = (r << 1) + UInt128((bit >= 64 ? a.high_ >> (bit - 64) : a.low_ >> bit) & 1);
            if (r >= UInt128(d)) {
                r = r - UInt128(d);
                if (bit >= 64)
                    q.high_ |= uint64_t{1} << (bit - 64);
                else
                    q.low_ |= uint64_t{1} << bit;
            }
        }
        remainder = r.low_;
        return q;
    }

    uint64_t high_;
    uint64_t low_;
};

#endif

}  // namespace quenlo
